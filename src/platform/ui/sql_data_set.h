#pragma once

#include <QStringList>

namespace ui {

// What a window may do with the query behind a data grid: read and replace
// its statement, a list of lines (replacing closes the query), and open it.
class SqlDataSet {
public:
    virtual ~SqlDataSet() = default;
    virtual QStringList sqlLines() const = 0;
    virtual void setSqlLines(const QStringList &lines) = 0;
    virtual void open() = 0;
};

} // namespace ui
