#pragma once

#include <string>

namespace erpdb::oracle {

enum class TokenKind {
    End,
    Identifier,       // unquoted, folded to upper case
    QuotedIdentifier, // "Name", case kept
    String,           // 'text', quotes undone
    Number,
    Parameter, // :NAME or :1, upper case, without the colon
    Symbol,    // ( ) , . * + - / || = <> != ^= < <= > >= ; (+)
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    // Byte offset in the statement, for error positions.
    std::size_t offset = 0;

    bool isSymbol(const char *s) const { return kind == TokenKind::Symbol && text == s; }
    // Unquoted identifier with this upper-case spelling (keywords are such).
    bool isWord(const char *w) const { return kind == TokenKind::Identifier && text == w; }
};

} // namespace erpdb::oracle
