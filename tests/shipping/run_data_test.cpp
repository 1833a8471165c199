// Runs of the assembled statements on the demo database, against values
// computed here with plain SQL over the same tables.
#include "shipping/report_datasets.h"
#include "shipping/run_assembly.h"

#include "support/demo_database.h"

#include "db/query.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <set>

namespace shipping {
namespace {

constexpr double regionCompany = 1; // FILTRO_DIGITACAO_PEDIDO 'R'
constexpr double teamCompany = 2;   // team mode

// The boxes of the report: shipped boxes with a lot entry, their order, the
// ordered product's line, the box weight and the lot entry's; the date each
// report shows as the production date (slaughter date of a CCO quarter, else
// printing, else production date).
constexpr const char *boxes = R"(
  FROM "KELDA_VEN.ITEM_PEDIDO_LOTE" IPL
  JOIN "KELDA_PCP.LOTE_ENTRADA" LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE
  JOIN "KELDA_VEN.ITEM_PEDIDO" ITP ON ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO
  JOIN "KELDA_VEN.PEDIDO" PED ON PED.SEQUENCIAL_PEDIDO = ITP.SEQUENCIAL_PEDIDO
  JOIN "KELDA_VEN.PRODUTO" PRD ON PRD.SEQUENCIAL_PRODUTO = ITP.SEQUENCIAL_PRODUTO
  JOIN "KELDA_VEN.LINHA" LIN ON LIN.SEQUENCIAL_LINHA = PRD.SEQUENCIAL_LINHA
 WHERE PED.CODIGO_EMPRESA = :empresa)";
// Refers to the alias LE, so it only works in a query that also splices in the text of boxes. The
// subquery gives NULL when the lot entry has no CCO quarter, and COALESCE then moves on to the
// next date. The last parenthesis closes the raw string, not the SQL.
constexpr const char *productionOrigin = R"(
  COALESCE((SELECT R.DATA_ABATE FROM "KELDA_PCP.QUARTEIO" Q
              JOIN "KELDA_PEC.REGISTRO_ABATE" R ON R.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
              JOIN "KELDA_PEC.LOTE_ABATE" LA ON LA.ID_LOTE_ABATE = R.ID_LOTE_ABATE
              JOIN "KELDA_VEN.PRODUTO" P ON P.SEQUENCIAL_PRODUTO = Q.SEQUENCIAL_PRODUTO
             WHERE Q.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA AND P.TIPO_CLASSIFICACAO = 'CCO'),
           LE.DATA_IMPRESSA, LE.DATA_PRODUCAO))";

// Each test gets its two figures by separate routes: the assembled statement runs through
// erpdb::Query, and the expected value comes from plain() on the raw SQLite connection. Both read
// the same demo data, so a difference points at the assembled statement or its filters. The suite
// shares one database, and the tests only read it.
class ShippingRunData : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = new AttachedDemoDatabase(400);
        // The session as the host leaves it: dates read as day/month/year.
        hostExec(s_db->handle(), "BEGIN KELDA.SET_NLS_PARAMETERS; END;");
        // Read-only mode does not create a missing file, so this has to follow the construction of
        // s_db. It also keeps the checking queries from changing the data under test.
        sqlite3_open_v2(s_db->path().c_str(), &s_raw, SQLITE_OPEN_READONLY, nullptr);
    }
    static void TearDownTestSuite()
    {
        // The raw connection goes first, while the object that owns the database still exists.
        sqlite3_close(s_raw);
        delete s_db;
    }

    // One number from plain SQL with :empresa bound.
    static double plain(const std::string &sql, double empresa)
    {
        sqlite3_stmt *stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(s_raw, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
            << sqlite3_errmsg(s_raw) << "\n"
            << sql;
        // :empresa has index 1 as the only parameter of the text, however often it appears. A
        // query passed here must not introduce another named parameter before it.
        sqlite3_bind_double(stmt, 1, empresa);
        // NAN means that no row came back. A SUM over no boxes still returns one row holding NULL,
        // which reads as 0, so tests that need data check for a value above 0.
        const double value =
            sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_double(stmt, 0) : NAN;
        sqlite3_finalize(stmt);
        return value;
    }

    // Builds the least state a run needs; each test then adds its own filters. Company 1 gets "R"
    // and any other company an empty filter, so state(2) is the team mode.
    static FilterState state(double empresa, ReportType type = ReportType::Analitico)
    {
        FilterState s;
        s.empresa = empresa;
        s.filtroDigitacaoPedido = empresa == regionCompany ? QStringLiteral("R") : QString();
        s.tipo = type;
        return s;
    }

    struct Totals {
        int rows = 0;
        double weight = 0;
        double boxes = 0;
    };

    // Rewinds first, so the cursor's position on entry does not matter. It leaves the cursor at
    // the end: call first() again before reading a field.
    static Totals detailTotals(erpdb::Query &query)
    {
        Totals t;
        for (query.first(); !query.eof(); query.next()) {
            ++t.rows;
            t.weight += query.fieldByName("PESO").asFloat();
            t.boxes += query.fieldByName("QTDE_LOTE").asFloat();
        }
        return t;
    }

    // Returns the caller's own query, so the result lives only as long as that object. Hooks such
    // as setAfterOpen must be set before this call.
    static erpdb::Query &open(erpdb::Query &query, const Statement &statement)
    {
        query.setDatabaseName("Data_Base");
        statement.applyTo(query);
        query.open();
        return query;
    }

    static Totals run(const FilterState &s)
    {
        const RunAssembly assembled = assembleRun(s);
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning
        // void.
        EXPECT_TRUE(assembled.ok());
        erpdb::Query query;
        return detailTotals(open(query, assembled.plan.detail));
    }

    static AttachedDemoDatabase *s_db;
    static sqlite3 *s_raw;
};

