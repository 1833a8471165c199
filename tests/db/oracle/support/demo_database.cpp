/*
 * Builds the demo database on the first request, remembers its path for later calls and deletes
 * the file when the process ends.
 */
#include "demo_database.h"

#include "db/erp/demo_data.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace erpdb::oracle::testing {

namespace {
std::string &path()
{
    static std::string p;
    return p;
}
void removeDatabase()
{
    std::filesystem::remove(path());
}
} // namespace

const std::string &demoDatabasePath()
{
    if (path().empty()) {
        path() = (std::filesystem::temp_directory_path()
                  / ("oracle_dialect_demo_" + std::to_string(::getpid()) + ".db"))
                     .string();
        // Clears a file left by an earlier process that had the same process id.
        std::filesystem::remove(path());
        erp::DemoOptions options;
        options.boxes = 20000;
        options.passwordCost = erp::PasswordCost::Minimum;
        erp::createDemoDatabase(path(), options);
        // Registered after the static path was constructed, so at exit the removal runs before
        // that string is destroyed.
        std::atexit(removeDatabase);
    }
    return path();
}

} // namespace erpdb::oracle::testing
