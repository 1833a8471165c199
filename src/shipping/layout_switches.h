#pragma once

#include <optional>

namespace shipping {

// The three run-time switches of the two report layouts, as the query
// assembly decides them for a run and the layouts apply them.
struct LayoutSwitches {
    // 1. The detail column beside the description: traceability code or
    //    validity date (both reports).
    enum class Column { Traceability, Validity };
    Column column = Column::Validity;

    // 2. The order block of the synthetic report's page header.
    bool orderBlockShown = false;

    // 3. The load observation summary of the synthetic report's summary
    //    band: hidden, or shown for one load. When shown, it is visible only
    //    with "Imprimir Observação nos Pedidos", and then its text is the
    //    observations of the orders of observationLoad.
    bool observationSummaryShown = false;
    bool observationSummaryVisible = false;
    std::optional<double> observationLoad;
};

} // namespace shipping
