/*
 * Serves a fixed table of variants through the RecordSource interface, so code that reads records
 * can be fed without a query. The cursor m_pos starts on row 0; first() and next() move it and
 * tell whether a row is there. The readers take their cell from the row under the cursor through
 * value(), so they need a true result from the last move: past the end, at() throws
 * std::out_of_range.
 */
#pragma once

// Records held in memory for the spreadsheet export tests: fields with
// their kinds, rows of variants (a missing or null variant is a null).

#include "db/display_format.h"
#include "db/variant.h"
#include "forms/record_source.h"

#include <string>
#include <utility>
#include <vector>

class MemoryRecords : public RecordSource {
public:
    struct Field {
        std::string name;
        Kind kind = Kind::Other;
    };

    MemoryRecords(std::vector<Field> fields, std::vector<std::vector<erpdb::Variant>> rows)
        : m_fields(std::move(fields)), m_rows(std::move(rows))
    {}

    int fieldCount() const override { return int(m_fields.size()); }
    std::string displayName(int field) const override { return m_fields.at(field).name; }
    Kind kind(int field) const override { return m_fields.at(field).kind; }
    bool first() override { return (m_pos = 0) < m_rows.size(); }
    bool next() override { return ++m_pos < m_rows.size(); }
    bool isNull(int field) const override
    {
        const erpdb::Variant &v = value(field);
        // A null and an empty variant both count as null, so number() and dateTime() give 0 for
        // either.
        return v.isNull() || v.isEmpty();
    }
    double number(int field) const override { return isNull(field) ? 0 : value(field).toDouble(); }
    double dateTime(int field) const override
    {
        return isNull(field) ? 0 : value(field).toDateTime();
    }
    std::string text(int field) const override
    {
        const erpdb::Variant &v = value(field);
        return v.type() == erpdb::Variant::Type::Float ? erpdb::formatNumber(v.toDouble())
                                                       : v.toString();
    }
    std::string displayText(int field) const override { return text(field); }

private:
    const erpdb::Variant &value(int field) const
    {
        // Static because value() returns a reference, which has to outlive the call. A row shorter
        // than the field list yields this null for its missing cells.
        static const erpdb::Variant null = erpdb::Variant::null();
        const auto &row = m_rows.at(m_pos);
        return std::size_t(field) < row.size() ? row[std::size_t(field)] : null;
    }

    std::vector<Field> m_fields;
    std::vector<std::vector<erpdb::Variant>> m_rows;
    std::size_t m_pos = 0;
};
