#pragma once

#include "erpdb_export.h"

#include <string>
#include <string_view>

namespace erpdb {

// Letter case as the database's UPPER and LOWER convert a UTF-8 text: every
// letter, accented ones included, one character for one. A value compared
// with a converted column must be converted the same way to match it.
ERPDB_EXPORT std::string upperCase(std::string_view text);
ERPDB_EXPORT std::string lowerCase(std::string_view text);

} // namespace erpdb
