// The single-pick lookup over the boxes of the demo database: the time until
// the window is shown with its first screen of rows, and a "Contendo" search,
// each beside the time SQLite alone takes to return the first row of the same
// translated statement on the same connection; and the heap the open window
// holds for a small and a large result.
//
// usage: lookup_bench [BOXES] [FILE]   (default 100000 boxes; without FILE the
//        database is made in /tmp, and a FILE that does not exist is made)
#include "lookups/tf_pesquisaglobal5.h"

#include "forms/query_table_model.h"
#include "platform/ui/data_grid.h"

#include "db/connection.h"
#include "db/cursor.h"
#include "db/database.h"
#include "db/erp/demo_data.h"
#include "db/erp/demo_settings.h"
#include "db/erpdb.h"

#include "db/sqlite/sqlite_engine.h"
#include "support/measure.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr int kRounds = 5;

// CPU time of this thread: on a shared machine it is far steadier than wall
// time, and everything measured (database, window, painting) runs here.
struct Clock {
    using time_point = double;
    static double now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
};

double msSince(Clock::time_point start)
{
    return Clock::now() - start;
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

const QString kBoxes = QStringLiteral(
    "SELECT IPL.ID_ITEM_PEDIDO_LOTE \"Id\", IPL.NUMERO_CAIXA \"Caixa\", IPL.PESO \"Peso\",\n"
    "       IPL.DATA_MOVIMENTACAO \"Movimento\"\n"
    "  FROM KELDA_VEN.ITEM_PEDIDO_LOTE IPL");

// Runs `shown` once the grid of the open window has painted its first
// screen, then closes the window.
class FirstPaint : public QObject {
public:
    FirstPaint(TF_PesquisaGlobal5 &form, std::function<void()> shown)
        : m_form(form), m_shown(std::move(shown))
    {
        form.DBGrid1->viewport()->installEventFilter(this);
    }
    ~FirstPaint() override { m_form.DBGrid1->viewport()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done && m_form.DataSource1->rowCount() > 0) {
            m_done = true;
            // After this paint has ended.
            QTimer::singleShot(0, &m_form, [this] {
                m_shown();
                m_form.reject();
            });
        }
        return false;
    }

private:
    TF_PesquisaGlobal5 &m_form;
    std::function<void()> m_shown;
    bool m_done = false;
};

// SQLite alone: prepare the translated statement, bind, first row.
double sqliteFirstRow(erpdb::Connection &connection, const std::string &oracleSql,
                      const std::string &value)
{
    std::map<std::string, erpdb::SqlType> types;
    if (!value.empty())
        types[SearchParameter.toStdString()] = erpdb::SqlType::Text;
    const auto translation = connection.translate(oracleSql, types);
    const auto &statement = translation->statements.front();
    const auto start = Clock::now();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(erpdb::sqliteHandle(connection), statement.sql.c_str(), -1, &stmt, nullptr);
    for (std::size_t i = 0; i < statement.parameters.size(); ++i)
        sqlite3_bind_text(stmt, int(i + 1), value.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    const double ms = msSince(start);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) {
        std::fprintf(stderr, "no first row: %s\n", sqlite3_errmsg(erpdb::sqliteHandle(connection)));
        std::exit(1);
    }
    return ms;
}

struct Measure {
    double shownMs = 0;
    double searchMs = 0;
    std::size_t heapShown = 0;
    std::string openSql;
    std::string searchSql;
    int searchRows = 0;
};

