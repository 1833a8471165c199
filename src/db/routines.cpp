#include "routines.h"

#include <algorithm>
#include <deque>

namespace erpdb {

namespace {
// A deque keeps the addresses findRoutine hands out stable as routines arrive.
std::deque<RoutineSpec> &registry()
{
    static std::deque<RoutineSpec> routines;
    return routines;
}

std::vector<RoutineSpec> &snapshot()
{
    static std::vector<RoutineSpec> list;
    return list;
}
} // namespace

void registerRoutine(RoutineSpec spec)
{
    registry().push_back(spec);
    snapshot().push_back(std::move(spec));
}

const RoutineSpec *findRoutine(std::string_view qualifiedName)
{
    auto &routines = registry();
    auto it = std::find_if(routines.begin(), routines.end(),
                           [&](const RoutineSpec &r) { return r.name == qualifiedName; });
    return it == routines.end() ? nullptr : &*it;
}

const std::vector<RoutineSpec> &allRoutines()
{
    return snapshot();
}

std::string sqliteFunctionName(std::string_view qualifiedName)
{
    std::string name;
    name.reserve(qualifiedName.size() + 4);
    for (char c : qualifiedName) {
        if (c == '.')
            name += "__";
        else
            name += c;
    }
    return name;
}

} // namespace erpdb
