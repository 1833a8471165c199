#include "forms/query_data_source.h"
#include "platform/report/report_fixtures.h"
#include "support/demo_database.h"

#include "db/datetime.h"
#include "db/query.h"
#include "db/variant.h"
#include "platform/report/display_format.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using rpt::test::BrazilianLocale;

namespace {

struct ReportOverQuery : testing::Test {
    static void SetUpTestSuite() { demo = std::make_unique<AttachedDemoDatabase>(); }
    static void TearDownTestSuite() { demo.reset(); }
    static std::unique_ptr<AttachedDemoDatabase> demo;

    BrazilianLocale locale;
    erpdb::Query query;

    ReportOverQuery()
    {
        query.setDatabaseName("Data_Base");
        query.setSql({"SELECT SEQUENCIAL_ROMANEIO, DATA, NUMERO_CONTAINER",
                      "FROM KELDA_VEN.ROMANEIO", "ORDER BY SEQUENCIAL_ROMANEIO"});
    }

    // The non-empty texts of a full run, in reading order.
    static QStringList run(rpt::Report &report)
    {
        rpt::Generation generation(report);
        generation.generateAll();
        QStringList out;
        for (const auto &placed : rpt::test::texts(generation.document()))
            if (!placed.text.isEmpty())
                out << placed.name + "=" + placed.text;
        return out;
    }
};

std::unique_ptr<AttachedDemoDatabase> ReportOverQuery::demo;

TEST_F(ReportOverQuery, FieldValuesFormatsAndSumsReachThePage)
{
    // Numbers print through the field's display format when the layout has
    // none, dates through the layout's format, NULL as nothing; the sum adds
    // the numbers.
    const QStringList expected = {
        "ppNumero=48.001",         "ppData=30/11/2026 06:48", "ppNumero=48.002",
        "ppData=02/12/2026 12:07", "ppContainer=CMAU7342908", "ppNumero=48.003",
        "ppData=04/12/2026 14:00", "ppTotal=Total:144.006",
    };
    const struct {
        const char *source;
        std::function<std::unique_ptr<rpt::DataSource>(erpdb::Query &)> make;
    } cases[] = {
        {"fetched rows",
         [](erpdb::Query &q) {
             q.open();
             q.fieldByName("SEQUENCIAL_ROMANEIO").setDisplayFormat("#,0");
             return std::make_unique<QueryDataSource>(q);
         }},
        {"cursor",
         [](erpdb::Query &q) {
             auto source = std::make_unique<CursorDataSource>(q);
             source->setDisplayFormat("sequencial_romaneio", "#,0");
             return source;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        auto report = rpt::Report::fromFile(":/forms-tests/layouts/romaneios.json");
        const auto source = c.make(query);
        report->setDataSource(source.get());
        EXPECT_EQ(run(*report), expected);
        // A second run reads the rows again from the start.
        EXPECT_EQ(run(*report), expected);
        query.close();
    }
}

TEST_F(ReportOverQuery, ACursorRunReadsTheStatementAsItStandsThen)
{
    auto report = rpt::Report::fromFile(":/forms-tests/layouts/romaneios.json");
    CursorDataSource source(query);
    report->setDataSource(&source);
    ASSERT_EQ(run(*report).size(), 8);

    // Other columns in another order, fewer rows.
    query.setSql({"SELECT NUMERO_CONTAINER, DATA, SEQUENCIAL_ROMANEIO", "FROM KELDA_VEN.ROMANEIO",
                  "WHERE SEQUENCIAL_ROMANEIO > 48001", "ORDER BY SEQUENCIAL_ROMANEIO"});
    EXPECT_EQ(run(*report),
              (QStringList{"ppNumero=48002", "ppData=02/12/2026 12:07", "ppContainer=CMAU7342908",
                           "ppNumero=48003", "ppData=04/12/2026 14:00", "ppTotal=Total:96.005"}));
}

TEST_F(ReportOverQuery, AnOpenedCursorServesTheNextRunFromItsFirstRow)
{
    auto report = rpt::Report::fromFile(":/forms-tests/layouts/romaneios.json");
    CursorDataSource source(query);
    report->setDataSource(&source);
    ASSERT_TRUE(source.open());
    const QStringList all = {"ppNumero=48001",          "ppData=30/11/2026 06:48", "ppNumero=48002",
                             "ppData=02/12/2026 12:07", "ppContainer=CMAU7342908", "ppNumero=48003",
                             "ppData=04/12/2026 14:00", "ppTotal=Total:144.006"};
    // The run reads the rows of the statement opened, first row included,
    // without running the changed text; the run after it reads the new text.
    query.setSql({"SELECT SEQUENCIAL_ROMANEIO, DATA, NUMERO_CONTAINER", "FROM KELDA_VEN.ROMANEIO",
                  "WHERE SEQUENCIAL_ROMANEIO > 48002"});
    EXPECT_EQ(run(*report), all);
    EXPECT_EQ(run(*report).size(), 3);

    query.setSql({"SELECT SEQUENCIAL_ROMANEIO, DATA, NUMERO_CONTAINER", "FROM KELDA_VEN.ROMANEIO",
                  "WHERE 1 = 0"});
    EXPECT_FALSE(source.open());
    source.close();
    EXPECT_FALSE(source.active());
}

TEST(QueryValues, AsTheReportAndTheGridsTakeThem)
{
    EXPECT_FALSE(toQVariant(erpdb::Variant::null()).isValid());
    EXPECT_FALSE(toQVariant(erpdb::Variant()).isValid());
    const QVariant integer = toQVariant(erpdb::Variant(std::int64_t(48001)));
    EXPECT_EQ(integer.typeId(), QMetaType::Double);
    EXPECT_EQ(integer.toDouble(), 48001.0);
    EXPECT_EQ(toQVariant(erpdb::Variant(2.5)).toDouble(), 2.5);
    EXPECT_EQ(toQVariant(erpdb::Variant("Miúdos")).toString(), QString("Miúdos"));
    // 2026-11-30 06:48:00 as a day count.
    const QVariant date = toQVariant(erpdb::Variant::fromDateTime(46356 + (6 * 60 + 48) / 1440.0));
    EXPECT_EQ(date.typeId(), QMetaType::QDateTime);
    EXPECT_EQ(date.toDateTime().date(), QDate(2026, 11, 30));
    EXPECT_EQ(date.toDateTime().time(), QTime(6, 48));
}

// The local time zone for a scope (TZ unset again at its end if it was).
class TimeZone {
public:
    explicit TimeZone(const char *zone)
    {
        if (const char *previous = std::getenv("TZ"))
            m_previous = previous;
        zone ? ::setenv("TZ", zone, 1) : ::unsetenv("TZ");
        ::tzset();
    }
    ~TimeZone()
    {
        m_previous ? ::setenv("TZ", m_previous->c_str(), 1) : ::unsetenv("TZ");
        ::tzset();
    }
    TimeZone(const TimeZone &) = delete;
    TimeZone &operator=(const TimeZone &) = delete;

private:
    std::optional<std::string> m_previous;
};

// A database date is a wall-clock value: it prints as stored under any local
// zone, on a day whose midnight the zone skips and inside a skipped hour too,
// and stays a valid date-time there (an invalid one equals every other
// invalid one, so two such dates would fall in one group).
TEST(QueryValues, DatesPrintAsStoredInEveryTimeZone)
{
    BrazilianLocale locale;
    const struct {
        erpdb::CivilDateTime stored;
        const char *printed;
    } values[] = {
        {{2018, 11, 4, 0, 0, 0}, "04/11/2018"},            // Sao Paulo skipped 00:00-01:00
        {{2026, 3, 29, 2, 30, 0}, "29/03/2026 02:30:00"},  // Berlin skipped 02:00-03:00
        {{2026, 10, 25, 2, 30, 0}, "25/10/2026 02:30:00"}, // Berlin had 02:30 twice
        {{2026, 12, 15, 23, 59, 59}, "15/12/2026 23:59:59"},
    };
    for (const char *zone : {static_cast<const char *>(nullptr), "UTC", "America/Sao_Paulo",
                             "Europe/Berlin", "Pacific/Kiritimati"}) {
        SCOPED_TRACE(zone ? zone : "TZ unset");
        TimeZone scope(zone);
        for (const auto &v : values) {
            const QVariant value =
                toQVariant(erpdb::Variant::fromDateTime(erpdb::toDayCount(v.stored)));
            EXPECT_TRUE(value.toDateTime().isValid()) << v.printed;
            EXPECT_EQ(rpt::formatValue(value, {}, QLocale()), QString(v.printed));
        }
    }
}

} // namespace
