// KELDA_FIS.PKG_INCONSISTENCIA_CONTABIL and a stand-in for the online
// accounting (KELDA_FIS.PKG_CTB_ONLINE) whose failures it records.
//
// A rejected accounting operation leaves its inconsistencies in the session
// (as a package variable would) and raises an error whose text contains
// "CTB_ONLINE". grava_inconsistencia copies them into the session's work
// table KELDA_FIS.INCONSISTENCIA_CONTABILIZACAO; zera_inconsistencia forgets
// them.
#include "db/erp/sqlite/routine_support.h"
#include "db/erp/sqlite/statement.h"
#include "db/sqlite/sqlite_engine.h"

#include <string>
#include <vector>

namespace erpdb::erp {

namespace {

// The rejected posting leaves its list in the session's packageState under this key, and the two
// package routines find it there in later calls.
constexpr const char *pendingKey = "KELDA_FIS.PKG_INCONSISTENCIA_CONTABIL.PENDENTES";
// Separators of the serialised list: records, then fields.
constexpr char recordSeparator = '\x1e';
constexpr char fieldSeparator = '\x1f';

// The order of the fields matters: serialise writes them in this order, and pending reads them
// back by position.
struct Inconsistency {
    std::int64_t company = 0;
    std::string date; // ISO text
    std::int64_t key = 0;
    std::string kind;
    std::string document;
    std::string description;
};

// Returns one part more than there are separators, so an empty field keeps its place and an empty
// text gives one empty part, not none.
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (std::size_t pos; (pos = text.find(separator, begin)) != std::string::npos; begin = pos + 1)
        parts.push_back(text.substr(begin, pos - begin));
    parts.push_back(text.substr(begin));
    return parts;
}

// Two items become one text of two records with six fields each. Nothing is escaped, so the texts
// must not contain either separator character. A record is never empty, as it starts with a
// number, so the test on text is enough to place the record separators.
std::string serialise(const std::vector<Inconsistency> &list)
{
    std::string text;
    for (const auto &item : list) {
        if (!text.empty())
            text += recordSeparator;
        text += std::to_string(item.company) + fieldSeparator + item.date + fieldSeparator
                + std::to_string(item.key) + fieldSeparator + item.kind + fieldSeparator
                + item.document + fieldSeparator + item.description;
    }
    return text;
}

std::vector<Inconsistency> pending(const Session &session)
{
    std::vector<Inconsistency> list;
    const auto it = session.packageState.find(pendingKey);
    // An empty text has to be caught here: split would turn it into one record with a single empty
    // field, and std::stoll throws on that.
    if (it == session.packageState.end() || it->second.toString().empty())
        return list;
    for (const auto &record : split(it->second.toString(), recordSeparator)) {
        const auto f = split(record, fieldSeparator);
        list.push_back(
            {std::stoll(f.at(0)), f.at(1), std::stoll(f.at(2)), f.at(3), f.at(4), f.at(5)});
    }
    return list;
}

// Copies the pending list without clearing it, so a second call inserts the same rows again unless
// zeraInconsistencia runs in between. With nothing pending the statement is prepared but no row is
// written.
Variant gravaInconsistencia(CallContext &context, const std::vector<Variant> &)
{
    const auto list = pending(context.session);
    recursiveSql([&] {
        Statement insert(sqliteHandle(context.connection),
                         R"(INSERT INTO "KELDA_FIS.INCONSISTENCIA_CONTABILIZACAO"
 (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)
 VALUES (?1, ?2, ?3, ?4, ?5, ?6))");
        for (const auto &item : list) {
            insert.bind(1, item.company)
                .bind(2, item.date)
                .bind(3, item.key)
                .bind(4, item.kind)
                .bind(5, item.document)
                .bind(6, item.description);
            insert.run();
        }
    });
    return Variant::null();
}

Variant zeraInconsistencia(CallContext &context, const std::vector<Variant> &)
{
    // Erasing a key that is not there does nothing, so this may be called with no rejection
    // pending.
    context.session.packageState.erase(pendingKey);
    return Variant::null();
}

// Posts the sale of one order. The demo's chart of accounts has no revenue
// account for any product, so every item is an inconsistency and the
// posting is always rejected.
Variant contabilizaPedido(CallContext &context, const std::vector<Variant> &args)
{
    const Variant order = numberArgument(args.at(0));
    if (order.isNull())
        throw OraError(20001, "Pedido não informado.");
    const std::string orderText = order.toString();
    std::vector<Inconsistency> list;
    recursiveSql([&] {
        // The invoicing date counts if there is one, otherwise the issue date, cut to the day:
        // 2024-03-05 14:20:00 becomes 2024-03-05 00:00:00.
        Statement head(sqliteHandle(context.connection), R"(SELECT CODIGO_EMPRESA,
       SUBSTR(COALESCE(DATA_FATURAMENTO, DATA_EMISSAO), 1, 10) || ' 00:00:00'
  FROM "KELDA_VEN.PEDIDO" WHERE SEQUENCIAL_PEDIDO = ?1)");
        head.bind(1, order);
        // recursiveSql lets an OraError through unchanged, so the caller sees 20001 for an unknown
        // order, while a failure of SQLite itself arrives as 604.
        if (!head.step())
            throw OraError(20001, "Pedido " + orderText + " não encontrado.");
        const std::int64_t company = head.integer(0);
        const std::string date = head.text(1);
        Statement items(sqliteHandle(context.connection), R"(SELECT P.CODIGO_PRODUTO, P.DESCRICAO
  FROM "KELDA_VEN.ITEM_PEDIDO" I
  JOIN "KELDA_VEN.PRODUTO" P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
 WHERE I.SEQUENCIAL_PEDIDO = ?1
 ORDER BY I.SEQUENCIAL_ITEM_PEDIDO)");
        items.bind(1, order);
        while (items.step()) {
            std::string description = "Produto " + items.text(0) + " - " + items.text(1)
                                      + ": conta contábil de receita não cadastrada para a "
                                        "operação de venda.";
            // Just the first item in the list carries the long explanation; with three items, the
            // second and third keep the short sentence about their own product.
            if (list.empty())
                description += " Lançamento não gerado: débito em clientes a receber e crédito "
                               "em receita bruta de vendas de produtos. Cadastre a conta no "
                               "plano de contas da empresa, vincule-a ao grupo fiscal do "
                               "produto e refaça a contabilização do documento.";
            // The order's number is the key of every record, so the items of one order differ only
            // in their description.
            list.push_back(
                {company, date, order.toInt(), "NF-e Saída", "Pedido " + orderText, description});
        }
    });
    // The list must be stored before the throw, since the error is the only way out of this
    // function and the caller reads the list after catching it. It replaces whatever an earlier
    // rejection left. An order without items stores an empty text, which pending reads as no
    // inconsistencies, and the error then reports 0.
    context.session.packageState[pendingKey] = Variant(serialise(list));
    // 20950 lies in the application range 20000 to 20999, so mensagemErro answers with this text
    // itself and does not look the code up in the message table.
    throw OraError(20950, "CTB_ONLINE: contabilização do pedido " + orderText + " rejeitada com "
                              + std::to_string(list.size()) + " inconsistência(s) contábil(eis).");
}

// The routines are registered while the library's static objects are initialised.
// contabilizaPedido is the one that reads an argument, args.at(0); the other two ignore theirs.
const bool registered = [] {
    registerRoutine({"KELDA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", 0, 0, true,
                     SqlType::Unknown, gravaInconsistencia});
    registerRoutine({"KELDA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", 0, 0, true,
                     SqlType::Unknown, zeraInconsistencia});
    registerRoutine({"KELDA_FIS.PKG_CTB_ONLINE.CONTABILIZA_PEDIDO", 1, 1, true, SqlType::Unknown,
                     contabilizaPedido});
    return true;
}();

} // namespace

} // namespace erpdb::erp
