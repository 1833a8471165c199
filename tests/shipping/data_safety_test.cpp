// The report changes no business data: a checksum of every table of the
// ERP file before and after hundreds of randomised runs (random filters over
// the fourteen rows, a region company and a team company, both reports,
// preview and PDF; most without a window, some through the window), and a
// watch on every row the session's connection writes.
#include "shipping_window_fixture.h"

#include "shipping/company_settings.h"
#include "shipping/shipping_layouts.h"
#include "shipping/shipping_run.h"

#include "platform/report/generator.h"
#include "platform/report/report.h"

#include "db/connection.h"
#include "db/sqlite/sqlite_engine.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

#ifdef DATA_SAFETY_ON_SERVER
#include "support/server_demo_database.h"
#endif

#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace shipping {
namespace {

// Replay a failure with DATA_SAFETY_SEED=<the seed printed>.
std::uint64_t seed()
{
    const char *text = std::getenv("DATA_SAFETY_SEED");
    return text ? std::strtoull(text, nullptr, 10) : 20261205;
}

constexpr int kRuns = 500;
// Every this many runs goes through the window instead.
constexpr int kWindowEvery = 25;

// Rows and a commutative digest of their values, per table.
struct TableDigest {
    long long rows = 0;
    std::uint64_t sum = 0;
    bool operator==(const TableDigest &) const = default;
};

// Every table of the file but the session's own (the hand-over rows and the
// accounting work table live in the session, not in the file).
[[maybe_unused]] std::map<std::string, TableDigest> digestOf(const std::string &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::string> tables;
    sqlite3_stmt *list = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1,
                       &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);

    std::map<std::string, TableDigest> digests;
    for (const std::string &table : tables) {
        if (table == "KELDA.KELDA_SESSION" || table == "KELDA_FIS.INCONSISTENCIA_CONTABILIZACAO")
            continue;
        TableDigest &digest = digests[table];
        sqlite3_stmt *rows = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &rows, nullptr);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(rows); ++i) {
                row += std::to_string(sqlite3_column_type(rows, i)) + ':';
                const auto *bytes = static_cast<const char *>(sqlite3_column_blob(rows, i));
                row.append(bytes ? bytes : "", sqlite3_column_bytes(rows, i));
                row += '\x1f';
            }
            ++digest.rows;
            digest.sum += std::hash<std::string>{}(row);
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return digests;
}

// Every row written on a connection: "database.table".
class WriteWatch {
public:
    explicit WriteWatch(erpdb_conn *host)
        : m_db(erpdb::sqliteHandle(*erpdb::Connection::resolveHandle(host)))
    {
        sqlite3_update_hook(m_db, &WriteWatch::written, this);
    }
    ~WriteWatch() { sqlite3_update_hook(m_db, nullptr, nullptr); }

    const std::multiset<std::string> &writes() const { return m_writes; }

private:
    static void written(void *self, int, const char *database, const char *table, sqlite3_int64)
    {
        static_cast<WriteWatch *>(self)->m_writes.insert(std::string(database) + '.' + table);
    }

    sqlite3 *m_db;
    std::multiset<std::string> m_writes;
};

constexpr int kDemoBoxesForSafety = 200;
// The server's runs are fewer: each costs more round trips.
constexpr int kServerRuns = 150;

class DataSafety : public shipping_test::ShippingWindow {
protected:
    static void SetUpTestSuite() { createDemo(kDemoBoxesForSafety); }

    // The session's settings again and `company` as its current company.
    void useCompany(int company)
    {
        hostExec(m_host, "BEGIN KELDA.SET_NLS_PARAMETERS; END;");
        setCompany(std::to_string(company).c_str());
    }

    // A shipped box of the company as the report's view sees it: random
    // filters take their values from one box, so most runs find rows.
    struct Box {
        std::map<FilterRow, double> codes;
        QString line;
        QString number;
        std::map<FilterRow, QDate> dates;
    };

