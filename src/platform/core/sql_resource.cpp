#include "sql_resource.h"

#include <QFile>
#include <QString>

#include <stdexcept>

namespace ui {

std::vector<std::string> sqlResourceLines(const QString &resourcePath)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Missing SQL resource " + resourcePath.toStdString());
    std::vector<std::string> lines;
    for (const QByteArray &line : file.readAll().split('\n'))
        lines.emplace_back(line.endsWith('\r') ? line.chopped(1).toStdString()
                                               : line.toStdString());
    // A text file's final line break ends the last line; it opens no new one.
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    return lines;
}

} // namespace ui
