#include "db/erp/report_texts.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace erpdb::erp::test {

namespace {

double dayCount(const std::string &iso)
{
    return Variant(iso).toDateTime();
}

} // namespace

std::string readSql(const std::string &relative)
{
    std::ifstream in(std::string(ERP_SQL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing SQL file " + relative);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string replaceAll(std::string text, const std::string &from, const std::string &to)
{
    for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
        text.replace(pos, from.size(), to);
    return text;
}

SampleBox sampleBox(OracleRunner &runner, int company)
{
    const auto r = runner.run(R"(
SELECT IPL.NUMERO_CAIXA, PED.SEQUENCIAL_ROMANEIO, PED.SEQUENCIAL_PEDIDO,
       PED.CODIGO_REPRESENTANTE, PED.CODIGO_CLIENTE, PRD.CODIGO_PRODUTO, LIN.CODIGO_LINHA,
       PED.SEQUENCIAL_REGIAO_VENDA, PED.ID_EQUIPE_VENDA, ITPCP.ID_TABELA_PCP,
       TO_CHAR(LE.DATA_ETIQUETA, 'YYYY-MM-DD') ETIQUETA,
       TO_CHAR(IPL.DATA_MOVIMENTACAO, 'YYYY-MM-DD HH24:MI:SS') MOVIMENTACAO,
       TO_CHAR(PED.DATA_FATURAMENTO, 'YYYY-MM-DD HH24:MI:SS') FATURAMENTO,
       TO_CHAR(LE.DATA_PRODUCAO, 'YYYY-MM-DD') PRODUCAO
  FROM KELDA_VEN.ITEM_PEDIDO_LOTE IPL, KELDA_PCP.LOTE_ENTRADA LE, KELDA_VEN.ITEM_PEDIDO ITP,
       KELDA_VEN.PEDIDO PED, KELDA_VEN.PRODUTO PRD, KELDA_VEN.LINHA LIN,
       KELDA_PCP.ITEM_TABELA_PCP ITPCP
 WHERE LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE
   AND ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO
   AND PED.SEQUENCIAL_PEDIDO = ITP.SEQUENCIAL_PEDIDO
   AND PRD.SEQUENCIAL_PRODUTO = ITP.SEQUENCIAL_PRODUTO
   AND LIN.SEQUENCIAL_LINHA = PRD.SEQUENCIAL_LINHA
   AND ITPCP.ID_ITEM_TABELA_PCP = LE.ID_ITEM_TABELA_PCP
   AND IPL.SEQUENCIAL_PRODUTO = ITP.SEQUENCIAL_PRODUTO
   AND LE.DATA_IMPRESSA IS NOT NULL AND PED.DATA_FATURAMENTO IS NOT NULL
   AND LENGTH(IPL.NUMERO_CAIXA) = 16 AND PRD.TIPO_PECA <> 4
   AND PED.CODIGO_EMPRESA = :EMPRESA
 ORDER BY IPL.ID_ITEM_PEDIDO_LOTE)",
                              {{"EMPRESA", Variant(double(company))}});
    if (r.rows.empty())
        throw std::runtime_error("no sample box for company " + std::to_string(company));
    const auto num = [&](const char *c) { return r.at(0, c).toDouble(); };
    const std::string box = r.at(0, "NUMERO_CAIXA").toString();
    return {num("SEQUENCIAL_ROMANEIO"),
            num("SEQUENCIAL_PEDIDO"),
            num("CODIGO_REPRESENTANTE"),
            num("CODIGO_CLIENTE"),
            num("CODIGO_PRODUTO"),
            num("CODIGO_LINHA"),
            num("SEQUENCIAL_REGIAO_VENDA"),
            num("ID_EQUIPE_VENDA"),
            num("ID_TABELA_PCP"),
            box,
            box.substr(box.size() - 3),
            dayCount(r.at(0, "ETIQUETA").toString()),
            dayCount(r.at(0, "MOVIMENTACAO").toString()),
            dayCount(r.at(0, "FATURAMENTO").toString()),
            dayCount(r.at(0, "PRODUCAO").toString())};
}

Assembled assembleReport(const std::string &baseFile, bool teamMode, bool synthetic, int company,
                         const SampleBox *box, bool traceability)
{
    Assembled a{readSql("shipping/sql/" + baseFile), {{"EMPRESA", Variant(double(company))}}};
    if (synthetic)
        a.params["QUEBRA"] = Variant(0.0);
    const auto add = [&](const char *file) {
        a.sql += "\n" + readSql("shipping/sql/" + std::string(file));
    };
    if (box) {
        add(teamMode ? "filtro_equipe.sql" : "filtro_regiao.sql");
        a.params[teamMode ? "ID_EQUIPE_VENDA" : "SEQUENCIAL_REGIAO_VENDA"] =
            Variant(teamMode ? box->team : box->region);
        add("filtro_romaneio.sql");
        a.params["SEQ_ROM"] = Variant(box->load);
        add("filtro_pedido.sql");
        a.params["SEQ_PED"] = Variant(box->order);
        if (synthetic)
            a.sql = replaceAll(a.sql, "/*DETALHES*/", readSql("shipping/sql/detalhes_pedido.sql"));
        add("filtro_agente.sql");
        a.params["COD_REP"] = Variant(box->agent);
        add("filtro_cliente.sql");
        a.params["COD_CLI"] = Variant(box->customer);
        add("filtro_produto.sql");
        a.params["COD_PROD"] = Variant(box->product);
        // The line condition is built by the run: one bound number per code.
        a.sql += "\n  AND LIN.CODIGO_LINHA IN (:LINHA_1, :LINHA_2)";
        a.params["LINHA_1"] = Variant(box->line);
        a.params["LINHA_2"] = Variant(999.0);
        if (!synthetic) {
            add("filtro_caixa.sql");
            a.params["CAIXA"] = Variant(box->box);
        }
        add("filtro_etiqueta.sql");
        a.params["DT_ETQ_INI"] = Variant::fromDateTime(box->labelDay);
        a.params["DT_ETQ_FIM"] = Variant::fromDateTime(box->labelDay);
        add("filtro_movimento.sql");
        a.params["DT_MOVIM_INI"] = Variant::fromDateTime(box->movement - 1.0 / 24);
        a.params["DT_MOVIM_FIM"] = Variant::fromDateTime(box->movement + 1.0 / 24);
        add("filtro_faturamento.sql");
        a.params["DT_FATURA_INI"] = Variant::fromDateTime(box->billing - 1.0 / 24);
        a.params["DT_FATURA_FIM"] = Variant::fromDateTime(box->billing + 1.0 / 24);
        add("filtro_unidade_fabril.sql");
        a.params["UNID_FABRIL"] = Variant(box->plantUnit);
        if (!synthetic) {
            add("filtro_tabela_pcp.sql");
            a.params["ID_TABELA_PCP"] = Variant(box->productionTable);
        }
    }
    add("fecha_consulta_interna.sql");
    if (box) {
        add("where_producao.sql");
        a.params["DT_PROD_INI"] = Variant::fromDateTime(box->productionDay);
        a.params["DT_PROD_FIM"] = Variant::fromDateTime(box->productionDay);
    }
    if (synthetic) {
        add("sintetico_group_by.sql");
        if (box)
            add("pedido_group_by.sql");
        add("sintetico_order_by.sql");
        if (traceability)
            add("sintetico_order_by_rastreabilidade.sql");
    } else {
        add("analitico_group_by.sql");
        add("analitico_order_by.sql");
        if (traceability)
            add("analitico_order_by_rastreabilidade.sql");
    }
    return a;
}

} // namespace erpdb::erp::test
