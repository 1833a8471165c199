#pragma once

#include "db/sql_type.h"
#include "db/variant.h"
#include "pg_values.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

typedef struct pg_result PGresult;

namespace erpdb::postgresql {

class Session;

// A statement of one session, run with values bound by position. A query
// (SELECT, WITH, VALUES) is read through a server cursor a page at a time,
// so that memory stays flat however many rows it returns; other statements
// run at once and say how many rows they changed.
//
// The statement is prepared on the server the first time it runs, and again
// only when the types of the bound values change.
class Statement {
public:
    Statement(Session &session, std::string sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Position 1 is $1. Values stay bound across runs until replaced;
    // binding ends a run still reading rows.
    void bind(int position, const Variant &value);
    void clearBindings();

    // Runs the statement; a query's first page is read. A statement still
    // reading rows is closed first.
    void execute();
    // The next row; runs the statement first when it has not run. False
    // after the last row, until the statement runs again.
    bool next();
    // Closes the cursor; the bindings stay.
    void reset();

    int columnCount() const { return static_cast<int>(m_names.size()); }
    const std::string &columnName(int column) const;
    SqlType columnType(int column) const;
    Oid columnTypeOid(int column) const;
    // The current row's value, typed by its column.
    Variant value(int column) const;
    // The current row's value as the server wrote it (a numeric exact to
    // the last digit); empty for NULL.
    std::string_view text(int column) const;
    bool isNull(int column) const;

    // Rows changed by the last run of a statement that is not a query.
    std::int64_t rowsAffected() const { return m_rowsAffected; }

    // Rows a page holds (at least 1).
    void setPageSize(int rows);
    int pageSize() const { return m_pageSize; }

private:
    void prepare(const std::vector<Oid> &types);
    void fetchPage();
    void closeCursor();
    void takeColumns(const PGresult *result);
    void checkColumn(int column) const;
    void clearPage();

    Session &m_session;
    std::string m_sql;
    std::string m_statementName;
    std::string m_cursorName;
    bool m_query = false;
    bool m_prepared = false;
    std::vector<Oid> m_preparedTypes;
    std::vector<Variant> m_values;

    bool m_executed = false;
    bool m_cursorOpen = false;
    std::uint64_t m_cursorGeneration = 0;
    PGresult *m_page = nullptr;
    int m_pageRows = 0;
    int m_row = -1;
    int m_pageSize = 1000;
    std::vector<std::string> m_names;
    std::vector<Oid> m_types;
    std::int64_t m_rowsAffected = 0;
};

} // namespace erpdb::postgresql
