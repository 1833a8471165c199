#pragma once

#include "filter_state.h"
#include "run_assembly.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CursorDataSource;

namespace erpdb {
class Query;
}

namespace rpt {
class Report;
}

namespace shipping {

class ShippingLayouts;

// The message of a run whose detail query finds nothing.
extern const QString nothingToPrintMessage;

// Where a run sends its report.
struct RunOutput {
    enum class Device { Screen, Printer, PdfFile };
    Device device = Device::Screen;
    // Screen: shows the report (its device set to "Screen") and returns when
    // the viewer is closed.
    std::function<void(rpt::Report &)> preview;
    // Printer: the engine's print dialog first and its cancel dialog while
    // the pages are sent.
    bool printerDialogs = true;
    // PdfFile: the file written. The pages go to a temporary file beside it
    // that takes its name only once complete, so a failed run leaves no
    // half-written file (and an older file of that name stays as it was).
    QString fileName;
};

enum class RunResult { Sent, NothingToPrint };

// The shipping run after its checks, without a window: opens the detail
// query of the plan, then the slaughter summary's, applies the layout
// switches and sends the chosen report to its output. The report reads both
// forward, so a long result is never held in memory; the summary's first row
// is read right after the detail's, so that both see the database as of one
// moment (on the embedded file the same read; on a server the same
// snapshot) and no slice of a viewer waits for its sort. The window and the command-line run
// both go through it; it shows nothing itself. The queries are the caller's and keep their
// statements until the next run or close(), while their rows are read only
// as long as the report is being made (an unfinished read keeps its
// snapshot of the database file, and the file's write-ahead log cannot be
// folded back past it).
class ShippingRun {
public:
    ShippingRun(ShippingLayouts &layouts, erpdb::Query &detail, erpdb::Query &summary);
    ~ShippingRun();
    ShippingRun(const ShippingRun &) = delete;
    ShippingRun &operator=(const ShippingRun &) = delete;

    // Switches, detail, summary and output in that order, then the rows
    // released, also when a step fails. Nothing is sent and the
    // summary is left as it was when the detail has no rows.
    RunResult execute(const RunPlan &plan, bool imprimirObservacao, const RunOutput &output);

    // The steps of execute(), for a window that runs its own handlers.
    // The three layout switches; the observation text is read when shown.
    void applySwitches(const LayoutSwitches &switches, bool imprimirObservacao);
    // Runs the detail statement and reads its first row: false when it has
    // none. The detail's display formats are set after it opens.
    bool openDetail(const Statement &statement);
    // Runs the slaughter summary's statement (one row per lot) and reads its
    // first row, so that an error in it stops the run before the report
    // starts; the report reads on when its band prints.
    void openSummary(const Statement &statement);

    // The same opening in parts, for a caller that runs the statements on a
    // worker thread that owns the connection meanwhile (OpeningWorker): the
    // statements are set on their queries on the caller's thread, the rows
    // are read on the worker (which touches nothing but the connection and
    // the two queries), then the detail's after-open handler runs back on
    // the caller's thread.
    void setDetailStatement(const Statement &statement);
    void setSummaryStatement(const Statement &statement);
    // Runs the detail's statement and reads its first row: false when it
    // has none.
    bool readDetail();
    // Runs the summary's statement and reads its first row.
    void readSummary();
    void detailOpened();
    void send(ReportType report, const RunOutput &output);
    // Stops reading the detail's and the summary's rows once the report is
    // made.
    void releaseDetailRows();
    // Releases both queries.
    void close();

    // Called after the detail opens, with the rows the report reads; by
    // default gives the weight its display format.
    void setDetailAfterOpen(std::function<void(CursorDataSource &)> handler);
    CursorDataSource &detailRows() { return *m_detailRows; }
    CursorDataSource &summaryRows() { return *m_summaryRows; }
    rpt::Report &report(ReportType type) const;

private:
    void writePdf(rpt::Report &report, const QString &fileName);

    ShippingLayouts &m_layouts;
    erpdb::Query &m_detail;
    erpdb::Query &m_summary;
    std::unique_ptr<CursorDataSource> m_detailRows;
    std::unique_ptr<CursorDataSource> m_summaryRows;
    std::function<void(CursorDataSource &)> m_detailAfterOpen;
};

// The weight's display format on the detail rows the report reads.
void formatWeightField(CursorDataSource &detailRows);

// A whole run without a window: the checks, then ShippingRun::execute. The
// message that stopped the run, or none when the report was sent. A
// synthetic run drops the box filter from `state`, as the window does from
// its controls, so that the report's filter block shows what was run.
std::optional<QString> runToOutput(ShippingRun &run, FilterState &state, const RunOutput &output);

// The run's detail rows as a spreadsheet instead of the report: a header of
// the column names, then numbers, dates and texts by the columns' types.
// The same checks as a run; the file is written whole or not at all, and a
// run without rows writes nothing ("Não há nada para Imprimir!!!").
std::optional<QString> exportDetailRows(FilterState &state, const QString &fileName);

} // namespace shipping
