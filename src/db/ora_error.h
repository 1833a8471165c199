#pragma once

#include "erpdb_export.h"

#include <stdexcept>
#include <string>

namespace erpdb {

// An error as the ERP's database reports it: "ORA-00942: table or view does
// not exist: KELDA_VEN.XYZ". Application errors raised by server routines use
// codes 20000 to 20999 with their own text.
class ERPDB_EXPORT OraError : public std::runtime_error {
public:
    OraError(int code, const std::string &text);

    int code() const { return m_code; }
    // The text after "ORA-NNNNN: ".
    const std::string &text() const { return m_text; }

private:
    int m_code;
    std::string m_text;
};

} // namespace erpdb
