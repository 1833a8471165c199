// Test stand-in for the Oracle dialect, linked only while the real one is not
// built: statements are taken as SQLite as they are, ":NAME" parameters become
// "?N", and "BEGIN a.b.c(x); ... END;" calls routines through their SQLite
// functions. Just enough for the layer's own tests.
#include "db/ora_error.h"
#include "db/oracle/translator.h"

#include <sqlite3.h>

#include <cctype>
#include <string>

namespace erpdb::oracle {

namespace {

// Works byte by byte; the cast is needed because toupper is undefined for negative char values.
std::string upper(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(const std::string &text)
{
    const auto begin = text.find_first_not_of(" \t\r\n");
    // Text of blanks only has no first character to start from, so it becomes empty here.
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// Copies the SQL and turns each ":NAME" into "?N", where N is the place of the name in the
// parameter list. Quoted texts and line comments are copied whole, so a colon in them is no
// parameter. For example, "A = :COD OR B = :cod" becomes "A = ?1 OR B = ?1" with the single
// parameter COD.
SqliteStatement withPlaceholders(const std::string &sql)
{
    SqliteStatement out;
    for (std::size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        if (c == '\'') {
            // A doubled quote needs no case of its own: 'a''b' is copied as two literals side by
            // side, which gives the same text.
            const std::size_t end = sql.find('\'', i + 1);
            out.sql += sql.substr(i, end - i + 1);
            i = end + 1;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            // Stops before the line break, which the next round copies, so the comment still ends
            // where it did.
            std::size_t end = sql.find('\n', i);
            if (end == std::string::npos)
                end = sql.size();
            out.sql += sql.substr(i, end - i);
            i = end;
        } else if (c == ':' && i + 1 < sql.size()
                   && std::isalnum(static_cast<unsigned char>(sql[i + 1]))) {
            // The first character has to be a letter or digit, which admits ":1"; underscores may
            // follow.
            std::size_t end = i + 1;
            while (end < sql.size()
                   && (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_'))
                ++end;
            const std::string name = upper(sql.substr(i + 1, end - i - 1));
            std::size_t index = 0;
            // Looks the name up first, so a repeated one reuses its number. If it is not found,
            // index equals the size of the list, which is where the name is then added.
            while (index < out.parameters.size() && out.parameters[index] != name)
                ++index;
            if (index == out.parameters.size())
                out.parameters.push_back(name);
            // The list counts from 0 and SQLite's placeholders from 1.
            out.sql += "?" + std::to_string(index + 1);
            i = end;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

// Numbers and texts match by prefix, because their declared types carry sizes, as in VARCHAR2(60).
// SQLite gives no declared type for an expression such as COUNT(*); that null ends as Unknown.
SqlType typeOf(const char *declared)
{
    const std::string type = upper(declared ? declared : "");
    if (type.starts_with("NUMBER"))
        return SqlType::Number;
    if (type.starts_with("VARCHAR"))
        return SqlType::Text;
    if (type == "DATE")
        return SqlType::Date;
    if (type == "BLOB")
        return SqlType::Blob;
    return SqlType::Unknown;
}

} // namespace

// Stand-in convention: a SELECT text asks for its own result columns.
std::optional<std::vector<ColumnInfo>> SqliteCatalog::columns(const std::string &sql) const
{
    // The statement is prepared but not stepped, so names and types are known without reading a
    // row and parameters need no values.
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        // Copied before finalizing, since SQLite may overwrite its message on a later call.
        const std::string message = sqlite3_errmsg(m_db);
        sqlite3_finalize(statement);
        // The prefix is 15 characters long, so "no such table: NADA" leaves NADA for the Oracle
        // error.
        if (message.starts_with("no such table: "))
            throw OraError(942, "table or view does not exist: " + message.substr(15));
        throw OraError(900, "invalid SQL statement: " + message);
    }
    std::vector<ColumnInfo> columns;
    for (int i = 0; i < sqlite3_column_count(statement); ++i)
        columns.push_back({upper(sqlite3_column_name(statement, i)),
                           typeOf(sqlite3_column_decltype(statement, i))});
    sqlite3_finalize(statement);
    return columns;
}

const RoutineSpec *SqliteCatalog::routine(const std::string &qualifiedName) const
{
    return findRoutine(qualifiedName);
}

// Chooses the kind by the first word: SET gives a role, BEGIN a block of several statements,
// SELECT a query with its columns, and anything else a single data change.
Translation translate(std::string_view oracleSql, const std::map<std::string, SqlType> &,
                      const Catalog &catalog)
{
    const std::string sql = trim(std::string(oracleSql));
    const std::string head = upper(sql.substr(0, sql.find_first_of(" \t\r\n")));
    Translation t;
    if (head == "SET") {
        // SET ROLE name IDENTIFIED BY password
        t.kind = Translation::Kind::SetRole;
        // "SET ROLE" takes 8 characters. The role runs to the first space of the rest and the
        // password follows the last one: "SET ROLE adm IDENTIFIED BY abc" gives ADM and abc. Only
        // the role is put in capitals.
        const std::string rest = trim(sql.substr(8));
        t.role = upper(rest.substr(0, rest.find(' ')));
        t.password = trim(rest.substr(rest.rfind(' ') + 1));
    } else if (head == "BEGIN") {
        t.kind = Translation::Kind::Block;
        // Cuts "BEGIN" and everything from the last END on. Searching backwards keeps an END
        // inside a name or text from ending the block early.
        const std::string body = sql.substr(5, upper(sql).rfind("END") - 5);
        std::size_t start = 0;
        while (start < body.size()) {
            std::size_t end = body.find(';', start);
            // A last step without a semicolon is still taken; start then passes the end of the
            // body and the loop stops.
            if (end == std::string::npos)
                end = body.size();
            std::string step = trim(body.substr(start, end - start));
            start = end + 1;
            // Skips the blank piece between the last semicolon and END.
            if (step.empty())
                continue;
            const std::string verb = upper(step.substr(0, step.find(' ')));
            // Data changes run as written. Any other step is a routine call and becomes a SELECT
            // of its function: "a.b.c(:x)" keeps "(:x)" as arguments, and a bare "a.b.c" gets
            // "()", which SQLite requires.
            if (verb != "INSERT" && verb != "UPDATE" && verb != "DELETE") {
                const std::size_t paren = step.find('(');
                std::string name = upper(trim(step.substr(0, paren)));
                step = "SELECT " + sqliteFunctionName(name)
                       + (paren == std::string::npos ? "()" : step.substr(paren));
            }
            // Every statement has its own parameter list, so ?1 may stand for different names in
            // two steps of one block.
            t.statements.push_back(withPlaceholders(step));
        }
    } else {
        t.kind = head == "SELECT" ? Translation::Kind::Select : Translation::Kind::Dml;
        t.statements.push_back(withPlaceholders(sql));
        // Asks with the text already converted, since that is what SQLite will run. The catalog
        // above either returns a list or throws, so the result can be dereferenced directly.
        if (t.kind == Translation::Kind::Select)
            t.columns = *catalog.columns(t.statements.back().sql);
    }
    return t;
}

// Registers nothing, as statements here use only the functions the connection already has.
void registerBuiltins(sqlite3 *, Session &) {}

} // namespace erpdb::oracle
