// SQLite alone, the baseline of the shipping benchmarks: the detail
// statement as the layer translates it, run on a plain SQLite connection
// with the dialect's functions registered.
#pragma once

#include "shipping/statement.h"

#include "db/datetime.h"
#include "db/erpdb.h"
#include "db/oracle/translator.h"
#include "db/sqlite/sqlite_catalog.h"

#include "support/cpu_clock.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace bench {

inline void execOrDie(erpdb_conn *handle, const char *sql)
{
    char *error = nullptr;
    if (erpdb_exec(handle, sql, &error) != 0) {
        std::fprintf(stderr, "%s\n", error);
        std::exit(1);
    }
}

// SQLite alone: the detail statement as the layer translates it, prepared,
// bound and stepped to its first row, or through every row reading every
// column.
inline double sqliteMs(sqlite3 *db, const shipping::Statement &detail, bool everyRow)
{
    std::map<std::string, erpdb::SqlType> types;
    const auto values = detail.values();
    for (const auto &[name, value] : values)
        types[name] = value.type() == erpdb::Variant::Type::DateTime ? erpdb::SqlType::Date
                      : value.isNumeric()                            ? erpdb::SqlType::Number
                                                                     : erpdb::SqlType::Text;
    const auto statement = erpdb::oracle::translate(detail.text(), types, erpdb::SqliteCatalog(db),
                                                    erpdb::EngineKind::Sqlite)
                               .statements.front();
    const double start = bench::cpuMs();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, statement.sql.c_str(), -1, &stmt, nullptr);
    for (std::size_t i = 0; i < statement.parameters.size(); ++i) {
        const erpdb::Variant &v = values.at(statement.parameters[i]);
        const int index = static_cast<int>(i + 1);
        if (v.type() == erpdb::Variant::Type::DateTime) {
            const std::string iso = erpdb::toIsoText(erpdb::fromDayCount(v.toDateTime()));
            sqlite3_bind_text(stmt, index, iso.c_str(), -1, SQLITE_TRANSIENT);
        } else if (v.isNumeric()) {
            sqlite3_bind_double(stmt, index, v.toDouble());
        } else {
            sqlite3_bind_text(stmt, index, v.toString().c_str(), -1, SQLITE_TRANSIENT);
        }
    }
    int rc = sqlite3_step(stmt);
    const int firstRc = rc;
    const int columns = sqlite3_column_count(stmt);
    while (everyRow && rc == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            sqlite3_column_value(stmt, c);
        rc = sqlite3_step(stmt);
    }
    const double ms = bench::cpuMs() - start;
    if (firstRc != SQLITE_ROW)
        std::printf("    SQLite alone found no row (%s)\n", sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return ms;
}

} // namespace bench
