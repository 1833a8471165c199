// order_writer: another workstation of the ERP, as a process of its own. It
// opens the demo database through the database layer and writes orders onto
// one load without pause, each order with its item and its boxes in one
// transaction, until its standard input is closed.
//
//   order_writer FILE TEMPLATE_BOX LOAD BOXES WEIGHT PAUSE_MS
//
// Every order copies the order, item, box and lot entry of TEMPLATE_BOX;
// its BOXES boxes weigh WEIGHT each; PAUSE_MS between orders keeps the load
// to a size a report run reads quickly. On standard output: "handover N" (the
// hand-over rows this session sees when it starts), then the number of
// orders committed after each commit.
#include "db/connection.h"
#include "db/cursor.h"
#include "db/erp/demo_settings.h"
#include "db/sqlite/sqlite_engine.h"

#include <sqlite3.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

void exec(sqlite3 *db, const std::string &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(text + " in " + sql);
    }
}

bool inputClosed()
{
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (::poll(&in, 1, 0) <= 0)
        return false;
    char buffer[64];
    return ::read(STDIN_FILENO, buffer, sizeof buffer) <= 0;
}

std::string orderStatements(long long n, long long templateBox, long long load, int boxes,
                            double weight)
{
    const std::string order = std::to_string(9000000000LL + n);
    const std::string item = std::to_string(900000000000LL + n);
    const std::string box = std::to_string(templateBox);
    // The load itself, a copy of the template's, with the first order.
    std::string sql =
        "INSERT OR IGNORE INTO \"KELDA_VEN.ROMANEIO\" SELECT " + std::to_string(load)
        + ", ROM.CODIGO_EMPRESA, ROM.DATA, ROM.SEQUENCIAL_REGIAO_VENDA, ROM.CODIGO_MOTORISTA, "
          "ROM.PLACA_VEICULO, ROM.NUMERO_LACRE, ROM.NUMERO_CONTAINER FROM "
          "\"KELDA_VEN.ROMANEIO\" ROM, \"KELDA_VEN.PEDIDO\" PED, \"KELDA_VEN.ITEM_PEDIDO\" ITP, "
          "\"KELDA_VEN.ITEM_PEDIDO_LOTE\" IPL WHERE IPL.ID_ITEM_PEDIDO_LOTE = "
        + box
        + " AND ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO AND "
          "PED.SEQUENCIAL_PEDIDO = ITP.SEQUENCIAL_PEDIDO AND "
          "ROM.SEQUENCIAL_ROMANEIO = PED.SEQUENCIAL_ROMANEIO;";
    sql += "INSERT INTO \"KELDA_VEN.PEDIDO\" (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, "
           "SEQUENCIAL_ROMANEIO, SEQUENCIAL_REGIAO_VENDA, ID_EQUIPE_VENDA, CODIGO_CLIENTE, "
           "CODIGO_REPRESENTANTE, DATA_EMISSAO, DATA_FATURAMENTO, OBSERVACAO) SELECT "
           + order + ", PED.CODIGO_EMPRESA, " + std::to_string(load)
           + ", PED.SEQUENCIAL_REGIAO_VENDA, PED.ID_EQUIPE_VENDA, PED.CODIGO_CLIENTE, "
             "PED.CODIGO_REPRESENTANTE, PED.DATA_EMISSAO, PED.DATA_FATURAMENTO, PED.OBSERVACAO "
             "FROM \"KELDA_VEN.PEDIDO\" PED, \"KELDA_VEN.ITEM_PEDIDO\" ITP, "
             "\"KELDA_VEN.ITEM_PEDIDO_LOTE\" IPL WHERE IPL.ID_ITEM_PEDIDO_LOTE = "
           + box
           + " AND ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO AND "
             "PED.SEQUENCIAL_PEDIDO = ITP.SEQUENCIAL_PEDIDO;"
             "INSERT INTO \"KELDA_VEN.ITEM_PEDIDO\" (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
             "SEQUENCIAL_PRODUTO, QUANTIDADE, PRECO_UNITARIO) SELECT "
           + item + ", " + order
           + ", ITP.SEQUENCIAL_PRODUTO, ITP.QUANTIDADE, ITP.PRECO_UNITARIO FROM "
             "\"KELDA_VEN.ITEM_PEDIDO\" ITP, \"KELDA_VEN.ITEM_PEDIDO_LOTE\" IPL WHERE "
             "IPL.ID_ITEM_PEDIDO_LOTE = "
           + box + " AND ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO;";
    for (int k = 0; k < boxes; ++k) {
        const std::string newBox = std::to_string(900000000000LL + n * 100 + k);
        sql += "INSERT INTO \"KELDA_VEN.ITEM_PEDIDO_LOTE\" (ID_ITEM_PEDIDO_LOTE, "
               "SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE, "
               "DATA_MOVIMENTACAO, ID_ITEM_PRATELEIRA) SELECT "
               + newBox + ", " + item + ", SEQUENCIAL_PRODUTO, 'W" + std::to_string(n) + "-"
               + std::to_string(k) + "', " + std::to_string(weight)
               + ", QUANTIDADE, DATA_MOVIMENTACAO, ID_ITEM_PRATELEIRA FROM "
                 "\"KELDA_VEN.ITEM_PEDIDO_LOTE\" WHERE ID_ITEM_PEDIDO_LOTE = "
               + box + ";";
        sql += "INSERT INTO \"KELDA_PCP.LOTE_ENTRADA\" (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, "
               "SEQUENCIAL_PRODUTO, ID_ITEM_TABELA_PCP, ID_LOTE_ABATE, ORIGEM, DATA_ETIQUETA, "
               "DATA_IMPRESSA, DATA_PRODUCAO, DATA_ABATE, DATA_VALIDADE, CODIGO_SIF, "
               "TARA_TOTAL, PESO_PADRAO_REAL, PESO, QUANTIDADE) SELECT "
               + newBox + ", " + newBox
               + ", SEQUENCIAL_PRODUTO, ID_ITEM_TABELA_PCP, ID_LOTE_ABATE, ORIGEM, "
                 "DATA_ETIQUETA, DATA_IMPRESSA, DATA_PRODUCAO, DATA_ABATE, DATA_VALIDADE, "
                 "CODIGO_SIF, TARA_TOTAL, PESO_PADRAO_REAL, PESO, QUANTIDADE FROM "
                 "\"KELDA_PCP.LOTE_ENTRADA\" WHERE ID_ITEM_PEDIDO_LOTE = "
               + box + ";";
    }
    return sql;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: order_writer FILE TEMPLATE_BOX LOAD BOXES WEIGHT PAUSE_MS\n");
        return 2;
    }
    try {
        const auto connection = erpdb::Connection::open(argv[1], erpdb::erp::demo::managerUser,
                                                        erpdb::erp::demo::managerPassword);
        const long long templateBox = std::atoll(argv[2]);
        const long long load = std::atoll(argv[3]);
        const int boxes = std::atoi(argv[4]);
        const double weight = std::atof(argv[5]);
        const int pauseMs = std::atoi(argv[6]);

        {
            const auto handOver = connection->openCursor(
                "select count(*) from kelda.kelda_session where name like '*BDE*%'");
            handOver->next();
            std::printf("handover %lld\n", static_cast<long long>(handOver->asDouble(0)));
            std::fflush(stdout);
        }
        connection->execute("INSERT INTO kelda.kelda_session (name, c_value, n_value) VALUES "
                            "('*BDE*LANGUAGE', '2', 1)");

        sqlite3 *db = erpdb::sqliteHandle(*connection);
        for (long long n = 1; !inputClosed(); ++n) {
            exec(db, "BEGIN IMMEDIATE");
            try {
                exec(db, orderStatements(n, templateBox, load, boxes, weight));
                exec(db, "COMMIT");
            } catch (...) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
            std::printf("%lld\n", n);
            std::fflush(stdout);
            ::usleep(static_cast<useconds_t>(pauseMs) * 1000);
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "order_writer: %s\n", error.what());
        return 1;
    }
    return 0;
}
