/*
 * Reads a SELECT clause by clause in fixed order into a SelectQuery, calling parseExpr for the
 * expressions and calling itself for inline views. Syntax outside the subset is tested at the
 * point where it could appear, so the error names the construct instead of reporting a general
 * syntax error. This works because the words that open a clause are reserved and so are not taken
 * as aliases.
 */
#include "parser.h"

namespace erpdb::oracle {

// Enclosing parentheses are dropped, and each pair costs one nesting level. Clauses after the
// closing parenthesis are not read here but left to the caller.
std::unique_ptr<SelectQuery> Parser::parseQuery()
{
    const Nesting level(*this);
    if (peek().isSymbol("(")) {
        // A parenthesised query: "(SELECT ...)".
        next();
        auto inner = parseQuery();
        expectSymbol(")");
        return inner;
    }
    auto q = std::make_unique<SelectQuery>();
    q->offset = peek().offset;
    expectWord("SELECT");
    if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
        q->distinct = true;
    else
        acceptWord("ALL");
    parseSelectList(*q);
    if (peek().isWord("INTO"))
        unsupported("SELECT INTO", peek().offset);
    expectWord("FROM");
    parseFromList(*q);
    if (acceptWord("WHERE"))
        q->where = parseExpr();
    if (peek().isWord("CONNECT") || peek().isWord("START"))
        unsupported("hierarchical query (" + peek().text + ")", peek().offset);
    if (acceptWord("GROUP")) {
        expectWord("BY");
        do {
            q->groupBy.push_back(parseExpr());
        } while (acceptSymbol(","));
    }
    if (acceptWord("HAVING"))
        q->having = parseExpr();
    // Tested here and again after ORDER BY, since a set operator can follow either place.
    if (peek().isWord("UNION") || peek().isWord("INTERSECT") || peek().isWord("MINUS"))
        unsupported("set operator " + peek().text, peek().offset);
    if (acceptWord("ORDER")) {
        expectWord("BY");
        parseOrderBy(q->orderBy);
    }
    if (peek().isWord("FOR"))
        unsupported("FOR UPDATE", peek().offset);
    if (peek().isWord("UNION") || peek().isWord("INTERSECT") || peek().isWord("MINUS"))
        unsupported("set operator " + peek().text, peek().offset);
    return q;
}

void Parser::parseSelectList(SelectQuery &q)
{
    do {
        SelectItem item;
        const Token &t = peek();
        if (t.isSymbol("*")) {
            next();
            item.expr = std::make_unique<Expr>(Expr::Kind::Star, t.offset);
        } else {
            // Operator nodes carry the operator's offset, so it is replaced by the start of the
            // item. In SELECT a + b c the sum goes from offset 9 to 7, and endOffset is 13, where
            // the alias begins. It must be taken before the alias is read.
            std::size_t start = t.offset;
            item.expr = parseExpr();
            item.expr->offset = start;
            item.expr->endOffset = peek().offset;
            if (acceptWord("AS")) {
                item.alias = parseAlias();
            } else if (atAlias()) {
                item.alias = parseAlias();
            }
        }
        q.items.push_back(std::move(item));
    } while (acceptSymbol(","));
}

bool Parser::atAlias() const
{
    const Token &t = peek();
    return t.kind == TokenKind::QuotedIdentifier
           || (t.kind == TokenKind::Identifier && !isReservedWord(t.text));
}

std::string Parser::parseAlias()
{
    if (!atAlias())
        fail(923, "FROM keyword not found where expected", peek().offset);
    return next().text;
}

void Parser::parseFromList(SelectQuery &q)
{
    do {
        FromItem item;
        item.offset = peek().offset;
        if (peek().isSymbol("(")) {
            next();
            if (!peek().isWord("SELECT") && !peek().isSymbol("("))
                unsupported("parenthesised join", peek().offset);
            item.view = parseQuery();
            expectSymbol(")");
        } else {
            // TABLE and LATERAL are not reserved; parseTableName would accept them as table names.
            if (peek().isWord("TABLE") || peek().isWord("LATERAL"))
                unsupported(peek().text + " expression in FROM", peek().offset);
            // Replaces the whole item, including the offset set above, which parseTableName sets
            // again.
            item = parseTableName();
        }
        if (atAlias())
            item.alias = parseAlias();
        const Token &t = peek();
        if (t.isWord("JOIN") || t.isWord("LEFT") || t.isWord("RIGHT") || t.isWord("FULL")
            || t.isWord("INNER") || t.isWord("CROSS") || t.isWord("NATURAL"))
            unsupported("ANSI join syntax (" + t.text + ")", t.offset);
        // Growing the list can move its items, so pointers to them may be taken only once it is
        // complete.
        q.from.push_back(std::move(item));
    } while (acceptSymbol(","));
}

void Parser::parseOrderBy(std::vector<OrderItem> &items)
{
    do {
        OrderItem item;
        std::size_t start = peek().offset;
        item.expr = parseExpr();
        item.expr->offset = start;
        if (acceptWord("DESC"))
            item.descending = true;
        else
            acceptWord("ASC");
        // 1 stands for FIRST and 2 for LAST; parseOver treats a nonzero value as a written clause.
        if (acceptWord("NULLS")) {
            if (acceptWord("FIRST"))
                item.nulls = 1;
            else if (acceptWord("LAST"))
                item.nulls = 2;
            else
                unexpected();
        }
        items.push_back(std::move(item));
    } while (acceptSymbol(","));
}

} // namespace erpdb::oracle
