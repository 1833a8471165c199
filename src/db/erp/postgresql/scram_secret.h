#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace erpdb::erp::pg {

// The SCRAM-SHA-256 secret PostgreSQL stores for a password
// ("SCRAM-SHA-256$iterations:salt$StoredKey:ServerKey"), made on the client
// so that the password itself never travels or lands in a log. A random
// salt unless one is given. Only printable ASCII passwords: the server would
// normalise others first (SASLprep), which this does not do.
std::string scramSecret(const std::string &password, int iterations = 4096,
                        std::vector<std::uint8_t> salt = {});

} // namespace erpdb::erp::pg
