// The shipping report's six base texts, with every filter line and tail the
// report appends, translated and run on the ERP schema with demo rows.
#include "db/ora_error.h"
#include "support/demo_database.h"
#include "support/test_executor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace erpdb::oracle::testing {
namespace {

std::string readFixture(const std::string &name)
{
    std::ifstream in(std::string(SHIPPING_SQL_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    // The files hold lines without a final line break; more lines follow.
    return text.str() + "\n";
}

struct BaseText {
    const char *file;
    bool synthetic;
    bool team;
};

const BaseText baseTexts[] = {
    {"expedicao_analitico.sql", false, false},
    {"expedicao_analitico_equipe.sql", false, true},
    {"expedicao_sintetico.sql", true, false},
    {"expedicao_sintetico_equipe.sql", true, true},
    {"expedicao_sintetico_rast.sql", true, false},
    {"expedicao_sintetico_equipe_rast.sql", true, true},
};

// The filter lines in the order the report appends them.
std::vector<std::string> filterLines(const BaseText &t)
{
    std::vector<std::string> lines;
    lines.push_back(t.team ? "  AND PED.ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA"
                           : "  AND PED.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA");
    lines.push_back("  AND PED.SEQUENCIAL_ROMANEIO = :SEQ_ROM");
    lines.push_back("  AND PED.SEQUENCIAL_PEDIDO = :SEQ_PED");
    lines.push_back("  AND rep.codigo_representante = :cod_rep");
    lines.push_back("  AND CLI.CODIGO_CLIENTE = :COD_CLI");
    lines.push_back("  AND DECODE(PRM.EXIBE_PROD_EXPEDICAO, 1, PRD_EXP.CODIGO_PRODUTO, "
                    "PRD_PED.CODIGO_PRODUTO) = :COD_PROD");
    lines.push_back("  AND LIN.CODIGO_LINHA IN (:LINHA_1, :LINHA_2)");
    if (!t.synthetic)
        lines.push_back("  AND IPL.NUMERO_CAIXA = :CAIXA");
    lines.push_back("  AND LE.DATA_ETIQUETA between :DT_ETQ_INI and :DT_ETQ_FIM + 0.99999");
    lines.push_back("  AND IPL.DATA_MOVIMENTACAO between :DT_MOVIM_INI and :DT_MOVIM_FIM");
    lines.push_back("  AND PED.DATA_FATURAMENTO between :DT_FATURA_INI and :DT_FATURA_FIM");
    lines.push_back(
        "  AND SUBSTR(IPL.NUMERO_CAIXA,(LENGTH(IPL.NUMERO_CAIXA) - 2), 3) = :UNID_FABRIL");
    if (!t.synthetic)
        lines.push_back("  AND ITPCP.ID_TABELA_PCP = DECODE(:ID_TABELA_PCP,0, "
                        "ITPCP.ID_TABELA_PCP,:ID_TABELA_PCP)");
    return lines;
}

std::string tail(const BaseText &t, bool production, bool order, bool traceability)
{
    std::string s = ") T\n";
    if (production)
        s += " WHERE T.\"PRODUCAO_ORIGEM\" between :DT_PROD_INI and :DT_PROD_FIM\n";
    if (t.synthetic) {
        s += " GROUP BY T.\"COD_PRODUTO\"\n         ,T.\"DESC_PRODUTO\"\n"
             "         ,T.\"CODIGO_LINHA\"\n         ,T.\"DESCRICAO_LINHA\"\n"
             "         ,T.\"PRODUCAO_ORIGEM\"\n         ,T.\"PRODUCAO\"\n"
             "         ,T.\"RASTREABILIDADE\"\n         ,T.NUMERO_ROMANEIO\n"
             "         ,T.NUMERO_PEDIDO\n         ,T.OBSERVACAO\n         ,T.\"VALIDADE\"\n"
             "         ,T.QUEBRA_REL\n";
        if (order)
            s += ", T.CODIGO_CLIENTE\n, T.RAZAO_CLIENTE\n, T.MOTORISTA\n, T.CODIGO_MOTORISTA\n"
                 ", T.CODIGO_AGENTE\n, T.\"DESCRIÇÃO_AGENTE\"\n, T.PLACA\n, T.NUMERO_CONTAINER\n";
        s += "ORDER BY  T.QUEBRA_REL\n        , TO_CHAR(T.\"COD_PRODUTO\" ,'999999')\n"
             "        , to_date(T.\"PRODUCAO_ORIGEM\")\n";
        if (traceability)
            s += "     , T.RASTREABILIDADE \n";
        return s;
    }
    s += " GROUP BY\n        T.\"NUMERO_PEDIDO\"\n       ,T.\"NUMERO_ROMANEIO\"\n"
         "       ,T.\"DATA_PEDIDO\"\n       ,T.\"DATA_FATURAMENTO\"\n       ,T.\"RAZAO_CLIENTE\"\n"
         "       ,T.\"CAIXA\"\n       ,T.\"PRODUCAO\"\n       ,T.\"PRODUCAO_ORIGEM\"\n"
         "       ,T.\"COD_PRODUTO\"\n       ,T.\"DESC_PRODUTO\"\n       ,T.\"QTDE_LOTE\"\n"
         "       ,T.\"CODIGO_LINHA\"\n       ,T.\"DESCRICAO_LINHA\"\n"
         "       ,T.\"Descrição_Agente\"\n       ,T.Observacao\n       ,T.prateleira\n"
         "       ,T.RASTREABILIDADE\n       ,T.TIPO_CLASSIFICACAO\n       ,T.CODIGO_CLIENTE\n"
         "       ,T.CODIGO_MOTORISTA\n       ,T.MOTORISTA\n       ,T.PLACA\n"
         "       ,T.NUMERO_CONTAINER\n       ,T.CODIGO_AGENTE\n       ,T.QUANTIDADE\n"
         "       ,T.ID_TABELA_PCP\n       ,T.\"VALIDADE\"\n";
    s += "ORDER BY T.\"NUMERO_PEDIDO\"\n       , TO_NUMBER(T.\"CODIGO_LINHA\")\n"
         "       , to_date(T.\"PRODUCAO_ORIGEM\")\n       , TO_CHAR(T.\"COD_PRODUTO\" ,'999999')\n";
    if (traceability)
        s += "    , T.RASTREABILIDADE \n";
    return s;
}

std::string replaceDetails(std::string text)
{
    const std::string marker = "/*DETALHES*/";
    const std::string details = ", T.CODIGO_CLIENTE , T.RAZAO_CLIENTE , T.CODIGO_MOTORISTA , "
                                "T.MOTORISTA , T.CODIGO_AGENTE , T.\"DESCRIÇÃO_AGENTE\" , T.PLACA "
                                ", T.NUMERO_CONTAINER";
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + details.size()))
        text.replace(at, marker.size(), details);
    return text;
}

std::map<std::string, Param> allParameters()
{
    const Param day = Param::date("2024-01-01 00:00:00");
    const Param later = Param::date("2030-12-31 00:00:00");
    return {{"EMPRESA", Param::number("1")},
            {"QUEBRA", Param::number("0")},
            {"SEQUENCIAL_REGIAO_VENDA", Param::number("1")},
            {"ID_EQUIPE_VENDA", Param::number("1")},
            {"SEQ_ROM", Param::number("1")},
            {"SEQ_PED", Param::number("1")},
            {"COD_REP", Param::number("1")},
            {"COD_CLI", Param::number("1")},
            {"COD_PROD", Param::number("1")},
            {"LINHA_1", Param::number("1")},
            {"LINHA_2", Param::number("2")},
            {"CAIXA", Param::string("0001")},
            {"DT_ETQ_INI", day},
            {"DT_ETQ_FIM", later},
            {"DT_MOVIM_INI", day},
            {"DT_MOVIM_FIM", later},
            {"DT_FATURA_INI", day},
            {"DT_FATURA_FIM", later},
            {"UNID_FABRIL", Param::string("001")},
            {"ID_TABELA_PCP", Param::number("0")},
            {"DT_PROD_INI", day},
            {"DT_PROD_FIM", later}};
}

class BaseTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(demoDatabasePath());
        m_db->session.user = "GERENTE";
        m_db->session.nlsDateFormat = "DD/MM/YYYY"; // as KELDA.SET_NLS_PARAMETERS leaves it
    }

    std::unique_ptr<TestDatabase> m_db;
};

