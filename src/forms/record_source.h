// The records of a dataset as the spreadsheet exports read them: forward,
// one record at a time, each field with its title and its kind.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace erpdb {
class Cursor;
class Query;
} // namespace erpdb

class RecordSource {
public:
    enum class Kind { Number, DateTime, Other };

    virtual ~RecordSource() = default;

    virtual int fieldCount() const = 0;
    // The title of the field's column.
    virtual std::string displayName(int field) const = 0;
    virtual Kind kind(int field) const = 0;

    // Goes to the first record; false when there is none.
    virtual bool first() = 0;
    // Goes to the next record; false past the last one.
    virtual bool next() = 0;

    virtual bool isNull(int field) const = 0;
    // Reads of the current record; null reads as 0.
    virtual double number(int field) const = 0;
    virtual double dateTime(int field) const = 0;
    // The value as plain text: numbers with the user's decimal separator,
    // dates "dd/mm/yyyy" (with the time when it is not midnight).
    virtual std::string text(int field) const = 0;
    // The value as the field shows it, by its display format if it has one.
    virtual std::string displayText(int field) const = 0;
};

// The fetched rows of an open query; moving through the records moves the
// query.
class QueryRecords : public RecordSource {
public:
    explicit QueryRecords(erpdb::Query &query) : m_query(query) {}

    int fieldCount() const override;
    std::string displayName(int field) const override;
    Kind kind(int field) const override;
    bool first() override;
    bool next() override;
    bool isNull(int field) const override;
    double number(int field) const override;
    double dateTime(int field) const override;
    std::string text(int field) const override;
    std::string displayText(int field) const override;

private:
    erpdb::Query &m_query;
};

// The query's statement read again through a forward-only cursor: no row is
// kept, so a long result costs no memory. The fields are the cursor's
// columns, titled by their names.
class CursorRecords : public RecordSource {
public:
    explicit CursorRecords(erpdb::Query &query);
    ~CursorRecords() override;

    int fieldCount() const override;
    std::string displayName(int field) const override;
    Kind kind(int field) const override;
    bool first() override;
    bool next() override;
    bool isNull(int field) const override;
    double number(int field) const override;
    double dateTime(int field) const override;
    std::string text(int field) const override;
    std::string displayText(int field) const override { return text(field); }

private:
    erpdb::Query &m_query;
    std::unique_ptr<erpdb::Cursor> m_cursor;
    // A cursor opened but not yet moved serves the next first().
    bool m_moved = false;
    std::vector<Kind> m_kinds;
};
