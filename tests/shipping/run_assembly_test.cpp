// The run's checks, statements, parameters and layout switches for filter
// states, against lines and values written out here.
#include "shipping/run_assembly.h"

#include "platform/core/date_format.h"
#include "platform/core/sql_resource.h"

#include <gtest/gtest.h>

#include <functional>

namespace shipping {
namespace {

using Lines = std::vector<std::string>;

// The first element closes the derived table, because the inner filter conditions are appended
// before it. The production date condition is a WHERE on T and has to stand between ") T" and "
// GROUP BY", so the case that ticks every filter adds those two lines itself and copies this list
// from its second element. Keep ") T" at the front.
const Lines analyticalTail = {
    ") T",
    " GROUP BY",
    "        T.\"NUMERO_PEDIDO\"",
    "       ,T.\"NUMERO_ROMANEIO\"",
    "       ,T.\"DATA_PEDIDO\"",
    "       ,T.\"DATA_FATURAMENTO\"",
    "       ,T.\"RAZAO_CLIENTE\"",
    "       ,T.\"CAIXA\"",
    "       ,T.\"PRODUCAO\"",
    "       ,T.\"PRODUCAO_ORIGEM\"",
    "       ,T.\"COD_PRODUTO\"",
    "       ,T.\"DESC_PRODUTO\"",
    "       ,T.\"QTDE_LOTE\"",
    "       ,T.\"CODIGO_LINHA\"",
    "       ,T.\"DESCRICAO_LINHA\"",
    "       ,T.\"Descrição_Agente\"",
    "       ,T.Observacao",
    "       ,T.prateleira",
    "       ,T.RASTREABILIDADE",
    "       ,T.TIPO_CLASSIFICACAO",
    "       ,T.CODIGO_CLIENTE",
    "       ,T.CODIGO_MOTORISTA",
    "       ,T.MOTORISTA",
    "       ,T.PLACA",
    "       ,T.NUMERO_CONTAINER",
    "       ,T.CODIGO_AGENTE",
    "       ,T.QUANTIDADE",
    "       ,T.ID_TABELA_PCP",
    "       ,T.\"VALIDADE\"",
    "ORDER BY T.\"NUMERO_PEDIDO\"",
    "       , TO_NUMBER(T.\"CODIGO_LINHA\")",
    "       , to_date(T.\"PRODUCAO_ORIGEM\")",
    "       , TO_CHAR(T.\"COD_PRODUTO\" ,'999999')",
};

// Unlike analyticalTail, this starts at GROUP BY without the closing ") T", so each synthetic case
// writes ") T", and a WHERE if it has one, in front of it.
const Lines syntheticGrouping = {
    " GROUP BY T.\"COD_PRODUTO\"",     "         ,T.\"DESC_PRODUTO\"",
    "         ,T.\"CODIGO_LINHA\"",    "         ,T.\"DESCRICAO_LINHA\"",
    "         ,T.\"PRODUCAO_ORIGEM\"", "         ,T.\"PRODUCAO\"",
    "         ,T.\"RASTREABILIDADE\"", "         ,T.NUMERO_ROMANEIO",
    "         ,T.NUMERO_PEDIDO",       "         ,T.OBSERVACAO",
    "         ,T.\"VALIDADE\"",        "         ,T.QUEBRA_REL",
};

const Lines orderGrouping = {
    ", T.CODIGO_CLIENTE", ", T.RAZAO_CLIENTE",        ", T.MOTORISTA", ", T.CODIGO_MOTORISTA",
    ", T.CODIGO_AGENTE",  ", T.\"DESCRIÇÃO_AGENTE\"", ", T.PLACA",     ", T.NUMERO_CONTAINER",
};

// Follows the grouping lines directly. With traceability on, one more ", T.RASTREABILIDADE" line
// comes after it, which makes that column the last sort key.
const Lines syntheticOrder = {
    "ORDER BY  T.QUEBRA_REL",
    "        , TO_CHAR(T.\"COD_PRODUTO\" ,'999999')",
    "        , to_date(T.\"PRODUCAO_ORIGEM\")",
};

// Six lines, and that count matters: FilterLines cuts the last 6 lines off the summary, and the
// SummaryStatement test cuts 7, these six plus its one filter line. Adding or removing a line here
// means changing both.
const Lines summaryTail = {
    "  GROUP BY v.data_impressa,", "           v.data_abate_lote_entrada,",
    "           v.numero_lote,",   "           v.origem,",
    "           v.data_validade",  "  ORDER BY v.numero_lote",
};

// Joins the parts in the order given. That order is what the cases check, since they compare the
// appended lines as a sequence.
Lines concat(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Without a time this is midnight, which is how the cases write a plain day.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// Keeps the time of day, in spite of its name: day(2026, 1, 3, 23, 59, 59) is the last second of 3
// January. The value goes through ui::dateTimeToDayCount because expectParams compares it exactly.
erpdb::Variant day(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return erpdb::Variant::fromDateTime(ui::dateTimeToDayCount(at(y, m, d, h, min, s)));
}

// The mode text, not the company number, chooses the order scope: "R" gives the region statements,
// while the other values used here, "", "E" and "X", give the team statements. Everything else
// keeps the defaults of FilterState, so a case that sets no type is an analytical run.
FilterState company(double empresa, const char *mode = "R")
{
    FilterState s;
    s.empresa = empresa;
    s.filtroDigitacaoPedido = QString::fromLatin1(mode);
    return s;
}

// Counts the lines of the same resource the run started from, so that the appended lines can be
// split off by position. This works for order runs too, because the order details replace the
// marker line one for one and leave the count unchanged.
std::size_t baseLineCount(const BaseText &base)
{
    return ui::sqlResourceLines(QStringLiteral(":/sql/shipping/") + base.resource).size();
}

// The lines the run appended to the base text.
Lines appended(const Statement &statement, std::size_t baseLines)
{
    // Needs a statement with at least baseLines lines; with fewer, the start iterator would lie
    // past the end.
    return Lines(statement.lines.begin() + static_cast<std::ptrdiff_t>(baseLines),
                 statement.lines.end());
}

// One bound parameter as a case expects it. The type is part of the check: it tells Date, where
// the time is dropped, from DateTime, where it is kept.
struct Expected {
    const char *name;
    ParamType type;
    erpdb::Variant value;
};

// The company's parameter of every run of company 1. Copied from here rather
// than built in place: GCC 12 takes the variant's other alternatives of a
// moved temporary for uninitialized.
const Expected companyParam{"EMPRESA", ParamType::Float, erpdb::Variant(1.0)};

// Parameters are looked up by name, so their order in a case does not matter; FilterLines relies
// on this when it adds EMPRESA last.
void expectParams(const Statement &statement, const std::vector<Expected> &expected)
{
    // The loop below looks only for expected names, so this size check is what catches a parameter
    // the case did not list. A name used twice in one condition, such as :ID_TABELA_PCP, counts
    // once.
    ASSERT_EQ(statement.params.size(), expected.size());
    for (const auto &e : expected) {
        const BoundParam *p = statement.param(e.name);
        // Stops before the null pointer is read. An ASSERT leaves only this helper; the calling
        // test goes on.
        ASSERT_NE(p, nullptr) << e.name;
        EXPECT_EQ(p->type, e.type) << e.name;
        EXPECT_EQ(p->value, e.value) << e.name;
    }
}

// A case's name as a test name: letters and digits, the rest as '_'.
template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    // GoogleTest accepts only letters, digits and underscores here, and names must be unique
    // within a suite. "one load, analytical, region mode" becomes
    // "one_load__analytical__region_mode", so two cases that differ only in punctuation would
    // collide.
    std::string name = info.param.name;
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    // The cast to unsigned char above is needed because std::isalnum is undefined for negative
    // values, which the bytes of accented letters can be where char is signed.
    return name;
}

// --- Whole statements

struct StatementCase {
    const char *name;
    // Builds the whole state when the test runs, starting from company(). FilterCase and CheckCase
    // instead change a state the test has prepared.
    std::function<FilterState()> state;
    const char *base;
    Lines detail; // after the base text
    // The complete list, EMPRESA included, since expectParams also compares the count.
    std::vector<Expected> params;
};

// Each case compares every line after the base text, spaces included. The conditions come in a
// fixed order inside the derived table, then ") T", the production dates if ticked, the grouping
// and the sort.
const StatementCase statementCases[] = {
    {"one load, analytical, region mode",
     [] {
         auto s = company(1);
         s.code(FilterRow::Romaneio) = {true, 48001, {}};
         return s;
     },
     "Q_ExpedicaoAnalitico",
     concat({{"  AND PED.SEQUENCIAL_ROMANEIO = :SEQ_ROM"}, analyticalTail}),
     {{"EMPRESA", ParamType::Float, 1.0}, {"SEQ_ROM", ParamType::Float, 48001.0}}},
    {"every filter, analytical, team mode, traceability",
     [] {
         // Ticks all the filter rows at once to fix the order of their conditions. The production
         // order's condition comes last inside the derived table, and the production dates come
         // outside it because they test a column of T.
         auto s = company(2, "");
         s.code(FilterRow::Regiao) = {true, 3, {}};
         s.code(FilterRow::Romaneio) = {true, 10, {}};
         s.code(FilterRow::Pedido) = {true, 20, {}};
         s.code(FilterRow::Agente) = {true, 30, {}};
         s.code(FilterRow::Cliente) = {true, 40, {}};
         s.code(FilterRow::Produto) = {true, 50, {}};
         // Split at the commas with the spaces trimmed: each code gets a parameter of its own in
         // typed order, LINHA_1 = 3, LINHA_2 = 12 and LINHA_3 = 7.
         s.text(FilterRow::Linhas) = {true, " 3, 12 ,7"};
         // Bound as a string, so the leading zeros survive; as a number it would match a different
         // text.
         s.text(FilterRow::Caixa) = {true, "0001234567890123"};
         // The condition names :ID_TABELA_PCP twice, but it is one parameter, bound once with 60.
         s.code(FilterRow::Op) = {true, 60, {}};
         // The end has a smaller day of the month than the start, yet the range is valid: the
         // check has to compare whole dates.
         s.dates(FilterRow::Producao) = {true, at(2026, 11, 30), at(2026, 12, 1)};
         s.dates(FilterRow::Etiqueta) = {true, at(2026, 11, 2), at(2026, 11, 3)};
         s.dates(FilterRow::Movimento) = {true, at(2026, 11, 4, 8, 30), at(2026, 11, 5, 17, 15)};
         s.dates(FilterRow::Faturamento) = {true, at(2026, 11, 6), at(2026, 11, 6)};
         s.text(FilterRow::UnidadeFabril) = {true, "017"};
         // Adds the RASTREABILIDADE line at the very end, where it extends the ORDER BY. An
         // analytical run has no separate base text for traceability.
         s.codRastreabilidade = true;
         return s;
     },
     "Q_ExpedicaoAnaliticoEquipe",
     concat({{"  AND PED.ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA",
              "  AND PED.SEQUENCIAL_ROMANEIO = :SEQ_ROM", "  AND PED.SEQUENCIAL_PEDIDO = :SEQ_PED",
              "  AND rep.codigo_representante = :cod_rep", "  AND CLI.CODIGO_CLIENTE = :COD_CLI",
              "  AND DECODE(PRM.EXIBE_PROD_EXPEDICAO, 1, PRD_EXP.CODIGO_PRODUTO, "
              "PRD_PED.CODIGO_PRODUTO) = :COD_PROD",
              "  AND LIN.CODIGO_LINHA IN (:LINHA_1, :LINHA_2, :LINHA_3)",
              "  AND IPL.NUMERO_CAIXA = :CAIXA",
              "  AND LE.DATA_ETIQUETA between :DT_ETQ_INI and :DT_ETQ_FIM + 0.99999",
              "  AND IPL.DATA_MOVIMENTACAO between :DT_MOVIM_INI and :DT_MOVIM_FIM",
              "  AND PED.DATA_FATURAMENTO between :DT_FATURA_INI and :DT_FATURA_FIM",
              "  AND SUBSTR(IPL.NUMERO_CAIXA,(LENGTH(IPL.NUMERO_CAIXA) - 2), 3) = :UNID_FABRIL",
              "  AND ITPCP.ID_TABELA_PCP = DECODE(:ID_TABELA_PCP,0, "
              "ITPCP.ID_TABELA_PCP,:ID_TABELA_PCP)",
              ") T", " WHERE T.\"PRODUCAO_ORIGEM\" between :DT_PROD_INI and :DT_PROD_FIM"},
             Lines(analyticalTail.begin() + 1, analyticalTail.end()),
             {"    , T.RASTREABILIDADE "}}),
     {{"EMPRESA", ParamType::Float, 2.0},
      {"ID_EQUIPE_VENDA", ParamType::Float, 3.0},
      {"SEQ_ROM", ParamType::Float, 10.0},
      {"SEQ_PED", ParamType::Float, 20.0},
      {"COD_REP", ParamType::Float, 30.0},
      {"COD_CLI", ParamType::Float, 40.0},
      {"COD_PROD", ParamType::Float, 50.0},
      {"LINHA_1", ParamType::Float, 3.0},
      {"LINHA_2", ParamType::Float, 12.0},
      {"LINHA_3", ParamType::Float, 7.0},
      {"CAIXA", ParamType::String, "0001234567890123"},
      {"DT_PROD_INI", ParamType::Date, day(2026, 11, 30)},
      {"DT_PROD_FIM", ParamType::Date, day(2026, 12, 1)},
      {"DT_ETQ_INI", ParamType::Date, day(2026, 11, 2)},
      {"DT_ETQ_FIM", ParamType::Date, day(2026, 11, 3)},
      {"DT_MOVIM_INI", ParamType::DateTime, day(2026, 11, 4, 8, 30)},
      {"DT_MOVIM_FIM", ParamType::DateTime, day(2026, 11, 5, 17, 15)},
      // A one-day billing range keeps its end day: DATA_FATURAMENTO holds a time.
      {"DT_FATURA_INI", ParamType::DateTime, day(2026, 11, 6)},
      {"DT_FATURA_FIM", ParamType::DateTime, day(2026, 11, 6, 23, 59, 59)},
      {"UNID_FABRIL", ParamType::String, "017"},
      {"ID_TABELA_PCP", ParamType::Float, 60.0}}},
    {"order, synthetic by order, region mode, traceability",
     [] {
         auto s = company(1);
         s.code(FilterRow::Pedido) = {true, 20, {}};
         s.tipo = ReportType::Sintetico;
         // Bound as QUEBRA = 1. Synthetic runs carry this parameter; the analytical cases do not
         // list it.
         s.quebra = Quebra::Pedido;
         // Has two effects in a synthetic run: it selects the base text ending in Rast, and it
         // adds the last sort key.
         s.codRastreabilidade = true;
         return s;
     },
     "Q_ExpedicaoSinteticoRast",
     concat({{"  AND PED.SEQUENCIAL_PEDIDO = :SEQ_PED", ") T"},
             syntheticGrouping,
             orderGrouping,
             syntheticOrder,
             {"     , T.RASTREABILIDADE "}}),
     {{"EMPRESA", ParamType::Float, 1.0},
      {"SEQ_PED", ParamType::Float, 20.0},
      {"QUEBRA", ParamType::Float, 1.0}}},
    {"production dates, synthetic by line, team mode",
     [] {
         auto s = company(2, "E");
         // A range across the year's end. Compared as dd/MM/yyyy text, 31/12/2025 would come after
         // 01/01/2026 and the range would look reversed.
         s.dates(FilterRow::Producao) = {true, at(2025, 12, 31), at(2026, 1, 1)};
         s.tipo = ReportType::Sintetico;
         // The break is left at its default, which is bound as QUEBRA = 0 and not left out.
         return s;
     },
     "Q_ExpedicaoSinteticoEquipe",
     concat({{") T", " WHERE T.\"PRODUCAO_ORIGEM\" between :DT_PROD_INI and :DT_PROD_FIM"},
             syntheticGrouping,
             syntheticOrder}),
     {{"EMPRESA", ParamType::Float, 2.0},
      {"DT_PROD_INI", ParamType::Date, day(2025, 12, 31)},
      {"DT_PROD_FIM", ParamType::Date, day(2026, 1, 1)},
      {"QUEBRA", ParamType::Float, 0.0}}},
    {"box and load, synthetic: the box filter is dropped",
     [] {
         auto s = company(1);
         s.code(FilterRow::Romaneio) = {true, 7, {}};
         // Leaves no trace in the statement: neither a NUMERO_CAIXA condition nor a CAIXA
         // parameter is expected. The run still goes ahead because the load remains as a filter.
         s.text(FilterRow::Caixa) = {true, "123"};
         s.tipo = ReportType::Sintetico;
         return s;
     },
     "Q_ExpedicaoSintetico",
     concat(
         {{"  AND PED.SEQUENCIAL_ROMANEIO = :SEQ_ROM", ") T"}, syntheticGrouping, syntheticOrder}),
     {{"EMPRESA", ParamType::Float, 1.0},
      {"SEQ_ROM", ParamType::Float, 7.0},
      {"QUEBRA", ParamType::Float, 0.0}}},
    {"production order 0 beside another option restricts nothing",
     [] {
         auto s = company(1);
         s.code(FilterRow::Cliente) = {true, 40, {}};
         // With 0 the whole condition and its parameter are left out, although the DECODE in the
         // condition would also accept 0. The client filter is what lets the run pass the checks.
         s.code(FilterRow::Op) = {true, 0, {}};
         return s;
     },
     "Q_ExpedicaoAnalitico",
     concat({{"  AND CLI.CODIGO_CLIENTE = :COD_CLI"}, analyticalTail}),
     {{"EMPRESA", ParamType::Float, 1.0}, {"COD_CLI", ParamType::Float, 40.0}}},
};

// Names the case in test listings instead of its bytes.
void PrintTo(const StatementCase &c, std::ostream *os)
{
    *os << c.name;
}

// The instantiated suite is called Cases/DetailStatement, so the plain TEST further down can use
// the name DetailStatement without a clash.
class DetailStatement : public ::testing::TestWithParam<StatementCase> {};

TEST_P(DetailStatement, LinesAndParameters)
{
    const auto &c = GetParam();
    const RunAssembly run = assembleRun(c.state());
    // The message is evaluated only when the assertion fails, so run.failure is not read for a run
    // that passed.
    ASSERT_TRUE(run.ok()) << run.failure->message.toStdString();
    EXPECT_STREQ(run.plan.base->name, c.base);
    // The lines before the split are not compared here; the check of the base name above stands
    // for them.
    EXPECT_EQ(appended(run.plan.detail, baseLineCount(*run.plan.base)), c.detail);
    expectParams(run.plan.detail, c.params);
}

INSTANTIATE_TEST_SUITE_P(Cases, DetailStatement, ::testing::ValuesIn(statementCases),
                         caseName<StatementCase>);

TEST(DetailStatement, OrderDetailsReplaceTheMarkerOnlyInSyntheticRuns)
{
    // One single line of the statement, as the count below compares whole lines. Only the compiler
    // joins the three literals.
    const std::string details = "      , T.CODIGO_CLIENTE , T.RAZAO_CLIENTE , T.CODIGO_MOTORISTA "
                                ", T.MOTORISTA , T.CODIGO_AGENTE , T.\"DESCRIÇÃO_AGENTE\" , "
                                "T.PLACA , T.NUMERO_CONTAINER";
    // Two modes by two traceability settings reach all four synthetic base texts. The break stays
    // at its default, so it is the order filter that triggers the replacement.
    for (auto mode : {"R", ""}) {
        for (bool rast : {false, true}) {
            auto s = company(1, mode);
            s.code(FilterRow::Pedido) = {true, 20, {}};
            s.tipo = ReportType::Sintetico;
            s.codRastreabilidade = rast;
            const auto lines = assembleRun(s).plan.detail.lines;
            EXPECT_EQ(std::count(lines.begin(), lines.end(), details), 1) << mode << rast;
            for (const auto &line : lines)
                EXPECT_EQ(line.find("/*DETALHES*/"), std::string::npos);
        }
    }
    // Without the order filter the marker stays, a comment.
    auto s = company(1);
    // A load is ticked so that the run has an option, but no order, which leaves the marker in
    // place.
    s.code(FilterRow::Romaneio) = {true, 1, {}};
    s.tipo = ReportType::Sintetico;
    const auto lines = assembleRun(s).plan.detail.lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "      /*DETALHES*/"), 1);
}

