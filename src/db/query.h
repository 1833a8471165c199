#pragma once

#include "erpdb_export.h"
#include "sql_type.h"
#include "variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace erpdb {

class Cursor;
class Database;
class Query;

// A named parameter of a query. Every occurrence of the name in the
// statement gets its value.
class ERPDB_EXPORT Param {
public:
    explicit Param(std::string name) : m_name(std::move(name)) {}

    // Upper case, without the colon.
    const std::string &name() const { return m_name; }
    SqlType dataType() const { return m_type; }
    // Empty until a value is set.
    const Variant &value() const { return m_value; }
    bool isNull() const { return m_value.isEmpty() || m_value.isNull(); }

    void setAsFloat(double value);
    void setAsInteger(std::int64_t value);
    // An empty text is bound as NULL, as Oracle takes it.
    void setAsString(std::string value);
    // The day only: the time of day is dropped.
    void setAsDate(double days);
    void setAsDateTime(double days);
    // Takes the type from the variant (integers and floats are numbers).
    void setValue(const Variant &value);
    // NULL, keeping the type.
    void clear();

private:
    std::string m_name;
    SqlType m_type = SqlType::Unknown;
    Variant m_value;
};

enum class FieldType { Unknown, Float, String, DateTime, Blob };

// A column of an open query, read at the query's current row. Fields exist
// while the query is open; references to them are void after close().
class ERPDB_EXPORT Field {
public:
    Field(Query &query, int index, std::string name, FieldType type);

    // As the database names the column (unquoted names upper case).
    const std::string &fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    int index() const { return m_index; }
    // The title shown for the field: its display label, or its name.
    const std::string &displayName() const { return m_label.empty() ? m_name : m_label; }
    void setDisplayLabel(std::string label) { m_label = std::move(label); }

    // Null is an empty text, 0 and date 0, as the components read it.
    Variant asVariant() const;
    bool isNull() const;
    std::string asString() const;
    double asFloat() const;
    std::int64_t asInteger() const;
    double asDateTime() const;

    // Display format for numbers and dates (see formatFloat, formatDateTime).
    const std::string &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(std::string format) { m_displayFormat = std::move(format); }
    // The value as shown: by the display format when there is one; numbers
    // with the locale's decimal separator, dates as dd/mm/yyyy.
    std::string displayText() const;

    // Only while the query is in edit state (cached updates).
    void setValue(const Variant &value);
    void setAsFloat(double value) { setValue(Variant(value)); }
    void setAsString(std::string value) { setValue(Variant(std::move(value))); }
    void setAsDateTime(double days) { setValue(Variant::fromDateTime(days)); }
    void clear() { setValue(Variant::null()); }

private:
    Query *m_query;
    int m_index;
    std::string m_name;
    FieldType m_type;
    std::string m_label;
    std::string m_displayFormat;
};

// A query: a statement held as a list of lines (joined with line breaks, so a
// "--" comment ends at its line) with named parameters, run on the database
// component registered under its database name.
//
// By default open() reads all rows into memory. With FetchMode::OnDemand the
// query stays on a forward cursor: open() reads the first row only and rows
// are read as navigation or fetchMore() reaches them, then kept, so the query
// still moves both ways over what it has read. A grid over a long result
// shows its first screen without the rest being read.
class ERPDB_EXPORT Query {
public:
    enum class State { Inactive, Browse, Edit };
    enum class FetchMode { All, OnDemand };

    Query();
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    const std::string &databaseName() const { return m_databaseName; }
    void setDatabaseName(std::string name);

    // Statement lines. Every change closes an open query; parameters keep the
    // values of names still present.
    const std::vector<std::string> &sql() const { return m_sql; }
    void setSql(std::vector<std::string> lines);
    void clearSql();
    void addSql(std::string line);
    void setSqlLine(std::size_t index, std::string line);
    std::string sqlText() const;

    std::vector<Param> &params() { return m_params; }
    // Raises DatabaseError for a name the statement does not have.
    Param &paramByName(std::string_view name);

    void open();
    void close();
    // Runs the statement (any statement or anonymous block) without a result.
    void execSql();
    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    // A forward-only cursor over the statement's rows, not kept by the query.
    std::unique_ptr<Cursor> openCursor();

    void first();
    void next();
    void prior();
    // Reads every remaining row.
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    // Reads every remaining row to count them.
    int recordCount();
    bool isEmpty() const { return m_rows.empty(); }
    // 1-based number of the current row; 0 when there is none.
    int recNo() const;
    // Moves to the row of that number, reading up to it; a number past the
    // last row moves to the last.
    void setRecNo(int recNo);

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    Field &fields(int index);
    // Case-insensitive; raises DatabaseError when there is no such field.
    Field &fieldByName(std::string_view name);
    Field *findField(std::string_view name);

    void setAfterOpen(std::function<void(Query &)> handler);

    // Takes effect at the next open().
    FetchMode fetchMode() const { return m_fetchMode; }
    void setFetchMode(FetchMode mode) { m_fetchMode = mode; }
    // Rows read from the database so far.
    int fetchedCount() const { return static_cast<int>(m_rows.size()); }
    // Whether the database may hold rows not read yet.
    bool canFetchMore() const { return m_cursor != nullptr; }
    // Reads up to `count` more rows and returns how many it read. A failing
    // read ends the fetching: the rows read before stay, the error goes on.
    int fetchMore(int count);

    // With cached updates, edit() and post() change the fetched rows in
    // memory only; nothing is ever written to the database.
    bool cachedUpdates() const { return m_cachedUpdates; }
    void setCachedUpdates(bool on);
    void edit();
    void post();
    void cancel();

private:
    friend class Field;
    const Variant &currentValue(int index) const;
    void setCurrentValue(int index, const Variant &value);
    void sqlChanged();
    Database &resolveDatabase();
    void checkActive() const;
    void autoPost();
    void fetchAll();

    std::string m_databaseName;
    std::vector<std::string> m_sql;
    std::vector<Param> m_params;
    std::function<void(Query &)> m_afterOpen;
    bool m_cachedUpdates = false;
    FetchMode m_fetchMode = FetchMode::All;

    State m_state = State::Inactive;
    Database *m_database = nullptr;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<std::vector<Variant>> m_rows;
    // Open while rows may be left to read on demand.
    std::unique_ptr<Cursor> m_cursor;
    std::vector<Variant> m_editRow;
    std::size_t m_current = 0;
    bool m_eof = true;
    bool m_bof = true;
};

} // namespace erpdb
