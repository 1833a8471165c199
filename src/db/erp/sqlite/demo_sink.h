/*
 * Declares the SQLite end of the demo load: rows pass through one cached writer per table, while
 * users, roles and grants go straight to the functions that create them in the same database.
 */
#pragma once

// The demo rows written into an open SQLite ERP database.
#include "db/erp/demo_sink.h"

#include <map>
#include <memory>

struct sqlite3;

namespace erpdb::erp::demo {

class SqliteSink : public RowSink {
public:
    explicit SqliteSink(sqlite3 *db);
    ~SqliteSink() override;

    RowWriter &table(const std::string &name, int columns) override;
    void user(const std::string &name, const std::string &password, PasswordCost cost) override;
    void role(const std::string &name, const std::string &password, PasswordCost cost) override;
    void grant(const std::string &user, const std::string &role) override;

private:
    // Borrowed: the sink never closes it.
    sqlite3 *m_db;
    std::map<std::string, std::unique_ptr<RowWriter>> m_tables;
};

} // namespace erpdb::erp::demo
