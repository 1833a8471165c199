// A report: its definition, the data sources its bands read, its events
// and its output settings. Run-time code changes items and bands by name
// before or during a run; print() runs it into the chosen device.
#pragma once

#include "layout.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QPrinter;

namespace rpt {

class DataSource;
class RowReader;
struct RunProgress;

// Output device names as the callers know them.
inline const QString DeviceScreen = QStringLiteral("Screen");
inline const QString DevicePrinter = QStringLiteral("Printer");
inline const QString DevicePdf = QStringLiteral("PDFFile");

inline double mmFromInches(double inches)
{
    return inches * 25.4;
}

// The device "Screen": the viewer that shows the pages of a run.
class ScreenDevice {
public:
    virtual ~ScreenDevice() = default;
    virtual void runReport() = 0;
};

class Report {
public:
    explicit Report(std::unique_ptr<ReportDef> definition);
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Loads a layout file (a Qt resource path or a file path).
    static std::unique_ptr<Report> fromFile(const QString &path);

    ReportDef &definition() { return *m_def; }
    const QString &name() const { return m_def->name; }

    // Items of the report and of its subreports, by name; item() and band()
    // throw std::out_of_range for an unknown name.
    ItemDef *findItem(const QString &name) const;
    ItemDef &item(const QString &name) const;
    BandDef &band(const QString &name) const;

    void setCaption(const QString &item, const QString &text) { this->item(item).caption = text; }
    void setVisible(const QString &item, bool visible) { this->item(item).visible = visible; }
    void setField(const QString &item, const QString &field) { this->item(item).field = field; }
    void setTop(const QString &item, double mm) { this->item(item).top = mm; }
    void setPicture(const QString &item, const QImage &picture)
    {
        this->item(item).picture = picture;
    }
    void setBandHeight(const QString &band, double mm) { this->band(band).height = mm; }

    // Events: the report's once per run; a band's each time it prints (the
    // page header on every page, a group header at each break).
    void setBeforePrint(std::function<void()> handler) { m_def->beforePrint = std::move(handler); }
    void setBandBeforePrint(const QString &band, std::function<void()> handler);

    // The main dataset and those of subreports, by the dataset name their
    // layouts give. Sources are not owned.
    void setDataSource(DataSource *source) { m_sources[m_def->dataset.toLower()] = source; }
    void setDataSource(const QString &dataset, DataSource *source);
    DataSource *dataSource(const QString &dataset) const;
    // Every source set, the main one and the subreports'.
    QList<DataSource *> dataSources() const { return m_sources.values(); }

    // The current row of the band being printed, for event handlers.
    QVariant fieldValue(const QString &field) const;

    // Output settings.
    QString deviceType() const { return m_deviceType; }
    void setDeviceType(const QString &device) { m_deviceType = device; }
    QString outputFileName() const { return m_outputFileName; }
    void setOutputFileName(const QString &path) { m_outputFileName = path; }
    bool showPrintDialog() const { return m_showPrintDialog; }
    void setShowPrintDialog(bool show) { m_showPrintDialog = show; }
    bool showCancelDialog() const { return m_showCancelDialog; }
    void setShowCancelDialog(bool show) { m_showCancelDialog = show; }

    // Runs the report into its device: the attached viewer for "Screen", the
    // printer (with the print dialog unless turned off) or the PDF file.
    void print();
    // Watches the runs of print() on the printer or a PDF file, between
    // their steps: returning false stops the run (RunCancelled is raised
    // and the device discards what it wrote).
    void setRunMonitor(std::function<bool(const RunProgress &)> monitor)
    {
        m_runMonitor = std::move(monitor);
    }
    void attachScreen(ScreenDevice *screen) { m_screen = screen; }
    void detachScreen(ScreenDevice *screen);

    // Bookkeeping of runs: a run in progress notices when a newer one has
    // started on the same data sources.
    int startRun() { return ++m_runs; }
    int currentRun() const { return m_runs; }
    void setActiveReader(const RowReader *reader) { m_activeReader = reader; }

private:
    std::unique_ptr<ReportDef> m_def;
    QHash<QString, ItemDef *> m_items;
    QHash<QString, BandDef *> m_bands;
    QHash<QString, DataSource *> m_sources;
    QString m_deviceType = DeviceScreen;
    QString m_outputFileName;
    bool m_showPrintDialog = true;
    bool m_showCancelDialog = true;
    ScreenDevice *m_screen = nullptr;
    std::function<bool(const RunProgress &)> m_runMonitor;
    const RowReader *m_activeReader = nullptr;
    int m_runs = 0;
};

} // namespace rpt
