#pragma once

#include "db/datetime.h"

#include <string>
#include <string_view>

namespace erpdb::oracle {

// TO_CHAR(date, format) with Oracle's datetime format elements (YYYY RRRR
// YYY YY Y RR MONTH MON MM DDD DD DAY DY D HH24 HH12 HH MI SS AM PM FM,
// punctuation and "quoted text"); English names, cased like the element.
// Raises OraError(1821) for an unknown element.
std::string formatDate(const CivilDateTime &dt, std::string_view format);

// TO_DATE(text, format). now gives the year and month that the format does
// not set and the century of RR and YY. Raises the Oracle errors of a text
// that does not fit (ORA-01858, 01861, 01830, 01843, 01847, ...).
CivilDateTime parseDate(std::string_view text, std::string_view format, const CivilDateTime &now);

// TRUNC(date, unit) and ROUND(date, unit) with units DD (the default), MM,
// YYYY, HH, MI.
CivilDateTime truncDate(const CivilDateTime &dt, std::string_view unit);
CivilDateTime roundDate(const CivilDateTime &dt, std::string_view unit);

} // namespace erpdb::oracle
