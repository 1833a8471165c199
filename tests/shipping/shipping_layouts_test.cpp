// The two shipping report layouts with their events and switches, run on
// rows written here; page model and PDF text read back.
#include "shipping/shipping_layouts.h"

#include "platform/report/report_fixtures.h"
#include "platform/report/text_metrics.h"
#include "shipping/filter_block.h"
#include "shipping/filter_rows.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>

using namespace shipping;
using rpt::MemoryDataSource;

namespace {

// Two neighbouring days are enough to make the production date group break. d1 also serves as
// order date and production origin in the rows built below, so those two columns never vary.
const QDate d1(2026, 12, 1);
const QDate d2(2026, 12, 2);

// One shipped box of the analytical query, with what the tests vary.
struct Box {
    double pedido;
    // A QVariant, so that a null observation can be told from a text. Order 2 uses the null.
    QVariant observacao;
    double linha;
    double produto;
    QDate producao;
    // The four measures that the group footers add up: net weight, gross weight, lot quantity and
    // pieces.
    double peso, pesoBruto, qtde, quantidade;
};

// Order 1 has two lines; product 100 goes back to 01/12 after 02/12: the
// rows come sorted by order, line and product only, so that date's total
// prints in two pieces.
const std::vector<Box> boxes = {
    {1, "Entregar pela manhã", 10, 100, d1, 10.5, 11.0, 1, 2},
    {1, "Entregar pela manhã", 10, 100, d1, 12.25, 13.0, 1, 3},
    {1, "Entregar pela manhã", 10, 100, d2, 8.0, 8.5, 1, 1},
    {1, "Entregar pela manhã", 10, 100, d1, 9.0, 9.5, 2, 4},
    {1, "Entregar pela manhã", 10, 101, d1, 1000.0, 1001.0, 1, 1},
    {1, "Entregar pela manhã", 20, 200, d2, 5.5, 6.0, 1, 1},
    {2, QVariant(), 10, 100, d1, 7.0, 7.5, 1, 2},
};

QString lineName(double linha)
{
    return linha == 10 ? QStringLiteral("BOVINOS") : QStringLiteral("SUINOS");
}

MemoryDataSource analyticalRows(const std::vector<Box> &rows)
{
    // The values appended below are matched to these names by position, so a column added or moved
    // here needs the same change in the append.
    MemoryDataSource source({"NUMERO_PEDIDO",
                             "NUMERO_ROMANEIO",
                             "DATA_PEDIDO",
                             "CODIGO_CLIENTE",
                             "RAZAO_CLIENTE",
                             "CODIGO_AGENTE",
                             "DESCRIÇÃO_AGENTE",
                             "CODIGO_MOTORISTA",
                             "MOTORISTA",
                             "PLACA",
                             "NUMERO_CONTAINER",
                             "OBSERVACAO",
                             "CODIGO_LINHA",
                             "DESCRICAO_LINHA",
                             "COD_PRODUTO",
                             "DESC_PRODUTO",
                             "RASTREABILIDADE",
                             "VALIDADE",
                             "PESO",
                             "PESO_BRUTO",
                             "QTDE_LOTE",
                             "QUANTIDADE",
                             "CAIXA",
                             "ID_TABELA_PCP",
                             "PRODUCAO_ORIGEM",
                             "PRODUCAO",
                             "MOVIMENTACAO"});
    // Only the Box values and what derives from them vary; the rest is constant. Order 1 gives
    // client 501 and "CLIENTE 1", product 100 gives "PRODUTO 100" and "RAST-100".
    for (const Box &b : rows)
        source.append({b.pedido,
                       31,
                       d1,
                       500 + b.pedido,
                       "CLIENTE " + QString::number(b.pedido),
                       7,
                       "AGENTE SETE",
                       3,
                       "JOAO MOTORISTA",
                       "ABC1D23",
                       "CONT-9",
                       b.observacao,
                       b.linha,
                       lineName(b.linha),
                       b.produto,
                       "PRODUTO " + QString::number(b.produto),
                       "RAST-" + QString::number(b.produto),
                       QDate(2027, 3, 1),
                       b.peso,
                       b.pesoBruto,
                       b.qtde,
                       b.quantidade,
                       "000123",
                       44,
                       d1,
                       b.producao,
                       QDateTime(d2, QTime(14, 30))});
    return source;
}

// The synthetic query's rows: one per product, broken by line or by order.
MemoryDataSource syntheticRows(const std::vector<Box> &rows, Quebra quebra)
{
    // QUEBRA_REL leads the columns and carries the value the report breaks on. As in
    // analyticalRows(), names and values are matched by position.
    MemoryDataSource source({"QUEBRA_REL",       "NUMERO_PEDIDO", "CODIGO_LINHA",
                             "DESCRICAO_LINHA",  "COD_PRODUTO",   "DESC_PRODUTO",
                             "RASTREABILIDADE",  "VALIDADE",      "PESO",
                             "PESO_BRUTO",       "QTDE_LOTE",     "QUANTIDADE",
                             "PRODUCAO_ORIGEM",  "PRODUCAO",      "CODIGO_CLIENTE",
                             "RAZAO_CLIENTE",    "CODIGO_AGENTE", "DESCRIÇÃO_AGENTE",
                             "CODIGO_MOTORISTA", "MOTORISTA",     "PLACA",
                             "NUMERO_CONTAINER", "OBSERVACAO"});
    // The rows keep the order of the input and are not sorted again for the break. By line, the
    // standard boxes therefore give three runs, 10, 20 and 10 again, and by order two.
    for (const Box &b : rows)
        source.append({quebra == Quebra::Linha ? b.linha : b.pedido,
                       b.pedido,
                       b.linha,
                       lineName(b.linha),
                       b.produto,
                       "PRODUTO " + QString::number(b.produto),
                       "RAST-" + QString::number(b.produto),
                       QDate(2027, 3, 1),
                       b.peso,
                       b.pesoBruto,
                       b.qtde,
                       b.quantidade,
                       d1,
                       b.producao,
                       501,
                       "CLIENTE 1",
                       7,
                       "AGENTE SETE",
                       3,
                       "JOAO MOTORISTA",
                       "ABC1D23",
                       "CONT-9",
                       b.observacao});
    return source;
}

// A single lot, so the summary's texts are known exactly: its dates and origin are searched for in
// the PDF of the analytical report.
MemoryDataSource slaughterLots()
{
    return MemoryDataSource(
        {"DATA_PRODUCAO", "NUMERO_LOTE", "DATA_ABATE", "ORIGEM", "MENOR_DATA_VALIDADE",
         "MAIOR_DATA_VALIDADE"},
        {{d1, 15, QDate(2026, 11, 28), "FAZENDA BOA VISTA", QDate(2027, 2, 1), QDate(2027, 3, 1)}});
}

// No filter row is set, so the codes and texts read <Todas>. Company 1 is the one for which the
// fixture has a logo.
FilterState baseState()
{
    FilterState s;
    s.empresa = 1;
    s.empresaRazaoSocial = "( 01) FRIGORIFICO MODELO";
    s.nomeRelatorio = "Conferência de Expedição - Analítico";
    return s;
}

// The layouts with a state the test changes between runs, a fixed user and
// logos by company.
struct Fixture {
    // The expected texts have Brazilian numbers such as "1.039,750". As the first member, the
    // locale is in place before the layouts are built and goes away last.
    rpt::test::BrazilianLocale locale;
    // state, user and logo are read through callbacks at run time. A test can therefore replace
    // them after construction and the next run sees the change.
    FilterState state = baseState();
    std::function<QString()> user = [] { return QStringLiteral("GERENTE"); };
    std::vector<std::optional<double>> logoReads;
    std::function<std::optional<QImage>(std::optional<double>)> logo =
        [](std::optional<double> empresa) -> std::optional<QImage> {
        // An empty optional is also unequal to 1.0, so a state without a company gets no logo
        // either.
        if (empresa != 1.0)
            return std::nullopt;
        QImage image(60, 20, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        return image;
    };
    // The callbacks capture this, so a Fixture must stay where it was built: a copy would still
    // read the state of the first object.
    ShippingLayouts layouts{[this] { return state; }, [this] { return user(); },
                            [this](std::optional<double> empresa) {
                                // The read is recorded before the logo function runs, so a call
                                // that throws is counted as well.
                                logoReads.push_back(empresa);
                                return logo(empresa);
                            }};
    MemoryDataSource lots = slaughterLots();
    MemoryDataSource rows;

    explicit Fixture(const std::vector<Box> &data = boxes, ReportType type = ReportType::Analitico)
        : rows(type == ReportType::Analitico ? analyticalRows(data)
                                             : syntheticRows(data, Quebra::Linha))
    {
        state.tipo = type;
        // Both reports get the same sources, whatever the type, so useSyntheticRows() can change
        // the report later without connecting anything.
        for (rpt::Report *r : {layouts.ppAnalitico.get(), layouts.ppSintetico.get()}) {
            r->setDataSource(&rows);
            r->setDataSource("Q_ResumoAbate", &lots);
        }
        // Starts from default switches, without observations and with an empty summary text. Tests
        // that need a block shown switch it on after this.
        layouts.applySwitches({}, false, {});
    }

    void useSyntheticRows(Quebra quebra)
    {
        state.tipo = ReportType::Sintetico;
        state.quebra = quebra;
        // Assigns into the existing object. The reports hold its address, so they read the new
        // rows without another setDataSource().
        rows = syntheticRows(boxes, quebra);
    }

    // Follows state.tipo at the moment of the call, so the type must be set before run() or
    // pdfText() is used.
    rpt::Report &report() { return layouts.report(state.tipo); }

    // Runs the chosen report into a page model.
    std::unique_ptr<rpt::Generation> run()
    {
        // The generation works on a report that belongs to the fixture, so the result must not
        // outlive it.
        auto generation = std::make_unique<rpt::Generation>(report());
        generation->generateAll();
        return generation;
    }
};

using Placed = rpt::test::Placed;

std::vector<Placed> named(const rpt::Generation &run, const QString &name)
{
    // Collects the item from the whole document, not just the first page. The size of the result
    // tells how often a band was printed, and an empty one that the item never was.
    std::vector<Placed> out;
    for (const Placed &p : rpt::test::texts(run.document()))
        if (p.name == name)
            out.push_back(p);
    return out;
}

// The texts of the named items of page 1, by name.
std::map<QString, QString> firstPageTexts(const rpt::Generation &run)
{
    // An item printed several times on the page keeps only its last text. The filter labels this
    // is used for are expected once, in the heading.
    std::map<QString, QString> out;
    for (const rpt::PageItem &item : run.document().page(0)->items)
        if (item.kind == rpt::PageItem::Kind::Text)
            out[item.name] = item.text;
    return out;
}

// Returns null when the item was not printed on that page, which is how the tests see that
// something is hidden. The pointer belongs to the run and must not be used after it.
const rpt::PageItem *find(const rpt::Generation &run, const QString &name, int page = 0)
{
    return run.document().page(page)->find(name);
}

// Needs the pdftotext program. Its -layout option keeps texts that stand side by side on one line,
// so a caption can be searched together with its value; "-" sends the text to standard output.
QString pdfText(rpt::Report &report)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("expedicao.pdf");
    report.setDeviceType(rpt::DevicePdf);
    report.setOutputFileName(file);
    report.print();
    QProcess p;
    p.start("pdftotext", {"-layout", file, "-"});
    // waitForFinished() also fails when the program could not be started, so a missing pdftotext
    // shows up here.
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // One blank between words, whatever the distance on the page.
    return QString::fromUtf8(p.readAllStandardOutput())
        .replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

// Three decimals with Brazilian separators, as the reports print weights: 1039.75 becomes
// "1.039,750".
QString weight(double value)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', 3);
}

// Totals over the contiguous runs of rows with the same key, in the rows'
// order: what a group footer prints each time its group breaks.
std::vector<QStringList> runTotals(const std::vector<Box> &rows,
                                   const std::function<QVariantList(const Box &)> &key)
{
    std::vector<QStringList> out;
    // One running sum per measure. They are doubles, but the two counts are formatted with
    // QString::number(), so whole values print without decimals.
    double peso = 0, bruto = 0, qtde = 0, pecas = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        peso += rows[i].peso;
        bruto += rows[i].pesoBruto;
        qtde += rows[i].qtde;
        pecas += rows[i].quantidade;
        // A run ends at the last row or where the next row's key differs. The end is tested first,
        // so rows[i + 1] is never read past the last row. An empty key never differs and gives one
        // total for the whole report.
        if (i + 1 == rows.size() || key(rows[i]) != key(rows[i + 1])) {
            out.push_back(
                {weight(peso), weight(bruto), QString::number(qtde), QString::number(pecas)});
            peso = bruto = qtde = pecas = 0;
        }
    }
    return out;
}

