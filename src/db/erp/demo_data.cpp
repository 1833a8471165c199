#include "db/erp/demo_data.h"

#include "db/erp/schema_internal.h"
#include "db/erp/sqlite_util.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

namespace erpdb::erp {

void createDemoDatabase(const std::string &path, const DemoOptions &)
{
    if (std::filesystem::exists(path))
        throw std::runtime_error("file already exists: " + path);
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error(message);
    }
    try {
        createSchema(db);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

} // namespace erpdb::erp
