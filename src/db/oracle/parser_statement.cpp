/*
 * Holds the token cursor that the other parser methods share, the error helpers and the parsing of
 * whole statements. The constructor tokenizes the full text at once; after that, parsing only
 * moves m_pos forward. parseStatement picks a method by the first word, and that method consumes
 * its statement and leaves the rest to an end-of-input check. The first error is thrown as an
 * OraError, so there is no recovery and no partial result.
 */
#include "parser.h"

#include "db/ora_error.h"
#include "lexer.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace erpdb::oracle {

// m_sql is a view, so the caller's text must outlive the parser: error positions and unquoted
// passwords are read from it.
Parser::Parser(std::string_view sql) : m_sql(sql), m_tokens(tokenize(sql)) {}

// Looking past the end yields the last token, so lookahead needs no bounds check. The token list
// must not be empty, or size() - 1 would wrap around.
const Token &Parser::peek(std::size_t ahead) const
{
    std::size_t i = std::min(m_pos + ahead, m_tokens.size() - 1);
    return m_tokens[i];
}

// Stays on the last token instead of running off the end, so a loop that calls next() needs its
// own test for End.
const Token &Parser::next()
{
    const Token &t = m_tokens[m_pos];
    if (m_pos + 1 < m_tokens.size())
        ++m_pos;
    return t;
}

bool Parser::acceptSymbol(const char *s)
{
    if (peek().isSymbol(s)) {
        next();
        return true;
    }
    return false;
}

bool Parser::acceptWord(const char *w)
{
    if (peek().isWord(w)) {
        next();
        return true;
    }
    return false;
}

// The symbols with an Oracle error of their own get it; for others the current token decides,
// through unexpected().
void Parser::expectSymbol(const char *s)
{
    if (acceptSymbol(s))
        return;
    if (std::string(s) == ")")
        fail(907, "missing right parenthesis", peek().offset);
    if (std::string(s) == "(")
        fail(906, "missing left parenthesis", peek().offset);
    if (std::string(s) == ",")
        fail(917, "missing comma", peek().offset);
    unexpected();
}

void Parser::expectWord(const char *w)
{
    if (acceptWord(w))
        return;
    std::string word(w);
    if (word == "FROM")
        fail(923, "FROM keyword not found where expected", peek().offset);
    if (word == "BY" || word == "THEN" || word == "END" || word == "AND" || word == "ROLE")
        fail(905, "missing keyword " + word, peek().offset);
    unexpected();
}

// Quoting lifts the ban on reserved words: "ORDER" in double quotes is a valid name, ORDER is not.
std::string Parser::expectName()
{
    const Token &t = peek();
    if (t.kind == TokenKind::QuotedIdentifier
        || (t.kind == TokenKind::Identifier && !isReservedWord(t.text))) {
        next();
        return t.text;
    }
    fail(903, "invalid table name", t.offset);
}

void Parser::fail(int code, const std::string &text, std::size_t at) const
{
    throw OraError(code, text + " at " + describePosition(m_sql, at));
}

void Parser::unsupported(const std::string &construct, std::size_t at) const
{
    fail(3001, "unimplemented feature: " + construct, at);
}

// The token at the cursor chooses the message, so call this before consuming the offending token.
// A semicolon after a plain SELECT gives error 911, for example.
void Parser::unexpected() const
{
    const Token &t = peek();
    if (t.kind == TokenKind::End)
        fail(921, "unexpected end of SQL command", t.offset);
    if (t.isSymbol(";"))
        fail(911, "invalid character", t.offset);
    fail(933, "SQL command not properly ended", t.offset);
}

// Used by atAlias, expectName and parsePrimary. A word added here stops working as an unquoted
// name in those places; a word removed can be swallowed as an alias. In UPDATE t SET, for example,
// SET would become the alias of t. The lookup is case-sensitive.
bool isReservedWord(const std::string &word)
{
    static const std::set<std::string> words = {
        "ALL",     "AND",       "AS",     "ASC",    "BEGIN",    "BETWEEN", "BY",    "CASE",
        "CONNECT", "CROSS",     "DELETE", "DESC",   "DISTINCT", "ELSE",    "END",   "ESCAPE",
        "EXISTS",  "FOR",       "FROM",   "FULL",   "GROUP",    "HAVING",  "IN",    "INNER",
        "INSERT",  "INTERSECT", "INTO",   "IS",     "JOIN",     "LEFT",    "LIKE",  "MINUS",
        "NATURAL", "NOT",       "NULL",   "NULLS",  "ON",       "OR",      "ORDER", "OUTER",
        "OVER",    "PRIOR",     "RIGHT",  "SELECT", "SET",      "START",   "THEN",  "UNION",
        "UPDATE",  "USING",     "VALUES", "WHEN",   "WHERE",    "WITH"};
    return words.count(word) != 0;
}

