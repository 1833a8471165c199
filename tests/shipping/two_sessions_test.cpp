// Two processes on one database file: another workstation writes orders
// onto a load without pause (tests/shipping/order_writer.cpp) while this one
// runs the load's report again and again. Every run shows a whole number of
// orders, each with all of its boxes, as of one moment; an open preview does
// not hold the writer up; neither session sees the other's hand-over rows.
#include "shipping/company_settings.h"
#include "shipping/report_datasets.h"
#include "shipping/shipping_layouts.h"
#include "shipping/shipping_run.h"

#include "db/ora_error.h"
#include "db/query.h"
#include "platform/report/generator.h"
#include "platform/report/report.h"
#include "platform/report/report_fixtures.h"
#include "support/demo_database.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

namespace shipping {
namespace {

constexpr double company = 1;
constexpr qint64 load = 990001;
constexpr int boxesPerOrder = 3;
constexpr double boxWeight = 7;
constexpr double orderWeight = boxesPerOrder * boxWeight;

double number(const std::string &sql)
{
    erpdb::Query query;
    query.setDatabaseName("Data_Base");
    query.addSql(sql);
    query.open();
    return query.fields(0).asFloat();
}

const std::string ordersOfTheLoad =
    "SELECT COUNT(*) FROM KELDA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = " + std::to_string(load);

class TwoSessionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostExec(m_db.handle(), "BEGIN KELDA.SET_NLS_PARAMETERS; END;");
        hostExec(m_db.handle(), "BEGIN KELDA.PKG_KELDA.SET_EMPRESA(:E); END;", {{"E", "1"}});
        writeHandOver(m_db.handle(), "LANGUAGE", "3", "1");

        // A box of the first load that has a lot entry: the writer's model.
        const double templateBox = number(
            "SELECT MIN(IPL.ID_ITEM_PEDIDO_LOTE) FROM KELDA_VEN.ITEM_PEDIDO_LOTE IPL, "
            "KELDA_PCP.LOTE_ENTRADA LE, KELDA_VEN.ITEM_PEDIDO ITP, KELDA_VEN.PEDIDO PED WHERE "
            "LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE AND ITP.SEQUENCIAL_ITEM_PEDIDO = "
            "IPL.SEQUENCIAL_ITEM_PEDIDO AND PED.SEQUENCIAL_PEDIDO = ITP.SEQUENCIAL_PEDIDO AND "
            "PED.CODIGO_EMPRESA = 1 AND PED.SEQUENCIAL_ROMANEIO = (SELECT "
            "MIN(SEQUENCIAL_ROMANEIO) FROM KELDA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1)");
        ASSERT_GT(templateBox, 0);

        m_writer.setProcessChannelMode(QProcess::SeparateChannels);
        m_writer.start(ORDER_WRITER_PATH,
                       {QString::fromStdString(m_db.path()), QString::number(qint64(templateBox)),
                        QString::number(load), QString::number(boxesPerOrder),
                        QString::number(boxWeight), QStringLiteral("5")});
        ASSERT_TRUE(m_writer.waitForStarted());
        const QString handOver = readLine();
        EXPECT_EQ(handOver, "handover 0") << "the writer's session saw this one's hand-over rows";
        ASSERT_GE(waitForOrders(1), 1) << m_writer.readAllStandardError().toStdString();
    }

    void TearDown() override
    {
        m_writer.closeWriteChannel();
        EXPECT_TRUE(m_writer.waitForFinished(30000));
        EXPECT_EQ(m_writer.exitCode(), 0) << m_writer.readAllStandardError().toStdString();
    }

    QString readLine()
    {
        while (!m_writer.canReadLine())
            if (!m_writer.waitForReadyRead(30000))
                return {};
        return QString::fromUtf8(m_writer.readLine()).trimmed();
    }

    // Reads the writer's report of its commits until it has committed at
    // least `orders` (the count it reached; less when it stopped).
    qint64 waitForOrders(qint64 orders)
    {
        qint64 committed = m_committed;
        while (committed < orders) {
            const QString line = readLine();
            if (line.isEmpty())
                break;
            committed = line.toLongLong();
        }
        m_committed = committed;
        return committed;
    }

