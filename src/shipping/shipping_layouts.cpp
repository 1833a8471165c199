/*
 * Loads the two shipping reports from their layout resources and changes them at two moments.
 * Before a run, applySwitches sets what the query decides: the detail column, the order block and
 * the observation summary. While a report prints, its events ask the state source for the filter
 * state afresh and fill in the user name, scope, title, logo and filter texts. The report objects
 * are reused from run to run, so a setting stays until something sets it again; the switches
 * therefore write their off case as well as their on case.
 */
#include "shipping_layouts.h"

#include "filter_block.h"

#include "common/common_routines.h"
#include "platform/report/report.h"

// Outside any namespace: Q_INIT_RESOURCE declares a global function.
static void initLayoutResources()
{
    Q_INIT_RESOURCE(shipping_layouts);
}

namespace shipping {

namespace {

const QString userPrefix = QStringLiteral("Usuário: ");

// The order block: its position and the page header's height, in the
// engine's inches, when shown and when hidden.
constexpr double orderBlockTopInches = 1.6771;
// The two heights differ by 2.5104 - 1.6979 = 0.8125 inch, the room the header gives up when the
// block is hidden.
constexpr double headerWithOrderBlockInches = 2.5104;
constexpr double headerWithoutOrderBlockInches = 1.6979;

struct Binding {
    const char *item;
    // UTF-8, because DESCRIÇÃO_AGENTE has accented letters; setOrderBlock decodes it with
    // fromUtf8, and reading it as Latin-1 would garble the name.
    const char *field;
};

// The order block's data items and the fields they read while it is shown.
const Binding orderBlockFields[] = {
    {"ppDBText31", "CODIGO_CLIENTE"},
    {"ppDBText32", "RAZAO_CLIENTE"},
    {"ppDBText34", "CODIGO_AGENTE"},
    {"ppDBText33", "DESCRIÇÃO_AGENTE"},
    {"ppDBText35", "CODIGO_MOTORISTA"},
    {"ppDBText36", "MOTORISTA"},
    {"ppDBText37", "PLACA"},
    {"ppDBText38", "NUMERO_CONTAINER"},
};

// Oracle keeps no empty texts: an empty observation is a null one.
bool isNullText(const QVariant &value)
{
    // A text made of blanks is not empty and still counts as an observation.
    return value.isNull() || value.toString().isEmpty();
}

} // namespace

ShippingLayouts::ShippingLayouts(StateSource state, UserSource user, LogoSource logo)
    : m_state(std::move(state)), m_user(std::move(user)), m_logo(std::move(logo))
{
    // Must come before fromFile looks up the :/layouts paths: resources linked from a static
    // library are not registered by themselves.
    initLayoutResources();
    // An empty function means that no source was given. Filling it in here lets the events call
    // m_user and m_logo without a check; m_state has no such default, so the caller must pass one
    // that can be called.
    if (!m_user)
        m_user = [] { return GetUsuario(); };
    if (!m_logo)
        m_logo = [](std::optional<double> empresa) {
            return empresa ? GetLogotipo(*empresa) : GetLogotipo();
        };
    ppAnalitico = rpt::Report::fromFile(QStringLiteral(":/layouts/shipping/pp_analitico.json"));
    ppSintetico = rpt::Report::fromFile(QStringLiteral(":/layouts/shipping/pp_sintetico.json"));

    // The handlers hold a plain `this`, so the object must stay alive and at its address while its
    // reports can print; the deleted copy operations help to keep that so.
    ppAnalitico->setBeforePrint([this] { ppAnaliticoBeforePrint(); });
    ppAnalitico->setBandBeforePrint("ppHeaderBand1", [this] { ppHeaderBand1BeforePrint(); });
    ppAnalitico->setBandBeforePrint("ppGroupHeaderBand1",
                                    [this] { ppGroupHeaderBand1BeforePrint(); });
    ppSintetico->setBeforePrint([this] { ppSinteticoBeforePrint(); });
    ppSintetico->setBandBeforePrint("ppHeaderBand2", [this] { ppHeaderBand2BeforePrint(); });
}

// Defined here because unique_ptr needs the complete rpt::Report to delete it, and the header only
// forward-declares that type.
ShippingLayouts::~ShippingLayouts() = default;

rpt::Report &ShippingLayouts::report(ReportType type) const
{
    return type == ReportType::Analitico ? *ppAnalitico : *ppSintetico;
}

void ShippingLayouts::ppAnaliticoBeforePrint()
{
    // One copy of the state serves the whole event, so the scope, title and logo agree with each
    // other.
    const FilterState state = m_state();
    ppAnalitico->setCaption("ppNomeUsuario", userPrefix + m_user());
    ppAnalitico->setCaption("ppLabel26", scopeCaption(state.scope()));
    // With the other report type chosen, the title keeps its last caption.
    if (state.tipo == ReportType::Analitico)
        ppAnalitico->setCaption("ppLabel2", state.nomeRelatorio);
    refreshLogo(*ppAnalitico, QStringLiteral("ppImage1"), m_logoAnalitico, state);
}

void ShippingLayouts::ppHeaderBand1BeforePrint()
{
    fillFilterBlock(*ppAnalitico, ReportType::Analitico, m_state());
}

void ShippingLayouts::ppGroupHeaderBand1BeforePrint()
{
    // Decided again for each group header from the record the report stands on, so one order can
    // show its observation and the next hide it. With the option off, the field is not read.
    const bool shown =
        m_state().imprimirObservacao && !isNullText(ppAnalitico->fieldValue("OBSERVACAO"));
    ppAnalitico->setVisible("ppLabel24", shown);
    ppAnalitico->setVisible("ppDBMemo1", shown);
}

void ShippingLayouts::ppSinteticoBeforePrint()
{
    const FilterState state = m_state();
    ppSintetico->setCaption("ppNomeUsuario1", userPrefix + m_user());
    ppSintetico->setCaption("ppLabel64", scopeCaption(state.scope()));
    // For the other report type, the title and the break items below keep what they had.
    if (state.tipo != ReportType::Sintetico)
        return;
    ppSintetico->setCaption("ppLabel1", state.nomeRelatorio);
    // A break by line shows the three line items and hides txtPedidoQuebra; any other break does
    // the opposite. Both ways are written out because the last run may have used the other one.
    const bool byLine = state.quebra == Quebra::Linha;
    for (const char *item : {"ppLabel35", "ppDBText26", "ppDBText25"})
        ppSintetico->setVisible(item, byLine);
    ppSintetico->setCaption("lblQuebra0",
                            byLine ? QStringLiteral("Linha:") : QStringLiteral("Pedido:"));
    ppSintetico->setVisible("txtPedidoQuebra", !byLine);
}

void ShippingLayouts::ppHeaderBand2BeforePrint()
{
    const FilterState state = m_state();
    // Asked for at each page header, but the slot spares later pages a new read while the company
    // stays the same.
    refreshLogo(*ppSintetico, QStringLiteral("ppImage2"), m_logoSintetico, state);
    fillFilterBlock(*ppSintetico, ReportType::Sintetico, state);
}

// The logo of the company chosen for the run, read again only when another
// company is chosen. Reading never stops the report: on any failure, or
// for a company without a logo, the box stays empty.
void ShippingLayouts::refreshLogo(rpt::Report &report, const QString &image, LogoSlot &slot,
                                  const FilterState &state)
{
    // `read` tells a slot never filled from one filled with no company chosen, since `empresa` is
    // empty in both. Companies 1, 1, 2 in turn cause two reads. A hidden image leaves the slot
    // untouched, so its logo is read once it is shown.
    if (!report.item(image).visible || (slot.read && slot.empresa == state.empresa))
        return;
    // Marked before the read, so a failing logo is not tried again on each page, only after the
    // company changes.
    slot.read = true;
    slot.empresa = state.empresa;
    QImage picture;
    try {
        picture = m_logo(state.empresa).value_or(QImage());
    } catch (...) {
        picture = QImage();
    }
    // Set even when the picture is empty; otherwise the previous company's logo would stay in the
    // box.
    report.setPicture(image, picture);
}

void ShippingLayouts::fillFilterBlock(rpt::Report &report, ReportType type,
                                      const FilterState &state)
{
    for (const auto &[item, text] : filterBlockTexts(state, type))
        report.setCaption(item, text);
}

void ShippingLayouts::setDetailColumn(LayoutSwitches::Column column)
{
    // Caption and field change together and in both reports, so the heading matches its values
    // whichever report is printed.
    const bool traceability = column == LayoutSwitches::Column::Traceability;
    const QString caption =
        traceability ? QStringLiteral("Rastreabilidade - Abate") : QStringLiteral("Validade");
    const QString field =
        traceability ? QStringLiteral("RASTREABILIDADE") : QStringLiteral("VALIDADE");
    ppAnalitico->setCaption("ppLabel95", caption);
    ppSintetico->setCaption("ppLabel96", caption);
    ppAnalitico->setField("ppDBText19", field);
    ppSintetico->setField("ppDBText20", field);
}

void ShippingLayouts::setOrderBlock(bool shown, bool imprimirObservacao)
{
    ppSintetico->setVisible("ppRegion1", shown);
    if (!shown) {
        // The hidden region hides the observation with it, whatever its own
        // visibility.
        ppSintetico->setTop("ppRegion1", 0);
        // Moving the region to the top lets the header shrink below the place where the block
        // normally ends.
        ppSintetico->setBandHeight("ppHeaderBand2",
                                   rpt::mmFromInches(headerWithoutOrderBlockInches));
        for (const Binding &b : orderBlockFields)
            ppSintetico->setField(b.item, QString());
        return;
    }
    ppSintetico->setTop("ppRegion1", rpt::mmFromInches(orderBlockTopInches));
    ppSintetico->setBandHeight("ppHeaderBand2", rpt::mmFromInches(headerWithOrderBlockInches));
    // Puts back the field names that the hidden case empties, from the same table, so an item
    // added there is covered in both cases.
    for (const Binding &b : orderBlockFields)
        ppSintetico->setField(b.item, QString::fromUtf8(b.field));
    ppSintetico->setVisible("ppLabel141", imprimirObservacao);
    ppSintetico->setVisible("ppDBMemo2", imprimirObservacao);
}

void ShippingLayouts::hideObservationSummary()
{
    ppSintetico->setVisible("ppRegion2", false);
}

void ShippingLayouts::showObservationSummary(bool imprimirObservacao, const QString &observation)
{
    ppSintetico->setVisible("ppRegion2", imprimirObservacao);
    // Cleared first, so the text of an earlier load cannot remain when the observation is not to
    // be shown.
    ppSintetico->setCaption("ppMemoObservacaoResumo", QString());
    if (imprimirObservacao)
        ppSintetico->setCaption("ppMemoObservacaoResumo", observation);
}

void ShippingLayouts::applySwitches(const LayoutSwitches &switches, bool imprimirObservacao,
                                    const QString &observation)
{
    setDetailColumn(switches.column);
    setOrderBlock(switches.orderBlockShown, imprimirObservacao);
    // The summary goes by its own visibility switch, while the order block above takes the print
    // option directly.
    if (switches.observationSummaryShown)
        showObservationSummary(switches.observationSummaryVisible, observation);
    else
        hideObservationSummary();
}

} // namespace shipping
