#pragma once

#include "erpdb_export.h"

#include <string>
#include <string_view>
#include <vector>

namespace erpdb {

// The parameters a statement names, in order of first appearance, upper case
// and without the colon (":1" gives "1"). Text in quotes and comments is
// skipped, and PL/SQL's ":=" is no parameter.
ERPDB_EXPORT std::vector<std::string> parameterNames(std::string_view sql);

} // namespace erpdb