Measure lookupOnce(TF_PesquisaGlobal5 &form, const QString &sql, const QString &searchText)
{
    Measure m;
    const std::size_t heapBefore = heapInUse();
    const auto start = Clock::now();
    FirstPaint paint(form, [&] {
        m.shownMs = msSince(start);
        m.heapShown = heapInUse() - std::min(heapInUse(), heapBefore);
        m.openSql = form.Query.sqlText();
        form.ComboBox1->setCurrentIndex(1);
        form.ComboBox2->setCurrentIndex(2); // Contendo
        form.Word_Search->setText(searchText);
        const auto searchStart = Clock::now();
        form.B_LocalizaClick(&form);
        m.searchMs = msSince(searchStart);
        m.searchSql = form.Query.sqlText();
        m.searchRows = form.DataSource1->rowCount();
    });
    form.Open(sql, 1, 2, 3, pgWordSearch, {});
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const long boxes = argc > 1 ? std::atol(argv[1]) : 100000;
    QApplication app(argc, argv);

    const std::string path =
        argc > 2 ? argv[2] : "/tmp/lookup_bench_" + std::to_string(boxes) + ".db";
    if (!std::filesystem::exists(path)) {
        std::printf("creating %s with %ld boxes...\n", path.c_str(), boxes);
        erpdb::erp::createDemoDatabase(path, {boxes, 1, erpdb::erp::PasswordCost::Minimum});
    }
    char *error = nullptr;
    erpdb_conn *handle = erpdb_open(path.c_str(), erpdb::erp::demo::managerUser,
                                    erpdb::erp::demo::managerPassword, &error);
    if (!handle) {
        std::fprintf(stderr, "%s\n", error);
        return 1;
    }
    erpdb::Database database("Data_Base");
    database.attachHandle(handle);
    auto connection = database.connection();
    {
        auto count = connection->openCursor("SELECT COUNT(*) FROM KELDA_VEN.ITEM_PEDIDO_LOTE");
        count->next();
        std::printf("rows of the statement: %.0f\n", count->asDouble(0));
    }

    TF_PesquisaGlobal5 form;
    const QString searchText = QStringLiteral("12");
    const struct {
        const char *name;
        QString sql;
    } statements[] = {
        {"all boxes, table order", kBoxes},
        // As the shipping searches: SQLite sorts every row before the first.
        {"all boxes, ordered by box", kBoxes + QStringLiteral("\n ORDER BY IPL.NUMERO_CAIXA")},
        // What showing the window costs whatever the rows.
        {"one box", kBoxes + QStringLiteral("\n WHERE IPL.ID_ITEM_PEDIDO_LOTE = 1")},
    };
    std::printf("best of %d, thread CPU time; ratios to SQLite's first row of the same translated "
                "statement\n",
                kRounds);
    for (const auto &statement : statements) {
        lookupOnce(form, statement.sql, searchText); // warm-up: translations, pages
        double shown = 1e9, search = 1e9, sqliteOpen = 1e9, sqliteSearch = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            const Measure m = lookupOnce(form, statement.sql, searchText);
            shown = std::min(shown, m.shownMs);
            search = std::min(search, m.searchMs);
            sqliteOpen = std::min(sqliteOpen, sqliteFirstRow(*connection, m.openSql, {}));
            if (m.searchRows > 0)
                sqliteSearch =
                    std::min(sqliteSearch, sqliteFirstRow(*connection, m.searchSql,
                                                          "%" + searchText.toStdString() + "%"));
        }
        // The data part alone: the query opened on demand and the grid's
        // first block read and formatted, without a window.
        const auto gridData = [&](erpdb::Query::FetchMode mode) {
            erpdb::Query query;
            query.setDatabaseName("Data_Base");
            query.setFetchMode(mode);
            query.setSql({("SELECT * FROM (\n" + statement.sql + "\n)").toStdString()});
            QueryTableModel model(query);
            const auto start = Clock::now();
            model.dataSet()->open();
            return msSince(start);
        };
        double data = 1e9;
        for (int round = 0; round < kRounds; ++round)
            data = std::min(data, gridData(erpdb::Query::FetchMode::OnDemand));
        // For comparison, once: every row read at open and given to the grid.
        const double everyRow = gridData(erpdb::Query::FetchMode::All);
        std::printf("%s:\n", statement.name);
        std::printf("  window shown with first screen %8.2f ms   SQLite %8.3f ms   ratio %6.1f\n",
                    shown, sqliteOpen, shown / sqliteOpen);
        std::printf("    of which first block read and formatted %8.2f ms      ratio %6.1f\n", data,
                    data / sqliteOpen);
        std::printf("    (reading every row at open instead     %8.2f ms)\n", everyRow);
        if (sqliteSearch < 1e9)
            std::printf(
                "  \"Contendo\" search            %8.2f ms   SQLite %8.3f ms   ratio %6.1f\n",
                search, sqliteSearch, search / sqliteSearch);
        const std::string name = std::string("lookup, ") + statement.name;
        // SQLite's first rows are not the window's work (building, showing,
        // painting, formatting a screen of rows): shown without a ratio.
        bench::measure(name + ": window shown with first screen", shown, bench::none, "ms",
                       bench::none, "");
        bench::measure(name + ": SQLite first rows of the statement (for reference)", sqliteOpen,
                       bench::none, "ms", bench::none, "");
        if (sqliteSearch < 1e9) {
            bench::measure(name + ": \"Contendo\" search", search, bench::none, "ms", bench::none,
                           "");
            bench::measure(name + ": SQLite search alone (for reference)", sqliteSearch,
                           bench::none, "ms", bench::none, "");
        }
    }
    std::printf("(the window's time includes building, showing and painting it; a search reads "
                "and formats up to %d rows for the grid)\n",
                QueryTableModel::RowsPerFetch);

    // The heap held while the window shows: a hundredth of the rows, then all.
    const QString few = kBoxes + QStringLiteral("\n WHERE IPL.ID_ITEM_PEDIDO_LOTE <= ")
                        + QString::number(std::max(1L, boxes / 100));
    const Measure small = lookupOnce(form, few, searchText);
    const Measure large = lookupOnce(form, kBoxes, searchText);
    std::printf("heap held by the open window: %zu KiB for 1/100 of the rows, %zu KiB for all "
                "(ratio %.2f)\n",
                small.heapShown / 1024, large.heapShown / 1024,
                double(large.heapShown) / double(std::max<std::size_t>(1, small.heapShown)));
    bench::measure("lookup: heap held by the open window, all rows (baseline 1/100 of them)",
                   double(large.heapShown) / 1024, double(small.heapShown) / 1024, "KiB",
                   bench::none, "");

    database.detachHandle();
    erpdb_close(handle);
    return 0;
}
