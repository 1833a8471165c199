/*
 * Gives run-time code access to a report's items and bands by name, ignoring case, and sends a run
 * to the chosen device. The constructor walks the whole definition once and keeps plain pointers
 * into it. Items added to the definition later are therefore not found, and indexed ones must not
 * be removed while the report lives. Data sources are likewise kept as plain pointers, under
 * lower-case dataset names.
 */
#include "report.h"

#include "data_source.h"
#include "devices.h"
#include "generator.h"
#include "layout_loader.h"
#include "row_reader.h"

#include <stdexcept>

namespace rpt {

namespace {

// Declared ahead because the two functions call each other: items can hold subreports, whose bands
// hold items again, to any depth.
void indexItems(std::vector<std::unique_ptr<ItemDef>> &items, QHash<QString, ItemDef *> &names,
                QHash<QString, BandDef *> &bands);

void indexReport(ReportDef &def, QHash<QString, ItemDef *> &names, QHash<QString, BandDef *> &bands)
{
    for (BandDef *band : allBands(def)) {
        if (!band->name.isEmpty())
            bands.insert(band->name.toLower(), band);
        indexItems(band->items, names, bands);
    }
}

void indexItems(std::vector<std::unique_ptr<ItemDef>> &items, QHash<QString, ItemDef *> &names,
                QHash<QString, BandDef *> &bands)
{
    for (auto &item : items) {
        // Main report and subreports share one set of names. Inserting replaces, so of "Total" and
        // "total" the one visited last is found.
        names.insert(item->name.toLower(), item.get());
        indexItems(item->children, names, bands);
        if (item->subreport)
            indexReport(*item->subreport, names, bands);
    }
}

} // namespace

Report::Report(std::unique_ptr<ReportDef> definition) : m_def(std::move(definition))
{
    indexReport(*m_def, m_items, m_bands);
}

Report::~Report() = default;

std::unique_ptr<Report> Report::fromFile(const QString &path)
{
    return std::make_unique<Report>(loadLayout(path));
}

ItemDef *Report::findItem(const QString &name) const
{
    return m_items.value(name.toLower(), nullptr);
}

ItemDef &Report::item(const QString &name) const
{
    ItemDef *found = findItem(name);
    if (!found)
        throw std::out_of_range("Report item not found: " + name.toStdString());
    return *found;
}

BandDef &Report::band(const QString &name) const
{
    BandDef *found = m_bands.value(name.toLower(), nullptr);
    if (!found)
        throw std::out_of_range("Report band not found: " + name.toStdString());
    return *found;
}

void Report::setBandBeforePrint(const QString &band, std::function<void()> handler)
{
    this->band(band).beforePrint = std::move(handler);
}

void Report::setDataSource(const QString &dataset, DataSource *source)
{
    m_sources[dataset.toLower()] = source;
}

DataSource *Report::dataSource(const QString &dataset) const
{
    return m_sources.value(dataset.toLower(), nullptr);
}

QVariant Report::fieldValue(const QString &field) const
{
    // Before a reader is set, or when its dataset had no rows, handlers get an invalid QVariant.
    // An unknown field name raises from index() instead.
    if (!m_activeReader || !m_activeReader->hasLastRow())
        return {};
    return m_activeReader->value(m_activeReader->index(field));
}

void Report::detachScreen(ScreenDevice *screen)
{
    // A viewer that has already been replaced must not detach its successor.
    if (m_screen == screen)
        m_screen = nullptr;
}

void Report::print()
{
    // The viewer runs the report itself, so this path makes no Generation and does not hand over
    // the run monitor.
    if (m_deviceType.compare(DeviceScreen, Qt::CaseInsensitive) == 0) {
        if (!m_screen)
            throw std::logic_error("Report \"" + name().toStdString()
                                   + "\" has no viewer to show it on screen");
        m_screen->runReport();
        return;
    }
    Generation generation(*this);
    generation.setMonitor(m_runMonitor);
    if (m_deviceType.compare(DevicePdf, Qt::CaseInsensitive) == 0) {
        writePdf(generation, m_outputFileName, true);
        return;
    }
    if (m_deviceType.compare(DevicePrinter, Qt::CaseInsensitive) == 0) {
        printOnPrinter(generation, m_showPrintDialog, m_showCancelDialog, nullptr, true);
        return;
    }
    // Reached only by a name that matches none of the three devices.
    throw std::invalid_argument("Unknown report device: " + m_deviceType.toStdString());
}

} // namespace rpt
