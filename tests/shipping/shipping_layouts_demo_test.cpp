// The first page of each shipping report on the demo database, with the
// session's user and the chosen company's logo read from it: laid out
// without overlapping texts and without cutting a text short. Set
// SHIPPING_LAYOUTS_PDF_DIR to keep the PDF files for a look at the pages.
#include "shipping/shipping_layouts.h"

#include "forms/query_data_source.h"
#include "platform/report/generator.h"
#include "platform/report/report.h"
#include "platform/report/text_metrics.h"
#include "support/demo_database.h"

#include "db/query.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace shipping;

namespace {

// An ad hoc detail statement over the demo schema with the columns the
// layouts read, sorted as the reports break.
const char *const detailSql = R"(SELECT PED.SEQUENCIAL_PEDIDO NUMERO_PEDIDO,
 PED.SEQUENCIAL_ROMANEIO NUMERO_ROMANEIO, PED.DATA_EMISSAO DATA_PEDIDO,
 CLI.CODIGO_CLIENTE, CLI.RAZAO_SOCIAL RAZAO_CLIENTE,
 REP.CODIGO_REPRESENTANTE CODIGO_AGENTE, REP.RAZAO_SOCIAL "Descrição_Agente",
 ROM.CODIGO_MOTORISTA, 'MOTORISTA ' || ROM.CODIGO_MOTORISTA MOTORISTA,
 ROM.PLACA_VEICULO PLACA, NVL(ROM.NUMERO_CONTAINER, '-') NUMERO_CONTAINER,
 SUBSTR(PED.OBSERVACAO, 1, 100) OBSERVACAO, LIN.CODIGO_LINHA, LIN.DESCRICAO DESCRICAO_LINHA,
 PRD.CODIGO_PRODUTO COD_PRODUTO, PRD.DESCRICAO DESC_PRODUTO,
 '1234' || TO_CHAR(LE.DATA_ABATE, 'DDMMYY') || 'ØØØØ' RASTREABILIDADE,
 TO_CHAR(LE.DATA_VALIDADE, 'DD/MM/YYYY') VALIDADE, IPL.PESO,
 NVL(LE.TARA_TOTAL, 0) + NVL(LE.PESO_PADRAO_REAL, IPL.PESO) PESO_BRUTO,
 IPL.QUANTIDADE QTDE_LOTE, NVL(LE.QUANTIDADE, 0) QUANTIDADE, IPL.NUMERO_CAIXA CAIXA,
 LE.ID_ITEM_TABELA_PCP ID_TABELA_PCP,
 TO_CHAR(LE.DATA_PRODUCAO, 'DD/MM/YYYY') PRODUCAO_ORIGEM,
 TO_CHAR(LE.DATA_ETIQUETA, 'DD/MM/YYYY') PRODUCAO, IPL.DATA_MOVIMENTACAO MOVIMENTACAO,
 LIN.CODIGO_LINHA QUEBRA_REL, REP.RAZAO_SOCIAL "DESCRIÇÃO_AGENTE"
FROM KELDA_VEN.PEDIDO PED, KELDA_VEN.ITEM_PEDIDO ITP, KELDA_VEN.ITEM_PEDIDO_LOTE IPL,
 KELDA_FIN.CLIENTE CLI, KELDA_FIN.REPRESENTANTE REP, KELDA_VEN.ROMANEIO ROM,
 KELDA_VEN.PRODUTO PRD, KELDA_VEN.LINHA LIN, KELDA_PCP.LOTE_ENTRADA LE
WHERE ITP.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO
 AND IPL.SEQUENCIAL_ITEM_PEDIDO = ITP.SEQUENCIAL_ITEM_PEDIDO
 AND CLI.CODIGO_CLIENTE = PED.CODIGO_CLIENTE
 AND REP.CODIGO_REPRESENTANTE = PED.CODIGO_REPRESENTANTE
 AND ROM.SEQUENCIAL_ROMANEIO(+) = PED.SEQUENCIAL_ROMANEIO
 AND PRD.SEQUENCIAL_PRODUTO = ITP.SEQUENCIAL_PRODUTO
 AND LIN.SEQUENCIAL_LINHA = PRD.SEQUENCIAL_LINHA
 AND LE.ID_ITEM_PEDIDO_LOTE(+) = IPL.ID_ITEM_PEDIDO_LOTE
 AND PED.CODIGO_EMPRESA = 1
ORDER BY PED.SEQUENCIAL_PEDIDO, LIN.DESCRICAO, PRD.CODIGO_PRODUTO, IPL.NUMERO_CAIXA)";

