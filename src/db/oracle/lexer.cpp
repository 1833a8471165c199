/*
 * Turns statement text into tokens in one pass from left to right. At each position blanks and
 * comments are skipped; otherwise the first character picks a branch that fills one token and
 * moves the index past it. Each token keeps the byte offset where it starts, and errors turn such
 * an offset into a line and column. Unquoted names and parameter names leave folded to upper case,
 * while strings and quoted names keep their spelling. A default-constructed token at the end of
 * the text closes the list.
 */
#include "lexer.h"

#include "db/ora_error.h"
#include "text_functions.h"

#include <cctype>

namespace erpdb::oracle {

namespace {

bool isIdentStart(unsigned char c)
{
    // Bytes of multi-byte UTF-8 letters count as letters in unquoted names.
    return std::isalpha(c) || c >= 0x80;
}

bool isIdentPart(unsigned char c)
{
    // Digits, '_', '$' and '#' may continue a name but not start one, so a statement with _x fails
    // on the underscore as an invalid character.
    return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

// Unquoted names fold to upper case, accented letters included.
std::string upper(std::string_view s)
{
    std::string out(s);
    for (char &c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        // The first non-ASCII byte hands the whole original text to upperText, since its letters
        // can't be folded byte by byte. What was folded so far is dropped.
        if (u >= 0x80)
            return upperText(s);
        if (u >= 'a' && u <= 'z')
            c = static_cast<char>(u - 32);
    }
    return out;
}

} // namespace

std::string describePosition(std::string_view sql, std::size_t offset)
{
    int line = 1;
    int column = 1;
    // An offset beyond the text counts up to its end.
    for (std::size_t i = 0; i < offset && i < sql.size(); ++i) {
        if (sql[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(sql[i]) & 0xC0) != 0x80) {
            // UTF-8 continuation bytes are not counted, so columns are characters, not bytes:
            // after a two-byte letter at the start of a line the column is 2.
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::vector<Token> tokenize(std::string_view sql)
{
    std::vector<Token> tokens;
    // A guess of one token per six bytes, to save regrowth: 600 bytes reserve room for 108 tokens.
    // A wrong guess does not change the result.
    tokens.reserve(sql.size() / 6 + 8);
    std::size_t i = 0;
    const std::size_t n = sql.size();
    // Always throws, so the code after a call to it can rely on the check. Callers pass the start
    // of the token, which makes the message point at the opening quote rather than the end of the
    // text.
    auto fail = [&](int code, const std::string &what, std::size_t at) {
        throw OraError(code, what + " at " + describePosition(sql, at));
    };
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(sql[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        // Comments are tested before symbols because '-' and '/' are operators too. The newline is
        // left for the blank test above.
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            std::size_t close = sql.find("*/", i + 2);
            if (close == std::string_view::npos)
                fail(1756, "quoted string not properly terminated (comment)", i);
            i = close + 2;
            continue;
        }
        Token t;
        t.offset = i;
        if (c == '\'') {
            std::string text;
            std::size_t j = i + 1;
            for (;;) {
                if (j >= n)
                    fail(1756, "quoted string not properly terminated", i);
                if (sql[j] == '\'') {
                    // A doubled quote stands for one quote and the string goes on: 'it''s' gives
                    // it's. A single quote ends it.
                    if (j + 1 < n && sql[j + 1] == '\'') {
                        text += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += sql[j++];
            }
            t.kind = TokenKind::String;
            t.text = std::move(text);
            i = j + 1;
        } else if (c == '"') {
            // The name runs to the next double quote, with no way to write one inside it, and its
            // case is kept.
            std::size_t close = sql.find('"', i + 1);
            if (close == std::string_view::npos)
                fail(1740, "missing double quote in identifier", i);
            if (close == i + 1)
                fail(1741, "illegal zero-length identifier", i);
            t.kind = TokenKind::QuotedIdentifier;
            t.text = std::string(sql.substr(i + 1, close - i - 1));
            i = close + 1;
        } else if (std::isdigit(c)
                   || (c == '.' && i + 1 < n && std::isdigit((unsigned char)sql[i + 1]))) {
            std::size_t j = i;
            while (j < n && std::isdigit((unsigned char)sql[j]))
                ++j;
            if (j < n && sql[j] == '.') {
                ++j;
                while (j < n && std::isdigit((unsigned char)sql[j]))
                    ++j;
            }
            // The exponent is taken only when a digit follows: 1e5 is one number, but 2em is the
            // number 2 and the name EM.
            if (j < n && (sql[j] == 'e' || sql[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < n && (sql[k] == '+' || sql[k] == '-'))
                    ++k;
                if (k < n && std::isdigit((unsigned char)sql[k])) {
                    while (k < n && std::isdigit((unsigned char)sql[k]))
                        ++k;
                    j = k;
                }
            }
            t.kind = TokenKind::Number;
            // The digits stay as text without a sign; a minus before them is a symbol token of its
            // own.
            t.text = std::string(sql.substr(i, j - i));
            i = j;
        } else if (c == ':' && i + 1 < n && (isIdentPart(static_cast<unsigned char>(sql[i + 1])))) {
            // A name part must follow the colon, so :1 is a parameter while := falls through to
            // the symbols. The colon is not stored.
            std::size_t j = i + 1;
            while (j < n && isIdentPart(static_cast<unsigned char>(sql[j])))
                ++j;
            t.kind = TokenKind::Parameter;
            t.text = upper(sql.substr(i + 1, j - i - 1));
            i = j;
        } else if (isIdentStart(c)) {
            std::size_t j = i;
            while (j < n && isIdentPart(static_cast<unsigned char>(sql[j])))
                ++j;
            t.kind = TokenKind::Identifier;
            t.text = upper(sql.substr(i, j - i));
            i = j;
        } else {
            // Longer symbols are tried before single characters, or <= would come out as two
            // tokens. None is the start of another, so their order is free. (+) must be written
            // without blanks; with them it becomes three symbols.
            static const char *const multi[] = {"(+)", "||", "<>", "!=", "^=", "<=", ">=", ":="};
            t.kind = TokenKind::Symbol;
            bool matched = false;
            for (const char *m : multi) {
                if (m[0] != static_cast<char>(c))
                    continue;
                std::string_view mv(m);
                if (sql.substr(i, mv.size()) == mv) {
                    t.text = std::string(mv);
                    i += mv.size();
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                // A '|', '!', '^' or ':' that is not part of a longer symbol is refused here.
                if (std::string_view("(),.*+-/=<>;").find(static_cast<char>(c))
                    == std::string_view::npos)
                    fail(911, std::string("invalid character '") + static_cast<char>(c) + "'", i);
                t.text = std::string(1, static_cast<char>(c));
                ++i;
            }
        }
        tokens.push_back(std::move(t));
    }
    Token end;
    end.offset = n;
    tokens.push_back(end);
    return tokens;
}

} // namespace erpdb::oracle