// The texts of each printing of four sums, in print order.
std::vector<QStringList> printedTotals(const rpt::Generation &run, const QStringList &sums)
{
    // The first sum decides how many printings there are. Entry i then collects the texts of
    // printing i from the other sums, in the order in which they are named.
    std::vector<QStringList> out(named(run, sums[0]).size());
    for (const QString &sum : sums) {
        const std::vector<Placed> placed = named(run, sum);
        EXPECT_EQ(placed.size(), out.size()) << sum.toStdString();
        // A sum that printed more or less often has already failed the check above; the smaller
        // count keeps the loop inside both vectors.
        for (std::size_t i = 0; i < std::min(placed.size(), out.size()); ++i)
            out[i] << placed[i].text;
    }
    return out;
}

TEST(ShippingFilterBlock, TextsFollowTheFilterState)
{
    // Both times are midnight, yet the expected texts show dates alone. Only the movement row is
    // expected to print hours and minutes.
    const QDateTime from(d1, QTime(0, 0));
    const QDateTime to(QDate(2026, 12, 5), QTime(0, 0));
    const struct {
        const char *name;
        // A case changes the default state and lists, per report, the labels to compare. Labels it
        // does not list are not checked, so later cases name only what they are about.
        std::function<void(FilterState &)> change;
        std::map<QString, QString> analitico;
        std::map<QString, QString> sintetico;
    } cases[] = {
        {"no filter: every code and text reads <Todas>, the date rows are empty",
         [](FilterState &) {},
         {{"ppLabel32", "( 01) FRIGORIFICO MODELO"},
          {"ppLabel33", "<Todas>"},
          {"ppLabel40", "<Todas>"},
          {"ppLabel41", "<Todas>"},
          {"ppLabel42", "<Todas>"},
          {"ppLabel43", "<Todas>"},
          {"ppLabel44", "<Todas>"},
          {"ppLabel128", "<Todas>"},
          {"ppLabel45", "<Todas>"},
          {"ppLabel46", "<Todas>"},
          {"ppLabel47", ""},
          {"ppLabel60", ""},
          {"ppLabel57", ""},
          {"ppLabel119", ""},
          {"ppLabel120", ""},
          {"ppLabel121", ""},
          {"ppLabel48", ""},
          {"ppLabel49", ""},
          {"ppLabel62", ""},
          {"ppLabel59", ""},
          {"ppLabel50", "<Todas>"}},
         {{"ppLabel65", "( 01) FRIGORIFICO MODELO"},
          {"ppLabel66", "<Todas>"},
          {"ppLabel72", "<Todas>"},
          {"ppLabel73", "<Todas>"},
          {"ppLabel74", "<Todas>"},
          {"ppLabel75", "<Todas>"},
          {"ppLabel76", "<Todas>"},
          {"ppLabel77", "<Todas>"},
          {"ppLabel78", "<Todas>"},
          {"ppLabel79", ""},
          {"ppLabel92", ""},
          {"ppLabel89", ""},
          {"ppLabel123", ""},
          {"ppLabel80", ""},
          {"ppLabel81", ""},
          {"ppLabel82", "<Todas>"}}},
        {"a negative code reads <Todas> like 0; a code reads its description ticked or not",
         [](FilterState &s) {
             s.code(FilterRow::Regiao) = {true, -5, "REGIAO NEGATIVA"};
             // Not ticked, but still expected as "77": the printed text depends on the code being
             // above 0, not on the check box.
             s.code(FilterRow::Pedido) = {false, 77, "77"};
             s.code(FilterRow::Op) = {true, 12, "OP 12 - DESOSSA"};
         },
         {{"ppLabel33", "<Todas>"}, {"ppLabel41", "77"}, {"ppLabel128", "OP 12 - DESOSSA"}},
         {{"ppLabel66", "<Todas>"}, {"ppLabel73", "77"}}},
        {"the load reads its number and description; texts read as typed",
         [](FilterState &s) {
             // The load is the one code whose text starts with its number, so 31 and the
             // description are joined with " - ". The order above shows its description alone.
             s.code(FilterRow::Romaneio) = {true, 31, "ABC1D23 - 02/12/2026"};
             s.text(FilterRow::Linhas) = {true, "3,12,7"};
             s.text(FilterRow::Caixa) = {true, "000123"};
             s.text(FilterRow::UnidadeFabril) = {true, "01"};
         },
         {{"ppLabel40", "31 - ABC1D23 - 02/12/2026"},
          {"ppLabel45", "3,12,7"},
          {"ppLabel46", "000123"},
          {"ppLabel50", "01"}},
         {{"ppLabel72", "31 - ABC1D23 - 02/12/2026"},
          {"ppLabel77", "3,12,7"},
          {"ppLabel78", "000123"},
          {"ppLabel82", "01"}}},
        {"ticked dates read as the date edits show them, the movement with times",
         [&](FilterState &s) {
             s.dates(FilterRow::Producao) = {true, from, to};
             s.dates(FilterRow::Etiqueta) = {true, from, to};
             s.dates(FilterRow::Faturamento) = {true, from, to};
             // The two ends lie on different days at different times, so a text that swapped them
             // or repeated one would not match.
             s.dates(FilterRow::Movimento) = {true, QDateTime(d1, QTime(6, 30)),
                                              QDateTime(d2, QTime(18, 45))};
         },
         {{"ppLabel47", "01/12/2026"},
          {"ppLabel60", "a"},
          {"ppLabel57", "05/12/2026"},
          {"ppLabel119", "01/12/2026"},
          {"ppLabel121", "05/12/2026"},
          {"ppLabel49", "01/12/2026"},
          {"ppLabel59", "05/12/2026"},
          {"ppLabel48", "01/12/2026 06:30 a 02/12/2026 18:45"}},
         {{"ppLabel79", "01/12/2026"},
          {"ppLabel92", "a"},
          {"ppLabel89", "05/12/2026"},
          {"ppLabel125", "05/12/2026"},
          {"ppLabel81", "01/12/2026"},
          {"ppLabel80", "01/12/2026 06:30 a 02/12/2026 18:45"}}},
        {"team mode: the second caption reads Equipe: with the team's description",
         [](FilterState &s) {
             s.filtroDigitacaoPedido = "E";
             s.code(FilterRow::Regiao) = {true, 2, "EQUIPE NORTE"};
         },
         {{"ppLabel26", "Equipe:"}, {"ppLabel33", "EQUIPE NORTE"}},
         {{"ppLabel64", "Equipe:"}, {"ppLabel66", "EQUIPE NORTE"}}},
        {"region mode",
         [](FilterState &s) {
             // The filter mode is left as baseState() gives it, and the same row is then captioned
             // as a region.
             s.code(FilterRow::Regiao) = {true, 2, "SUL"};
         },
         {{"ppLabel26", "Região:"}, {"ppLabel33", "SUL"}},
         {{"ppLabel64", "Região:"}, {"ppLabel66", "SUL"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (ReportType type : {ReportType::Analitico, ReportType::Sintetico}) {
            // A fresh fixture per case and report keeps the changes of one case out of the next.
            Fixture f(boxes, type);
            c.change(f.state);
            const std::map<QString, QString> page = firstPageTexts(*f.run());
            for (const auto &[item, text] :
                 type == ReportType::Analitico ? c.analitico : c.sintetico) {
                // Stops with the label's name when the item was not printed; page.at() would
                // otherwise throw without saying which one is missing.
                ASSERT_TRUE(page.count(item)) << item.toStdString();
                EXPECT_EQ(page.at(item), text) << item.toStdString();
            }
        }
    }
}

// Every value label the filter-row table names is an item of its report.
TEST(ShippingFilterBlock, EveryRowsLabelsAreItemsOfTheirReport)
{
    // Nothing is run here. findItem() looks in the report definitions, so a wrong label name is
    // found even if its item would not print.
    Fixture f;
    for (const FilterRowInfo &row : filterRowInfos()) {
        SCOPED_TRACE(row.checkBox);
        for (const ReportType type : {ReportType::Analitico, ReportType::Sintetico}) {
            const auto &labels =
                type == ReportType::Analitico ? row.analiticoLabels : row.sinteticoLabels;
            for (const char *label : labels) {
                // A null entry stands for a label that the row does not have in this report, so it
                // is skipped.
                if (label) {
                    EXPECT_NE(f.layouts.report(type).findItem(QString::fromLatin1(label)), nullptr)
                        << label;
                }
            }
        }
    }
}

TEST(ShippingFilterBlock, PdfShowsCaptionsBesideTheirValues)
{
    Fixture f;
    f.state.code(FilterRow::Romaneio) = {true, 31, "ABC1D23 - 02/12/2026"};
    f.state.dates(FilterRow::Movimento) = {true, QDateTime(d1, QTime(6, 30)),
                                           QDateTime(d2, QTime(18, 45))};
    // The PDF shows what the page model alone cannot: that caption and value really stand next to
    // each other on one line. The expected texts can use single blanks because pdfText() has
    // folded the distances.
    const QString text = pdfText(f.report());
    for (const char *expected :
         {"Empresa: ( 01) FRIGORIFICO MODELO", "Romaneio: 31 - ABC1D23 - 02/12/2026",
          "Pedido: <Todas>", "O.P.: <Todas>", "Unid. Fabril: <Todas>",
          "Movimento: 01/12/2026 06:30 a 02/12/2026 18:45", "VEN087", "Usuário: GERENTE",
          "Página 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

TEST(ShippingFilterBlock, DateTextsGrowInsteadOfBeingCut)
{
    for (ReportType type : {ReportType::Analitico, ReportType::Sintetico}) {
        Fixture f(boxes, type);
        f.state.dates(FilterRow::Movimento) = {true, QDateTime(d1, QTime(6, 30)),
                                               QDateTime(d2, QTime(18, 45))};
        f.state.dates(FilterRow::Producao) = {true, QDateTime(QDate(2026, 12, 28), QTime()),
                                              QDateTime(QDate(2026, 12, 30), QTime())};
        const auto run = f.run();
        const bool analitico = type == ReportType::Analitico;
        const rpt::PageItem &movement = *find(*run, analitico ? "ppLabel48" : "ppLabel80");
        // The font comes from the report's definition, so the text is measured as it is printed.
        // The small allowance below only covers rounding.
        const rpt::FontStyle font = f.report().item(analitico ? "ppLabel48" : "ppLabel80").font;
        EXPECT_GE(movement.rect.width(), rpt::TextMetrics::width(font, movement.text) - 1e-6);
        EXPECT_GT(movement.rect.width(), 21.2);
        // The date before the "a" must grow too, but without running into it. Both are therefore
        // looked up in the same run and their edges compared.
        const rpt::PageItem &from = *find(*run, analitico ? "ppLabel47" : "ppLabel79");
        const rpt::PageItem &a = *find(*run, analitico ? "ppLabel60" : "ppLabel92");
        EXPECT_GE(from.rect.width(), rpt::TextMetrics::width(font, from.text) - 1e-6);
        // Side bearings leave a tenth of a millimetre of blank at the edges.
        EXPECT_LT(from.rect.right(), a.rect.left() + 0.1) << "the from date ends before the \"a\"";
    }
}

TEST(ShippingAnalitico, TotalsFollowTheContiguousRunsOfEachGroup)
{
    Fixture f;
    const auto run = f.run();
    const struct {
        const char *level;
        QStringList sums;
        // The keys are nested: each level repeats the fields of the level around it. A new order
        // thus also ends the line and date runs, even when line, product and date stay the same.
        std::function<QVariantList(const Box &)> key;
    } levels[] = {
        {"production date",
         {"ppDBCalc25", "ppDBCalc11", "ppDBCalc12", "ppDBCalc13"},
         [](const Box &b) {
             return QVariantList{b.pedido, b.linha, b.produto, b.producao};
         }},
        {"line",
         {"ppDBCalc22", "ppDBCalc1", "ppDBCalc2", "ppDBCalc14"},
         [](const Box &b) {
             return QVariantList{b.pedido, b.linha};
         }},
        {"order",
         {"ppDBCalc23", "ppDBCalc4", "ppDBCalc3", "ppDBCalc15"},
         [](const Box &b) { return QVariantList{b.pedido}; }},
        {"report",
         {"ppDBCalc24", "ppDBCalc6", "ppDBCalc5", "ppDBCalc17"},
         [](const Box &) { return QVariantList{}; }},
    };
    for (const auto &l : levels) {
        // The expected totals come from the boxes by plain addition, independent of the report's
        // own groups, so a wrong break or a sum not reset shows up as a difference.
        SCOPED_TRACE(l.level);
        EXPECT_EQ(printedTotals(*run, l.sums), runTotals(boxes, l.key));
    }
    // 01/12 of product 100 prints in two pieces around 02/12.
    EXPECT_EQ(named(*run, "ppLabel97").size(), 6u);
    // The first run is 10.5 + 12.25 = 22.75. The 8.0 of 02/12 comes next at index 1, and the 9.0
    // of the returning date at index 2, without the earlier 22.75.
    EXPECT_EQ(printedTotals(*run, {"ppDBCalc25"})[0], QStringList{"22,750"});
    EXPECT_EQ(printedTotals(*run, {"ppDBCalc25"})[2], QStringList{"9,000"});

    const QString text = pdfText(f.report());
    EXPECT_TRUE(text.contains("Total da Linha: 1.039,750 1.043,000 6 11")) << text.toStdString();
    EXPECT_TRUE(text.contains("Total do Pedido: 1.045,250 1.049,000 7 12"));
    EXPECT_TRUE(text.contains("TOTAL 1.052,250 1.056,500 8 14"));
    EXPECT_TRUE(text.contains("Fecha vencimiento desde:. 01/02/2027 hasta: 01/03/2027"));
    EXPECT_TRUE(text.contains("01/12/2026 15 28/11/2026 FAZENDA BOA VISTA"));
}

TEST(ShippingAnalitico, ObservationShowsOnlyWhenAskedForAndNotNull)
{
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        // A copy, because boxes is shared by the other tests and must not change.
        std::vector<Box> rows = boxes;
        rows.push_back({3, QString(), 10, 100, d1, 1, 1, 1, 1}); // empty text: null in Oracle
        Fixture f(rows);
        f.state.imprimirObservacao = asked;
        const auto run = f.run();
        const std::vector<Placed> labels = named(*run, "ppLabel24");
        const std::vector<Placed> memos = named(*run, "ppDBMemo1");
        // Orders 2 and 3 have a null and an empty observation, and neither may print the label.
        // The count is asserted before memos[0] is read, since the list may be empty.
        ASSERT_EQ(labels.size(), asked ? 1u : 0u) << "only order 1 has an observation";
        ASSERT_EQ(memos.size(), labels.size());
        if (asked) {
            EXPECT_EQ(memos[0].text, "Entregar pela manhã");
            EXPECT_EQ(named(*run, "ppDBText2")[0].text, "1");
        }
    }
}

TEST(ShippingAnalitico, TitleUserAndLogo)
{
    Fixture f;
    // Changed after the fixture was built and still seen by the run, because the title comes from
    // the state callback.
    f.state.nomeRelatorio = "";
    auto run = f.run();
    EXPECT_EQ(find(*run, "ppLabel2")->text, "") << "an empty name prints an empty title";
    EXPECT_EQ(find(*run, "ppNomeUsuario")->text, "Usuário: GERENTE");
    EXPECT_NE(find(*run, "ppImage1"), nullptr);

    f.state.nomeRelatorio = "Expedição da semana";
    f.state.empresa = 2; // a company without a logo: an empty box, the rest prints
    run = f.run();
    EXPECT_EQ(find(*run, "ppLabel2")->text, "Expedição da semana");
    EXPECT_EQ(find(*run, "ppImage1"), nullptr);
    EXPECT_NE(find(*run, "ppLabel27"), nullptr);

    // Going back to company 1 reads its logo again, so only the logo of the last company is kept.
    // The second run with the same company adds no read.
    f.state.empresa = 1;
    f.run();
    f.run();
    EXPECT_EQ(f.logoReads, (std::vector<std::optional<double>>{1.0, 2.0, 1.0}))
        << "read again only when the chosen company changes";
}

TEST(ShippingLayouts, ALogoThatCannotBeReadLeavesTheBoxEmpty)
{
    for (ReportType type : {ReportType::Analitico, ReportType::Sintetico}) {
        Fixture f(boxes, type);
        // The fixture's callback calls whatever logo holds at run time, so the replacement takes
        // effect although the layouts already exist.
        f.logo = [](std::optional<double>) -> std::optional<QImage> {
            throw std::runtime_error("ORA-00942: table or view does not exist");
        };
        // The exception must not leave run(). A missing logo is tolerated, unlike a missing user
        // name, which ends the run.
        const auto run = f.run();
        EXPECT_EQ(find(*run, type == ReportType::Analitico ? "ppImage1" : "ppImage2"), nullptr);
        EXPECT_NE(find(*run, type == ReportType::Analitico ? "ppLabel27" : "ppLabel144"), nullptr)
            << "the rest prints";
    }
}

TEST(ShippingLayouts, AUserNameErrorEndsTheRunWithTheDatabaseMessage)
{
    for (ReportType type : {ReportType::Analitico, ReportType::Sintetico}) {
        Fixture f(boxes, type);
        f.user = []() -> QString { throw std::runtime_error("ORA-03113: end-of-file"); };
        try {
            // The error must pass through the generation unchanged. If run() returns, the next
            // line reports the failure, as no exception would reach the handler.
            f.run();
            ADD_FAILURE() << "the run went on";
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "ORA-03113: end-of-file");
        }
    }
}

TEST(ShippingSintetico, BreakByLineOrByOrder)
{
    for (const Quebra quebra : {Quebra::Linha, Quebra::Pedido}) {
        const bool byOrder = quebra == Quebra::Pedido;
        SCOPED_TRACE(byOrder ? "by order" : "by line");
        Fixture f;
        // The fixture starts on the analytical report. This call sets type, break and rows
        // together, so that QUEBRA_REL agrees with the state's break.
        f.useSyntheticRows(quebra);
        f.state.nomeRelatorio = "Sintético da semana";
        const auto run = f.run();
        EXPECT_EQ(find(*run, "ppLabel1")->text, "Sintético da semana");
        const std::vector<Placed> captions = named(*run, "lblQuebra0");
        ASSERT_EQ(captions.size(), byOrder ? 2u : 3u);
        EXPECT_EQ(captions[0].text, byOrder ? "Pedido:" : "Linha:");
        // The order number and the line's texts exclude each other: whichever does not belong to
        // the break must not print even once.
        EXPECT_EQ(named(*run, "txtPedidoQuebra").size(), byOrder ? 2u : 0u);
        EXPECT_EQ(named(*run, "ppDBText26").size(), byOrder ? 0u : 3u);
        EXPECT_EQ(named(*run, "ppLabel35").size(), byOrder ? 0u : 3u);
        if (byOrder)
            EXPECT_EQ(named(*run, "txtPedidoQuebra")[1].text, "2");
        else
            EXPECT_EQ(named(*run, "ppDBText26")[0].text, "BOVINOS");
        const std::vector<Placed> footers = named(*run, "ppLabel22");
        ASSERT_FALSE(footers.empty());
        EXPECT_EQ(footers[0].text, "Total da Linha:") << "the same caption either way";
        // Sums by break value, by product and for the report.
        const auto breakKey = [&](const Box &b) {
            return QVariantList{byOrder ? b.pedido : b.linha};
        };
        EXPECT_EQ(printedTotals(*run, {"ppDBCalc10", "ppDBCalc16", "ppDBCalc9", "ppDBCalc19"}),
                  runTotals(boxes, breakKey));
        // The product is added to the break's key, so a product total also ends when the break
        // changes. Dates do not count here: the four rows of product 100 make one total of 39.75.
        EXPECT_EQ(printedTotals(*run, {"ppDBCalc28", "ppDBCalc27", "ppDBCalc26", "ppDBCalc21"}),
                  runTotals(boxes, [&](const Box &b) { return breakKey(b) << b.produto; }));
        EXPECT_EQ(printedTotals(*run, {"ppDBCalc8", "ppDBCalc18", "ppDBCalc7", "ppDBCalc20"}),
                  runTotals(boxes, [](const Box &) { return QVariantList{}; }));
    }
}

TEST(ShippingSwitches, DetailColumnReadsTraceabilityOrValidity)
{
    for (const auto column :
         {LayoutSwitches::Column::Traceability, LayoutSwitches::Column::Validity}) {
        const bool traceability = column == LayoutSwitches::Column::Traceability;
        for (ReportType type : {ReportType::Analitico, ReportType::Sintetico}) {
            Fixture f(boxes, type);
            // Called after the constructor's applySwitches(), which would otherwise put the column
            // back to its default.
            f.layouts.setDetailColumn(column);
            const auto run = f.run();
            const bool analitico = type == ReportType::Analitico;
            // Caption and data field must change together. The first row is product 100, so the
            // field reads "RAST-100" or that row's validity, formatted as day, month and year.
            EXPECT_EQ(find(*run, analitico ? "ppLabel95" : "ppLabel96")->text,
                      traceability ? "Rastreabilidade - Abate" : "Validade");
            EXPECT_EQ(find(*run, analitico ? "ppDBText19" : "ppDBText20")->text,
                      traceability ? "RAST-100" : "01/03/2027");
        }
    }
}

TEST(ShippingSwitches, OrderBlockShownOrHidden)
{
    // The top margin in millimetres, a quarter of an inch. Positions on the page include it, so it
    // is added to the heights converted from inches.
    const double top = 6.35;
    for (const bool shown : {false, true}) {
        for (const bool observation : {false, true}) {
            SCOPED_TRACE(QStringLiteral("shown %1, observation %2")
                             .arg(shown)
                             .arg(observation)
                             .toStdString());
            Fixture f;
            f.useSyntheticRows(Quebra::Linha);
            LayoutSwitches s;
            s.orderBlockShown = shown;
            f.layouts.applySwitches(s, observation, {});
            const auto run = f.run();
            // The caption lies 8.2 below the top of its band, so taking that off gives where the
            // break heading starts.
            const double breakTop = find(*run, "ppLabel28")->rect.top() - 8.2;
            if (!shown) {
                EXPECT_EQ(find(*run, "ppLabel106"), nullptr);
                EXPECT_EQ(find(*run, "ppDBMemo2"), nullptr);
                // When hidden, the block must not leave a gap: the break starts exactly 1.6979
                // inches, about 43.13 mm, below the margin.
                EXPECT_NEAR(breakTop, top + rpt::mmFromInches(1.6979), 1e-6);
                continue;
            }
            EXPECT_EQ(find(*run, "ppDBText31")->text, "501");
            EXPECT_EQ(find(*run, "ppDBText36")->text, "JOAO MOTORISTA");
            EXPECT_EQ(find(*run, "ppDBText38")->text, "CONT-9");
            // With the block shown, memo and caption follow the observation switch. With it hidden
            // they never print, which the branch above checks for both values.
            EXPECT_EQ(find(*run, "ppDBMemo2") != nullptr, observation);
            EXPECT_EQ(find(*run, "ppLabel141") != nullptr, observation);
            // Only a lower limit, as the block may grow with its contents. The next check ensures
            // that the break heading starts below the block's text.
            EXPECT_GE(breakTop, top + rpt::mmFromInches(2.5104) - 1e-6);
            EXPECT_GE(breakTop, find(*run, "ppLabel112")->rect.bottom());
        }
    }
    // Hidden again after being shown: nothing of the block, and no field read.
    Fixture f;
    f.useSyntheticRows(Quebra::Linha);
    // Shows the block first so that hiding has something to undo. The observation stays on in the
    // second call, which must still leave its caption unprinted.
    f.layouts.setOrderBlock(true, true);
    f.layouts.setOrderBlock(false, true);
    EXPECT_EQ(f.report().item("ppDBText33").field, "");
    EXPECT_EQ(find(*f.run(), "ppLabel141"), nullptr);
}

TEST(ShippingSwitches, ObservationSummaryHiddenShownAndGrowing)
{
    // Thirty repetitions are far too long for one line, so the memo has to wrap and grow.
    const QString longText = QString("Carga com observações. ").repeated(30);
    const struct {
        const char *name;
        bool shown;
        bool visible;
        QString text;
        int lines; // 0: no summary; more than 1: several
    } cases[] = {
        {"hidden", false, true, "Pedido 1: frágil", 0},
        {"shown without the check box", true, false, "Pedido 1: frágil", 0},
        {"shown, one line", true, true, "Pedido 1: frágil", 1},
        {"shown, growing", true, true, longText, 2},
    };
    // Carries the subreport's position from the one-line case to the growing one, so the one-line
    // case must come first in the list.
    double subreportTop = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.useSyntheticRows(Quebra::Linha);
        LayoutSwitches s;
        s.observationSummaryShown = c.shown;
        s.observationSummaryVisible = c.visible;
        // The visibility is also passed as the observation argument, so the second case has both
        // off. The summary prints only when it is shown and visible as well.
        f.layouts.applySwitches(s, c.visible, c.text);
        const auto run = f.run();
        // The summary and the subreport come at the end of the report, so they are looked for on
        // the last page, whichever that is.
        const int last = run->document().pageCount() - 1;
        const rpt::PageItem *memo = find(*run, "ppMemoObservacaoResumo", last);
        const rpt::PageItem *caption = find(*run, "ppLabel135", last);
        // The subreport's caption must print in all four cases: hiding the summary may not take
        // away what follows it.
        ASSERT_NE(caption, nullptr);
        if (!c.lines) {
            EXPECT_EQ(memo, nullptr);
            EXPECT_EQ(find(*run, "ppLabel142", last), nullptr);
            continue;
        }
        ASSERT_NE(memo, nullptr);
        if (c.lines == 1) {
            EXPECT_EQ(memo->text, c.text);
            subreportTop = caption->rect.top();
            continue;
        }
        // The page model holds a wrapped text with line breaks between its lines, so their number
        // plus one is the number of lines.
        EXPECT_GT(memo->text.count(u'\n') + 1, 1);
        // The subreport moves down by as much as the memo grew.
        EXPECT_GT(caption->rect.top(), subreportTop);
        EXPECT_GE(caption->rect.top(), memo->rect.bottom());
    }
}

TEST(ShippingLayouts, SyntheticPdfReadsBack)
{
    Fixture f;
    f.useSyntheticRows(Quebra::Pedido);
    f.state.nomeRelatorio = "Conferência de Expedição - Sintético";
    LayoutSwitches s;
    s.orderBlockShown = true;
    s.observationSummaryShown = true;
    s.observationSummaryVisible = true;
    // Switches on the order block's observation and the summary together. Both print under the
    // caption "Observação:", so the expected texts tell them apart by what follows.
    f.layouts.applySwitches(s, true, "Pedido 1: Entregar pela manhã");
    // Broken by order, the first break total is the whole of order 1, 1.045,250, although its
    // caption still says "Total da Linha:".
    const QString text = pdfText(f.report());
    for (const char *expected :
         {"Conferência de Expedição - Sintético", "Cliente: 501 - CLIENTE 1",
          "Observação: Entregar pela manhã", "Pedido: 1", "Total da Linha: 1.045,250",
          "TOTAL 1.052,250 1.056,500 8 14", "Observação: Pedido 1: Entregar pela manhã",
          "Fecha Prod. Lote Fecha Faena Origem", "Usuário: GERENTE"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
}

} // namespace
