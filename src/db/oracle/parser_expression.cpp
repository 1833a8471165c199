/*
 * Builds expression trees by precedence climbing through one method per level: OR, AND, NOT,
 * comparison, additive, multiplicative, sign, primary. Each level parses its operands with the
 * next tighter one and leaves the cursor on the first token it does not own, so the caller decides
 * whether that token is legal. Primaries lead back to parseExpr for parentheses, function
 * arguments and CASE parts, and to parseQuery for subqueries. Errors are thrown, and partly built
 * nodes are freed by their owning pointers.
 */
#include "parser.h"

namespace erpdb::oracle {

namespace {
ExprPtr makeNode(Expr::Kind kind, std::size_t at)
{
    return std::make_unique<Expr>(kind, at);
}

// As many levels as Oracle allows nested subqueries.
constexpr int maxNesting = 255;
} // namespace

// The limit is tested before the increment. If it throws, the object was never constructed and its
// destructor does not run, so m_nesting stays balanced. Level 255 is accepted and level 256
// refused.
Parser::Nesting::Nesting(Parser &parser) : m_parser(parser)
{
    if (m_parser.m_nesting == maxNesting)
        m_parser.unsupported("nesting deeper than " + std::to_string(maxNesting) + " levels",
                             m_parser.peek().offset);
    ++m_parser.m_nesting;
}

// A chain gives one flat node: a OR b OR c has three args. Without an OR the operand comes back
// unwrapped, so an Or node has at least two args.
ExprPtr Parser::parseExpr()
{
    const Nesting level(*this);
    ExprPtr left = parseAnd();
    if (!peek().isWord("OR"))
        return left;
    auto node = makeNode(Expr::Kind::Or, left->offset);
    node->args.push_back(std::move(left));
    while (acceptWord("OR"))
        node->args.push_back(parseAnd());
    return node;
}

// The AND inside BETWEEN is consumed by parseComparison and does not reach this loop: x BETWEEN 1
// AND 5 AND y = 2 gives two args.
ExprPtr Parser::parseAnd()
{
    ExprPtr left = parseNot();
    if (!peek().isWord("AND"))
        return left;
    auto node = makeNode(Expr::Kind::And, left->offset);
    node->args.push_back(std::move(left));
    while (acceptWord("AND"))
        node->args.push_back(parseNot());
    return node;
}

// NOT binds looser than a comparison, so NOT a = b negates the whole comparison. The method calls
// itself without passing through parseExpr, hence its own Nesting.
ExprPtr Parser::parseNot()
{
    if (peek().isWord("NOT")) {
        const Nesting level(*this);
        auto node = makeNode(Expr::Kind::Not, next().offset);
        node->args.push_back(parseNot());
        return node;
    }
    return parseComparison();
}

// Handles at most one comparison. In a = b = c the second = is left for the caller. The node's
// offset is that of the operator, or of NOT in a negated form, not of the left operand. References
// to tokens stay valid across next() because the token list does not change after construction.
ExprPtr Parser::parseComparison()
{
    ExprPtr left = parseAdditive();
    const Token &t = peek();
    static const char *const ops[] = {"=", "<>", "!=", "^=", "<", "<=", ">", ">="};
    for (const char *op : ops) {
        if (t.isSymbol(op)) {
            next();
            auto node = makeNode(Expr::Kind::Compare, t.offset);
            std::string o = op;
            // The three spellings of "not equal" are reduced to one, so later code has a single
            // operator to handle.
            node->op = (o == "!=" || o == "^=") ? "<>" : o;
            node->args.push_back(std::move(left));
            if (peek().isWord("ANY") || peek().isWord("SOME") || peek().isWord("ALL"))
                unsupported("quantified comparison (" + peek().text + ")", peek().offset);
            node->args.push_back(parseAdditive());
            return node;
        }
    }
    bool negated = false;
    std::size_t at = t.offset;
    if (t.isWord("IS")) {
        next();
        auto node = makeNode(Expr::Kind::IsNull, at);
        node->negated = acceptWord("NOT");
        expectWord("NULL");
        node->args.push_back(std::move(left));
        return node;
    }
    // NOT is consumed only when the word after it shows a negated IN, LIKE or BETWEEN; otherwise
    // it stays in place for the caller to judge.
    if (t.isWord("NOT")
        && (peek(1).isWord("IN") || peek(1).isWord("LIKE") || peek(1).isWord("BETWEEN"))) {
        next();
        negated = true;
    }
    if (acceptWord("BETWEEN")) {
        auto node = makeNode(Expr::Kind::Between, at);
        node->negated = negated;
        node->args.push_back(std::move(left));
        node->args.push_back(parseAdditive());
        expectWord("AND");
        node->args.push_back(parseAdditive());
        return node;
    }
    // args holds the value and the pattern, plus the escape as a third entry when it was written.
    if (acceptWord("LIKE")) {
        auto node = makeNode(Expr::Kind::Like, at);
        node->negated = negated;
        node->args.push_back(std::move(left));
        node->args.push_back(parseAdditive());
        if (acceptWord("ESCAPE"))
            node->args.push_back(parseAdditive());
        return node;
    }
    if (acceptWord("IN")) {
        expectSymbol("(");
        if (peek().isWord("SELECT")) {
            auto node = makeNode(Expr::Kind::InQuery, at);
            node->negated = negated;
            node->args.push_back(std::move(left));
            node->query = parseQuery();
            expectSymbol(")");
            return node;
        }
        // args[0] is the tested value and the list follows it, so x IN (1, 2) has three args. An
        // empty list fails in parsePrimary, which finds ")" where an expression must start.
        auto node = makeNode(Expr::Kind::InList, at);
        node->negated = negated;
        node->args.push_back(std::move(left));
        do {
            node->args.push_back(parseAdditive());
        } while (acceptSymbol(","));
        expectSymbol(")");
        return node;
    }
    // negated is set only in front of the three words handled above, and each of those branches
    // returns. The check keeps NOT from being dropped silently if the two lists come to differ.
    if (negated)
        unexpected();
    return left;
}

// The loop folds to the left, so 10 - 4 - 3 becomes (10 - 4) - 3. The || operator shares this
// level with + and -, and a run of them mixes in reading order.
ExprPtr Parser::parseAdditive()
{
    ExprPtr left = parseMultiplicative();
    for (;;) {
        const Token &t = peek();
        if (t.isSymbol("+") || t.isSymbol("-") || t.isSymbol("||")) {
            next();
            auto node = makeNode(Expr::Kind::Binary, t.offset);
            node->op = t.text;
            node->args.push_back(std::move(left));
            node->args.push_back(parseMultiplicative());
            left = std::move(node);
        } else {
            return left;
        }
    }
}

ExprPtr Parser::parseMultiplicative()
{
    ExprPtr left = parseUnary();
    for (;;) {
        const Token &t = peek();
        if (t.isSymbol("*") || t.isSymbol("/")) {
            next();
            auto node = makeNode(Expr::Kind::Binary, t.offset);
            node->op = t.text;
            node->args.push_back(std::move(left));
            node->args.push_back(parseUnary());
            left = std::move(node);
        } else {
            return left;
        }
    }
}

// A sign binds tighter than * and /, so -2 * 3 is (-2) * 3. Repeated signs recurse here, which is
// why each takes a Nesting level.
ExprPtr Parser::parseUnary()
{
    const Token &t = peek();
    if (t.isSymbol("-") || t.isSymbol("+")) {
        const Nesting level(*this);
        next();
        auto node = makeNode(Expr::Kind::Unary, t.offset);
        node->op = t.text;
        node->args.push_back(parseUnary());
        return node;
    }
    return parsePrimary();
}

// Literals keep their token text; numbers are not converted here. A token that cannot start an
// expression leaves the switch and ends in the error at the bottom.
ExprPtr Parser::parsePrimary()
{
    const Token &t = peek();
    switch (t.kind) {
    case TokenKind::String: {
        next();
        auto node = makeNode(Expr::Kind::StringLiteral, t.offset);
        node->text = t.text;
        return node;
    }
    case TokenKind::Number: {
        next();
        auto node = makeNode(Expr::Kind::NumberLiteral, t.offset);
        node->text = t.text;
        return node;
    }
    case TokenKind::Parameter: {
        next();
        auto node = makeNode(Expr::Kind::Parameter, t.offset);
        node->text = t.text;
        return node;
    }
    case TokenKind::Symbol:
        if (t.isSymbol("(")) {
            next();
            if (peek().isWord("SELECT")) {
                auto node = makeNode(Expr::Kind::Subquery, t.offset);
                node->query = parseQuery();
                expectSymbol(")");
                return node;
            }
            // Parentheses leave no node of their own; grouping survives in the shape of the tree.
            ExprPtr inner = parseExpr();
            if (peek().isSymbol(","))
                unsupported("expression list", peek().offset);
            expectSymbol(")");
            return inner;
        }
        if (t.isSymbol("(+)"))
            fail(936, "missing expression", t.offset);
        break;
    case TokenKind::Identifier:
        // NULL, CASE and EXISTS are reserved words, so they must be tested before the
        // isReservedWord check below. That check is what makes SELECT FROM t report a missing
        // expression instead of reading FROM as a column.
        if (t.isWord("NULL")) {
            next();
            return makeNode(Expr::Kind::Null, t.offset);
        }
        if (t.isWord("CASE")) {
            next();
            return parseCase(t.offset);
        }
        if (t.isWord("EXISTS")) {
            next();
            auto node = makeNode(Expr::Kind::Exists, t.offset);
            expectSymbol("(");
            node->query = parseQuery();
            expectSymbol(")");
            return node;
        }
        if (t.isWord("PRIOR") || t.isWord("CURSOR") || t.isWord("MULTISET"))
            unsupported(t.text, t.offset);
        if (isReservedWord(t.text))
            break;
        return parseNamed();
    case TokenKind::QuotedIdentifier: return parseNamed();
    case TokenKind::End: break;
    }
    fail(936, "missing expression", t.offset);
}

// The caller has consumed CASE. args holds the optional operand, then WHEN/THEN pairs, then the
// optional ELSE, and the two flags tell how to read it: CASE x WHEN 1 THEN 'a' ELSE 'b' END gives
// x, 1, 'a', 'b' with both flags set.
ExprPtr Parser::parseCase(std::size_t at)
{
    auto node = makeNode(Expr::Kind::Case, at);
    if (!peek().isWord("WHEN")) {
        node->hasOperand = true;
        node->args.push_back(parseAdditive());
    }
    if (!peek().isWord("WHEN"))
        fail(905, "missing keyword WHEN", peek().offset);
    while (acceptWord("WHEN")) {
        // After an operand, WHEN carries a value to compare with; without one it carries a full
        // condition.
        node->args.push_back(node->hasOperand ? parseAdditive() : parseExpr());
        expectWord("THEN");
        node->args.push_back(parseExpr());
    }
    if (acceptWord("ELSE")) {
        node->hasElse = true;
        node->args.push_back(parseExpr());
    }
    expectWord("END");
    return node;
}

// Reads a dotted name first and decides afterwards whether it is a star, a pseudo-column, a call
// or a column. Words are not checked against the reserved list here, so callers must do that where
// it matters.
ExprPtr Parser::parseNamed()
{
    const Token &first = next();
    std::size_t at = first.offset;
    std::vector<std::string> names{first.text};
    bool quotedOnly = first.kind == TokenKind::QuotedIdentifier;
    while (peek().isSymbol(".")) {
        next();
        const Token &t = peek();
        if (t.isSymbol("*")) {
            next();
            auto star = makeNode(Expr::Kind::Star, at);
            star->names = std::move(names);
            return star;
        }
        if (t.kind != TokenKind::Identifier && t.kind != TokenKind::QuotedIdentifier)
            fail(936, "missing expression", t.offset);
        next();
        names.push_back(t.text);
        quotedOnly = false;
    }
    // Quoted or qualified names stay ordinary: "SYSDATE" in double quotes and t.SYSDATE are both
    // columns.
    if (names.size() == 1 && !quotedOnly) {
        if (names[0] == "SYSDATE" && !peek().isSymbol("("))
            return makeNode(Expr::Kind::SysDate, at);
        if (names[0] == "USER" && !peek().isSymbol("("))
            return makeNode(Expr::Kind::User, at);
        if (names[0] == "ROWNUM" && !peek().isSymbol("("))
            return makeNode(Expr::Kind::RowNum, at);
    }
    if (peek().isSymbol("(")) {
        next();
        auto call = makeNode(Expr::Kind::Function, at);
        call->names = std::move(names);
        if (peek().isSymbol("*")) {
            next();
            call->starArgument = true;
        } else if (!peek().isSymbol(")")) {
            if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
                call->distinct = true;
            else
                acceptWord("ALL");
            do {
                call->args.push_back(parseExpr());
            } while (acceptSymbol(","));
        }
        expectSymbol(")");
        if (peek().isWord("OVER"))
            parseOver(*call);
        // KEEP and WITHIN are not reserved, so without this check a select list would take them
        // for the alias of the call.
        if (peek().isWord("KEEP") || peek().isWord("WITHIN"))
            unsupported(peek().text + " clause", peek().offset);
        return call;
    }
    auto column = makeNode(Expr::Kind::Column, at);
    column->names = std::move(names);
    // The mark is stored on the column node alone; planJoins later collects it per WHERE term.
    if (acceptSymbol("(+)")) {
        column->outerJoin = true;
    } else if (peek().isSymbol("(") && peek(1).isSymbol("+") && peek(2).isSymbol(")")) {
        m_pos += 3;
        column->outerJoin = true;
    }
    return column;
}

void Parser::parseOver(Expr &call)
{
    std::size_t at = next().offset; // OVER
    expectSymbol("(");
    call.over = std::make_unique<OverClause>();
    if (acceptWord("PARTITION")) {
        expectWord("BY");
        do {
            call.over->partitionBy.push_back(parseExpr());
        } while (acceptSymbol(","));
    }
    if (acceptWord("ORDER")) {
        expectWord("BY");
        std::vector<OrderItem> items;
        parseOrderBy(items);
        // orderBy and descending are parallel lists that must keep equal length. They have no
        // place for a NULLS setting, so it is refused rather than lost.
        for (auto &item : items) {
            if (item.nulls != 0)
                unsupported("NULLS FIRST/LAST in an analytic clause", at);
            call.over->orderBy.push_back(std::move(item.expr));
            call.over->descending.push_back(item.descending);
        }
    }
    if (peek().isWord("ROWS") || peek().isWord("RANGE"))
        unsupported("windowing clause (" + peek().text + ")", peek().offset);
    expectSymbol(")");
}

} // namespace erpdb::oracle