// --- Each filter alone: its detail and summary lines and parameters

struct FilterCase {
    const char *name;
    // Applied to company(1, mode), where nothing else is ticked, so the case must tick enough to
    // pass the checks.
    std::function<void(FilterState &)> tick;
    const char *mode;
    Lines detail; // inner condition lines (the production dates: after ") T")
    // The same filter on the summary, whose columns are read through the alias V. Both statements
    // bind the same parameters, so one list serves both.
    Lines summary;
    std::vector<Expected> params; // besides EMPRESA
};

const FilterCase filterCases[] = {
    {"region",
     [](FilterState &s) {
         s.code(FilterRow::Regiao) = {true, 4, {}};
         // The region does not count as an option by itself; without the load the run would stop
         // at the checks and there would be no statement to compare.
         s.code(FilterRow::Romaneio) = {true, 1, {}};
     },
     "R",
     {"  AND PED.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA",
      "  AND PED.SEQUENCIAL_ROMANEIO = :SEQ_ROM"},
     {"  AND V.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA",
      "  AND V.SEQUENCIAL_ROMANEIO = :SEQ_ROM"},
     {{"SEQUENCIAL_REGIAO_VENDA", ParamType::Float, 4.0}, {"SEQ_ROM", ParamType::Float, 1.0}}},
    {"team",
     [](FilterState &s) {
         // The same row as in the region case: in team mode its value goes to another column and
         // another parameter name, ID_EQUIPE_VENDA.
         s.code(FilterRow::Regiao) = {true, 4, {}};
         s.code(FilterRow::Romaneio) = {true, 1, {}};
     },
     "",
     {"  AND PED.ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA", "  AND PED.SEQUENCIAL_ROMANEIO = :SEQ_ROM"},
     {"  AND V.ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA", "  AND V.SEQUENCIAL_ROMANEIO = :SEQ_ROM"},
     {{"ID_EQUIPE_VENDA", ParamType::Float, 4.0}, {"SEQ_ROM", ParamType::Float, 1.0}}},
    {"agent",
     [](FilterState &s) {
         // The condition writes :cod_rep in lower case, while the parameter is expected under the
         // name COD_REP.
         s.code(FilterRow::Agente) = {true, 5, {}};
     },
     "R",
     {"  AND rep.codigo_representante = :cod_rep"},
     {"  AND V.codigo_representante = :cod_rep"},
     {{"COD_REP", ParamType::Float, 5.0}}},
    {"product",
     [](FilterState &s) {
         s.code(FilterRow::Produto) = {true, 6, {}};
     },
     "R",
     {"  AND DECODE(PRM.EXIBE_PROD_EXPEDICAO, 1, PRD_EXP.CODIGO_PRODUTO, PRD_PED.CODIGO_PRODUTO) "
      "= :COD_PROD"},
     {"  AND V.CODIGO_PRODUTO = :COD_PROD"},
     {{"COD_PROD", ParamType::Float, 6.0}}},
    {"one line code",
     [](FilterState &s) {
         // A single code still uses the IN form with a numbered parameter, so one code and several
         // take the same path.
         s.text(FilterRow::Linhas) = {true, "12"};
     },
     "R",
     {"  AND LIN.CODIGO_LINHA IN (:LINHA_1)"},
     {"  AND V.CODIGO_LINHA IN (:LINHA_1)"},
     {{"LINHA_1", ParamType::Float, 12.0}}},
    {"box",
     [](FilterState &s) {
         // The quote and the OR stay inside the bound value and the statement text shows only
         // :CAIXA. Unlike the line codes, the box text goes through no format check.
         s.text(FilterRow::Caixa) = {true, "A' OR 1=1"};
     },
     "R",
     {"  AND IPL.NUMERO_CAIXA = :CAIXA"},
     {"  AND V.NUMERO_CAIXA = :CAIXA"},
     {{"CAIXA", ParamType::String, "A' OR 1=1"}}},
    {"production dates",
     [](FilterState &s) {
         // The start time is later than the end time on the same day, and the run still passes:
         // production ranges are compared by day. Both ends are bound as Date at midnight of 2
         // January.
         s.dates(FilterRow::Producao) = {true, at(2026, 1, 2, 10), at(2026, 1, 2, 9)};
     },
     "R",
     {" WHERE T.\"PRODUCAO_ORIGEM\" between :DT_PROD_INI and :DT_PROD_FIM"},
     {"  AND V.DATA_PRODUCAO between :DT_PROD_INI and :DT_PROD_FIM"},
     {{"DT_PROD_INI", ParamType::Date, day(2026, 1, 2)},
      {"DT_PROD_FIM", ParamType::Date, day(2026, 1, 2)}}},
    {"movement",
     [](FilterState &s) {
         // Both ends are the same instant, which is allowed, and 10:00 is kept in the DateTime
         // parameters.
         s.dates(FilterRow::Movimento) = {true, at(2026, 1, 2, 10), at(2026, 1, 2, 10)};
     },
     "R",
     {"  AND IPL.DATA_MOVIMENTACAO between :DT_MOVIM_INI and :DT_MOVIM_FIM"},
     {"  AND V.DATA_MOVIMENTACAO between :DT_MOVIM_INI and :DT_MOVIM_FIM"},
     {{"DT_MOVIM_INI", ParamType::DateTime, day(2026, 1, 2, 10)},
      {"DT_MOVIM_FIM", ParamType::DateTime, day(2026, 1, 2, 10)}}},
    {"billing",
     [](FilterState &s) {
         // The start stays at midnight of 2 January, while the end moves to 23:59:59 of 3 January
         // so that the whole last day is included.
         s.dates(FilterRow::Faturamento) = {true, at(2026, 1, 2), at(2026, 1, 3)};
     },
     "R",
     {"  AND PED.DATA_FATURAMENTO between :DT_FATURA_INI and :DT_FATURA_FIM"},
     {"  AND V.DATA_FATURAMENTO between :DT_FATURA_INI and :DT_FATURA_FIM"},
     {{"DT_FATURA_INI", ParamType::DateTime, day(2026, 1, 2)},
      {"DT_FATURA_FIM", ParamType::DateTime, day(2026, 1, 3, 23, 59, 59)}}},
    {"plant unit",
     [](FilterState &s) {
         // Compared with the last three characters of the box number. For a number of 16
         // characters SUBSTR starts at 16 - 2 = 14, so 0001234567890123 gives "123". The unit is
         // bound as text to keep its leading zero.
         s.text(FilterRow::UnidadeFabril) = {true, "017"};
     },
     "R",
     {"  AND SUBSTR(IPL.NUMERO_CAIXA,(LENGTH(IPL.NUMERO_CAIXA) - 2), 3) = :UNID_FABRIL"},
     {"  AND SUBSTR(V.NUMERO_CAIXA,(LENGTH(V.NUMERO_CAIXA) - 2), 3) = :UNID_FABRIL"},
     {{"UNID_FABRIL", ParamType::String, "017"}}},
    {"production order",
     [](FilterState &s) {
         // For a number other than 0 the DECODE returns the parameter, so this restricts to 9; for
         // 0 it would compare the column with itself.
         s.code(FilterRow::Op) = {true, 9, {}};
     },
     "R",
     {"  AND ITPCP.ID_TABELA_PCP = DECODE(:ID_TABELA_PCP,0, ITPCP.ID_TABELA_PCP,:ID_TABELA_PCP)"},
     {"  AND V.ID_TABELA_PCP = DECODE(:ID_TABELA_PCP,0, V.ID_TABELA_PCP,:ID_TABELA_PCP)"},
     {{"ID_TABELA_PCP", ParamType::Float, 9.0}}},
};

