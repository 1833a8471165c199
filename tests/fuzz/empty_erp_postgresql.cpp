// EmptyErp on the private PostgreSQL cluster of the tests: the ERP's schema,
// routines and grants for PostgreSQL (src/db/erp/postgresql) without a row,
// in a database of the cluster made once (the replay programs of the
// cluster's label may run at the same time), and a connection to it as a
// user of the ERP role. Each input runs inside a transaction that is rolled
// back after it.
#include "empty_erp.h"

#include "db/erp/postgresql/demo_script.h"
#include "db/postgresql/pg_session.h"
#include "db/postgresql/pg_statement.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

constexpr const char *database = "erpdb_fuzz";

std::string adminUri()
{
    const char *dir = std::getenv("ERPDB_TEST_PG_CLUSTER");
    std::string uri;
    if (dir) {
        std::ifstream file(std::string(dir) + "/uri");
        std::getline(file, uri);
    }
    // Without a cluster (no server installed) the replay is skipped, saying
    // so; CTest fails it on CI.
    if (uri.empty()) {
        std::fprintf(stderr, "no PostgreSQL cluster: scripts/bootstrap installs the server\n");
        std::exit(77);
    }
    if (uri.find("///postgres?") == std::string::npos)
        throw std::runtime_error("no cluster URI in " + std::string(dir));
    return uri;
}

std::string onDatabase(const std::string &uri)
{
    const auto at = uri.find("///postgres?");
    return uri.substr(0, at) + "///" + database + "?" + uri.substr(at + 12);
}

bool exists(erpdb::postgresql::Session &session, const std::string &sql)
{
    auto statement = session.prepare(sql);
    return statement->next();
}

} // namespace

EmptyErp &EmptyErp::instance()
{
    static EmptyErp erp;
    return erp;
}

EmptyErp::EmptyErp()
{
    using erpdb::postgresql::Session;
    const std::string admin = adminUri();
    auto lock = Session::open(admin, "", "");
    lock->execute("SELECT pg_advisory_lock(730200)");
    if (!exists(*lock,
                std::string("SELECT 1 FROM pg_database WHERE datname = '") + database + "'")) {
        if (!exists(*lock, "SELECT 1 FROM pg_roles WHERE rolname = 'fuzz'"))
            lock->execute("CREATE ROLE fuzz LOGIN PASSWORD 'fuzz'");
        lock->execute(std::string("CREATE DATABASE ") + database
                      + " ENCODING 'UTF8' TEMPLATE template0");
        auto erp = Session::open(onDatabase(admin), "", "");
        const auto texts = erpdb::erp::pg::schemaTexts();
        erp->executeScript(texts.schema);
        erp->executeScript(texts.indexes);
        erp->executeScript(texts.routines);
        erp->executeScript(texts.grants);
        erp->execute("GRANT kelda_user TO fuzz");
    }
    lock.reset(); // the lock goes with the session
    const std::string target = onDatabase(admin).substr(0, onDatabase(admin).find("&user="));
    m_connection = erpdb::Connection::open(target, "FUZZ", "fuzz");
    m_connection->execute("SET ROLE KELDA_USER IDENTIFIED BY fuzz");
    m_session = m_connection->session();
}

EmptyErp::~EmptyErp()
{
    m_connection.reset();
}

void EmptyErp::isolated(const std::function<void()> &work)
{
    erpdb::EngineConnection &engine = m_connection->engine();
    engine.begin();
    try {
        work();
    } catch (...) {
        engine.rollback();
        m_connection->session() = m_session;
        throw;
    }
    engine.rollback();
    m_connection->session() = m_session;
}