AttachedDemoDatabase *ShippingRunData::s_db = nullptr;
sqlite3 *ShippingRunData::s_raw = nullptr;

// Each row of the table leads to one combination of company mode, report type and traceability,
// restricted to a single load so the totals can be recomputed from the tables.
TEST_F(ShippingRunData, OneLoadInEachBaseText)
{
    struct Row {
        double company;
        ReportType type;
        bool traceability;
        // The net weight of a box in the text.
        const char *weight;
    };
    // Applies to the team company without traceability. With traceability the same company is
    // expected to sum the box's own weight, as the last row of the table shows.
    const char *lotWeightWhenE = "CASE WHEN LE.ORIGEM = 'E' THEN LE.PESO ELSE IPL.PESO END";
    const Row rows[] = {
        {regionCompany, ReportType::Analitico, false, "IPL.PESO"},
        {teamCompany, ReportType::Analitico, false, lotWeightWhenE},
        {regionCompany, ReportType::Sintetico, false, "IPL.PESO"},
        {teamCompany, ReportType::Sintetico, false, lotWeightWhenE},
        {regionCompany, ReportType::Sintetico, true, "IPL.PESO"},
        {teamCompany, ReportType::Sintetico, true, "IPL.PESO"},
    };
    for (const Row &r : rows) {
        const double load =
            plain("SELECT MIN(SEQUENCIAL_ROMANEIO) FROM \"KELDA_VEN.PEDIDO\" WHERE CODIGO_EMPRESA "
                  "= :empresa",
                  r.company);
        // The cast drops the decimals that std::to_string would print for a double: 7 rather than
        // 7.000000.
        const std::string ofLoad =
            std::string(boxes) + " AND PED.SEQUENCIAL_ROMANEIO = " + std::to_string(int(load));
        FilterState s = state(r.company, r.type);
        s.code(FilterRow::Romaneio) = {true, load, {}};
        s.codRastreabilidade = r.traceability;
        const RunAssembly assembled = assembleRun(s);
        erpdb::Query query;
        // Has to be in place before open(), since the hook acts on the opening of the query; the
        // displayText check below depends on it.
        query.setAfterOpen(formatWeightField);
        const Totals got = detailTotals(open(query, assembled.plan.detail));
        const char *name = assembled.plan.base->name;

        // The two sides may add the fractions in a different order, hence the tolerance.
        EXPECT_NEAR(got.weight,
                    plain("SELECT SUM(" + std::string(r.weight) + ")" + ofLoad, r.company), 1e-6)
            << name;
        EXPECT_EQ(got.boxes, plain("SELECT SUM(IPL.QUANTIDADE)" + ofLoad, r.company)) << name;
        // Only the analytic report is checked for its row count. Boxes of one order that shorten
        // to the same text count once. The slash keeps order 1 with box 23 apart from order 12
        // with box 3.
        if (r.type == ReportType::Analitico) {
            // A hindquarter's box shows as its first 15 characters and "1".
            const double shown = plain(
                "SELECT COUNT(DISTINCT PED.SEQUENCIAL_PEDIDO || '/' || CASE WHEN PRD.TIPO_PECA = 4 "
                "THEN SUBSTR(IPL.NUMERO_CAIXA, 1, 15) || '1' ELSE IPL.NUMERO_CAIXA END)"
                    + ofLoad,
                r.company);
            EXPECT_EQ(got.rows, shown) << name;
        }
        // The weight shows three decimals on every open.
        query.first();
        const std::string peso = query.fieldByName("PESO").displayText();
        // The shortest valid text is like "1.234", five characters. The check also keeps size() -
        // 4 below from wrapping around on a short text.
        ASSERT_GE(peso.size(), 5u);
        // Finds the last character that is not a digit, which must be the decimal separator, point
        // or comma. In "12.345" it is at position 2, and the size 6 less 4 is also 2.
        EXPECT_EQ(peso.find_last_not_of("0123456789"), peso.size() - 4) << peso;
    }
}

