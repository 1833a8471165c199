/*
 * Delegates both conversions to the oracle text functions, keeping no rules here.
 */
#include "text_case.h"

#include "oracle/text_functions.h"

namespace erpdb {

std::string upperCase(std::string_view text)
{
    return oracle::upperText(text);
}

std::string lowerCase(std::string_view text)
{
    return oracle::lowerText(text);
}

} // namespace erpdb