// Names the case in test listings instead of its bytes.
void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.name;
}

class FilterLines : public ::testing::TestWithParam<FilterCase> {};

// Checks one filter in both statements of the same run: the detail is split at ") T", the summary
// is measured from its end, and then both are held against one parameter list.
TEST_P(FilterLines, DetailAndSummary)
{
    const auto &c = GetParam();
    FilterState s = company(1, c.mode);
    c.tick(s);
    const RunAssembly run = assembleRun(s);
    ASSERT_TRUE(run.ok()) << run.failure->message.toStdString();

    // Detail: the inner lines up to ") T", or the line right after it.
    const Lines detail = appended(run.plan.detail, baseLineCount(*run.plan.base));
    const auto close = std::find(detail.begin(), detail.end(), ") T");
    ASSERT_NE(close, detail.end());
    const Lines inner(detail.begin(), close);
    // The first expected line tells which place to look at. A WHERE belongs to the production
    // dates and must follow ") T" directly; other conditions must be exactly the lines before it.
    // Each case therefore needs at least one detail line.
    if (c.detail.front().starts_with(" WHERE"))
        EXPECT_EQ(*(close + 1), c.detail.front());
    else
        EXPECT_EQ(inner, c.detail);

    // Summary: base, company and visibility scope, the filter lines, tail.
    const Lines &summary = run.plan.summary.lines;
    ASSERT_EQ(summary.front(), "SELECT v.data_impressa data_producao,");
    const auto scopeEnd = std::find(summary.begin(), summary.end(), " WHERE 1 = 1");
    ASSERT_NE(scopeEnd, summary.end());
    // Counted back from the end: with two filter lines, as in the region case, this takes the
    // lines from end - 8 up to end - 6, just before the tail.
    const Lines filters(summary.end() - static_cast<std::ptrdiff_t>(c.summary.size() + 6),
                        summary.end() - 6);
    EXPECT_EQ(filters, c.summary);
    EXPECT_EQ(Lines(summary.end() - 6, summary.end()), summaryTail);

    // A copy, because the case itself is const and its list leaves out the company parameter.
    auto expected = c.params;
    expected.push_back(companyParam);
    expectParams(run.plan.summary, expected);
    expectParams(run.plan.detail, expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, FilterLines, ::testing::ValuesIn(filterCases), caseName<FilterCase>);

TEST(SummaryStatement, ScopedByCompanyAndTheModesVisibilityRule)
{
    for (const char *mode : {"R", ""}) {
        auto s = company(3, mode);
        s.code(FilterRow::Romaneio) = {true, 1, {}};
        // Binding a reference to a data member of a temporary keeps the whole temporary alive, so
        // the lines stay valid for the rest of the loop body.
        const Lines &lines = assembleRun(s).plan.summary.lines;
        // Leaves out the first eight lines and the last seven, which are the one load condition
        // and the six lines of summaryTail. Ticking another filter in this test would shift the
        // cut.
        const Lines scope(lines.begin() + 8, lines.end() - 7);
        std::string text;
        for (const auto &line : scope)
            text += line + "\n";
        EXPECT_NE(text.find("PED.SEQUENCIAL_PEDIDO = V.SEQUENCIAL_PEDIDO"), std::string::npos);
        EXPECT_NE(text.find("PED.CODIGO_EMPRESA = :EMPRESA"), std::string::npos);
        // *mode is the first character: 'R' is true and expects the region rule, while the
        // terminator of "" is false and expects the team rule.
        EXPECT_NE(text.find(*mode ? "RU.USUARIO = USER" : "EU.USERNAME = USER"), std::string::npos)
            << text;
    }
}

// --- Checks

struct CheckCase {
    const char *name;
    // Changes a state that already has load 1 ticked, so a case about missing options has to
    // untick it first.
    std::function<void(FilterState &)> set;
    const char *message; // null: the run goes on
    // The name of the control that should get the focus; it is compared only when a message is
    // expected.
    const char *focus;
    // Compared for passing and failing runs alike.
    bool boxDropped;
};

const CheckCase checkCases[] = {
    {"nothing ticked", [](FilterState &s) { s.code(FilterRow::Romaneio).ticked = false; },
     "É Necessário escolher uma das opções!!!", "cbRomaneio", false},
    {"only region and print options",
     [](FilterState &s) {
         s.code(FilterRow::Romaneio).ticked = false;
         // Neither the region nor the two print options count as a choice, so the result is the
         // same as with nothing ticked.
         s.code(FilterRow::Regiao) = {true, 1, {}};
         s.imprimirObservacao = s.codRastreabilidade = true;
     },
     "É Necessário escolher uma das opções!!!", "cbRomaneio", false},
    {"production range reversed",
     [](FilterState &s) {
         s.dates(FilterRow::Producao) = {true, at(2026, 1, 3), at(2026, 1, 2)};
     },
     "Data de Produção Inválida!!!", "TamrikDateTimeEdit1", false},
    {"production range of one day",
     [](FilterState &s) {
         // Equal ends are a valid range; only a start after the end is refused.
         s.dates(FilterRow::Producao) = {true, at(2026, 1, 2), at(2026, 1, 2)};
     },
     nullptr, "", false},
    {"packaging range reversed",
     [](FilterState &s) {
         // The message is the same as for the production range, so only the focus shows which of
         // the two ranges failed.
         s.dates(FilterRow::Etiqueta) = {true, at(2026, 1, 3), at(2026, 1, 2)};
     },
     "Data de Produção Inválida!!!", "cxDateEtiquetaInicial", false},
    {"movement reversed by a minute",
     [](FilterState &s) {
         // Movement ranges are compared with their times: 10:01 to 10:00 on one day fails, whereas
         // the production range with such times passes in filterCases.
         s.dates(FilterRow::Movimento) = {true, at(2026, 1, 2, 10, 1), at(2026, 1, 2, 10)};
     },
     "Data de Movimentação Inválida!!!", "TamrikDateTimeEdit3", false},
    {"billing range reversed",
     [](FilterState &s) {
         s.dates(FilterRow::Faturamento) = {true, at(2026, 1, 3), at(2026, 1, 2)};
     },
     "Data de Faturamento Inválida!!!", "TamrikDateTimeEdit5", false},
    {"emptied billing date",
     [](FilterState &s) {
         // A ticked range with a null end is refused with the same message as a reversed one.
         s.dates(FilterRow::Faturamento) = {true, at(2026, 1, 3), QDateTime()};
     },
     "Data de Faturamento Inválida!!!", "TamrikDateTimeEdit5", false},
    {"reversed ranges: production first",
     [](FilterState &s) {
         // Billing is set first, but the production message is expected: the order of the checks
         // decides, not the order of ticking.
         s.dates(FilterRow::Faturamento) = {true, at(2026, 1, 3), at(2026, 1, 2)};
         s.dates(FilterRow::Producao) = {true, at(2026, 1, 3), at(2026, 1, 2)};
     },
     "Data de Produção Inválida!!!", "TamrikDateTimeEdit1", false},
    {"unticked reversed range",
     [](FilterState &s) {
         // Reversed and half empty, but ignored because the row is not ticked. The load ticked by
         // the test lets the run go on.
         s.dates(FilterRow::Producao) = {false, at(2026, 1, 3), {}};
     },
     nullptr, "", false},
    {"production order 0 alone",
     [](FilterState &s) {
         s.code(FilterRow::Romaneio).ticked = false;
         // A ticked production order with number 0 is not enough by itself and has its own message
         // and focus, different from the case with nothing ticked.
         s.code(FilterRow::Op) = {true, 0, {}};
     },
     "É Necessário escolher mais uma das opções ou informar um número de Ordem de Produção!!!",
     "cbOp", false},
    {"production order number alone",
     [](FilterState &s) {
         s.code(FilterRow::Romaneio).ticked = false;
         s.code(FilterRow::Op) = {true, 12, {}};
     },
     nullptr, "", false},
    {"synthetic with only the box",
     [](FilterState &s) {
         s.code(FilterRow::Romaneio).ticked = false;
         // A synthetic run drops the box filter before it looks for an option, so nothing is left
         // and the run stops. The drop is still reported, hence the true at the end of this case.
         s.text(FilterRow::Caixa) = {true, "1"};
         s.tipo = ReportType::Sintetico;
     },
     "É Necessário escolher uma das opções!!!", "cbRomaneio", true},
    {"analytical with only the box",
     [](FilterState &s) {
         s.code(FilterRow::Romaneio).ticked = false;
         s.text(FilterRow::Caixa) = {true, "1"};
     },
     nullptr, "", false},
    {"empty line field",
     [](FilterState &s) {
         // An empty field counts as one empty item, so it is refused and does not mean "no
         // filter"; the quotes in the message stay empty.
         s.text(FilterRow::Linhas) = {true, ""};
     },
     "Código de linha inválido: «».", "sEdit1", false},
    {"empty line item",
     [](FilterState &s) {
         s.text(FilterRow::Linhas) = {true, "3,,4"};
     },
     "Código de linha inválido: «».", "sEdit1", false},
    {"fractional line code",
     [](FilterState &s) {
         // The first item, 3, is valid; the message names the item that failed, trimmed of its
         // space.
         s.text(FilterRow::Linhas) = {true, "3, 1.5"};
     },
     "Código de linha inválido: «1.5».", "sEdit1", false},
    {"text as line code",
     [](FilterState &s) {
         // There is no comma, so the whole text is one item and appears whole in the message.
         s.text(FilterRow::Linhas) = {true, "3) OR (1=1"};
     },
     "Código de linha inválido: «3) OR (1=1».", "sEdit1", false},
    {"negative line code",
     [](FilterState &s) {
         s.text(FilterRow::Linhas) = {true, "-3"};
     },
     "Código de linha inválido: «-3».", "sEdit1", false},
    {"line checked after the dates",
     [](FilterState &s) {
         // Both the line code and the range are wrong; the date message wins because the ranges
         // are checked first.
         s.text(FilterRow::Linhas) = {true, "x"};
         s.dates(FilterRow::Producao) = {true, at(2026, 1, 3), at(2026, 1, 2)};
     },
     "Data de Produção Inválida!!!", "TamrikDateTimeEdit1", false},
};

// Names the case in test listings instead of its bytes.
void PrintTo(const CheckCase &c, std::ostream *os)
{
    *os << c.name;
}

class Checks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Checks, FirstFailure)
{
    const auto &c = GetParam();
    FilterState s = company(1);
    s.code(FilterRow::Romaneio) = {true, 1, {}};
    c.set(s);
    const RunAssembly run = assembleRun(s);
    // Stands before the early return so that runs expected to pass are checked for it as well.
    EXPECT_EQ(run.boxFilterDropped, c.boxDropped);
    if (!c.message) {
        EXPECT_TRUE(run.ok()) << run.failure->message.toStdString();
        return;
    }
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.failure->message, QString::fromUtf8(c.message));
    EXPECT_EQ(run.failure->focus, QString::fromUtf8(c.focus));
}