TEST_F(ShippingRunData, ProductionDatesAcrossMonthAndYear)
{
    struct Range {
        QDate from, to;
    };
    // Compared as texts 'DD/MM/YYYY' both ranges would find nothing.
    const Range ranges[] = {{QDate(2026, 11, 28), QDate(2026, 12, 2)},
                            {QDate(2025, 12, 31), QDate(2026, 11, 1)}};
    // As text, "28/11/2026" sorts after "02/12/2026" and "31/12/2025" after "01/11/2026", so
    // either range would be empty unless real dates are compared.
    for (const auto &range : ranges) {
        for (ReportType type : {ReportType::Analitico, ReportType::Sintetico}) {
            FilterState s = state(regionCompany, type);
            s.dates(FilterRow::Producao) = {true, QDateTime(range.from, QTime()),
                                            QDateTime(range.to, QTime())};
            // DATE() drops the time of day, so boxes from any hour of the first and the last day
            // count.
            const double expected =
                plain("SELECT SUM(IPL.PESO)" + std::string(boxes) + " AND DATE(" + productionOrigin
                          + ") BETWEEN '" + range.from.toString(Qt::ISODate).toStdString()
                          + "' AND '" + range.to.toString(Qt::ISODate).toStdString() + "'",
                      regionCompany);
            // Without data in the range, both sides would be 0 and the comparison would prove
            // nothing.
            ASSERT_GT(expected, 0);
            EXPECT_NEAR(run(s).weight, expected, 1e-6) << range.from.toString().toStdString();
        }
    }
}

// One-day ranges of the packaging and billing dates cover the whole day.
TEST_F(ShippingRunData, OneDayRangesCoverTheDay)
{
    struct Row {
        const char *column;
        FilterRow range;
    };
    const Row rows[] = {{"LE.DATA_ETIQUETA", FilterRow::Etiqueta},
                        {"PED.DATA_FATURAMENTO", FilterRow::Faturamento}};
    for (const Row &r : rows) {
        const std::string column = r.column;
        // Picks the latest day that has an entry after noon. A statement that ended the range at
        // that day's midnight would lose this box and fall short of the expected weight.
        const double day = plain("SELECT JULIANDAY(DATE(MAX(" + column + ")))" + boxes
                                     + " AND TIME(" + column + ") > '12:00:00'",
                                 regionCompany);
        ASSERT_FALSE(std::isnan(day)) << column;
        // SQLite's Julian day starts at noon, so a midnight ends in .5, while QDate counts whole
        // days. 2000-01-01 is 2451544.5 in SQLite and 2451545 in QDate; without the added half the
        // cast would give the day before.
        const QDate date = QDate::fromJulianDay(static_cast<qint64>(day + 0.5));
        FilterState s = state(regionCompany);
        s.dates(r.range) = {true, QDateTime(date, QTime()), QDateTime(date, QTime())};
        const double expected =
            plain("SELECT SUM(IPL.PESO)" + std::string(boxes) + " AND DATE(" + column + ") = '"
                      + date.toString(Qt::ISODate).toStdString() + "'",
                  regionCompany);
        EXPECT_NEAR(run(s).weight, expected, 1e-6) << column;
    }
}

TEST_F(ShippingRunData, LineCodes)
{
    const double first = plain("SELECT MIN(LIN.CODIGO_LINHA)" + std::string(boxes), regionCompany);
    const double last = plain("SELECT MAX(LIN.CODIGO_LINHA)" + std::string(boxes), regionCompany);
    // Two different codes are needed, or the list would not be tested as a list.
    ASSERT_NE(first, last);
    FilterState s = state(regionCompany);
    // QString::number writes a whole code without decimals, so 12 and 90 become "12, 90",
    // including the space after the comma.
    s.text(FilterRow::Linhas) = {true, QString::number(first) + QStringLiteral(", ")
                                           + QString::number(last)};
    const double expected =
        plain("SELECT SUM(IPL.PESO)" + std::string(boxes) + " AND LIN.CODIGO_LINHA IN ("
                  + std::to_string(int(first)) + ", " + std::to_string(int(last)) + ")",
              regionCompany);
    EXPECT_NEAR(run(s).weight, expected, 1e-6);
}