    FilterState loadState()
    {
        FilterState s;
        s.empresa = company;
        s.empresaRazaoSocial = companyListText(company).value_or(QString());
        s.filtroDigitacaoPedido = filtroDigitacaoPedido(company);
        s.code(FilterRow::Romaneio) = {true, double(load), QStringLiteral("PLACA - DATA")};
        s.tipo = ReportType::Analitico;
        s.nomeRelatorio = defaultReportTitle(s.tipo);
        return s;
    }

    // The report's total weight once every page is made.
    static double totalWeight(rpt::Report &report)
    {
        rpt::Generation generation(report);
        generation.generateAll();
        QString total;
        for (const auto &placed : rpt::test::texts(generation.document()))
            if (placed.name == "ppDBCalc24")
                total = placed.text;
        bool ok = false;
        const double weight = QLocale().toDouble(total, &ok);
        EXPECT_TRUE(ok) << total.toStdString();
        return weight;
    }

    AttachedDemoDatabase m_db{300};
    QProcess m_writer;
    qint64 m_committed = 0;
    rpt::test::BrazilianLocale m_locale;
    FilterState m_state;
    ShippingLayouts m_layouts{[this] { return m_state; }};
    erpdb::Query m_detail;
    erpdb::Query m_summary;
    ShippingRun m_run{m_layouts, m_detail, m_summary};
};

TEST_F(TwoSessionsTest, EveryRunShowsWholeOrdersAsOfOneMoment)
{
    m_detail.setDatabaseName("Data_Base");
    m_summary.setDatabaseName("Data_Base");
    double lastTotal = 0;
    int consistentRuns = 0;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        m_state = loadState();
        double orders = -1;
        double total = -1;
        RunOutput output;
        output.preview = [&](rpt::Report &report) {
            // The run's own connection, inside the run's read: the orders
            // as of the moment the run began.
            orders = number(ordersOfTheLoad);
            total = totalWeight(report);
        };
        try {
            ASSERT_EQ(runToOutput(m_run, m_state, output), std::nullopt);
        } catch (const erpdb::OraError &error) {
            // The only failure allowed: the database stayed busy.
            EXPECT_EQ(error.code(), 54) << error.what();
            continue;
        }
        EXPECT_EQ(total, orders * orderWeight) << "orders " << orders;
        EXPECT_EQ(std::fmod(total, orderWeight), 0) << "an order without all its boxes";
        EXPECT_GE(total, lastTotal) << "a run went back in time";
        lastTotal = total;
        ++consistentRuns;
        waitForOrders(m_committed + 1);
    }
    EXPECT_GT(consistentRuns, 0);
    EXPECT_GT(lastTotal, 0);
}

TEST_F(TwoSessionsTest, AnOpenPreviewDoesNotHoldTheWriterUp)
{
    m_detail.setDatabaseName("Data_Base");
    m_summary.setDatabaseName("Data_Base");
    m_state = loadState();
    double ordersSeen = -1;
    double total = -1;
    qint64 committedMeanwhile = 0;
    RunOutput output;
    output.preview = [&](rpt::Report &report) {
        ordersSeen = number(ordersOfTheLoad);
        // While the preview holds its read, the writer goes on committing.
        const qint64 before = m_committed;
        committedMeanwhile = waitForOrders(before + 5) - before;
        total = totalWeight(report);
    };
    ASSERT_EQ(runToOutput(m_run, m_state, output), std::nullopt);
    EXPECT_GE(committedMeanwhile, 5);
    EXPECT_EQ(total, ordersSeen * orderWeight) << "the pages show the moment the run began";
    EXPECT_GT(number(ordersOfTheLoad), ordersSeen) << "a later read sees the new orders";
}

TEST_F(TwoSessionsTest, EachSessionReadsOnlyItsOwnHandOverRows)
{
    // The writer wrote a LANGUAGE row of its own at start.
    erpdb::Query rows;
    rows.setDatabaseName("Data_Base");
    rows.addSql("select name, c_value from kelda.kelda_session where name like '*BDE*%'");
    rows.open();
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.fields(1).asString(), "3");
}

} // namespace
} // namespace shipping
