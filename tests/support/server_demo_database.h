#pragma once

// The demo ERP in a database of its own on the test cluster (the CTest
// fixture's, ERPDB_TEST_PG_CLUSTER), dropped at the end; and a digest of its
// business tables read as the administrator. Links libpq.
#include "db/erp/demo_data.h"
#include "db/erp/postgresql/server_load.h"
#include "db/postgresql/cluster_uri.h"

#include <libpq-fe.h>

#include <map>
#include <stdexcept>
#include <string>

#include <unistd.h>

class ServerDemoDatabase {
public:
    // Nothing is made without a cluster: available() is false then.
    ServerDemoDatabase(int boxes, std::uint64_t seed)
        : m_admin(erpdb::postgresql::test::adminUri()),
          m_name("erp_demo_" + std::to_string(::getpid()))
    {
        if (m_admin.empty())
            return;
        adminCommand(m_admin, "DROP DATABASE IF EXISTS " + m_name);
        adminCommand(m_admin, "CREATE DATABASE " + m_name + " ENCODING 'UTF8' TEMPLATE template0");
        erpdb::erp::pg::loadDemoIntoServer(adminUri(),
                                           {boxes, seed, erpdb::erp::PasswordCost::Minimum});
    }
    ~ServerDemoDatabase()
    {
        if (!m_admin.empty())
            adminCommand(m_admin, "DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    }
    ServerDemoDatabase(const ServerDemoDatabase &) = delete;
    ServerDemoDatabase &operator=(const ServerDemoDatabase &) = delete;

    bool available() const { return !m_admin.empty(); }

    // The target the ERP's users open: the database on the cluster's socket,
    // without the administrator's name and password file.
    std::string target() const
    {
        std::string uri = adminUri();
        for (const char *key : {"&user=", "&passfile="}) {
            const auto at = uri.find(key);
            if (at != std::string::npos)
                uri.erase(at, uri.find('&', at + 1) - at);
        }
        return uri;
    }

    // The administrator's URI on this database.
    std::string adminTarget() const { return adminUri(); }

    // Rows and a digest of each business table (the ERP's schemas).
    std::map<std::string, std::string> digest() const
    {
        PGconn *connection = PQconnectdb(adminUri().c_str());
        std::map<std::string, std::string> digests;
        PGresult *tables =
            PQexec(connection, "SELECT c.oid::regclass::text FROM pg_class c JOIN pg_namespace n "
                               "ON n.oid = c.relnamespace WHERE c.relkind = 'r' "
                               "AND n.nspname LIKE 'kelda%' ORDER BY 1");
        for (int i = 0; i < PQntuples(tables); ++i) {
            const std::string table = PQgetvalue(tables, i, 0);
            PGresult *rows =
                PQexec(connection, ("SELECT count(*) || ':' || coalesce(sum(hashtext(x::text)::"
                                    "bigint), 0) FROM "
                                    + table + " x")
                                       .c_str());
            digests[table] = PQntuples(rows) == 1 ? PQgetvalue(rows, 0, 0) : "?";
            PQclear(rows);
        }
        PQclear(tables);
        PQfinish(connection);
        return digests;
    }

private:
    std::string adminUri() const
    {
        const auto at = m_admin.find("///postgres?");
        if (at == std::string::npos)
            throw std::runtime_error("unexpected cluster URI");
        return m_admin.substr(0, at) + "///" + m_name + "?" + m_admin.substr(at + 12);
    }

    static void adminCommand(const std::string &uri, const std::string &sql)
    {
        PGconn *connection = PQconnectdb(uri.c_str());
        PGresult *result = PQexec(connection, sql.c_str());
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        const std::string message = PQerrorMessage(connection);
        PQclear(result);
        PQfinish(connection);
        if (!ok)
            throw std::runtime_error(message);
    }

    std::string m_admin;
    std::string m_name;
};