INSTANTIATE_TEST_SUITE_P(Cases, Checks, ::testing::ValuesIn(checkCases), caseName<CheckCase>);

// --- Base text choice and layout switches

TEST(BaseTextChoice, SixRows)
{
    struct Row {
        ReportType type;
        const char *mode;
        bool rast;
        const char *name;
    };
    // Seven rows for six base texts: traceability makes no difference to an analytical run, so
    // Q_ExpedicaoAnalitico appears twice. The mode "X" shows that a value other than "R" selects
    // the team text.
    const Row rows[] = {
        {ReportType::Analitico, "R", false, "Q_ExpedicaoAnalitico"},
        {ReportType::Analitico, "R", true, "Q_ExpedicaoAnalitico"},
        {ReportType::Analitico, "", true, "Q_ExpedicaoAnaliticoEquipe"},
        {ReportType::Sintetico, "R", false, "Q_ExpedicaoSintetico"},
        {ReportType::Sintetico, "R", true, "Q_ExpedicaoSinteticoRast"},
        {ReportType::Sintetico, "X", false, "Q_ExpedicaoSinteticoEquipe"},
        {ReportType::Sintetico, "", true, "Q_ExpedicaoSinteticoEquipeRast"},
    };
    for (const auto &r : rows) {
        auto s = company(1, r.mode);
        s.code(FilterRow::Romaneio) = {true, 1, {}};
        s.tipo = r.type;
        s.codRastreabilidade = r.rast;
        const RunAssembly run = assembleRun(s);
        EXPECT_STREQ(run.plan.base->name, r.name);
        EXPECT_EQ(run.plan.report, r.type);
    }
}

