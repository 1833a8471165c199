/*
 * Builds SQL text and runs nothing: the caller gets one string of statements, with no BEGIN or
 * COMMIT in it, to execute on its own connection. Table names pass through orderTable, so one
 * chain of INSERT ... SELECT suits either engine. Rows come parent first: load, order, item, then
 * a box and its lot entry per round of the loop.
 */
#pragma once

// The statements of one order written by another workstation: a copy of a
// template box's order, item, box and lot entry, with BOXES boxes of WEIGHT
// each, on the given load (made from the template's load when missing). In
// the embedded file's SQL or in the server's (the ERP's tables as the
// administrator writes them); one transaction's worth.
#include <string>

// File goes with INSERT OR IGNORE, Server with ON CONFLICT DO NOTHING, for a load that may exist
// already.
enum class OrderDialect { File, Server };

// "KELDA_VEN.PEDIDO" as the table is named on the engine.
inline std::string orderTable(const char *name, OrderDialect dialect)
{
    std::string table = name;
    // The quotes make the dot part of the name: this is one identifier, not a table in a schema.
    if (dialect == OrderDialect::File)
        return "\"" + table + "\"";
    // Unquoted, the dot separates schema from table, as in kelda_ven.pedido. Only A to Z change.
    for (char &c : table)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return table;
}

