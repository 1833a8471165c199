// The ERP's role on a database server. A server checks every right against
// the role in use; the ERP's users do not inherit the ERP role, so a program
// that acts as the ERP enables it after login, as the ERP does. The server
// checks membership, and the role has no password there. The embedded file
// checks no grants, and the ERP enables nothing on it.
#pragma once

#include <string_view>

namespace tools {

// A libpq URI ("postgresql://..." or "postgres://..."), not a database file.
inline bool isServerTarget(std::string_view target)
{
    return target.starts_with("postgresql://") || target.starts_with("postgres://");
}

inline constexpr const char *enableErpRole = "SET ROLE KELDA_USER";

} // namespace tools
