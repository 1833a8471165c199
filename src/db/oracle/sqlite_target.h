#pragma once

#include <string>
#include <string_view>

namespace erpdb::oracle {

// The name of the SQL function that stands for a server routine in the
// SQLite target: the qualified name with '.' replaced by "__".
std::string sqliteRoutineName(std::string_view qualifiedName);

} // namespace erpdb::oracle