// Only the load statement tolerates an existing row, so give each order its own n. When
// templateBox matches no row, the SELECTs yield nothing and nothing is inserted, without an error.
inline std::string orderStatements(long long n, long long templateBox, long long load, int boxes,
                                   double weight, OrderDialect dialect = OrderDialect::File)
{
    const auto T = [dialect](const char *name) { return orderTable(name, dialect); };
    // For n = 7 the order is 9000000007 and the item 900000000007.
    const std::string order = std::to_string(9000000000LL + n);
    const std::string item = std::to_string(900000000000LL + n);
    const std::string box = std::to_string(templateBox);
    // The load itself, a copy of the template's, with the first order.
    std::string sql =
        (dialect == OrderDialect::File ? "INSERT OR IGNORE INTO " : "INSERT INTO ")
        + T("KELDA_VEN.ROMANEIO") + " SELECT " + std::to_string(load)
        + ", ROM.CODIGO_EMPRESA, ROM.DATA, ROM.SEQUENCIAL_REGIAO_VENDA, ROM.CODIGO_MOTORISTA, "
          "ROM.PLACA_VEICULO, ROM.NUMERO_LACRE, ROM.NUMERO_CONTAINER FROM "
        + T("KELDA_VEN.ROMANEIO") + " ROM, " + T("KELDA_VEN.PEDIDO") + " PED, "
        + T("KELDA_VEN.ITEM_PEDIDO") + " ITP, " + T("KELDA_VEN.ITEM_PEDIDO_LOTE")
        + " IPL WHERE IPL.ID_ITEM_PEDIDO_LOTE = " + box
        + " AND ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO AND "
          "PED.SEQUENCIAL_PEDIDO = ITP.SEQUENCIAL_PEDIDO AND "
          "ROM.SEQUENCIAL_ROMANEIO = PED.SEQUENCIAL_ROMANEIO"
        + std::string(dialect == OrderDialect::File ? ";" : " ON CONFLICT DO NOTHING;");
    // The joins climb from the template box to its item and then its order; the new ids and the
    // load stand as literals in the SELECT list.
    sql += "INSERT INTO " + T("KELDA_VEN.PEDIDO")
           + " (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, "
             "SEQUENCIAL_ROMANEIO, SEQUENCIAL_REGIAO_VENDA, ID_EQUIPE_VENDA, CODIGO_CLIENTE, "
             "CODIGO_REPRESENTANTE, DATA_EMISSAO, DATA_FATURAMENTO, OBSERVACAO) SELECT "
           + order + ", PED.CODIGO_EMPRESA, " + std::to_string(load)
           + ", PED.SEQUENCIAL_REGIAO_VENDA, PED.ID_EQUIPE_VENDA, PED.CODIGO_CLIENTE, "
             "PED.CODIGO_REPRESENTANTE, PED.DATA_EMISSAO, PED.DATA_FATURAMENTO, PED.OBSERVACAO "
             "FROM "
           + T("KELDA_VEN.PEDIDO") + " PED, " + T("KELDA_VEN.ITEM_PEDIDO") + " ITP, "
           + T("KELDA_VEN.ITEM_PEDIDO_LOTE") + " IPL WHERE IPL.ID_ITEM_PEDIDO_LOTE = " + box
           + " AND ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO AND "
             "PED.SEQUENCIAL_PEDIDO = ITP.SEQUENCIAL_PEDIDO;"
             "INSERT INTO "
           + T("KELDA_VEN.ITEM_PEDIDO")
           + " (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
             "SEQUENCIAL_PRODUTO, QUANTIDADE, PRECO_UNITARIO) SELECT "
           + item + ", " + order
           + ", ITP.SEQUENCIAL_PRODUTO, ITP.QUANTIDADE, ITP.PRECO_UNITARIO FROM "
           + T("KELDA_VEN.ITEM_PEDIDO") + " ITP, " + T("KELDA_VEN.ITEM_PEDIDO_LOTE")
           + " IPL WHERE "
             "IPL.ID_ITEM_PEDIDO_LOTE = "
           + box + " AND ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO;";
    for (int k = 0; k < boxes; ++k) {
        // There is room for 100 boxes per order: n = 7 and k = 3 give 900000000703, but k = 100
        // would give 900000000800, the first box of n = 8.
        const std::string newBox = std::to_string(900000000000LL + n * 100 + k);
        // The box number follows the same pair, W7-3 here; a weight of 12.5 is written as
        // 12.500000.
        sql += "INSERT INTO " + T("KELDA_VEN.ITEM_PEDIDO_LOTE")
               + " (ID_ITEM_PEDIDO_LOTE, "
                 "SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE, "
                 "DATA_MOVIMENTACAO, ID_ITEM_PRATELEIRA) SELECT "
               + newBox + ", " + item + ", SEQUENCIAL_PRODUTO, 'W" + std::to_string(n) + "-"
               + std::to_string(k) + "', " + std::to_string(weight)
               + ", QUANTIDADE, DATA_MOVIMENTACAO, ID_ITEM_PRATELEIRA FROM "
               + T("KELDA_VEN.ITEM_PEDIDO_LOTE") + " WHERE ID_ITEM_PEDIDO_LOTE = " + box + ";";
        // The new id is both the entry's own and its link to the box just inserted. PESO is
        // copied, so weight changes the box row only.
        sql += "INSERT INTO " + T("KELDA_PCP.LOTE_ENTRADA")
               + " (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, "
                 "SEQUENCIAL_PRODUTO, ID_ITEM_TABELA_PCP, ID_LOTE_ABATE, ORIGEM, DATA_ETIQUETA, "
                 "DATA_IMPRESSA, DATA_PRODUCAO, DATA_ABATE, DATA_VALIDADE, CODIGO_SIF, "
                 "TARA_TOTAL, PESO_PADRAO_REAL, PESO, QUANTIDADE) SELECT "
               + newBox + ", " + newBox
               + ", SEQUENCIAL_PRODUTO, ID_ITEM_TABELA_PCP, ID_LOTE_ABATE, ORIGEM, "
                 "DATA_ETIQUETA, DATA_IMPRESSA, DATA_PRODUCAO, DATA_ABATE, DATA_VALIDADE, "
                 "CODIGO_SIF, TARA_TOTAL, PESO_PADRAO_REAL, PESO, QUANTIDADE FROM "
               + T("KELDA_PCP.LOTE_ENTRADA") + " WHERE ID_ITEM_PEDIDO_LOTE = " + box + ";";
    }
    return sql;
}
