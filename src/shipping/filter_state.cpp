/*
 * Gives each filter row the variant alternative of its kind and reads the tick that all three
 * alternatives have.
 */
#include "filter_state.h"

#include "filter_rows.h"

namespace shipping {

FilterState::FilterState()
{
    // A variant starts as CodeFilter, its first alternative, so without this loop text() and
    // dates() would throw for the text and date rows.
    for (const FilterRowInfo &info : filterRowInfos()) {
        switch (filterKindOf(info.kind)) {
        case FilterKind::Code: at(info.row) = CodeFilter{}; break;
        case FilterKind::Text: at(info.row) = TextFilter{}; break;
        case FilterKind::Dates: at(info.row) = DateRangeFilter{}; break;
        }
    }
}

bool FilterState::ticked(FilterRow row) const
{
    return std::visit([](const auto &filter) { return filter.ticked; }, at(row));
}

} // namespace shipping
