#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace erpdb::oracle {

// Oracle's character functions on UTF-8 text, counted in characters. A
// result of length zero is NULL (nothing), as Oracle has no empty string.
std::string upperText(std::string_view s);
std::string lowerText(std::string_view s);
std::optional<std::string> substrText(std::string_view s, double position,
                                      std::optional<double> length);
long lengthText(std::string_view s);
long instrText(std::string_view s, std::string_view part);
std::optional<std::string> trimText(std::string_view s, std::string_view set, bool left,
                                    bool right);
// The longest text SQL holds (VARCHAR2): LPAD and RPAD give no more.
inline constexpr long maxTextLength = 4000;
std::optional<std::string> padText(std::string_view s, long width, std::string_view pad, bool left);
std::optional<std::string> replaceText(std::string_view s, std::string_view from,
                                       std::string_view to);
// LIKE with % and _ and an optional escape character, case-sensitive.
bool likeText(std::string_view s, std::string_view pattern, std::optional<char32_t> escape);

} // namespace erpdb::oracle
