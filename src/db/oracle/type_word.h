#pragma once

#include "db/sql_type.h"

namespace erpdb::oracle {

// The type as Oracle names it in its error messages ("expected CHAR got
// BLOB").
inline const char *typeWord(SqlType t)
{
    switch (t) {
    case SqlType::Number: return "NUMBER";
    case SqlType::Date: return "DATE";
    case SqlType::Blob: return "BLOB";
    case SqlType::Text: return "CHAR";
    case SqlType::Unknown: break;
    }
    return "NULL";
}

} // namespace erpdb::oracle