TEST(LayoutSwitches, ByTypeAndFilters)
{
    using Column = LayoutSwitches::Column;
    // The inputs come first, then the expected switches. The load is an optional so that "no load"
    // can be told from a number.
    struct Row {
        const char *name;
        ReportType type;
        bool romaneio, pedido, observacao, rast;
        Column column;
        bool orderBlock, summaryShown, summaryVisible;
        std::optional<double> load;
    };
    // The column follows traceability alone. The order block needs a synthetic run with an order.
    // The observation summary is shown for a synthetic load without an order, but it is visible,
    // and has its load number, only when observations are also printed.
    const Row rows[] = {
        {"analytical",
         ReportType::Analitico,
         true,
         false,
         true,
         false,
         Column::Validity,
         false,
         false,
         false,
         {}},
        {"analytical, traceability",
         ReportType::Analitico,
         true,
         true,
         true,
         true,
         Column::Traceability,
         false,
         false,
         false,
         {}},
        {"synthetic load with observations", ReportType::Sintetico, true, false, true, false,
         Column::Validity, false, true, true, 77.0},
        {"synthetic load without observations",
         ReportType::Sintetico,
         true,
         false,
         false,
         true,
         Column::Traceability,
         false,
         true,
         false,
         {}},
        {"synthetic load and order",
         ReportType::Sintetico,
         true,
         true,
         true,
         false,
         Column::Validity,
         true,
         false,
         false,
         {}},
    };
    for (const auto &r : rows) {
        auto s = company(1);
        s.tipo = r.type;
        // The value is set whether or not the row is ticked, so a switch that read the number
        // without its tick would show up here: 77 is expected in a single row.
        s.code(FilterRow::Romaneio) = {r.romaneio, 77, {}};
        s.code(FilterRow::Pedido) = {r.pedido, 5, {}};
        s.imprimirObservacao = r.observacao;
        s.codRastreabilidade = r.rast;
        const LayoutSwitches l = assembleRun(s).plan.layout;
        EXPECT_EQ(l.column, r.column) << r.name;
        EXPECT_EQ(l.orderBlockShown, r.orderBlock) << r.name;
        EXPECT_EQ(l.observationSummaryShown, r.summaryShown) << r.name;
        EXPECT_EQ(l.observationSummaryVisible, r.summaryVisible) << r.name;
        EXPECT_EQ(l.observationLoad, r.load) << r.name;
    }
}

// A state with no company still carries the EMPRESA parameter in both statements, with a null
// value: it is neither left out nor bound as 0.
TEST(Statement, CompanyWithoutChoiceIsBoundAsNull)
{
    FilterState s;
    s.code(FilterRow::Romaneio) = {true, 1, {}};
    const RunAssembly run = assembleRun(s);
    EXPECT_TRUE(run.plan.detail.param("EMPRESA")->value.isNull());
    EXPECT_TRUE(run.plan.summary.param("EMPRESA")->value.isNull());
}

} // namespace
} // namespace shipping
