#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace erpdb::oracle {

// A number as Oracle reads it from text (blanks around it allowed), or
// nothing when the text is no number.
std::optional<double> parseOracleNumber(std::string_view text);
// TO_CHAR(n) without a format: "12", "1.5", ".5", "-.25".
std::string formatOracleNumber(double value);
// A number as an SQLite literal that reads back as the same double.
std::string formatSqlNumber(double value);
// The double nearest to value's 15 significant decimal digits: what NUMBER
// would hold, without binary noise.
double normalizeNumber(double value);
// A number argument that counts (a position, a length, a number of places)
// as a whole number: truncated toward zero and held within [-bound, bound],
// beyond which no such argument changes a result. Never converts a double
// out of range.
long wholeArgument(double value, long bound);
// ROUND(n, places) (half away from zero) and TRUNC(n, places), on the
// 15-digit decimal form of value, so that 1.005 rounds to 1.01.
double roundDecimal(double value, int places);
double truncDecimal(double value, int places);
// TO_CHAR(n, format) with the elements 9 0 . D , G S MI FM. Raises
// OraError(1481) for any other format.
std::string formatNumberWith(double value, std::string_view format);

} // namespace erpdb::oracle