StatementPtr Parser::parseStatement()
{
    const Token &first = peek();
    StatementPtr stmt;
    if (first.isWord("SELECT") || first.isSymbol("(")) {
        stmt = std::make_unique<Statement>(Statement::Kind::Select, first.offset);
        stmt->select = parseQuery();
    } else if (first.isWord("INSERT")) {
        stmt = parseInsert();
    } else if (first.isWord("UPDATE")) {
        stmt = parseUpdate();
    } else if (first.isWord("DELETE")) {
        stmt = parseDelete();
    } else if (first.isWord("BEGIN") || first.isWord("DECLARE")) {
        if (first.isWord("DECLARE"))
            unsupported("DECLARE section", first.offset);
        // Returns directly because parseBlock checks the end itself and, unlike the statements
        // below, allows a closing semicolon.
        return parseBlock();
    } else if (first.isWord("SET") && peek(1).isWord("ROLE")) {
        stmt = parseSetRole();
    } else if (first.kind == TokenKind::End) {
        fail(900, "invalid SQL statement (empty)", first.offset);
    } else if (first.isWord("WITH") || first.isWord("MERGE") || first.isWord("CREATE")
               || first.isWord("DROP") || first.isWord("ALTER")) {
        unsupported(first.text + " statement", first.offset);
    } else {
        fail(900, "invalid SQL statement", first.offset);
    }
    if (peek().kind != TokenKind::End)
        unexpected();
    return stmt;
}

// Each step needs its semicolon, the last one included, and at least one step is required: BEGIN
// NULL; END; is the shortest form.
StatementPtr Parser::parseBlock()
{
    auto block = std::make_unique<Statement>(Statement::Kind::Block, peek().offset);
    expectWord("BEGIN");
    while (!peek().isWord("END")) {
        // Without this test, a block lacking END would be reported as a bad step rather than as
        // end of input.
        if (peek().kind == TokenKind::End)
            fail(6550, "PLS-00103: Encountered the symbol \"end-of-file\"", peek().offset);
        block->steps.push_back(parseBlockStep());
        if (!acceptSymbol(";"))
            fail(6550, "PLS-00103: Encountered an unexpected symbol; expected \";\"",
                 peek().offset);
    }
    if (block->steps.empty())
        fail(6550, "PLS-00103: Encountered the symbol \"END\"", peek().offset);
    next();
    acceptSymbol(";");
    if (peek().kind != TokenKind::End)
        unexpected();
    return block;
}

// What is left after the keyword tests is taken as a procedure call. Words such as COMMIT or IF
// are not reserved and parseNamed would accept them, so they must be refused first.
StatementPtr Parser::parseBlockStep()
{
    const Token &t = peek();
    if (t.isWord("NULL")) {
        next();
        return std::make_unique<Statement>(Statement::Kind::Null, t.offset);
    }
    if (t.isWord("INSERT"))
        return parseInsert();
    if (t.isWord("UPDATE"))
        return parseUpdate();
    if (t.isWord("DELETE"))
        return parseDelete();
    if (t.isWord("SELECT"))
        unsupported("SELECT without INTO in a block", t.offset);
    if (t.isWord("BEGIN") || t.isWord("IF") || t.isWord("FOR") || t.isWord("LOOP")
        || t.isWord("DECLARE") || t.isWord("COMMIT") || t.isWord("ROLLBACK"))
        unsupported(t.text + " in a block", t.offset);
    if (t.kind != TokenKind::Identifier && t.kind != TokenKind::QuotedIdentifier)
        fail(6550, "PLS-00103: Encountered an unexpected symbol", t.offset);
    auto step = std::make_unique<Statement>(Statement::Kind::Call, t.offset);
    // A call without parentheses, such as pkg.proc, parses as a Column, so both kinds are
    // accepted.
    step->call = parseNamed();
    if (step->call->kind != Expr::Kind::Function && step->call->kind != Expr::Kind::Column)
        unsupported("assignment or expression statement in a block", t.offset);
    return step;
}