// DISTINCT folds entries that differ only in columns not selected. The two validity dates are
// literals and so the same on each row; Oracle turns their unquoted lower-case names into upper
// case.
const char *const lotsSql =
    R"(SELECT DISTINCT TO_CHAR(LE.DATA_PRODUCAO, 'DD/MM/YYYY') DATA_PRODUCAO,
 LE.ID_LOTE_ABATE NUMERO_LOTE, TO_CHAR(LE.DATA_ABATE, 'DD/MM/YYYY') DATA_ABATE,
 'ORIGEM ' || LE.ORIGEM ORIGEM, '01/02/2027' menor_data_validade,
 '01/03/2027' maior_data_validade
FROM KELDA_PCP.LOTE_ENTRADA LE
WHERE LE.ID_LOTE_ABATE IS NOT NULL
ORDER BY 1, 2)";

// Fills many filter rows at once, with long descriptions, so that the filter block is crowded when
// the overlaps are checked. The values only feed the printed filter texts: the rows come from
// detailSql, which does not read this state.
FilterState demoState(ReportType type)
{
    FilterState s;
    s.empresa = 1;
    s.empresaRazaoSocial = "( 01) FRIGORIFICO DEMONSTRACAO LTDA";
    s.code(FilterRow::Romaneio) = {true, 12, "ABC1D23 - 02/12/2026"};
    s.code(FilterRow::Cliente) = {true, 5, "SUPERMERCADO CENTRAL DE ABASTECIMENTO"};
    s.text(FilterRow::Linhas) = {true, "1,2,3"};
    // An invalid QTime beside a valid date makes Qt take midnight. Only the movement row below
    // gets real times.
    s.dates(FilterRow::Producao) = {true, QDateTime(QDate(2026, 11, 30), QTime()),
                                    QDateTime(QDate(2026, 12, 5), QTime())};
    s.dates(FilterRow::Etiqueta) = {true, QDateTime(QDate(2026, 11, 30), QTime()),
                                    QDateTime(QDate(2026, 12, 5), QTime())};
    s.dates(FilterRow::Movimento) = {true, QDateTime(QDate(2026, 11, 30), QTime(6, 0)),
                                     QDateTime(QDate(2026, 12, 5), QTime(23, 59))};
    s.dates(FilterRow::Faturamento) = {true, QDateTime(QDate(2026, 11, 30), QTime()),
                                       QDateTime(QDate(2026, 12, 5), QTime())};
    s.text(FilterRow::UnidadeFabril) = {true, "01"};
    s.imprimirObservacao = true;
    s.tipo = type;
    // The title is set by hand to suit the report type, since it is a plain text of the state.
    s.nomeRelatorio = type == ReportType::Analitico ? "Conferência de Expedição - Analítico"
                                                    : "Conferência de Expedição - Sintético";
    return s;
}

// Returns an open query that the caller owns. A database named "Data_Base" must be attached before
// the call and stay attached while rows are read.
std::unique_ptr<erpdb::Query> openQuery(const char *sql)
{
    auto query = std::make_unique<erpdb::Query>();
    query->setDatabaseName("Data_Base");
    query->addSql(sql);
    query->open();
    return query;
}

// Where a text's glyphs lie: its widest line placed by its alignment.
QRectF inkOf(const rpt::PageItem &item, const rpt::FontStyle &font)
{
    // A text may have several lines, and the widest one decides how far the glyphs reach.
    double width = 0;
    for (const QString &line : item.text.split(u'\n'))
        width = std::max(width, rpt::TextMetrics::width(font, line));
    QRectF ink = item.rect;
    // setWidth() keeps the left edge, which is right for left-aligned text. With a box from 0 to
    // 40 and a width of 10, right alignment moves the ink to 30 to 40, and centring to 15 to 25.
    ink.setWidth(width);
    if (item.align & Qt::AlignRight)
        ink.moveRight(item.rect.right());
    else if (item.align & Qt::AlignHCenter)
        ink.moveCenter(item.rect.center());
    return ink;
}

bool overlaps(const QRectF &a, const QRectF &b)
{
    // Side bearings and line spacing leave blank at the edges: texts may
    // touch there, they must not cover each other.
    return a.adjusted(0.1, 0.3, -0.1, -0.3).intersects(b.adjusted(0.1, 0.3, -0.1, -0.3));
}

