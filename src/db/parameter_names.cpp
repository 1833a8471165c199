/*
 * Scans SQL text once, left to right, to collect the names of its parameters. At each position the
 * scan jumps over a whole quoted run or comment, takes a colon with the name after it, or moves on
 * one byte, so a colon inside quotes or comments is never looked at.
 */
#include "parameter_names.h"

#include <algorithm>
#include <cctype>

namespace erpdb {

namespace {

bool isNameChar(char c)
{
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for bytes beyond ASCII.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
}

// Index just past a quoted run that starts at i with the quote character q;
// a doubled quote stands for itself.
std::size_t skipQuoted(std::string_view sql, std::size_t i, char q)
{
    for (++i; i < sql.size(); ++i) {
        if (sql[i] == q) {
            if (i + 1 < sql.size() && sql[i + 1] == q)
                ++i;
            else
                return i + 1;
        }
    }
    // An unclosed quote takes the rest of the text, which also ends the caller's loop.
    return sql.size();
}

} // namespace

std::vector<std::string> parameterNames(std::string_view sql)
{
    std::vector<std::string> names;
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            i = skipQuoted(sql, i, c);
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            i = sql.find('\n', i);
            if (i == std::string_view::npos)
                break;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            i = sql.find("*/", i + 2);
            if (i == std::string_view::npos)
                break;
            i += 2;
        } else if (c == ':' && i + 1 < sql.size() && isNameChar(sql[i + 1])) {
            std::size_t end = i + 1;
            while (end < sql.size() && isNameChar(sql[end]))
                ++end;
            std::string name(sql.substr(i + 1, end - i - 1));
            for (char &ch : name)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            // Compared after folding, so ":id" and ":ID" give the single entry "ID".
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
            i = end;
        } else {
            ++i;
        }
    }
    return names;
}

} // namespace erpdb
