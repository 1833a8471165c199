#pragma once

// The demo rows as the text of PostgreSQL's COPY (text format), in blocks
// per table, handed to a CopyTarget: a psql script (demo_script.h) or, with
// a connection, PQputCopyData.
#include "db/erp/demo_sink.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace erpdb::erp::pg {

// Where a load goes: SQL statements, and blocks of rows for "COPY table FROM
// STDIN" (text format, one row a line ended by '\n'; the rows of one table
// may come in several blocks). A psql script, or a connection (PQexec,
// PQputCopyData).
class CopyTarget {
public:
    virtual ~CopyTarget() = default;
    virtual void execute(std::string_view sql) = 0;
    virtual void copy(const std::string &table, std::string_view rows) = 0;
};

// The PostgreSQL name of an Oracle object SCHEMA.OBJECT: the same name in
// lower case, as PostgreSQL folds an unquoted name.
std::string objectName(std::string_view oracleName);

class CopySink : public demo::RowSink {
public:
    // blockBytes: the size at which a table's buffered rows go to the target.
    explicit CopySink(CopyTarget &target, std::size_t blockBytes = 1 << 20);
    ~CopySink() override;

    demo::RowWriter &table(const std::string &name, int columns) override;
    // Users become login roles with SCRAM-SHA-256 secrets made here (the
    // password never reaches the server), granted the ERP role; the ERP
    // role has no password of its own (grants.sql makes it).
    void user(const std::string &name, const std::string &password, PasswordCost cost) override;
    void role(const std::string &name, const std::string &password, PasswordCost cost) override;
    void grant(const std::string &user, const std::string &role) override;

    // Hands the rows still buffered to the target, table by table in the
    // order the tables were first named.
    void flush();
    // The statements that make the users and grant them the ERP role; they
    // run after grants.sql.
    const std::vector<std::string> &roleStatements() const { return m_roleStatements; }

    class TableWriter;

private:
    CopyTarget &m_target;
    std::size_t m_blockBytes;
    std::vector<std::unique_ptr<TableWriter>> m_tables;
    std::map<std::string, TableWriter *> m_byName;
    std::vector<std::string> m_roleStatements;
};

} // namespace erpdb::erp::pg