    static std::vector<Box> boxesOf(int company)
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(s_demo->path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *rows = nullptr;
        sqlite3_prepare_v2(
            db,
            "SELECT SEQUENCIAL_REGIAO_VENDA, ID_EQUIPE_VENDA, SEQUENCIAL_ROMANEIO, "
            "SEQUENCIAL_PEDIDO, CODIGO_REPRESENTANTE, CODIGO_CLIENTE, CODIGO_PRODUTO, "
            "ID_TABELA_PCP, CODIGO_LINHA, NUMERO_CAIXA, COALESCE(DATA_IMPRESSA, DATA_PRODUCAO), "
            "DATA_ETIQUETA, DATA_MOVIMENTACAO, DATA_FATURAMENTO "
            "FROM \"KELDA_VEN.V_LOTE_ABATE_ROMANEIO\" WHERE CODIGO_EMPRESA = ?",
            -1, &rows, nullptr);
        sqlite3_bind_int(rows, 1, company);
        const auto text = [&](int column) {
            const auto *value = sqlite3_column_text(rows, column);
            return value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
        };
        std::vector<Box> boxes;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            Box box;
            box.codes[FilterRow::Regiao] = sqlite3_column_double(rows, company == 1 ? 0 : 1);
            const FilterRow codeRows[] = {FilterRow::Romaneio, FilterRow::Pedido,
                                          FilterRow::Agente,   FilterRow::Cliente,
                                          FilterRow::Produto,  FilterRow::Op};
            for (int i = 0; i < 6; ++i)
                box.codes[codeRows[i]] = sqlite3_column_double(rows, 2 + i);
            box.line = text(8);
            box.number = text(9);
            const FilterRow dateRows[] = {FilterRow::Producao, FilterRow::Etiqueta,
                                          FilterRow::Movimento, FilterRow::Faturamento};
            for (int i = 0; i < 4; ++i)
                box.dates[dateRows[i]] = QDate::fromString(text(10 + i).left(10), Qt::ISODate);
            boxes.push_back(box);
        }
        sqlite3_finalize(rows);
        sqlite3_close(db);
        return boxes;
    }

    // A random filter state: a few of the fourteen rows ticked, mostly with
    // the values of one box, sometimes with a code no row holds, a hostile
    // text or a reversed or equal date range.
    static FilterState randomState(std::mt19937_64 &random, int company,
                                   const std::vector<Box> &boxes)
    {
        const auto chance = [&](double probability) {
            return std::uniform_real_distribution<>(0, 1)(random) < probability;
        };
        const auto among = [&](int count) {
            return std::uniform_int_distribution<>(0, count - 1)(random);
        };
        const Box &box = boxes.at(among(int(boxes.size())));
        const QStringList hostile = {"' OR 1=1 --", "%", "_", "/* x */", "Ωμέγα", "🥩", ""};

        FilterState s;
        s.empresa = company;
        s.empresaRazaoSocial = companyListText(company).value_or(QString());
        s.filtroDigitacaoPedido = filtroDigitacaoPedido(company);
        s.tipo = chance(0.5) ? ReportType::Analitico : ReportType::Sintetico;
        s.quebra = chance(0.5) ? Quebra::Linha : Quebra::Pedido;
        s.codRastreabilidade = chance(0.3);
        s.imprimirObservacao = chance(0.3);
        s.nomeRelatorio = defaultReportTitle(s.tipo);

        for (int ticks = 1 + among(4); ticks > 0; --ticks) {
            const auto row = FilterRow(among(filterRowCount));
            const bool odd = chance(0.12);
            FilterValue &filter = s.rows[std::size_t(row)];
            if (auto *code = std::get_if<CodeFilter>(&filter)) {
                if (row == FilterRow::Op && s.tipo == ReportType::Sintetico)
                    continue;
                *code = {true, odd ? (chance(0.5) ? 999999.0 : -1.0) : box.codes.at(row), {}};
            } else if (row == FilterRow::Linhas) {
                s.text(FilterRow::Linhas) = {true, odd ? QStringLiteral("3) OR (1=1") : box.line};
            } else if (auto *text = std::get_if<TextFilter>(&filter)) {
                const QString value = row == FilterRow::Caixa ? box.number : box.number.right(3);
                *text = {true, odd ? hostile.at(among(int(hostile.size()))) : value};
            } else {
                // Around the box's date; equal and reversed ranges among them.
                const QDate day = box.dates.at(row);
                const QDate from = day.addDays(-among(3));
                QDate to = chance(0.2) ? from : day.addDays(among(3));
                const bool reversed = odd;
                const QTime time = row == FilterRow::Movimento ? QTime(0, 0) : QTime();
                const QTime end = row == FilterRow::Movimento ? QTime(23, 59) : QTime(0, 0);
                s.dates(row) = reversed ? DateRangeFilter{true, QDateTime(to.addDays(1), time),
                                                          QDateTime(from, end)}
                                        : DateRangeFilter{true, QDateTime(from, QTime(0, 0)),
                                                          QDateTime(to, end)};
            }
        }
        return s;
    }

    static QString describe(const FilterState &s)
    {
        QStringList parts;
        parts << QStringLiteral("company %1").arg(*s.empresa)
              << (s.tipo == ReportType::Analitico ? "analitico" : "sintetico");
        for (int i = 0; i < filterRowCount; ++i) {
            const auto row = FilterRow(i);
            if (!s.ticked(row))
                continue;
            const FilterValue &value = s.rows[std::size_t(i)];
            if (const auto *code = std::get_if<CodeFilter>(&value))
                parts << QStringLiteral("row %1 = %2").arg(i).arg(code->value);
            else if (const auto *text = std::get_if<TextFilter>(&value))
                parts << QStringLiteral("row %1 = '%2'").arg(i).arg(text->text);
            else
                parts << QStringLiteral("row %1 = %2..%3")
                             .arg(i)
                             .arg(s.dates(row).from.toString(Qt::ISODate),
                                  s.dates(row).to.toString(Qt::ISODate));
        }
        return parts.join(", ");
    }

    // `runs` randomised runs on the connection m_host: every run's filters,
    // company and output drawn from `runSeed`. The count of each outcome.
    std::map<QString, int> runRandomised(std::uint64_t runSeed, int runs)
    {
        std::mt19937_64 random(runSeed);
        QTemporaryDir folder;
        std::map<int, std::vector<Box>> boxes;
        for (const int company : {1, 2}) {
            boxes[company] = boxesOf(company);
            EXPECT_FALSE(boxes[company].empty());
        }
        std::map<QString, int> outcomes;
        for (int run = 0; run < runs; ++run) {
            const int company = run % 2 == 0 ? 1 : 2;
            useCompany(company);
            FilterState state = randomState(random, company, boxes.at(company));
            SCOPED_TRACE(testing::Message()
                         << "run " << run << ": " << describe(state).toStdString());

            if (run % kWindowEvery == 0) {
                showWindow();
                if (HasFatalFailure())
                    return outcomes;
                fillWindow(*form, state);
                ++outcomes[clickVisualiza() ? "window: previewed" : "window: stopped"];
                form.reset();
                continue;
            }

            ShippingLayouts layouts([&state] { return state; });
            erpdb::Query detail;
            erpdb::Query summary;
            detail.setDatabaseName("Data_Base");
            summary.setDatabaseName("Data_Base");
            ShippingRun shippingRun(layouts, detail, summary);
            RunOutput output;
            if (run % 3 == 0) {
                output.device = RunOutput::Device::PdfFile;
                output.fileName = folder.filePath(QStringLiteral("run%1.pdf").arg(run));
            } else {
                // The preview makes every page, as paging to the last one does.
                output.preview = [](rpt::Report &report) {
                    rpt::Generation generation(report);
                    generation.generateAll();
                };
            }
            try {
                const auto stop = runToOutput(shippingRun, state, output);
                ++outcomes[stop.value_or(QStringLiteral("sent"))];
            } catch (const std::exception &error) {
                ADD_FAILURE() << error.what();
            }
        }
        EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('\n').toStdString();
        EXPECT_GT(outcomes[QStringLiteral("sent")], runs / 10) << "most runs must print something";
        for (const auto &[outcome, count] : outcomes)
            std::printf("%5d  %s\n", count, outcome.toLocal8Bit().constData());
        return outcomes;
    }

    // The state put into the window's controls, as the user would fill them.
    static void fillWindow(TF_RExpedicaoV2 &window, const FilterState &s)
    {
        window.rgTipoImpressaoNovo->setItemIndex(int(s.tipo));
        window.rdgQuebra->setItemIndex(int(s.quebra));
        window.CheckBox1->setChecked(s.imprimirObservacao);
        window.cbCodRastreabilidade->setChecked(s.codRastreabilidade);
        for (const FilterRowControls &row : window.filterRows()) {
            row.check->setChecked(s.ticked(row.row));
            if (!s.ticked(row.row))
                continue;
            if (row.code)
                row.code->setValue(s.code(row.row).value);
            else if (row.text)
                row.text->setText(s.text(row.row).text);
            else {
                row.from->setDateTime(s.dates(row.row).from);
                row.to->setDateTime(s.dates(row.row).to);
            }
        }
    }
};

