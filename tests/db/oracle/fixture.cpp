#include "fixture.h"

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

} // namespace

std::vector<EngineKind> conformanceBackends()
{
    return {EngineKind::Sqlite};
}

std::string createConformanceFixture(EngineKind engine)
{
    std::string target;
    switch (engine) {
    case EngineKind::Sqlite: target = sqliteFixture(); break;
    }
    OracleSession session(openConformanceFixture(target));
    session.connection().engine().begin();
    for (const char *row : rows)
        session.run(row);
    for (int i = 0; i < weightRows; ++i)
        session.run("INSERT INTO T.PESOS VALUES (0.001)");
    session.connection().engine().commit();
    return target;
}

std::shared_ptr<Connection> openConformanceFixture(const std::string &target)
{
    return openWithoutLogin(target, "VENDEDOR");
}

} // namespace erpdb::oracle::testing
