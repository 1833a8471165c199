/*
 * Runs the erpdb tool as a child process and checks its exit code, output and error text for two
 * subcommands. runSql hands `sql` a demo database, a statement and its typed parameters;
 * runTranslate hands `translate` a statement and options, with no database. Both return a ToolRun
 * with the output cut into non-empty lines. The `sql` tests turn on the --session option: with a
 * company number the report texts run, and without it a report's dates are refused. Exit code 1
 * means that the database refused the statement, and 2 that the arguments were refused.
 */
#include "db/erp/report_texts.h"
#include "support/demo_database.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using erpdb::erp::test::assembleReport;
using erpdb::erp::test::reportState;

struct ToolRun {
    int exitCode;
    QStringList lines;
    QString errors;
};

// Runs `erpdb sql` on the demo database as the demo manager.
ToolRun runSql(const DemoDatabase &db, const erpdb::erp::test::Assembled &report,
               const QStringList &extra)
{
    QStringList args{"sql",        QString::fromStdString(db.path()),
                     "--user",     erpdb::erp::demo::managerUser,
                     "--password", erpdb::erp::demo::managerPassword};
    args += extra;
    for (const auto &[name, value] : report.params) {
        // Each parameter travels as NAME=VALUE:TYPE, so a text ABC for a parameter X becomes
        // `X=ABC:string`. Dates are tested first, then numbers, and whatever is left goes as a
        // string.
        const char *type = value.type() == erpdb::Variant::Type::DateTime ? ":datetime"
                           : value.isNumeric()                            ? ":float"
                                                                          : ":string";
        args << "--param" << QString::fromStdString(name + "=" + value.toString() + type);
    }
    args << QString::fromStdString(report.sql);
    QProcess tool;
    tool.start(ERPDB_TOOL_PATH, args);
    tool.waitForFinished(-1);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    return {tool.exitCode(), out.split('\n', Qt::SkipEmptyParts),
            QString::fromUtf8(tool.readAllStandardError())};
}

TEST(ErpdbSql, SessionOptionRunsEveryReportTextAsTheWindowDoes)
{
    const DemoDatabase db;
    // The flags choose the report; the base name only labels the trace. Traceability has its own
    // text in the synthetic reports, while the analytical ones use one text with and without it,
    // hence their double entries.
    const struct {
        const char *base;
        bool team, synthetic, traceability;
    } cases[] = {
        {"expedicao_analitico.sql", false, false, false},
        {"expedicao_analitico.sql", false, false, true},
        {"expedicao_analitico_equipe.sql", true, false, false},
        {"expedicao_analitico_equipe.sql", true, false, true},
        {"expedicao_sintetico.sql", false, true, false},
        {"expedicao_sintetico_equipe.sql", true, true, false},
        {"expedicao_sintetico_rast.sql", false, true, true},
        {"expedicao_sintetico_equipe_rast.sql", true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.base) + (c.traceability ? " with traceability" : ""));
        const auto report =
            assembleReport(reportState(c.team, c.synthetic, 1, nullptr, c.traceability));
        const ToolRun run = runSql(db, report, {"--session", "1"});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_GT(run.lines.size(), 1) << "a header and rows";
    }
}

TEST(ErpdbSql, WithoutTheSessionTheDefaultDateFormatRefusesTheReport)
{
    const DemoDatabase db;
    const auto report = assembleReport(reportState(false, false, 1, nullptr));
    const ToolRun run = runSql(db, report, {});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains("ORA-01843")) << run.errors.toStdString();
}

TEST(ErpdbSql, RefusesACompanyThatIsNotAWholeNumber)
{
    const DemoDatabase db;
    // The statement is valid by itself, so exit code 2 can come only from the company: empty, a
    // fraction, a word, and a whole number followed by other text.
    for (const char *company : {"", "1.5", "um", "1;DROP"}) {
        const ToolRun run = runSql(db, {"SELECT 1 FROM DUAL", {}}, {"--session", company});
        EXPECT_EQ(run.exitCode, 2) << company;
    }
}

} // namespace

namespace {

ToolRun runTranslate(const QStringList &args)
{
    QProcess tool;
    tool.start(ERPDB_TOOL_PATH, QStringList{"translate"} + args);
    tool.waitForFinished(-1);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    return {tool.exitCode(), out.split('\n', Qt::SkipEmptyParts),
            QString::fromUtf8(tool.readAllStandardError())};
}

// One statement carries three Oracle forms whose translations the tests below look for: the (+)
// outer join, NVL and a named bind variable.
const char *const outerJoinStatement =
    "SELECT P.SEQUENCIAL_PEDIDO, NVL(R.PLACA_VEICULO, '-') FROM KELDA_VEN.PEDIDO P, "
    "KELDA_VEN.ROMANEIO R WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO(+) "
    "AND P.DATA_EMISSAO >= :INI";

} // namespace

TEST(ErpdbTranslate, ShowsThePostgresqlText)
{
    // Here --param gives a name and a type with no value, since nothing is run; the type shows up
    // as the cast on $1.
    const ToolRun run = runTranslate(
        {"--target", "postgresql", "--param", "INI=date", QString(outerJoinStatement)});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.lines.size(), 2) << run.lines.join('\n').toStdString();
    const QString sql = run.lines[0];
    EXPECT_TRUE(sql.contains("FROM \"kelda_ven\".\"pedido\" AS \"P\" LEFT JOIN "
                             "\"kelda_ven\".\"romaneio\" AS \"R\""))
        << sql.toStdString();
    EXPECT_TRUE(sql.contains("COALESCE(\"R\".\"placa_veiculo\", '-')")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("$1::timestamp")) << sql.toStdString();
    EXPECT_EQ(run.lines[1], "-- $1 = :INI");
}

TEST(ErpdbTranslate, ShowsTheSqliteTextByDefault)
{
    const ToolRun run = runTranslate({"--param", "INI=date", QString(outerJoinStatement)});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.lines.size(), 2);
    // SQLite gets schema and table as one quoted upper-case name, where PostgreSQL gets two
    // lower-case ones.
    EXPECT_TRUE(run.lines[0].contains("\"KELDA_VEN.PEDIDO\" AS \"P\" LEFT JOIN"))
        << run.lines[0].toStdString();
    EXPECT_EQ(run.lines[1], "-- ?1 = :INI");
}

TEST(ErpdbTranslate, RefusesAnUnknownTarget)
{
    const ToolRun run = runTranslate({"--target", "oracle", "SELECT 1 FROM DUAL"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.errors.contains("unknown target 'oracle'")) << run.errors.toStdString();
}
