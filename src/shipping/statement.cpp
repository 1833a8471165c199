/*
 * Holds an SQL statement as lines plus named parameters, and hands both to a query or to callers
 * wanting plain text or a map. The methods share two vectors: bind() keeps each name in params
 * once by a linear search, which values() and applyTo() rely on, while append() touches only
 * lines. Names compare exactly, so case matters.
 */
#include "statement.h"

#include "db/query.h"

#include <algorithm>

namespace shipping {

// The pointer leads into params, so a later bind() may leave it dangling; nullptr means the name
// is not bound.
const BoundParam *Statement::param(std::string_view name) const
{
    const auto found = std::find_if(params.begin(), params.end(),
                                    [name](const BoundParam &p) { return p.name == name; });
    return found == params.end() ? nullptr : &*found;
}

void Statement::bind(BoundParam param)
{
    const auto found = std::find_if(params.begin(), params.end(),
                                    [&](const BoundParam &p) { return p.name == param.name; });
    if (found != params.end())
        *found = std::move(param);
    else
        params.push_back(std::move(param));
}

void Statement::append(const std::vector<std::string> &more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

std::string Statement::text() const
{
    std::string joined;
    for (const auto &line : lines) {
        // Compared by address, not by text, so blank lines keep their break: the three lines A,
        // blank, B stay three lines.
        if (&line != &lines.front())
            joined += '\n';
        joined += line;
    }
    return joined;
}

std::map<std::string, erpdb::Variant> Statement::values() const
{
    std::map<std::string, erpdb::Variant> byName;
    for (const auto &p : params)
        byName[p.name] = p.value;
    return byName;
}

void Statement::applyTo(erpdb::Query &query) const
{
    query.close();
    query.setSql(lines);
    for (const auto &p : params) {
        erpdb::Param &target = query.paramByName(p.name);
        // Nulls are cleared here and skip the typed conversions below.
        if (p.value.isNull()) {
            target.clear();
            continue;
        }
        switch (p.type) {
        case ParamType::Float: target.setAsFloat(p.value.toDouble()); break;
        case ParamType::String: target.setAsString(p.value.toString()); break;
        case ParamType::Date: target.setAsDate(p.value.toDateTime()); break;
        case ParamType::DateTime: target.setAsDateTime(p.value.toDateTime()); break;
        }
    }
}

} // namespace shipping
