#include "fixture.h"

#include "../postgresql/cluster_uri.h"
#include "db/erp/postgresql/demo_script.h"
#include "db/sqlite/sqlite_engine.h"
#include "support/oracle_session.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace erpdb::oracle::testing {

namespace {

const char *const sqliteTables = R"SQL(
CREATE TABLE "KELDA_VEN.PEDIDO" (SEQUENCIAL_PEDIDO NUMBER, SEQUENCIAL_ROMANEIO NUMBER,
    CODIGO_EMPRESA NUMBER, OBSERVACAO VARCHAR2(200), DATA_EMISSAO DATE, VALOR NUMBER(12,3));
CREATE INDEX "KELDA_VEN.PEDIDO_ROM" ON "KELDA_VEN.PEDIDO"(SEQUENCIAL_ROMANEIO);
CREATE TABLE "KELDA_VEN.ROMANEIO" (SEQUENCIAL_ROMANEIO NUMBER PRIMARY KEY,
    CODIGO_MOTORISTA NUMBER, PLACA_VEICULO VARCHAR2(10), NUMERO_CONTAINER VARCHAR2(20), DATA DATE);
CREATE TABLE "KELDA_RH.FUNCIONARIO" (CODIGO_FUNCIONARIO NUMBER PRIMARY KEY, NOME VARCHAR2(50),
    USERNAME VARCHAR2(30), VISUALIZAR_REGIOES NUMBER);
CREATE TABLE "T.TEXTO" (ID NUMBER, S VARCHAR2(20), "Descrição_Agente" VARCHAR2(20),
    "DESCRIÇÃO_AGENTE" VARCHAR2(20));
CREATE TABLE "T.PESOS" (V NUMBER);
CREATE TABLE "T.DATAS" (ID NUMBER, D DATE, S VARCHAR2(20));
)SQL";

// The same tables on PostgreSQL, as the ERP's schema there lays them out
// (src/db/erp/postgresql/schema.sql): Oracle's names in lower case, NUMBER
// numeric, VARCHAR2 varchar, DATE timestamp(0). A name quoted in Oracle with
// lower-case letters stays as written.
const char *const postgresqlTables = R"SQL(
CREATE SCHEMA kelda_ven;
CREATE SCHEMA kelda_rh;
CREATE SCHEMA t;
CREATE TABLE kelda_ven.pedido (sequencial_pedido numeric, sequencial_romaneio numeric,
    codigo_empresa numeric, observacao varchar(200), data_emissao timestamp(0),
    valor numeric(12,3));
CREATE INDEX pedido_rom ON kelda_ven.pedido(sequencial_romaneio);
CREATE TABLE kelda_ven.romaneio (sequencial_romaneio numeric PRIMARY KEY,
    codigo_motorista numeric, placa_veiculo varchar(10), numero_container varchar(20),
    data timestamp(0));
CREATE TABLE kelda_rh.funcionario (codigo_funcionario numeric PRIMARY KEY, nome varchar(50),
    username varchar(30), visualizar_regioes numeric);
CREATE TABLE t.texto (id numeric, s varchar(20), "Descrição_Agente" varchar(20),
    descrição_agente varchar(20));
CREATE TABLE t.pesos (v numeric);
CREATE TABLE t.datas (id numeric, d timestamp(0), s varchar(20));
CREATE SEQUENCE t.seq_teste;
)SQL";

// The same for every engine.
const char *const rows[] = {
    "INSERT INTO KELDA_VEN.PEDIDO VALUES (1, 10, 1, '  urgente', "
    "TO_DATE('2025-03-01 00:00:00', 'YYYY-MM-DD HH24:MI:SS'), 1.005)",
    "INSERT INTO KELDA_VEN.PEDIDO VALUES (2, 11, 1, NULL, "
    "TO_DATE('2025-03-02 14:30:00', 'YYYY-MM-DD HH24:MI:SS'), 2.5)",
    "INSERT INTO KELDA_VEN.PEDIDO VALUES (3, NULL, 1, 'sem romaneio', "
    "TO_DATE('2025-03-03 23:59:59', 'YYYY-MM-DD HH24:MI:SS'), -2.5)",
    "INSERT INTO KELDA_VEN.PEDIDO VALUES (4, 12, 2, 'outra', NULL, NULL)",
    "INSERT INTO KELDA_VEN.ROMANEIO VALUES (10, 100, 'ABC1234', 'C-1', "
    "TO_DATE('2025-03-01 08:00:00', 'YYYY-MM-DD HH24:MI:SS'))",
    "INSERT INTO KELDA_VEN.ROMANEIO VALUES (11, NULL, 'XYZ9876', NULL, "
    "TO_DATE('2025-03-02 09:00:00', 'YYYY-MM-DD HH24:MI:SS'))",
    "INSERT INTO KELDA_VEN.ROMANEIO VALUES (12, 101, NULL, NULL, "
    "TO_DATE('2025-03-05 00:00:00', 'YYYY-MM-DD HH24:MI:SS'))",
    "INSERT INTO KELDA_RH.FUNCIONARIO VALUES (100, 'João', 'VENDEDOR', 1)",
    "INSERT INTO KELDA_RH.FUNCIONARIO VALUES (101, 'Ana', 'OUTRO', 0)",
    "INSERT INTO KELDA_RH.FUNCIONARIO VALUES (102, 'Duplicado', 'OUTRO', 0)",
    "INSERT INTO T.TEXTO VALUES (1, 'a', 'minúsculo', 'MAIÚSCULO')",
    "INSERT INTO T.TEXTO VALUES (2, NULL, NULL, NULL)",
    "INSERT INTO T.TEXTO VALUES (3, 'CX-0001-ABC', NULL, NULL)",
};

