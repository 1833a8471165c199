// One line per measurement, in a form scripts/bench collects into its table
// and JSON file, beside whatever a benchmark prints for people:
//
//   MEASURE<TAB>name<TAB>ours<TAB>baseline<TAB>unit<TAB>limit<TAB>aim
//
// `baseline` is what the same work costs without our code, measured in the
// same run (empty when there is none); `limit` is the aim turned into the
// unit of `ours` for this run (empty when there is no aim); `aim` says it in
// words, e.g. "within 1.3x of typed SQLite reads".
#pragma once

#include <cmath>
#include <cstdio>
#include <string_view>

namespace bench {

inline void measure(std::string_view name, double ours, double baseline, std::string_view unit,
                    double limit, std::string_view aim)
{
    auto number = [](double value, char *buffer, std::size_t size) {
        if (std::isnan(value))
            buffer[0] = '\0';
        else
            std::snprintf(buffer, size, "%.6g", value);
        return buffer;
    };
    char oursText[32], baselineText[32], limitText[32];
    std::printf("MEASURE\t%.*s\t%s\t%s\t%.*s\t%s\t%.*s\n", int(name.size()), name.data(),
                number(ours, oursText, sizeof oursText),
                number(baseline, baselineText, sizeof baselineText), int(unit.size()), unit.data(),
                number(limit, limitText, sizeof limitText), int(aim.size()), aim.data());
    std::fflush(stdout);
}

inline constexpr double none = NAN;

} // namespace bench
