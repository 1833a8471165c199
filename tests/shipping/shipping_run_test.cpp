// The shipping run after its checks on the demo database, without a window:
// what reaches the preview, what a run that finds nothing leaves alone, and
// the PDF file written whole or not at all.
#include "shipping/company_settings.h"
#include "shipping/report_datasets.h"
#include "shipping/shipping_layouts.h"
#include "shipping/shipping_run.h"

#include "forms/query_data_source.h"
#include "platform/report/generator.h"
#include "platform/report/report.h"
#include "platform/report/report_fixtures.h"
#include "support/demo_database.h"

#include "db/query.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace shipping {
namespace {

constexpr double company = 1; // region mode

class ShippingRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = new AttachedDemoDatabase(400);
        hostExec(s_db->handle(), "BEGIN KELDA.SET_NLS_PARAMETERS; END;");
        hostExec(s_db->handle(), "BEGIN KELDA.PKG_KELDA.SET_EMPRESA(:E); END;", {{"E", "1"}});
    }
    static void TearDownTestSuite() { delete s_db; }

    ShippingRunTest()
    {
        detail.setDatabaseName("Data_Base");
        summary.setDatabaseName("Data_Base");
    }

    static double number(const std::string &sql)
    {
        erpdb::Query query;
        query.setDatabaseName("Data_Base");
        query.addSql(sql);
        query.open();
        return query.fields(0).asFloat();
    }

    static double firstLoad()
    {
        return number("SELECT MIN(SEQUENCIAL_ROMANEIO) FROM KELDA_VEN.PEDIDO WHERE CODIGO_EMPRESA "
                      "= 1");
    }

    FilterState loadState(double load, ReportType type = ReportType::Analitico)
    {
        FilterState s;
        s.empresa = company;
        s.empresaRazaoSocial = companyListText(company).value_or(QString());
        s.filtroDigitacaoPedido = filtroDigitacaoPedido(company);
        s.code(FilterRow::Romaneio) = {true, load, QStringLiteral("PLACA - DATA")};
        s.tipo = type;
        s.nomeRelatorio = defaultReportTitle(type);
        return s;
    }

    // A preview that makes every page of the run, as the viewer would on
    // "last page", and keeps the texts by item name (the last one wins).
    RunOutput previewInto(std::map<QString, QString> &shown, int &runs)
    {
        RunOutput output;
        output.preview = [&shown, &runs](rpt::Report &report) {
            ++runs;
            EXPECT_EQ(report.deviceType(), rpt::DeviceScreen);
            rpt::Generation generation(report);
            generation.generateAll();
            for (const auto &placed : rpt::test::texts(generation.document()))
                shown[placed.name] = placed.text;
        };
        return output;
    }

    static AttachedDemoDatabase *s_db;
    rpt::test::BrazilianLocale locale;
    FilterState state;
    ShippingLayouts layouts{[this] { return state; }};
    erpdb::Query detail;
    erpdb::Query summary;
    ShippingRun run{layouts, detail, summary};
};

AttachedDemoDatabase *ShippingRunTest::s_db = nullptr;

TEST_F(ShippingRunTest, OneLoadReachesThePreviewWithItsTotalWeight)
{
    const double load = firstLoad();
    state = loadState(load);
    std::map<QString, QString> shown;
    int runs = 0;
    ASSERT_EQ(runToOutput(run, state, previewInto(shown, runs)), std::nullopt);
    ASSERT_EQ(runs, 1);

    const double total = number(
        "SELECT SUM(IPL.PESO) FROM KELDA_VEN.ITEM_PEDIDO_LOTE IPL, KELDA_PCP.LOTE_ENTRADA LE, "
        "KELDA_VEN.ITEM_PEDIDO ITP, KELDA_VEN.PEDIDO PED WHERE LE.ID_ITEM_PEDIDO_LOTE = "
        "IPL.ID_ITEM_PEDIDO_LOTE AND ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO AND "
        "PED.SEQUENCIAL_PEDIDO = ITP.SEQUENCIAL_PEDIDO AND PED.CODIGO_EMPRESA = 1 AND "
        "PED.SEQUENCIAL_ROMANEIO = "
        + std::to_string(qint64(load)));
    ASSERT_GT(total, 0);
    EXPECT_EQ(shown["ppLabel32"], state.empresaRazaoSocial);
    EXPECT_EQ(shown["ppLabel40"], QString::number(qint64(load)) + " - PLACA - DATA");
    EXPECT_EQ(shown["ppDBText1"], QString::number(qint64(load)));
    EXPECT_EQ(shown["ppDBCalc24"], QLocale().toString(total, 'f', 3));
    // Both queries keep their statements until the next run; their rows are
    // read no longer than the report needs them.
    EXPECT_FALSE(summary.sqlText().empty());
    EXPECT_FALSE(run.detailRows().active());
    EXPECT_FALSE(run.summaryRows().active());
}

TEST_F(ShippingRunTest, ARunThatFindsNothingSendsNothingAndKeepsTheSummary)
{
    state = loadState(firstLoad());
    std::map<QString, QString> shown;
    int runs = 0;
    ASSERT_EQ(runToOutput(run, state, previewInto(shown, runs)), std::nullopt);
    const std::string summaryText = summary.sqlText();

    state = loadState(firstLoad(), ReportType::Sintetico);
    state.code(FilterRow::Romaneio).value = -5; // no such load
    EXPECT_EQ(runToOutput(run, state, previewInto(shown, runs)), nothingToPrintMessage);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(summary.sqlText(), summaryText);
}

