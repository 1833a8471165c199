/*
 * Keeps server routines in one static deque: registration appends to it, and lookup scans it in
 * order for an exact name match, so the first of two equal names wins.
 */
#include "routines.h"

#include <algorithm>
#include <deque>

namespace erpdb {

namespace {
std::deque<RoutineSpec> &registry()
{
    // Built at first use, so it is ready even for registrations made during static initialization.
    static std::deque<RoutineSpec> routines;
    return routines;
}
} // namespace

void registerRoutine(RoutineSpec spec)
{
    registry().push_back(std::move(spec));
}

const RoutineSpec *findRoutine(std::string_view qualifiedName)
{
    auto &routines = registry();
    auto it = std::find_if(routines.begin(), routines.end(),
                           [&](const RoutineSpec &r) { return r.name == qualifiedName; });
    return it == routines.end() ? nullptr : &*it;
}

const std::deque<RoutineSpec> &allRoutines()
{
    return registry();
}

} // namespace erpdb
