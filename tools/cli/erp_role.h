// The ERP's role on a database server. A server checks every right against
// the role in use; the ERP's users do not inherit the ERP role, so a program
// that acts as the ERP enables it after login, as the ERP does. The server
// checks membership, and the role has no password there. The embedded file
// checks no grants, and the ERP enables nothing on it.
#pragma once

#include <string>
#include <string_view>

namespace tools {

// A libpq URI ("postgresql://..." or "postgres://..."), not a database file.
inline bool isServerTarget(std::string_view target)
{
    return target.starts_with("postgresql://") || target.starts_with("postgres://");
}

inline constexpr const char *enableErpRole = "SET ROLE KELDA_USER";

// A target as it may be shown or handed over: a URI without the password it
// may hold (user:password@ or a password= parameter); a file as it is.
inline std::string targetWithoutPassword(std::string target)
{
    if (!isServerTarget(target))
        return target;
    const std::size_t authority = target.find("://") + 3;
    const std::size_t end = target.find_first_of("/?", authority);
    const std::size_t at = target.rfind('@', end == std::string::npos ? target.size() : end);
    if (at != std::string::npos && at >= authority) {
        const std::size_t colon = target.find(':', authority);
        if (colon < at)
            target.erase(colon, at - colon);
    }
    for (std::size_t key = target.find("password=", authority); key != std::string::npos;
         key = target.find("password=", key)) {
        const char before = target[key - 1];
        if (before != '?' && before != '&') {
            key += 1;
            continue;
        }
        const std::size_t stop = target.find('&', key);
        target.erase(before == '&' ? key - 1 : key,
                     stop == std::string::npos
                         ? std::string::npos
                         : (before == '&' ? stop : stop + 1) - (before == '&' ? key - 1 : key));
    }
    return target;
}

} // namespace tools