// The first name is the schema only if a dot follows: hr.emp fills schema and object, emp just the
// object. An alias is left to the caller.
FromItem Parser::parseTableName()
{
    FromItem item;
    item.offset = peek().offset;
    std::string first = expectName();
    if (acceptSymbol(".")) {
        item.schema = first;
        item.object = expectName();
    } else {
        item.object = first;
    }
    if (peek().isSymbol("@"))
        unsupported("database link", peek().offset);
    return item;
}

StatementPtr Parser::parseInsert()
{
    auto stmt = std::make_unique<Statement>(Statement::Kind::Insert, peek().offset);
    expectWord("INSERT");
    if (!acceptWord("INTO"))
        fail(925, "missing INTO keyword", peek().offset);
    stmt->target = parseTableName();
    if (atAlias())
        stmt->target.alias = parseAlias();
    // The token after "(" tells a column list from a parenthesised query, as in INSERT INTO t
    // (SELECT ...).
    if (peek().isSymbol("(") && !peek(1).isWord("SELECT")) {
        next();
        do {
            stmt->insertColumns.push_back(expectName());
        } while (acceptSymbol(","));
        expectSymbol(")");
    }
    if (acceptWord("VALUES")) {
        expectSymbol("(");
        do {
            stmt->values.push_back(parseExpr());
        } while (acceptSymbol(","));
        expectSymbol(")");
    } else if (peek().isWord("SELECT") || peek().isSymbol("(")) {
        stmt->select = parseQuery();
    } else {
        fail(926, "missing VALUES keyword", peek().offset);
    }
    return stmt;
}

StatementPtr Parser::parseUpdate()
{
    auto stmt = std::make_unique<Statement>(Statement::Kind::Update, peek().offset);
    expectWord("UPDATE");
    stmt->target = parseTableName();
    if (atAlias())
        stmt->target.alias = parseAlias();
    if (!acceptWord("SET"))
        fail(971, "missing SET keyword", peek().offset);
    do {
        std::string column = expectName();
        // The qualifier is dropped, so e.sal = 5 is stored under sal.
        if (acceptSymbol(".")) // alias.column
            column = expectName();
        if (!acceptSymbol("="))
            fail(927, "missing equal sign", peek().offset);
        stmt->assignments.emplace_back(column, parseExpr());
    } while (acceptSymbol(","));
    if (acceptWord("WHERE"))
        stmt->where = parseExpr();
    return stmt;
}

StatementPtr Parser::parseDelete()
{
    auto stmt = std::make_unique<Statement>(Statement::Kind::Delete, peek().offset);
    expectWord("DELETE");
    acceptWord("FROM"); // Oracle makes FROM optional
    stmt->target = parseTableName();
    if (atAlias())
        stmt->target.alias = parseAlias();
    if (acceptWord("WHERE"))
        stmt->where = parseExpr();
    return stmt;
}

StatementPtr Parser::parseSetRole()
{
    auto stmt = std::make_unique<Statement>(Statement::Kind::SetRole, peek().offset);
    expectWord("SET");
    expectWord("ROLE");
    const Token &role = peek();
    if (role.kind != TokenKind::Identifier && role.kind != TokenKind::QuotedIdentifier)
        fail(1919, "role does not exist", role.offset);
    next();
    stmt->role = role.text;
    if (acceptWord("IDENTIFIED")) {
        expectWord("BY");
        const Token &pw = peek();
        // The password is taken as written (quoted, or the run of name
        // characters, which may start with a digit) and never echoed in an
        // error text.
        if (pw.kind == TokenKind::QuotedIdentifier) {
            stmt->password = pw.text;
            next();
        } else {
            // The run is cut from the source text because the lexer may split it: 9lives can come
            // out as a number and a name. Bytes from 0x80 up keep multibyte characters whole, and
            // the cast to unsigned char is needed because isalnum is undefined for negative
            // values.
            std::size_t end = pw.offset;
            while (end < m_sql.size()) {
                unsigned char c = static_cast<unsigned char>(m_sql[end]);
                if (!(std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80))
                    break;
                ++end;
            }
            if (end == pw.offset)
                fail(988, "missing or invalid password(s)", pw.offset);
            stmt->password = std::string(m_sql.substr(pw.offset, end - pw.offset));
            // Skips the tokens that began inside the run, or parseStatement would find them left
            // over. If the password starts at offset 30 and is six characters long, end is 36 and
            // the cursor stops at the first token from 36 on. The End test is needed because
            // next() does not move past the last token.
            while (peek().kind != TokenKind::End && peek().offset < end)
                next();
        }
    }
    return stmt;
}

} // namespace erpdb::oracle
