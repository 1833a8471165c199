/*
 * Pads the code to five digits for the exception's message, so 942 gives "ORA-00942: " followed by
 * the text.
 */
#include "ora_error.h"

#include <cstdio>

namespace erpdb {

namespace {
std::string formatMessage(int code, const std::string &text)
{
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
    return prefix + text;
}
} // namespace

OraError::OraError(int code, const std::string &text)
    : std::runtime_error(formatMessage(code, text)), m_code(code), m_text(text)
{}

} // namespace erpdb
