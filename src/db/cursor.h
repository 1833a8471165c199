#pragma once

#include "engine.h"
#include "erpdb_export.h"
#include "oracle/translator.h"
#include "variant.h"

#include <memory>
#include <string_view>
#include <vector>

namespace erpdb {

class Connection;

// A forward-only walk over the rows of a SELECT: rows are read one at a time
// from the database and never kept, so a cursor costs the same for a million
// rows as for ten. DATE columns come back as date-times.
class ERPDB_EXPORT Cursor {
public:
    ~Cursor();
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    // Result columns, named and typed as Oracle gives them.
    const std::vector<oracle::ColumnInfo> &columns() const { return m_translation->columns; }
    int columnCount() const { return m_columnCount; }

    // Moves to the next row (the first one on the first call); false after
    // the last row. Raises OraError when the statement fails on the way.
    bool next();

    // Values of the current row.
    Variant value(int column) const;
    bool isNull(int column) const;
    // Typed reads without a Variant, for long results. Null is 0 or empty.
    double asDouble(int column) const;
    // A date-time as a day count.
    double asDateTime(int column) const;
    // The value as text; valid until the next call to next().
    std::string_view text(int column) const;

private:
    friend class Connection;
    Cursor(std::shared_ptr<Connection> connection,
           std::shared_ptr<const oracle::Translation> translation,
           std::unique_ptr<EngineStatement> statement);
    void checkColumn(int column) const;

    std::shared_ptr<Connection> m_connection;
    std::shared_ptr<const oracle::Translation> m_translation;
    std::unique_ptr<EngineStatement> m_statement;
    int m_columnCount;
    bool m_done = false;
    // Rows left before an injected fault (StatementFaults); -1: none.
    int m_failAfterRows = -1;
};

} // namespace erpdb
