#pragma once

#include "token.h"

#include <string>
#include <string_view>
#include <vector>

namespace erpdb::oracle {

// Splits an Oracle statement into tokens; comments and blanks are dropped.
// Raises OraError on an unterminated literal, comment or quoted name.
std::vector<Token> tokenize(std::string_view sql);

// "line L, column C" of a byte offset, for error texts.
std::string describePosition(std::string_view sql, std::size_t offset);

} // namespace erpdb::oracle
