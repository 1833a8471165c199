#pragma once

#include <string>
#include <vector>

class QString;

namespace ui {

// The lines of an SQL text kept as a resource file (":/sql/..."), as a query
// holds them. Raises std::runtime_error when the resource is missing: that
// is a build mistake, not a user's.
std::vector<std::string> sqlResourceLines(const QString &resourcePath);

} // namespace ui
