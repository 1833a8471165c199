// The demo ERP database: a group of Brazilian beef plants and a run of
// shipping days that ends on a fixed date, so a seed always gives the same
// file. One transaction, prepared statements, indexes built after the rows.
#include "db/erp/demo_data.h"

#include "db/datetime.h"
#include "db/erp/demo_generator.h"
#include "db/erp/sqlite/demo_sink.h"
#include "db/erp/sqlite/schema.h"
#include "db/erp/sqlite/statement.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace erpdb::erp {

namespace demo {

std::string iso(double days)
{
    return toIsoText(fromDayCount(days));
}

std::string ddmmyy(double days)
{
    const CivilDateTime dt = fromDayCount(days);
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d%02d", dt.day, dt.month, dt.year % 100);
    return text;
}

double kilos(double value)
{
    return std::round(value * 1000) / 1000;
}

} // namespace demo

void writeDemoRows(demo::RowSink &sink, const DemoOptions &options)
{
    if (options.boxes < 0)
        throw std::invalid_argument("the number of boxes cannot be negative");
    // Two streams: the shapes of the loads are drawn apart from the rest.
    DemoRandom random(options.seed), shapeRandom(options.seed ^ 0x5DEECE66Dull);
    const auto customers = demo::writeReferenceData(sink, random, options.passwordCost);
    demo::writeShipments(sink, random, shapeRandom, options.boxes, customers);
}

void createDemoDatabase(const std::string &path, const DemoOptions &options)
{
    if (options.boxes < 0)
        throw std::invalid_argument("the number of boxes cannot be negative");
    if (std::filesystem::exists(path))
        throw std::runtime_error("file already exists: " + path);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error(message);
    }
    try {
        // Nothing to protect while the file is being made: a failure removes it.
        execScript(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                       "PRAGMA cache_size = -65536; BEGIN");
        createTables(db);
        {
            demo::SqliteSink sink(db);
            writeDemoRows(sink, options);
        }
        createIndexes(db);
        execScript(db, "ANALYZE; COMMIT");
    } catch (...) {
        sqlite3_close(db);
        std::filesystem::remove(path);
        throw;
    }
    sqlite3_close(db);
}

} // namespace erpdb::erp