#ifndef DATA_SAFETY_ON_SERVER
TEST_F(DataSafety, RandomisedRunsChangeNoBusinessRow)
{
    const std::uint64_t runSeed = seed();
    SCOPED_TRACE(testing::Message() << "replay with DATA_SAFETY_SEED=" << runSeed);
    connect();
    const auto before = digestOf(s_demo->path());
    ASSERT_GT(before.size(), 20u);

    WriteWatch watch(m_host);
    runRandomised(runSeed, kRuns);

    // Nothing of the file changed, and whatever the session wrote stayed in
    // its own tables.
    const auto after = digestOf(s_demo->path());
    EXPECT_EQ(after.size(), before.size());
    for (const auto &[table, digest] : before)
        EXPECT_TRUE(after.count(table) && after.at(table) == digest) << table << " changed";
    for (const std::string &written : watch.writes())
        EXPECT_TRUE(written == "temp.KELDA.KELDA_SESSION"
                    || written == "temp.KELDA_FIS.INCONSISTENCIA_CONTABILIZACAO")
            << written;
}
#else
// The same runs on the same demo data on a PostgreSQL server, as the ERP's
// user with the ERP role enabled: the server's grants keep every write in
// the session's own tables, and no business row changes.
class DataSafetyOnServer : public DataSafety {
protected:
    static void SetUpTestSuite()
    {
        DataSafety::SetUpTestSuite();
        s_server = std::make_unique<ServerDemoDatabase>(kDemoBoxesForSafety, 1);
    }
    static void TearDownTestSuite()
    {
        s_server.reset();
        DataSafety::TearDownTestSuite();
    }
    inline static std::unique_ptr<ServerDemoDatabase> s_server;
};