// A thousand weights of 0.001: a sum that binary floating point misses.
constexpr int weightRows = 1000;

std::string sqliteFixture()
{
    static int counter = 0;
    const std::string path = (std::filesystem::temp_directory_path()
                              / ("oracle_conformance_" + std::to_string(::getpid()) + "_"
                                 + std::to_string(++counter) + ".db"))
                                 .string();
    // An empty file is an empty database; the layer never creates one.
    std::filesystem::remove(path);
    std::ofstream(path).close();
    static std::vector<std::string> made;
    if (made.empty())
        std::atexit([] {
            for (const auto &p : made) {
                std::filesystem::remove(p);
                std::filesystem::remove(p + "-wal");
                std::filesystem::remove(p + "-shm");
            }
        });
    made.push_back(path);
    auto connection = openWithoutLogin(path, "VENDEDOR");
    char *error = nullptr;
    if (sqlite3_exec(sqliteHandle(*connection), sqliteTables, nullptr, nullptr, &error)
        != SQLITE_OK) {
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error("fixture: " + message);
    }
    return path;
}

constexpr const char *postgresqlDatabase = "erpdb_conformance";

// Runs PostgreSQL's own SQL on an engine connection, statement by
// statement (none of them holds a ';' of its own).
void runNative(Connection &connection, const std::string &script)
{
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t end = script.find(';', start);
        if (end == std::string::npos)
            end = script.size();
        const std::string sql = script.substr(start, end - start);
        start = end + 1;
        if (sql.find_first_not_of(" \n") == std::string::npos)
            continue;
        auto statement = connection.engine().prepare(sql);
        while (statement->step()) {
        }
    }
}

struct PostgresqlFixture {
    std::string target;
    // Holds the cluster-wide lock while the first process fills the tables.
    std::shared_ptr<Connection> lock;
    bool fill = false;
};

// The fixture's database on the cluster, made once per cluster: CTest runs
// the cases as processes of their own, in parallel, so the first one makes
// it under a lock and the others wait for it and find it. The role VENDEDOR
// has the demo's password.
PostgresqlFixture postgresqlFixture()
{
    const std::string admin = postgresql::test::adminUri();
    if (admin.empty())
        throw std::runtime_error("no PostgreSQL cluster (ERPDB_TEST_PG_CLUSTER)");
    const auto dbAt = admin.find("///postgres?");
    if (dbAt == std::string::npos)
        throw std::runtime_error("unexpected cluster URI: " + admin);
    PostgresqlFixture fixture;
    fixture.target =
        admin.substr(0, dbAt) + "///" + postgresqlDatabase + "?" + admin.substr(dbAt + 12);
    // The administrator's user and password file give way to VENDEDOR's.
    fixture.target = fixture.target.substr(0, fixture.target.find("&user="));
    fixture.target += "&password=vendedor";

    fixture.lock = Connection::open(admin, "", "");
    // The demo loads' lock too: they change the role VENDEDOR as well.
    runNative(*fixture.lock,
              "SELECT pg_advisory_lock(" + std::to_string(erp::pg::rolesLockKey) + ")");
    auto exists = fixture.lock->engine().prepare(
        std::string("SELECT 1 FROM pg_database WHERE datname = '") + postgresqlDatabase + "'");
    fixture.fill = !exists->step();
    exists.reset();
    if (fixture.fill) {
        auto role =
            fixture.lock->engine().prepare("SELECT 1 FROM pg_roles WHERE rolname = 'vendedor'");
        const bool hasRole = role->step();
        role.reset();
        if (!hasRole)
            runNative(*fixture.lock, "CREATE ROLE vendedor");
        runNative(*fixture.lock, "ALTER ROLE vendedor LOGIN PASSWORD 'vendedor'");
        runNative(*fixture.lock, std::string("CREATE DATABASE ") + postgresqlDatabase
                                     + " OWNER vendedor ENCODING 'UTF8' TEMPLATE template0");
        auto owner = Connection::open(fixture.target, "VENDEDOR", "");
        runNative(*owner, postgresqlTables);
    } else {
        fixture.lock.reset(); // made by another process: the lock goes with the session
    }
    return fixture;
}

} // namespace

std::vector<EngineKind> conformanceBackends()
{
    return {EngineKind::Sqlite};
}

void fillRows(const std::string &target);

bool hasPostgresqlCluster()
{
    return !postgresql::test::adminUri().empty();
}

std::string createConformanceFixture(EngineKind engine)
{
    std::string target;
    switch (engine) {
    case EngineKind::Sqlite: target = sqliteFixture(); break;
    case EngineKind::Postgresql: {
        const PostgresqlFixture pg = postgresqlFixture();
        if (!pg.fill)
            return pg.target;
        target = pg.target;
        fillRows(target);
        return target; // the lock goes with pg
    }
    }
    fillRows(target);
    return target;
}

void fillRows(const std::string &target)
{
    OracleSession session(openConformanceFixture(target));
    session.connection().engine().begin();
    for (const char *row : rows)
        session.run(row);
    for (int i = 0; i < weightRows; ++i)
        session.run("INSERT INTO T.PESOS VALUES (0.001)");
    session.connection().engine().commit();
}

std::shared_ptr<Connection> openConformanceFixture(const std::string &target)
{
    return openWithoutLogin(target, "VENDEDOR");
}

} // namespace erpdb::oracle::testing
