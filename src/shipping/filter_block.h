#pragma once

#include "filter_state.h"

#include <QString>

#include <utility>
#include <vector>

namespace shipping {

// The filters of a run as the page header of either report shows them: the
// value labels of its filter block (by item name) and the texts they take.
// Codes of 0 or less read "<Todas>" whether or not their row is ticked;
// date rows are empty unless ticked.
std::vector<std::pair<QString, QString>> filterBlockTexts(const FilterState &state,
                                                          ReportType report);

// The caption of the region-or-team row: "Região:" or "Equipe:" by mode.
QString scopeCaption(OrderScope scope);

} // namespace shipping
