#pragma once

#include "filter_state.h"
#include "layout_switches.h"
#include "statement.h"

#include <QString>

#include <optional>

namespace shipping {

// One of the six base texts of the detail statement.
struct BaseText {
    const char *name;     // the holder query, e.g. "Q_ExpedicaoAnalitico"
    const char *resource; // under :/sql/shipping/
    ReportType report;    // ppAnalitico or ppSintetico
    OrderScope scope;
    bool traceability; // the synthetic texts that compute the code per row
};

// The base text for a report type, order scope and traceability option (the
// analytical texts serve both options).
const BaseText &chooseBaseText(ReportType type, OrderScope scope, bool traceability);

// A check that stopped the run: the message to show and the control
// (objectName) that gets the focus.
struct CheckFailure {
    QString message;
    QString focus;
};

struct RunPlan {
    const BaseText *base = nullptr;
    ReportType report = ReportType::Analitico;
    Statement detail;
    Statement summary;
    LayoutSwitches layout;
};

// Everything a run decides before it opens a query: the first failing check,
// or the statements, their parameters and the layout switches.
struct RunAssembly {
    // A synthetic run drops the box filter: the window unticks cbCaixa and
    // empties sEdit4, whether or not the run goes on.
    bool boxFilterDropped = false;
    std::optional<CheckFailure> failure;
    RunPlan plan; // only when there is no failure

    bool ok() const { return !failure; }
};

RunAssembly assembleRun(const FilterState &state);

} // namespace shipping
