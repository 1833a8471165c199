// The Oracle dialect on any text: lexed, parsed, translated and run on the
// empty ERP schema. Every input must end in rows or in an error of the
// database (OraError, or DatabaseError for a text that returns no rows where
// rows were asked for); anything else escaping, a crash or a sanitizer report
// is a fault.
#include "empty_erp.h"

#include "db/cursor.h"
#include "db/database_error.h"
#include "db/ora_error.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

using erpdb::SqlType;

// A value for each parameter the text names, of a type picked by its name,
// so that the fuzzer reaches typed binds by choosing names.
erpdb::BoundValue valueFor(const std::string &name)
{
    unsigned sum = 0;
    for (const unsigned char c : name)
        sum += c;
    switch (sum % 5) {
    case 0: return {SqlType::Number, erpdb::Variant(42.5)};
    case 1: return {SqlType::Text, erpdb::Variant(std::string("12/10/2026"))};
    case 2: return {SqlType::Date, erpdb::Variant::fromDateTime(46000.25)};
    case 3: return {SqlType::Unknown, erpdb::Variant(std::int64_t(7))};
    default: return {SqlType::Text, erpdb::Variant::null()};
    }
}

void readAll(erpdb::Cursor &cursor)
{
    while (cursor.next()) {
        for (int column = 0; column < cursor.columnCount(); ++column) {
            cursor.value(column);
            cursor.text(column);
        }
    }
}

// On a database server, the server's own refusals of a text the dialect
// translated: SQL it cannot parse, types it cannot match, a function or
// column it does not know, a parameter whose type it cannot tell. The
// dialect resolves names and types itself, so each is a fault of the
// target's emit, not of the input.
[[noreturn]] void emitFault(const std::string &sql, const erpdb::OraError &e)
{
    std::fprintf(stderr, "the server refused the translation of:\n%s\n%s\n", sql.c_str(), e.what());
    std::abort();
}

bool serverRefusal(const erpdb::OraError &e)
{
    const std::string text = e.what();
    return e.code() == 900 || e.code() == 932 || e.code() == 904
           || (e.code() == 1008 && text.find(": :") == std::string::npos);
}

void runText(erpdb::Connection &connection, const std::string &sql)
{
    // The first translation, with no types, tells which parameters to bind.
    const auto untyped = connection.translate(sql, {});
    if (connection.kind() != erpdb::EngineKind::Sqlite) {
        // Translated for these types already: what fails from here on is
        // the server's.
        erpdb::ParamValues params;
        for (const auto &statement : untyped->statements)
            for (const std::string &name : statement.parameters)
                params[name] = valueFor(name);
        std::map<std::string, SqlType> types;
        for (const auto &[name, value] : params)
            types[name] = value.type;
        connection.translate(sql, types);
        try {
            if (untyped->kind == erpdb::oracle::Translation::Kind::Select) {
                const auto cursor = connection.openCursor(sql, params);
                readAll(*cursor);
            } else {
                connection.execute(sql, params);
            }
        } catch (const erpdb::OraError &e) {
            if (serverRefusal(e))
                emitFault(sql, e);
            throw;
        }
        return;
    }
    erpdb::ParamValues params;
    std::set<std::string> names;
    for (const auto &statement : untyped->statements)
        names.insert(statement.parameters.begin(), statement.parameters.end());
    for (const std::string &name : names)
        params[name] = valueFor(name);

    if (untyped->kind == erpdb::oracle::Translation::Kind::Select) {
        const auto cursor = connection.openCursor(sql, params);
        readAll(*cursor);
    } else {
        connection.execute(sql, params);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    EmptyErp &erp = EmptyErp::instance();
    const std::string sql(reinterpret_cast<const char *>(data), size);
    erp.isolated([&] {
        try {
            runText(erp.connection(), sql);
        } catch (const erpdb::OraError &) {
        } catch (const erpdb::DatabaseError &) {
        }
    });
    return 0;
}
