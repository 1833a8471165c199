#pragma once

#include <string>

// Replaces every occurrence of antigo from left to right, without overlap and
// without searching the inserted text again; an empty antigo is never found.
std::string SubstituiTexto(const std::string &texto, const std::string &antigo,
                           const std::string &novo);
