#pragma once

#include "filter_state.h"

#include <QString>

namespace shipping {

// What a code row's search button hands to the single-pick lookup: the
// statement, with the filter codes and the company written in, and the
// column and operator its search bar starts on (1-based). The first column
// is always the one returned.
struct SearchCall {
    QString sql;
    int defaultField = 1;
    int defaultOperator = 1;
};

// Whether the row's search lists the chosen company's rows only, and so
// cannot run without a company.
bool searchNeedsCompany(FilterRow row);

// The lookup call of a code row's search button for the window's state.
// `visualizarRegioes` is the user's VISUALIZAR_REGIOES (0 without an
// employee row): 1 offers every region in region mode, anything else the
// user's own regions. Raises std::invalid_argument for a row without a
// search or a company search without a company.
SearchCall searchCall(FilterRow row, const FilterState &state, int visualizarRegioes);

} // namespace shipping
