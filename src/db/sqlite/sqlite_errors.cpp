/*
 * Finds the Oracle error for an SQLite failure by trying the most telling source first: a text
 * that already starts with "ORA-NNNNN: ", then known message prefixes, then syntax errors, then
 * the bare result code, and at last ORA-00600 with code and message inside. The order matters,
 * since a generic result code would otherwise hide the object named in the message. The overload
 * taking a handle only fetches the message and passes it on.
 */
#include "sqlite_errors.h"

#include <sqlite3.h>

#include <cctype>
#include <string_view>

namespace erpdb {

namespace {

// SQLite message prefixes and the Oracle error each stands for. The rest of
// the message (the object's name) follows the Oracle text after "%s".
struct MessageRule {
    std::string_view prefix;
    int code;
    std::string_view text;
};

// The first matching prefix wins. A text without "%s" drops the rest of the message. "table " is
// so general a prefix that the lookup also asks for " already exists" before accepting it.
constexpr MessageRule messageRules[] = {
    {"no such table: ", 942, "table or view does not exist: %s"},
    {"no such view: ", 942, "table or view does not exist: %s"},
    {"no such column: ", 904, "\"%s\": invalid identifier"},
    {"no such function: ", 904, "\"%s\": invalid identifier"},
    {"ambiguous column name: ", 918, "column ambiguously defined: %s"},
    {"UNIQUE constraint failed: ", 1, "unique constraint (%s) violated"},
    {"PRIMARY KEY constraint failed: ", 1, "unique constraint (%s) violated"},
    {"NOT NULL constraint failed: ", 1400, "cannot insert NULL into (%s)"},
    {"CHECK constraint failed: ", 2290, "check constraint (%s) violated"},
    {"FOREIGN KEY constraint failed", 2291, "integrity constraint violated - parent key not found"},
    {"sub-select returns ", 913, "too many values"},
    {"table ", 955, "name is already used by an existing object: %s"},
};

// Another session kept its lock on the database file for longer than the
// busy timeout.
constexpr std::string_view busyText =
    "resource busy and acquire with NOWAIT specified or timeout expired: the database is busy "
    "(another session kept it locked)";

// SQLite result codes without a more telling message.
struct CodeRule {
    int resultCode;
    int code;
    std::string_view text;
};

constexpr CodeRule codeRules[] = {
    {SQLITE_BUSY, 54, busyText},
    {SQLITE_LOCKED, 54, busyText},
    {SQLITE_READONLY, 16000, "database open for read-only access"},
    {SQLITE_CANTOPEN, 12154, "TNS:could not resolve the connect identifier specified"},
    {SQLITE_NOTADB, 1157, "cannot identify/lock data file"},
    {SQLITE_CORRUPT, 1578, "ORACLE data block corrupted"},
    {SQLITE_FULL, 1653, "unable to extend table"},
    {SQLITE_NOMEM, 4030, "out of process memory"},
    {SQLITE_INTERRUPT, 1013, "user requested cancel of current operation"},
    {SQLITE_AUTH, 1031, "insufficient privileges"},
    {SQLITE_PERM, 1031, "insufficient privileges"},
};

std::string fill(std::string_view pattern, std::string_view detail)
{
    std::string text(pattern);
    // Only the first "%s" is filled; a pattern without one comes back unchanged.
    if (auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, detail);
    return text;
}

// "ORA-01722: invalid number" -> code 1722 and its text.
bool parseOraText(const std::string &message, int &code, std::string &text)
{
    // 11 is "ORA-" (4), five digits and ": " (2), so the fixed positions read below lie inside the
    // message. The text after them may be empty.
    if (message.size() < 11 || message.compare(0, 4, "ORA-") != 0)
        return false;
    code = 0;
    for (std::size_t i = 4; i < 9; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(message[i])))
            return false;
        code = code * 10 + (message[i] - '0');
    }
    // On a false return the code may already be overwritten, so callers must use neither output
    // then.
    if (message.compare(9, 2, ": ") != 0)
        return false;
    text = message.substr(11);
    return true;
}

} // namespace

OraError oraErrorFromSqlite(int resultCode, const std::string &message)
{
    int code = 0;
    std::string text;
    if (parseOraText(message, code, text))
        return OraError(code, text);
    for (const auto &rule : messageRules) {
        if (message.compare(0, rule.prefix.size(), rule.prefix) == 0
            && (rule.prefix != "table " || message.find(" already exists") != std::string::npos)) {
            // "UNIQUE constraint failed: T.ID" leaves "T.ID" and gives ORA-00001 "unique
            // constraint (T.ID) violated"; "table T already exists" is cut at both ends to "T".
            std::string detail = message.substr(rule.prefix.size());
            if (rule.prefix == "table ")
                detail = detail.substr(0, detail.find(" already exists"));
            return OraError(rule.code, fill(rule.text, detail));
        }
    }
    // SQLite puts these words after the offending token (near "X": syntax error), so they are
    // searched for anywhere in the message.
    if (message.find("syntax error") != std::string::npos
        || message.find("incomplete input") != std::string::npos)
        return OraError(900, "invalid SQL statement: " + message);
    for (const auto &rule : codeRules) {
        // The low byte is the primary code, so extended codes match too:
        // SQLITE_READONLY_DIRECTORY, 1544, masks to 8, SQLITE_READONLY.
        if ((resultCode & 0xff) == rule.resultCode)
            return OraError(rule.code, std::string(rule.text));
    }
    return OraError(600, "internal error code, arguments: [" + std::to_string(resultCode) + "], ["
                             + message + "]");
}

OraError oraErrorFromSqlite(sqlite3 *db, int resultCode)
{
    // The handle's message describes its latest failed call, so this must run before other SQLite
    // calls on the connection. Without a handle, the code's general text is used.
    const char *message = db ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode);
    return oraErrorFromSqlite(resultCode, message ? message : "");
}

} // namespace erpdb
