/*
 * Builds a new string from the stretches between matches, resuming the search past each match:
 * "aaa" with "aa" replaced by "b" gives "ba".
 */
#include "text_replace.h"

std::string SubstituiTexto(const std::string &texto, const std::string &antigo,
                           const std::string &novo)
{
    if (antigo.empty())
        return texto;
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = texto.find(antigo); at != std::string::npos;
         at = texto.find(antigo, from)) {
        result.append(texto, from, at - from);
        result += novo;
        from = at + antigo.size();
    }
    result.append(texto, from, std::string::npos);
    return result;
}
