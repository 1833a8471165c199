#pragma once

#include "filter_rows.h"

#include "db/variant.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace erpdb {
class Query;
}

namespace shipping {

// A parameter with its type and value; a null value of a float parameter
// when there is nothing to bind (no company chosen).
struct BoundParam {
    std::string name; // upper case, without the colon
    ParamType type;
    erpdb::Variant value;
};

// A statement as lines with its parameters, each name bound once: every
// occurrence of the name in the lines gets that value.
struct Statement {
    std::vector<std::string> lines;
    std::vector<BoundParam> params;

    const BoundParam *param(std::string_view name) const;
    // Adds the parameter, or gives the name its new value.
    void bind(BoundParam param);
    void append(const std::vector<std::string> &more);
    // The lines joined by line breaks.
    std::string text() const;
    // Values by name, dates as date-time variants.
    std::map<std::string, erpdb::Variant> values() const;
    // The query gets the lines (closing it) and every parameter, typed.
    void applyTo(erpdb::Query &query) const;
};

} // namespace shipping