// The slaughter summary is read forward, never held whole: its statement
// runs and gives its first row as soon as the detail has given its own (so
// that both read the database as of one moment, and no slice of a viewer
// waits for its sort), and every lot of its statement is printed, on a PDF
// and in a preview alike.
TEST_F(ShippingRunTest, TheSummaryIsReadForwardFromTheDetailsMoment)
{
    state = loadState(firstLoad());
    state.code(FilterRow::Romaneio) = {};
    state.dates(FilterRow::Faturamento) = {true, QDateTime(QDate(2000, 1, 1), QTime()),
                                           QDateTime(QDate(2100, 1, 1), QTime())};
    const RunPlan plan = assembleRun(state).plan;
    erpdb::Query lots;
    lots.setDatabaseName("Data_Base");
    plan.summary.applyTo(lots);
    lots.open();
    const int lotCount = lots.recordCount();
    ASSERT_GT(lotCount, 1);
    lots.close();

    // A PDF: already running when the first page is made.
    QTemporaryDir dir;
    RunOutput pdf;
    pdf.device = RunOutput::Device::PdfFile;
    pdf.fileName = dir.filePath("span.pdf");
    bool startedAtFirstPage = false;
    rpt::Report &report = run.report(plan.report);
    report.setRunMonitor([&](const rpt::RunProgress &progress) {
        if (progress.pagesMade == 1)
            startedAtFirstPage = run.summaryRows().started();
        return true;
    });
    ASSERT_EQ(run.execute(plan, false, pdf), RunResult::Sent);
    report.setRunMonitor({});
    EXPECT_TRUE(startedAtFirstPage);
    EXPECT_FALSE(run.summaryRows().active());

    // A preview: running before the window shows, every lot printed.
    bool primed = false;
    int printedLots = 0, pages = 0;
    RunOutput output;
    output.preview = [&](rpt::Report &shown) {
        primed = run.summaryRows().started();
        rpt::Generation generation(shown);
        generation.generateAll();
        pages = generation.document().pageCount();
        for (const auto &placed : rpt::test::texts(generation.document()))
            printedLots += placed.name == QLatin1String("ppDBText45");
    };
    ASSERT_EQ(run.execute(plan, false, output), RunResult::Sent);
    EXPECT_GT(pages, 1);
    EXPECT_TRUE(primed);
    EXPECT_EQ(printedLots, lotCount);
    EXPECT_FALSE(run.summaryRows().active());
}

TEST_F(ShippingRunTest, ChecksStopTheRunBeforeAnyQuery)
{
    struct Case {
        const char *name;
        std::function<void(FilterState &)> change;
        QString message;
    };
    const Case cases[] = {
        {"no option, the region alone",
         [](FilterState &s) {
             s.code(FilterRow::Romaneio) = {};
             s.code(FilterRow::Regiao) = {true, 1, {}};
         },
         QStringLiteral("É Necessário escolher uma das opções!!!")},
        // A synthetic run drops the box filter; nothing is left to filter by.
        {"synthetic with the box only",
         [](FilterState &s) {
             s.code(FilterRow::Romaneio) = {};
             s.tipo = ReportType::Sintetico;
             s.text(FilterRow::Caixa) = {true, "123"};
         },
         QStringLiteral("É Necessário escolher uma das opções!!!")},
        {"reversed billing dates",
         [](FilterState &s) {
             s.dates(FilterRow::Faturamento) = {true, QDateTime(QDate(2026, 12, 5), QTime()),
                                                QDateTime(QDate(2026, 12, 4), QTime())};
         },
         QStringLiteral("Data de Faturamento Inválida!!!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        state = loadState(firstLoad());
        c.change(state);
        int runs = 0;
        std::map<QString, QString> shown;
        EXPECT_EQ(runToOutput(run, state, previewInto(shown, runs)), c.message);
        EXPECT_EQ(runs, 0);
        EXPECT_FALSE(state.text(FilterRow::Caixa).ticked);
        EXPECT_FALSE(run.detailRows().active());
    }
}

TEST_F(ShippingRunTest, SyntheticRunOfALoadShowsItsObservations)
{
    const double load = firstLoad();
    state = loadState(load, ReportType::Sintetico);
    state.imprimirObservacao = true;
    state.quebra = Quebra::Pedido;
    std::map<QString, QString> shown;
    int runs = 0;
    ASSERT_EQ(runToOutput(run, state, previewInto(shown, runs)), std::nullopt);
    const QString observations = ObservacoesRomaneio(load);
    ASSERT_FALSE(observations.isEmpty());
    // The memo wraps at words: compare without the line breaks.
    auto flat = [](QString text) { return text.simplified(); };
    EXPECT_EQ(flat(shown["ppMemoObservacaoResumo"]), flat(observations));
    EXPECT_EQ(shown["lblQuebra0"], "Pedido:");
}

TEST_F(ShippingRunTest, APdfIsWrittenWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("expedicao.pdf");
    state = loadState(firstLoad());
    RunOutput output;
    output.device = RunOutput::Device::PdfFile;
    output.fileName = target;
    ASSERT_EQ(runToOutput(run, state, output), std::nullopt);
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray whole = written.readAll();
    EXPECT_TRUE(whole.startsWith("%PDF"));
    EXPECT_TRUE(whole.trimmed().endsWith("%%EOF"));
    written.close();

    // A detail without the columns the layout prints fails on the first
    // page, after the writing began: the file of the last run stays.
    RunPlan broken = assembleRun(state).plan;
    broken.detail = Statement{{"SELECT 1 NUMERO_PEDIDO FROM DUAL"}, {}};
    EXPECT_ANY_THROW(run.execute(broken, false, output));
    EXPECT_FALSE(run.detailRows().active());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), whole);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"expedicao.pdf"});
}

} // namespace
} // namespace shipping
