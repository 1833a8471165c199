// The ERP schema: every object the report's statements read, with the
// columns they name and Oracle's declared types.
#include "db/erp/erp_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace erpdb::erp::test {
namespace {

// Declared type family of every column of an object, by column name.
std::map<std::string, std::string> columnTypes(sqlite3 *db, const std::string &object)
{
    std::map<std::string, std::string> types;
    sqlite3_stmt *stmt = nullptr;
    // The object is bound as one value, dot included: "KELDA_VEN.LINHA" is the whole name of a
    // SQLite table, not a table within an attached database. Unlike table_info, table_xinfo also
    // lists hidden and generated columns.
    const std::string sql = "SELECT name, type FROM pragma_table_xinfo(?1)";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the name, so the binding does not depend
    // on the caller's string.
    sqlite3_bind_text(stmt, 1, object.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // Copied into a string at once, since the pointer from sqlite3_column_text is valid only
        // until the next step or finalize.
        std::string type = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1));
        // Cuts the length or precision: "VARCHAR2(60)" becomes "VARCHAR2". Without a parenthesis
        // find returns npos and substr keeps the whole type, as for "DATE".
        types[reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))] =
            type.substr(0, type.find('('));
    }
    // Releases the statement only; the connection belongs to the caller.
    sqlite3_finalize(stmt);
    return types;
}

// What the statements need of one object. It may name fewer columns than the object has, since the
// comparison runs from this list to the database and ignores extra columns.
struct ObjectColumns {
    const char *object;
    std::map<std::string, std::string> columns; // name -> declared type family
};

// Type families as columnTypes returns them, without length or precision. A length written here
// would never match.
const char *N = "NUMBER";
const char *V = "VARCHAR2";
const char *D = "DATE";

