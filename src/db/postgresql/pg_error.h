#pragma once

#include "db/ora_error.h"

#include <string>
#include <string_view>

typedef struct pg_result PGresult;

namespace erpdb::postgresql {

// What the server said about a failed statement, field by field.
struct ServerError {
    std::string sqlstate; // five characters; empty when the server said none
    std::string message;  // the primary message, without "ERROR:"
    std::string schema;
    std::string table;
    std::string column;
    std::string constraint;
};

ServerError serverError(const PGresult *result);

// The Oracle error that stands for a server error. A message that already
// reads "ORA-NNNNN: text" (raised by a server routine) keeps its code and
// text; the rest is mapped by SQLSTATE.
OraError oraErrorFromServer(const ServerError &error);

// The Oracle error for a connection that could not be made, from libpq's
// text (which has no SQLSTATE): refused logins are ORA-01017 whatever the
// reason, so that a wrong user and a wrong password look alike.
OraError oraErrorFromConnect(std::string_view libpqMessage);

// The connection was lost in the middle of a call.
OraError connectionLost();

} // namespace erpdb::postgresql
