#pragma once

#include "db/sql_type.h"
#include "db/variant.h"

#include <string>
#include <string_view>

namespace erpdb::postgresql {

using Oid = unsigned int;

// A value as it travels to the server: its type, its text (or bytes, for
// bytea), and whether it is NULL. Numbers go as numeric text so that the
// server computes with exact decimals, as Oracle's NUMBER does; texts go
// untyped, so that the server reads them as the place they stand in needs
// (a number column compares with a number, as Oracle converts implicitly).
struct WireValue {
    Oid type = 0;
    std::string data;
    bool null = true;
    bool binary = false;
};

// An empty text is NULL, as in Oracle; so are empty bytes.
WireValue toWire(const Variant &value);

// A result value in libpq's text form, read by the column's type: integers
// and integral numerics as Integer, other numerics as Float (the nearest
// double: the text stays available to whoever needs it exact), dates and
// timestamps as DateTime, bytea as Bytes, booleans as 1 and 0, the rest as
// text; an empty text is NULL.
Variant fromWire(Oid type, std::string_view text);

// The Oracle type a column of this server type holds.
SqlType sqlTypeOf(Oid type);

} // namespace erpdb::postgresql
