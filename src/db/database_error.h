#pragma once

#include "erpdb_export.h"

#include <stdexcept>

namespace erpdb {

// A misuse of the database components themselves (an unknown field or
// parameter, editing a read-only dataset, a foreign connection handle), as
// opposed to an error the database server reports (OraError).
class ERPDB_EXPORT DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace erpdb
