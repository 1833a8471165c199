#pragma once

#include "db/ora_error.h"
#include "db/routines.h"

#include <stdexcept>
#include <utility>

namespace erpdb::erp {

// Runs the SQL a routine issues on its connection; an SQLite failure becomes
// the error Oracle reports for a failing recursive statement.
template <typename Fn> auto recursiveSql(Fn &&fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const OraError &) {
        throw;
    } catch (const std::runtime_error &e) {
        throw OraError(604, std::string("error occurred at recursive SQL level 1: ") + e.what());
    }
}

// A numeric argument: NULL stays NULL; a text is converted as Oracle's
// implicit conversion does, and fails like it.
Variant numberArgument(const Variant &value);

} // namespace erpdb::erp