TEST(ShippingLayoutsOnDemo, FirstPagesHaveNoOverlapsAndNoCutTexts)
{
    // Declared first so that it is destroyed last: the queries and data sources below use its
    // session until the end of the test.
    AttachedDemoDatabase demo(300);
    // Both calls set up the session before the queries open. The company bound here is the 1 that
    // detailSql and demoState() also use.
    hostExec(demo.handle(), "BEGIN KELDA.SET_NLS_PARAMETERS; END;");
    hostExec(demo.handle(), "BEGIN KELDA.PKG_KELDA.SET_EMPRESA(:E); END;", {{"E", "1"}});
    auto detail = openQuery(detailSql);
    auto lots = openQuery(lotsSql);
    QueryDataSource rows(*detail);
    QueryDataSource lotRows(*lots);

    // Qt deletes this directory at the end of the test, so the PDF files stay only when the
    // environment variable names another one.
    QTemporaryDir temp;
    const QByteArray keep = qgetenv("SHIPPING_LAYOUTS_PDF_DIR");
    const QDir dir(keep.isEmpty() ? temp.path() : QString::fromLocal8Bit(keep));
    for (ReportType type : {ReportType::Analitico, ReportType::Sintetico}) {
        const bool analitico = type == ReportType::Analitico;
        SCOPED_TRACE(analitico ? "ppAnalitico" : "ppSintetico");
        // The state is read through a callback that captures the type by value. No user or logo
        // callback is passed, which leaves the layouts to read both from the database.
        ShippingLayouts layouts([type] { return demoState(type); });
        rpt::Report &report = layouts.report(type);
        report.setDataSource(&rows);
        report.setDataSource("Q_ResumoAbate", &lotRows);
        LayoutSwitches switches;
        // The switches put as much as possible on the page: the traceability column, the
        // observation summary and, for the synthetic report, the order block.
        switches.column = LayoutSwitches::Column::Traceability;
        switches.orderBlockShown = !analitico;
        switches.observationSummaryShown = true;
        switches.observationSummaryVisible = true;
        layouts.applySwitches(switches, true, "Pedido 1: entregar pela manhã");

        report.setDeviceType(rpt::DevicePdf);
        report.setOutputFileName(dir.filePath(analitico ? "analitico.pdf" : "sintetico.pdf"));
        report.print();

        // A second run beside the printed one, because the checks need item positions and fonts.
        // Only page 0 is requested, so the remaining rows need not be laid out.
        rpt::Generation run(report);
        ASSERT_TRUE(run.ensurePage(0));
        const rpt::Page &page = *run.document().page(0);
        ASSERT_NE(page.find(analitico ? "ppImage1" : "ppImage2"), nullptr) << "company 1's logo";
        EXPECT_EQ(page.find(analitico ? "ppNomeUsuario" : "ppNomeUsuario1")->text,
                  "Usuário: GERENTE");
        // The pointers refer to items inside run's page, so they are valid only while run lives.
        // Images and empty texts are left out, as they have no glyphs to collide.
        std::vector<const rpt::PageItem *> shown;
        for (const rpt::PageItem &item : page.items)
            if (item.kind == rpt::PageItem::Kind::Text && !item.text.isEmpty())
                shown.push_back(&item);
        // Guards against a page that passes because hardly anything was printed on it.
        ASSERT_GT(shown.size(), 60u);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const rpt::PageItem &item = *shown[i];
            const QRectF ink = inkOf(item, run.document().font(item.font));
            // Data fields keep the designed width and cut a longer value;
            // captions, the filter values, sums and system fields never.
            const rpt::ItemDef *def = report.findItem(item.name);
            if (def && def->type != rpt::ItemType::DBText) {
                // The allowance of 0.2 absorbs small differences in measured width. Without a
                // definition for the name, the item type is unknown and the width is not checked.
                EXPECT_LE(ink.width(), item.rect.width() + 0.2)
                    << item.name.toStdString() << " is cut: " << item.text.toStdString();
            }
            // Starting at i + 1 compares each pair once and never an item with itself.
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const rpt::PageItem &other = *shown[j];
                const QRectF otherInk = inkOf(other, run.document().font(other.font));
                // The ink is clipped to its box first. A data value longer than its field is cut
                // at the edge, so the part beyond it must not count as covering a neighbour.
                EXPECT_FALSE(overlaps(ink.intersected(item.rect), otherInk.intersected(other.rect)))
                    << item.name.toStdString() << " \"" << item.text.toStdString() << "\" and "
                    << other.name.toStdString() << " \"" << other.text.toStdString() << "\"";
            }
        }
    }
}

} // namespace