// Looks up each listed object in a freshly built database and compares name and type family column
// by column. When a statement starts to read another column, it belongs in this list.
TEST(ErpSchema, ObjectsCarryTheColumnsTheStatementsName)
{
    // The keys are spelled exactly as the schema declares them: the lookup in the std::map is case
    // sensitive, although SQLite itself ignores case in column names.
    const std::vector<ObjectColumns> expected = {
        {"KELDA_FIS.EMPRESA",
         {{"CODIGO_EMPRESA", N},
          {"RAZAO_SOCIAL", V},
          {"UF", V},
          {"CIDADE", V},
          {"SIF", N},
          {"LOGOTIPO", "BLOB"}}},
        {"KELDA_VEN.PARAMETROS",
         {{"CODIGO_EMPRESA", N}, {"FILTRO_DIGITACAO_PEDIDO", V}, {"EXIBE_PROD_EXPEDICAO", N}}},
        {"KELDA_VEN.PEDIDO",
         {{"SEQUENCIAL_PEDIDO", N},
          {"SEQUENCIAL_ROMANEIO", N},
          {"SEQUENCIAL_REGIAO_VENDA", N},
          {"ID_EQUIPE_VENDA", N},
          {"CODIGO_EMPRESA", N},
          {"CODIGO_CLIENTE", N},
          {"CODIGO_REPRESENTANTE", N},
          {"DATA_EMISSAO", D},
          {"DATA_FATURAMENTO", D},
          {"OBSERVACAO", V}}},
        {"KELDA_VEN.ITEM_PEDIDO",
         {{"SEQUENCIAL_ITEM_PEDIDO", N}, {"SEQUENCIAL_PEDIDO", N}, {"SEQUENCIAL_PRODUTO", N}}},
        {"KELDA_VEN.ITEM_PEDIDO_LOTE",
         {{"ID_ITEM_PEDIDO_LOTE", N},
          {"SEQUENCIAL_ITEM_PEDIDO", N},
          {"SEQUENCIAL_PRODUTO", N},
          {"NUMERO_CAIXA", V},
          {"PESO", N},
          {"QUANTIDADE", N},
          {"DATA_MOVIMENTACAO", D},
          {"ID_ITEM_PRATELEIRA", N}}},
        {"KELDA_VEN.PRODUTO",
         {{"SEQUENCIAL_PRODUTO", N},
          {"CODIGO_PRODUTO", N},
          {"DESCRICAO", V},
          {"SEQUENCIAL_LINHA", N},
          {"TIPO_PECA", N},
          {"TIPO_CLASSIFICACAO", V}}},
        {"KELDA_VEN.LINHA",
         {{"SEQUENCIAL_LINHA", N}, {"CODIGO_LINHA", N}, {"DESCRICAO", V}, {"SIGLA", V}}},
        {"KELDA_VEN.ROMANEIO",
         {{"SEQUENCIAL_ROMANEIO", N},
          {"CODIGO_EMPRESA", N},
          {"DATA", D},
          {"SEQUENCIAL_REGIAO_VENDA", N},
          {"CODIGO_MOTORISTA", N},
          {"PLACA_VEICULO", V},
          {"NUMERO_LACRE", V},
          {"NUMERO_CONTAINER", V}}},
        {"KELDA_VEN.EQUIPE_VENDA", {{"ID_EQUIPE_VENDA", N}, {"DESCRICAO", V}}},
        {"KELDA_VEN.EQUIPE_VENDA_USUARIO", {{"ID_EQUIPE_VENDA", N}, {"USERNAME", V}}},
        {"KELDA_FIN.CLIENTE", {{"CODIGO_CLIENTE", N}, {"RAZAO_SOCIAL", V}}},
        {"KELDA_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", N}, {"RAZAO_SOCIAL", V}}},
        {"KELDA_FIN.REGIAO_VENDA", {{"SEQUENCIAL_REGIAO_VENDA", N}, {"NOME", V}}},
        {"KELDA_FIN.REGIAO_USUARIO", {{"SEQUENCIAL_REGIAO_VENDA", N}, {"USUARIO", V}}},
        {"KELDA_PCP.LOTE_ENTRADA",
         {{"ID_LOTE_ENTRADA", N},
          {"ID_ITEM_PEDIDO_LOTE", N},
          {"SEQUENCIAL_PRODUTO", N},
          {"ID_ITEM_TABELA_PCP", N},
          {"DATA_ETIQUETA", D},
          {"DATA_IMPRESSA", D},
          {"DATA_PRODUCAO", D},
          {"DATA_ABATE", D},
          {"DATA_VALIDADE", D},
          {"CODIGO_SIF", N},
          {"TARA_TOTAL", N},
          {"PESO_PADRAO_REAL", N},
          {"PESO", N},
          {"QUANTIDADE", N},
          {"ORIGEM", V}}},
        {"KELDA_PCP.ITEM_TABELA_PCP",
         {{"ID_ITEM_TABELA_PCP", N},
          {"ID_TABELA_PCP", N},
          {"RASTREABILIDADE", V},
          {"DATA_ABATE", D}}},
        {"KELDA_PCP.TABELA_PCP", {{"ID_TABELA_PCP", N}, {"DESCRICAO", V}, {"CODIGO_EMPRESA", N}}},
        {"KELDA_PCP.PRATELEIRA", {{"ID_PRATELEIRA", N}, {"CORREDOR", V}, {"NUMERO_PRATELEIRA", N}}},
        {"KELDA_PCP.ITEM_PRATELEIRA",
         {{"ID_ITEM_PRATELEIRA", N}, {"ID_PRATELEIRA", N}, {"NIVEL", N}, {"POSICAO", N}}},
        {"KELDA_PCP.QUARTEIO",
         {{"ID_LOTE_ENTRADA", N}, {"ID_REGISTRO_ABATE", N}, {"SEQUENCIAL_PRODUTO", N}}},
        {"KELDA_PEC.REGISTRO_ABATE",
         {{"ID_REGISTRO_ABATE", N}, {"ID_LOTE_ABATE", N}, {"DATA_ABATE", D}}},
        {"KELDA_PEC.LOTE_ABATE", {{"ID_LOTE_ABATE", N}, {"RASTREADO", N}}},
        {"KELDA_RH.FUNCIONARIO",
         {{"CODIGO_FUNCIONARIO", N}, {"NOME", V}, {"USERNAME", V}, {"VISUALIZAR_REGIOES", N}}},
        {"KELDA.KELDA_SESSION", {{"NAME", V}, {"C_VALUE", V}, {"N_VALUE", N}}},
        {"KELDA_FIS.INCONSISTENCIA_CONTABILIZACAO",
         {{"CODIGO_EMPRESA", N},
          {"DATA", D},
          {"CHAVE", N},
          {"ESPECIE", V},
          {"DOCUMENTO", V},
          {"DESCRICAO_ERRO", V}}},
        // What the slaughter summary reads and filters on.
        {"KELDA_VEN.V_LOTE_ABATE_ROMANEIO",
         {{"DATA_IMPRESSA", D},
          {"DATA_ABATE_LOTE_ENTRADA", D},
          {"NUMERO_LOTE", N},
          {"ORIGEM", V},
          {"DATA_VALIDADE", D},
          {"SEQUENCIAL_REGIAO_VENDA", N},
          {"ID_EQUIPE_VENDA", N},
          {"SEQUENCIAL_ROMANEIO", N},
          {"SEQUENCIAL_PEDIDO", N},
          {"CODIGO_REPRESENTANTE", N},
          {"CODIGO_CLIENTE", N},
          {"CODIGO_PRODUTO", N},
          {"CODIGO_LINHA", N},
          {"NUMERO_CAIXA", V},
          {"DATA_PRODUCAO", D},
          {"DATA_ETIQUETA", D},
          {"DATA_MOVIMENTACAO", D},
          {"DATA_FATURAMENTO", D},
          {"ID_TABELA_PCP", N}}},
    };
    // One database serves the whole list, since the loop only reads its schema.
    ErpDatabase erp;
    for (const auto &object : expected) {
        const auto actual = columnTypes(erp.db(), object.object);
        // Without this stop, a missing object would be reported as a missing first column. An
        // ASSERT leaves the test, so the objects after it are not checked in that run.
        ASSERT_FALSE(actual.empty()) << object.object << " is missing";
        for (const auto &[column, type] : object.columns) {
            const auto it = actual.find(column);
            // Must be an ASSERT: the next line dereferences the iterator, which is not allowed for
            // end().
            ASSERT_NE(it, actual.end()) << object.object << "." << column << " is missing";
            // A wrong type only marks the test as failed and the loop goes on, so one run lists
            // all the type differences it reaches.
            EXPECT_EQ(it->second, type) << object.object << "." << column;
        }
    }
}

