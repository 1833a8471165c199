#pragma once

// Where the demo generator's rows go: an SQLite file (sqlite/demo_sink.h) or the
// COPY text of a PostgreSQL load (postgresql/copy_sink.h). The generator
// writes the same rows, in the same order, to either.
#include "db/erp/password_cost.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace erpdb::erp::demo {

// One table's next row. Fields are bound by position from 1 in the table's
// column order; a field left unbound, and an empty text (the ERP never
// stores ''), is NULL. run() writes the row and leaves every field NULL.
class RowWriter {
public:
    virtual ~RowWriter() = default;

    virtual RowWriter &bind(int index, std::int64_t value) = 0;
    virtual RowWriter &bind(int index, double value) = 0;
    virtual RowWriter &bind(int index, std::string_view value) = 0;
    virtual RowWriter &bindBlob(int index, const void *data, int size) = 0;
    virtual void run() = 0;

    RowWriter &bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    RowWriter &bind(int index, const char *value) { return bind(index, std::string_view(value)); }
    RowWriter &bind(int index, const std::string &value)
    {
        return bind(index, std::string_view(value));
    }
};

class RowSink {
public:
    virtual ~RowSink() = default;
    // The writer of a table named as in Oracle (SCHEMA.OBJECT) with that
    // many columns; owned by the sink, the same one for the same name.
    virtual RowWriter &table(const std::string &name, int columns) = 0;
    // The database's users and the password-protected ERP role granted to
    // them; each database keeps them its own way, never in clear text.
    virtual void user(const std::string &name, const std::string &password, PasswordCost cost) = 0;
    virtual void role(const std::string &name, const std::string &password, PasswordCost cost) = 0;
    virtual void grant(const std::string &user, const std::string &role) = 0;
};

} // namespace erpdb::erp::demo
