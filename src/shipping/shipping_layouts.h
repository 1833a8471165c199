#pragma once

#include "filter_state.h"
#include "layout_switches.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace rpt {
class Report;
}

namespace shipping {

// The two report layouts of the shipping window, the analytical `ppAnalitico`
// and the synthetic `ppSintetico`, each ending with the slaughter summary.
// Their events fill the page headers from the window's filter state, the
// database user and the chosen company's logo; the switches change captions,
// field bindings, visibility and positions before a run. The owner gives the
// reports their datasets ("Q_Expedicao", "Q_ResumoAbate") and device.
class ShippingLayouts {
public:
    using StateSource = std::function<FilterState()>;
    using UserSource = std::function<QString()>;
    // The logo of a company (the session's when none is chosen); nothing
    // when it has none. May throw: a failure leaves the logo box empty.
    using LogoSource = std::function<std::optional<QImage>(std::optional<double> empresa)>;

    // `state` is read at the start of each run and before each page header.
    // The user name and the logo come from the database unless given.
    explicit ShippingLayouts(StateSource state, UserSource user = {}, LogoSource logo = {});
    ~ShippingLayouts();
    ShippingLayouts(const ShippingLayouts &) = delete;
    ShippingLayouts &operator=(const ShippingLayouts &) = delete;

    std::unique_ptr<rpt::Report> ppAnalitico;
    std::unique_ptr<rpt::Report> ppSintetico;

    rpt::Report &report(ReportType type) const;

    // Events of the reports.
    void ppAnaliticoBeforePrint();
    void ppHeaderBand1BeforePrint();
    void ppGroupHeaderBand1BeforePrint();
    void ppSinteticoBeforePrint();
    void ppHeaderBand2BeforePrint();

    // 1. The column beside the description, in both reports.
    void setDetailColumn(LayoutSwitches::Column column);
    // 2. The order block of the synthetic page header; its observation shows
    //    only with "Imprimir Observação nos Pedidos".
    void setOrderBlock(bool shown, bool imprimirObservacao);
    // 3. The load observation summary of the synthetic summary band.
    void hideObservationSummary();
    void showObservationSummary(bool imprimirObservacao, const QString &observation);

    // The three switches as the query assembly decided them for a run;
    // `observation` is the text of the summary when it is visible.
    void applySwitches(const LayoutSwitches &switches, bool imprimirObservacao,
                       const QString &observation);

private:
    // The company whose logo an image shows, once read.
    struct LogoSlot {
        bool read = false;
        std::optional<double> empresa;
    };

    void refreshLogo(rpt::Report &report, const QString &image, LogoSlot &slot,
                     const FilterState &state);
    void fillFilterBlock(rpt::Report &report, ReportType type, const FilterState &state);

    StateSource m_state;
    UserSource m_user;
    LogoSource m_logo;
    LogoSlot m_logoAnalitico;
    LogoSlot m_logoSintetico;
};

} // namespace shipping
