// A lookup's search under any typed text, column and operator: the search is
// put into the lookup's statement as the window puts it and run on a few
// rows of the ERP schema. The typed value reaches the database only as the
// bound parameter (the statement text is the one an empty search makes),
// and every search ends in rows or in an error of the database.
//
// Input: the first byte picks the case mode, the operator, the lookup and
// whether the column is the caller's or typed (up to the first line break);
// the rest is the typed search text.
#include "empty_erp.h"

#include "forms/query_table_model.h"
#include "lookups/lookup_search.h"
#include "lookups/lookup_statement.h"
#include "lookups/search_predicate.h"

#include "db/database.h"
#include "db/database_error.h"
#include "db/ora_error.h"
#include "db/query.h"
#include "db/sqlite/sqlite_engine.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A caller's statement with a number, a date and two text columns.
const QString callerSql = QStringLiteral(
    "SELECT SEQUENCIAL_ROMANEIO \"Romaneio\", DATA \"Data\", PLACA_VEICULO \"Placa\",\n"
    "       NUMERO_LACRE \"Lacre do Romaneio\"\n"
    "  FROM KELDA_VEN.ROMANEIO");
const QString callerColumns[] = {QStringLiteral("Romaneio"), QStringLiteral("Data"),
                                 QStringLiteral("Placa"), QStringLiteral("Lacre do Romaneio")};
const QString lookups[] = {QStringLiteral("pesquisa_global5"),
                           QStringLiteral("pesquisa_global5_report")};
const SearchCase modes[] = {SearchCase::Upper, SearchCase::Lower, SearchCase::AsTyped};

// Loads whose texts carry what a search text may also carry.
const char *const rows =
    "INSERT INTO \"KELDA_VEN.ROMANEIO\" (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, "
    "PLACA_VEICULO, NUMERO_LACRE) VALUES "
    "(48001, 1, '2026-12-01 00:00:00', 'ABC1D23', 'L''100%'),"
    "(48002, 1, '2026-12-02 08:30:00', 'SÃO_1', 'Lacre ção'),"
    "(48003, 2, '2026-12-03 00:00:00', NULL, '--/*x*/')";

class Lookup {
public:
    Lookup()
    {
        EmptyErp &erp = EmptyErp::instance();
        if (sqlite3_exec(erpdb::sqliteHandle(erp.connection()), rows, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            std::abort();
        m_database.attachHandle(erp.connection().handle());
    }

private:
    erpdb::Database m_database{"FUZZ_LOOKUP"};
};

[[noreturn]] void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "lookup_search: %s: \"%s\"\n", what, qPrintable(detail));
    std::abort();
}

struct Search {
    QString lookup;
    QString column;
    QString operatorText;
    QString typed;
    SearchCase mode;
};

// The statement text the search makes, and the query left ready to open.
std::string putSearchInto(erpdb::Query &query, const Search &search)
{
    query.setDatabaseName("FUZZ_LOOKUP");
    QueryDataSet dataSet(query);
    dataSet.setSqlLines(lookupStatement(search.lookup, callerSql, {}));
    putSearch(dataSet, search.column, search.operatorText, search.typed, search.mode);
    return query.sqlText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Lookup lookup;
    if (size == 0)
        return 0;
    const std::uint8_t setup = data[0];
    QString rest = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    Search search;
    search.mode = modes[setup % 3];
    search.operatorText = searchOperators().at((setup >> 2) % searchOperators().size());
    search.lookup = lookups[(setup >> 6) & 1];
    if (setup & 0x80) {
        const qsizetype lineBreak = rest.indexOf(u'\n');
        search.column = rest.left(lineBreak);
        rest = lineBreak < 0 ? QString() : rest.mid(lineBreak + 1);
    } else {
        search.column = callerColumns[(setup >> 4) % 4];
    }
    search.typed = rest;

    erpdb::Query query;
    const std::string text = putSearchInto(query, search);
    Search empty = search;
    empty.typed.clear();
    erpdb::Query reference;
    if (putSearchInto(reference, empty) != text)
        fail("the typed value changed the statement", search.typed);

    EmptyErp::instance().isolated([&] {
        try {
            query.open();
            while (!query.eof())
                query.next();
        } catch (const erpdb::OraError &) {
        } catch (const erpdb::DatabaseError &) {
        }
        query.close();
    });
    return 0;
}
