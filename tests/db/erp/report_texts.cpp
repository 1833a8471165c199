/*
 * Turns filter states into the SQL texts and bind values of the shipping report, and finds real
 * data for the filters to match. sampleBox queries one company for a box with its codes and dates;
 * reportState fills the filter rows from it or, without a box, sets one very wide date range.
 * assembleReport and assembleSummary each run the assembly on such a state and return one
 * statement of the resulting plan. Loading and adapting SQL source files is separate from that
 * path. Nothing is kept between calls, and failures are thrown as runtime errors.
 */
#include "db/erp/report_texts.h"

#include "platform/core/date_format.h"
#include "shipping/run_assembly.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

using shipping::FilterRow;

namespace erpdb::erp::test {

namespace {

// The result counts days, with the time of day as a fraction, so an hour is 1.0 / 24 as
// reportState uses it.
double dayCount(const std::string &iso)
{
    return Variant(iso).toDateTime();
}

} // namespace

std::string readSql(const std::string &relative)
{
    // Binary mode keeps the file's line ends as they are on every platform.
    std::ifstream in(std::string(ERP_SQL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing SQL file " + relative);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string replaceAll(std::string text, const std::string &from, const std::string &to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again: a to aa turns aba into aabaa. from must not be empty, since an
    // empty text matches at every position.
    for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
        text.replace(pos, from.size(), to);
    return text;
}

SampleBox sampleBox(OracleRunner &runner, int company)
{
    // The conditions keep only boxes with a billing date and a 16-character number, since
    // reportState filters by these. The order by id makes the first row, the one used, the same on
    // every run over the same data.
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
    // The values are matched by position, so their order must follow the members of SampleBox. The
    // second text is the last three characters of the box number, those from index 13 of 16.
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

shipping::FilterState reportState(bool teamMode, bool synthetic, int company, const SampleBox *box,
                                  bool traceability)
{
    shipping::FilterState s;
    s.empresa = company;
    // The null string stands for team mode and "R" for region mode; the Regiao row below must
    // carry the matching id.
    s.filtroDigitacaoPedido = teamMode ? QString() : QStringLiteral("R");
    s.tipo = synthetic ? shipping::ReportType::Sintetico : shipping::ReportType::Analitico;
    s.codRastreabilidade = traceability;
    const auto dateTime = [](double days) { return ui::dayCountToDateTime(days); };
    if (!box) {
        // An invalid QTime with a valid date means midnight, so the range runs from the start of
        // 1900 to the last day of 2999.
        s.dates(FilterRow::Etiqueta) = {true, QDateTime(QDate(1900, 1, 1), QTime()),
                                        QDateTime(QDate(2999, 12, 31), QTime())};
        return s;
    }
    s.code(FilterRow::Regiao) = {true, teamMode ? box->team : box->region, {}};
    s.code(FilterRow::Romaneio) = {true, box->load, {}};
    s.code(FilterRow::Pedido) = {true, box->order, {}};
    s.code(FilterRow::Agente) = {true, box->agent, {}};
    s.code(FilterRow::Cliente) = {true, box->customer, {}};
    s.code(FilterRow::Produto) = {true, box->product, {}};
    s.text(FilterRow::Linhas) = {true, QString::number(box->line) + QStringLiteral(",999")};
    // Dropped again by a synthetic run.
    s.text(FilterRow::Caixa) = {true, QString::fromStdString(box->box)};
    s.dates(FilterRow::Etiqueta) = {true, dateTime(box->labelDay), dateTime(box->labelDay)};
    // The range reaches one hour to either side of the movement, whose time of day is part of the
    // value.
    s.dates(FilterRow::Movimento) = {true, dateTime(box->movement - 1.0 / 24),
                                     dateTime(box->movement + 1.0 / 24)};
    s.dates(FilterRow::Faturamento) = {true, dateTime(box->billing), dateTime(box->billing)};
    s.text(FilterRow::UnidadeFabril) = {true, QString::fromStdString(box->plantUnit)};
    // The synthetic texts have no production table column.
    s.code(FilterRow::Op) = {!synthetic, box->productionTable, {}};
    s.dates(FilterRow::Producao) = {true, dateTime(box->productionDay),
                                    dateTime(box->productionDay)};
    return s;
}

namespace {

Assembled assembled(const shipping::Statement &statement)
{
    return {statement.text(), statement.values()};
}

// A state that the assembly refuses throws with its message, so a test fails with the reason and
// not with an empty statement.
shipping::RunPlan plan(const shipping::FilterState &state)
{
    const shipping::RunAssembly run = shipping::assembleRun(state);
    if (!run.ok())
        throw std::runtime_error("run stopped: " + run.failure->message.toStdString());
    return run.plan;
}

} // namespace

Assembled assembleReport(const shipping::FilterState &state)
{
    return assembled(plan(state).detail);
}

Assembled assembleSummary(const shipping::FilterState &state)
{
    return assembled(plan(state).summary);
}

} // namespace erpdb::erp::test
