// File names as the system holds them (bytes) in a QString and back without
// loss. Qt decodes names as UTF-8 and turns bytes that are no UTF-8 into
// U+FFFD, so a name such as "rel\xe1torio.pdf" made on a Latin-1 system
// would name another file. Here each such byte becomes the lone surrogate
// U+DC80..U+DCFF and turns back into the same byte.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace files {

QString decodePath(std::string_view bytes);
std::string encodePath(const QString &name);

} // namespace files