TEST_F(BaseTexts, RunWithEveryFilterLineAndTail)
{
    for (const BaseText &t : baseTexts) {
        for (bool order : {false, true}) {
            std::string text = readFixture(t.file);
            for (const auto &line : filterLines(t))
                text += line + "\n";
            text += tail(t, true, order, true);
            if (t.synthetic && order)
                text = replaceDetails(text);
            EXPECT_NO_THROW(m_db->run(text, allParameters())) << t.file;
        }
    }
}

TEST_F(BaseTexts, CompanyOnlyRunsGiveRows)
{
    for (const BaseText &t : baseTexts) {
        std::string text = readFixture(t.file) + tail(t, false, false, false);
        std::vector<std::string> rows;
        ASSERT_NO_THROW(rows = m_db->run(text, allParameters())) << t.file;
        EXPECT_FALSE(rows.empty()) << t.file;
    }
}

TEST_F(BaseTexts, SlaughterSummaryWithEveryFilterLine)
{
    std::string text = readFixture("resumo_abate.sql");
    for (const char *line :
         {"  AND V.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA",
          "  AND V.ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA", "  AND V.SEQUENCIAL_ROMANEIO = :SEQ_ROM",
          "  AND V.SEQUENCIAL_PEDIDO = :SEQ_PED", "  AND V.codigo_representante = :cod_rep",
          "  AND V.CODIGO_CLIENTE = :COD_CLI", "  AND V.CODIGO_PRODUTO = :COD_PROD",
          "  AND V.CODIGO_LINHA IN (:LINHA_1, :LINHA_2)", "  AND V.NUMERO_CAIXA = :CAIXA",
          "  AND V.DATA_PRODUCAO between :DT_PROD_INI and :DT_PROD_FIM",
          "  AND V.DATA_ETIQUETA between :DT_ETQ_INI and :DT_ETQ_FIM + 0.99999",
          "  AND V.DATA_MOVIMENTACAO between :DT_MOVIM_INI and :DT_MOVIM_FIM",
          "  AND V.DATA_FATURAMENTO between :DT_FATURA_INI and :DT_FATURA_FIM",
          "  AND SUBSTR(V.NUMERO_CAIXA,(LENGTH(V.NUMERO_CAIXA) - 2), 3) = :UNID_FABRIL",
          "  AND V.ID_TABELA_PCP = DECODE(:ID_TABELA_PCP,0, V.ID_TABELA_PCP,:ID_TABELA_PCP)"})
        text += std::string(line) + "\n";
    text += "  GROUP BY v.data_impressa,\n           v.data_abate_lote_entrada,\n"
            "           v.numero_lote,\n           v.origem,\n           v.data_validade\n"
            "  ORDER BY v.numero_lote\n";
    EXPECT_NO_THROW(m_db->run(text, allParameters()));

    std::string unfiltered = readFixture("resumo_abate.sql")
                             + "  GROUP BY v.data_impressa, v.data_abate_lote_entrada, "
                               "v.numero_lote, v.origem, v.data_validade ORDER BY v.numero_lote";
    auto rows = m_db->run(unfiltered);
    ASSERT_FALSE(rows.empty());
    Translation t = m_db->translate(unfiltered);
    ASSERT_EQ(t.columns.size(), 6u);
    EXPECT_EQ(t.columns[4].name, "MENOR_DATA_VALIDADE");
    EXPECT_EQ(t.columns[4].type, SqlType::Date);
}

// The joins must run on indexes: apart from the table that drives the loop
// (and the inside of a materialized inline view), every source is searched,
// never scanned; an outer-joined source scanned per row would be a cross
// product.
TEST_F(BaseTexts, JoinsUseIndexes)
{
    for (const BaseText &t : baseTexts) {
        std::string text = readFixture(t.file) + "  AND PED.SEQUENCIAL_ROMANEIO = :SEQ_ROM\n"
                           + tail(t, false, false, false);
        std::string plan = m_db->plan(text, allParameters());
        std::istringstream lines(plan);
        int tableScans = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("SCAN ", 0) != 0 || line.find("(subquery-") != std::string::npos)
                continue;
            EXPECT_EQ(line.find("LEFT-JOIN"), std::string::npos) << t.file << "\n" << plan;
            ++tableScans;
        }
        EXPECT_LE(tableScans, 2) << t.file << "\n" << plan;
    }
}

} // namespace
} // namespace erpdb::oracle::testing
