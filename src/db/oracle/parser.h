#pragma once

#include "ast/statement.h"
#include "token.h"

#include <string>
#include <string_view>
#include <vector>

namespace erpdb::oracle {

// Recursive-descent parser for the Oracle subset the ERP's statements use.
// Anything outside it raises OraError naming the construct and its position.
class Parser {
public:
    explicit Parser(std::string_view sql);

    StatementPtr parseStatement();

private:
    // Statements (parser_statement.cpp).
    StatementPtr parseBlock();
    StatementPtr parseBlockStep();
    StatementPtr parseInsert();
    StatementPtr parseUpdate();
    StatementPtr parseDelete();
    StatementPtr parseSetRole();
    FromItem parseTableName();

    // Queries (parser_query.cpp).
    std::unique_ptr<SelectQuery> parseQuery();
    void parseSelectList(SelectQuery &q);
    void parseFromList(SelectQuery &q);
    void parseOrderBy(std::vector<OrderItem> &items);
    bool atAlias() const;
    std::string parseAlias();

    // Expressions (parser_expression.cpp).
    ExprPtr parseExpr();
    ExprPtr parseAnd();
    ExprPtr parseNot();
    ExprPtr parseComparison();
    ExprPtr parseAdditive();
    ExprPtr parseMultiplicative();
    ExprPtr parseUnary();
    ExprPtr parsePrimary();
    ExprPtr parseCase(std::size_t at);
    ExprPtr parseNamed();
    void parseOver(Expr &call);

    // Token helpers.
    const Token &peek(std::size_t ahead = 0) const;
    const Token &next();
    bool acceptSymbol(const char *s);
    bool acceptWord(const char *w);
    void expectSymbol(const char *s);
    void expectWord(const char *w);
    std::string expectName();
    [[noreturn]] void fail(int code, const std::string &text, std::size_t at) const;
    [[noreturn]] void unsupported(const std::string &construct, std::size_t at) const;
    [[noreturn]] void unexpected() const;

    // One level of nesting (parentheses, a subquery, NOT or a sign) for as
    // long as it lives. Deeper nesting than any real statement has is
    // refused before the recursion can exhaust the stack.
    class Nesting {
    public:
        explicit Nesting(Parser &parser);
        ~Nesting() { --m_parser.m_nesting; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        Parser &m_parser;
    };

    std::string_view m_sql;
    std::vector<Token> m_tokens;
    std::size_t m_pos = 0;
    int m_nesting = 0;
};

// Words that end an expression or a clause and so cannot be an alias.
bool isReservedWord(const std::string &word);

} // namespace erpdb::oracle