TEST_F(ShippingRunData, BreakByOrderOrLine)
{
    for (Quebra quebra : {Quebra::Linha, Quebra::Pedido}) {
        FilterState s = state(regionCompany, ReportType::Sintetico);
        // The expected count below asks only for a billing date, not for this range, so the two
        // agree while the demo company's billing dates all lie in 2026.
        s.dates(FilterRow::Faturamento) = {true, QDateTime(QDate(2026, 1, 1), QTime()),
                                           QDateTime(QDate(2026, 12, 31), QTime())};
        s.quebra = quebra;
        erpdb::Query query;
        open(query, assembleRun(s).plan.detail);
        // Collects the distinct break values: repeated rows of one order or line count once, to
        // match the COUNT(DISTINCT ...) below.
        std::set<double> breaks;
        for (query.first(); !query.eof(); query.next()) {
            const double value = query.fieldByName("QUEBRA_REL").asFloat();
            breaks.insert(value);
            if (quebra == Quebra::Pedido) {
                EXPECT_EQ(value, query.fieldByName("NUMERO_PEDIDO").asFloat());
            }
        }
        const char *expected = quebra == Quebra::Pedido ? "COUNT(DISTINCT PED.SEQUENCIAL_PEDIDO)"
                                                        : "COUNT(DISTINCT LIN.CODIGO_LINHA)";
        EXPECT_EQ(double(breaks.size()), plain("SELECT " + std::string(expected) + boxes
                                                   + " AND PED.DATA_FATURAMENTO IS NOT NULL",
                                               regionCompany));
    }
}

TEST_F(ShippingRunData, LoadObservations)
{
    sqlite3_stmt *stmt = nullptr;
    // Ordering by load and then by order matters, because the loop appends the notes in the
    // sequence in which they must appear in the load's text.
    sqlite3_prepare_v2(s_raw,
                       "SELECT SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, TRIM(OBSERVACAO) FROM "
                       "\"KELDA_VEN.PEDIDO\" ORDER BY 1, 2",
                       -1, &stmt, nullptr);
    std::map<double, QString> expected;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // A NULL note comes back as a null pointer and becomes an empty text, so the order still
        // gets its "(Pedido: n) " line. The pointer is valid only until the next step, and
        // fromUtf8 copies it before that.
        const auto *note = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2));
        expected[sqlite3_column_double(stmt, 0)] += QStringLiteral("(Pedido: %1) %2\r\n")
                                                        .arg(sqlite3_column_int64(stmt, 1))
                                                        .arg(QString::fromUtf8(note ? note : ""));
    }
    sqlite3_finalize(stmt);
    ASSERT_FALSE(expected.empty());
    for (const auto &[load, text] : expected)
        EXPECT_EQ(ObservacoesRomaneio(load), text) << load;
    // A load without orders gives an empty text. QString's comparison treats null and empty as
    // equal.
    EXPECT_EQ(ObservacoesRomaneio(-1), QString());
}

// The slaughter lots listed are those of the run's company and the user's
// visibility, not every company's lots of the date range.
TEST_F(ShippingRunData, SummaryScopedByCompany)
{
    const QDateTime from(QDate(2026, 1, 1), QTime()), to(QDate(2026, 12, 31), QTime());
    // Sets "R" for every company, since state() would do so for company 1 only; the counts then
    // differ by company and not by mode.
    const auto lots = [&](double company) {
        FilterState s = state(company);
        s.filtroDigitacaoPedido = QStringLiteral("R");
        s.dates(FilterRow::Faturamento) = {true, from, to};
        erpdb::Query query;
        return open(query, assembleRun(s).plan.summary).recordCount();
    };
    // The inner query gives one row per distinct combination of the grouped columns, and the outer
    // one counts those rows, to be compared with the record count of the summary.
    const std::string ofCompany =
        "SELECT COUNT(*) FROM (SELECT 1 FROM \"KELDA_VEN.V_LOTE_ABATE_ROMANEIO\" V JOIN "
        "\"KELDA_VEN.PEDIDO\" PED ON PED.SEQUENCIAL_PEDIDO = V.SEQUENCIAL_PEDIDO WHERE "
        "PED.CODIGO_EMPRESA = :empresa AND V.DATA_FATURAMENTO IS NOT NULL GROUP BY "
        "V.DATA_IMPRESSA, "
        "V.DATA_ABATE_LOTE_ENTRADA, V.NUMERO_LOTE, V.ORIGEM, V.DATA_VALIDADE)";
    ASSERT_GT(plain(ofCompany, regionCompany), 0);
    EXPECT_EQ(lots(regionCompany), plain(ofCompany, regionCompany));
    // Company 3 shipped nothing; other companies did in that range.
    EXPECT_EQ(plain(ofCompany, 3), 0);
    EXPECT_EQ(lots(3), 0);
}

} // namespace
} // namespace shipping
