// Reads a layout file (JSON, described in README.md) into a report
// definition. Unknown keys, item types and duplicate item names are errors.
#pragma once

#include "layout.h"

#include <QByteArray>
#include <memory>

namespace rpt {

std::unique_ptr<ReportDef> loadLayout(const QString &path);
std::unique_ptr<ReportDef> parseLayout(const QByteArray &json, const QString &origin = {});

} // namespace rpt
