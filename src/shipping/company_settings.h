#pragma once

#include "filter_state.h"

#include <QString>

#include <optional>

namespace shipping {

// A company as the window's company list shows it, for a run without the
// window: its list text "( 01) Name", or none when the user may not choose
// it (or it does not exist). Runs on "Data_Base".
std::optional<QString> companyListText(double codigo_empresa);

// The company's order-entry filter parameter. A company without a
// parameters row works by region; a NULL parameter reads as the empty
// text, which is team mode. Runs on "Data_Base".
QString filtroDigitacaoPedido(double codigo_empresa);

// The title the window proposes for a report type.
QString defaultReportTitle(ReportType type);

} // namespace shipping
