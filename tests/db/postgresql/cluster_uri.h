#pragma once

// The private cluster that CTest starts for the PostgreSQL tests
// (scripts/pg-cluster): its folder in ERPDB_TEST_PG_CLUSTER, its
// administrator's URI in the file "uri" there. Without libpq, for any test.
#include <cstdlib>
#include <fstream>
#include <string>

namespace erpdb::postgresql::test {

// Empty when there is no cluster.
inline std::string adminUri()
{
    const char *dir = std::getenv("ERPDB_TEST_PG_CLUSTER");
    if (!dir)
        return {};
    std::ifstream file(std::string(dir) + "/uri");
    std::string uri;
    std::getline(file, uri);
    return uri;
}

} // namespace erpdb::postgresql::test