TEST_F(DataSafetyOnServer, RandomisedRunsChangeNoBusinessRow)
{
    if (!s_server->available()) {
        if (std::getenv("CI"))
            FAIL() << "no PostgreSQL cluster for the tests (ERPDB_TEST_PG_CLUSTER)";
        GTEST_SKIP() << "no PostgreSQL cluster: scripts/bootstrap installs the server";
    }
    const std::uint64_t runSeed = seed();
    SCOPED_TRACE(testing::Message() << "replay with DATA_SAFETY_SEED=" << runSeed);
    closeWindow();
    char *error = nullptr;
    m_host = erpdb_open(s_server->target().c_str(), erpdb::erp::demo::managerUser,
                        erpdb::erp::demo::managerPassword, &error);
    ASSERT_TRUE(m_host) << error;
    hostExec(m_host, "SET ROLE KELDA_USER");
    useCompany(1);
    m_database.attachHandle(m_host);
    const auto before = s_server->digest();
    ASSERT_GT(before.size(), 20u);

    runRandomised(runSeed, kServerRuns);

    EXPECT_EQ(s_server->digest(), before);
    // A write outside the session's tables is refused by the server itself.
    EXPECT_THROW(hostExec(m_host, "UPDATE KELDA_VEN.PEDIDO SET OBSERVACAO = 'x'"),
                 std::runtime_error);
}
#endif

} // namespace
} // namespace shipping