// The opposite direction to the test above: it starts from what the database holds, so an object
// or column that no list mentions is checked as well.
TEST(ErpSchema, EveryColumnHasAnOracleType)
{
    ErpDatabase erp;
    sqlite3_stmt *stmt = nullptr;
    // Temporary tables live in a catalogue of their own, hence the second SELECT. The name filter
    // leaves out SQLite's internal tables, such as sqlite_sequence, which carry no schema prefix
    // or Oracle types.
    sqlite3_prepare_v2(erp.db(),
                       "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                       "AND name NOT LIKE 'sqlite%' UNION ALL "
                       "SELECT name FROM sqlite_temp_master WHERE type = 'table'",
                       -1, &stmt, nullptr);
    // Counts the visited objects, because a loop over an empty catalogue would make no check and
    // still pass.
    int objects = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string object = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        ++objects;
        // The schema is part of the name, as in "KELDA_PCP.QUARTEIO", so a name without a dot was
        // created outside the convention.
        EXPECT_NE(object.find('.'), std::string::npos) << object << " has no schema";
        // Runs a second statement on the same connection while the outer one is still open, which
        // SQLite permits for reads. A column declared without a type comes back as an empty string
        // and fails, shown as '' in the message.
        for (const auto &[column, type] : columnTypes(erp.db(), object))
            EXPECT_TRUE(type == "NUMBER" || type == "VARCHAR2" || type == "DATE" || type == "BLOB")
                << object << "." << column << " is declared '" << type << "'";
    }
    sqlite3_finalize(stmt);
    // The list in the test above alone names 26 objects, so 26 is the smallest count that can be
    // right.
    EXPECT_GT(objects, 25);
}

} // namespace
} // namespace erpdb::erp::test
