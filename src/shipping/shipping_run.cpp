/*
 * Carries a planned run from its statements to a screen, printer, PDF or spreadsheet. ShippingRun
 * wraps the caller's two queries in data sources that both reports share, so the reports pull rows
 * straight from the open cursors while they print. A run therefore has a fixed order: switches,
 * detail, summary, output, then release of the rows. execute() does all of it, and the smaller
 * steps let a caller split the work. The two free functions at the end first assemble the plan
 * from the filter state; the export then uses a query of its own and no report.
 */
#include "shipping_run.h"

#include "detail_sheet.h"

#include "report_datasets.h"
#include "shipping_layouts.h"

#include "forms/query_data_source.h"
#include "forms/record_source.h"
#include "forms/sheet_export.h"
#include "platform/files/path_names.h"
#include "platform/report/report.h"

#include "db/query.h"

#include <QFile>
#include <QScopeGuard>

#include <functional>
#include <stdexcept>
#include <utility>

namespace shipping {

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be private to its source file.
const QString nothingToPrintMessage = QStringLiteral("Não há nada para Imprimir!!!");

namespace {

// The rows of a source whose first record has been read already: the
// export asks for first() once more, which would run the statement again.
class StartedRecords final : public RecordSource {
public:
    // Wrap only a source whose first() has just returned true: the first call here answers true
    // without asking it. The source is held by reference and must outlive this object.
    explicit StartedRecords(RecordSource &rows) : m_rows(rows) {}

    int fieldCount() const override { return m_rows.fieldCount(); }
    std::string displayName(int field) const override { return m_rows.displayName(field); }
    Kind kind(int field) const override { return m_rows.kind(field); }
    // The exchange spends the flag: the first call returns true and leaves the rows alone, a
    // second one really goes back to the start.
    bool first() override { return std::exchange(m_atFirst, false) || m_rows.first(); }
    bool next() override
    {
        // Once past the first record, a later first() may no longer be answered from the flag.
        m_atFirst = false;
        return m_rows.next();
    }
    bool isNull(int field) const override { return m_rows.isNull(field); }
    double number(int field) const override { return m_rows.number(field); }
    double dateTime(int field) const override { return m_rows.dateTime(field); }
    std::string text(int field) const override { return m_rows.text(field); }
    std::string displayText(int field) const override { return m_rows.displayText(field); }

private:
    RecordSource &m_rows;
    bool m_atFirst = true;
};

} // namespace

ShippingRun::ShippingRun(ShippingLayouts &layouts, erpdb::Query &detail, erpdb::Query &summary)
    : m_layouts(layouts), m_detail(detail), m_summary(summary),
      m_detailRows(std::make_unique<CursorDataSource>(detail)),
      m_summaryRows(std::make_unique<CursorDataSource>(summary)),
      m_detailAfterOpen([](CursorDataSource &rows) { formatWeightField(rows); })
{
    // The reports get plain pointers to sources owned by this object, so they must not print after
    // it is gone. The detail is the unnamed main source; the summary is found by its name.
    for (rpt::Report *report : {m_layouts.ppAnalitico.get(), m_layouts.ppSintetico.get()}) {
        report->setDataSource(m_detailRows.get());
        report->setDataSource(QStringLiteral("Q_ResumoAbate"), m_summaryRows.get());
    }
}

ShippingRun::~ShippingRun() = default;

void ShippingRun::setDetailAfterOpen(std::function<void(CursorDataSource &)> handler)
{
    // Replaces the default, so a handler that still wants the weight format must call
    // formatWeightField itself. An empty function is allowed and does nothing.
    m_detailAfterOpen = std::move(handler);
}

rpt::Report &ShippingRun::report(ReportType type) const
{
    return m_layouts.report(type);
}

RunResult ShippingRun::execute(const RunPlan &plan, bool imprimirObservacao,
                               const RunOutput &output)
{
    // Set up before the first step, so the rows are released on each way out: sent, nothing to
    // print, or an exception.
    const auto release = qScopeGuard([this] { releaseDetailRows(); });
    // Comes before the detail is opened, so the layouts are changed even when the run then finds
    // nothing to print.
    applySwitches(plan.layout, imprimirObservacao);
    if (!openDetail(plan.detail))
        return RunResult::NothingToPrint;
    openSummary(plan.summary);
    send(plan.report, output);
    return RunResult::Sent;
}

void ShippingRun::applySwitches(const LayoutSwitches &switches, bool imprimirObservacao)
{
    // The observation is looked up only when the switches name a load; otherwise the text is
    // empty.
    const QString observation =
        switches.observationLoad ? ObservacoesRomaneio(*switches.observationLoad) : QString();
    m_layouts.applySwitches(switches, imprimirObservacao, observation);
}

bool ShippingRun::openDetail(const Statement &statement)
{
    setDetailStatement(statement);
    // The after-open handler runs even when there are no rows, so the result is kept until it has
    // finished.
    const bool hasRows = readDetail();
    detailOpened();
    return hasRows;
}

void ShippingRun::openSummary(const Statement &statement)
{
    setSummaryStatement(statement);
    readSummary();
}

void ShippingRun::setDetailStatement(const Statement &statement)
{
    // The reader is closed before the query beneath it, and both before the new statement goes in,
    // so no cursor of the last run is still open on it.
    m_detailRows->close();
    m_detail.close();
    statement.applyTo(m_detail);
}

void ShippingRun::setSummaryStatement(const Statement &statement)
{
    m_summaryRows->close();
    m_summary.close();
    statement.applyTo(m_summary);
}

bool ShippingRun::readDetail()
{
    return m_detailRows->open();
}

void ShippingRun::readSummary()
{
    m_summaryRows->open();
}

void ShippingRun::detailOpened()
{
    if (m_detailAfterOpen)
        m_detailAfterOpen(*m_detailRows);
}

void ShippingRun::releaseDetailRows()
{
    // Closes the readers but not the queries, which keep their statements.
    m_detailRows->close();
    m_summaryRows->close();
}

void ShippingRun::close()
{
    releaseDetailRows();
    m_detail.close();
    m_summary.close();
}

void ShippingRun::send(ReportType type, const RunOutput &output)
{
    // Expects the rows to be open already and does not release them; a caller that uses the steps
    // singly must call releaseDetailRows() afterwards.
    rpt::Report &report = m_layouts.report(type);
    switch (output.device) {
    case RunOutput::Device::Screen:
        // A std::function without a target would throw anyway; this check gives the caller a clear
        // message before the device is changed.
        if (!output.preview)
            throw std::logic_error("A preview run needs a window to show the report in");
        report.setDeviceType(rpt::DeviceScreen);
        output.preview(report);
        return;
    case RunOutput::Device::Printer:
        report.setDeviceType(rpt::DevicePrinter);
        // One flag governs both dialogs, and it is set on each print because the report keeps the
        // value of its last run.
        report.setShowPrintDialog(output.printerDialogs);
        report.setShowCancelDialog(output.printerDialogs);
        report.print();
        return;
    case RunOutput::Device::PdfFile: writePdf(report, output.fileName); return;
    }
}

void ShippingRun::writePdf(rpt::Report &report, const QString &fileName)
{
    // The PDF device writes the file whole or not at all.
    report.setDeviceType(rpt::DevicePdf);
    // Device and file name must both be set before print(), which does the writing.
    report.setOutputFileName(fileName);
    report.print();
}

void formatWeightField(CursorDataSource &detailRows)
{
    detailRows.setDisplayFormat(QString::fromLatin1(weightField),
                                QString::fromLatin1(weightDisplayFormat));
}

std::optional<QString> runToOutput(ShippingRun &run, FilterState &state, const RunOutput &output)
{
    const RunAssembly assembly = assembleRun(state);
    // Done before the failure check, so the caller's state loses the box filter even when the run
    // stops here, and before execute(), so that layouts reading this state print the filter
    // without it.
    if (assembly.boxFilterDropped)
        state.text(FilterRow::Caixa) = {};
    if (assembly.failure)
        return assembly.failure->message;
    // The plan is meaningful only past the failure check above.
    if (run.execute(assembly.plan, state.imprimirObservacao, output) == RunResult::NothingToPrint)
        return nothingToPrintMessage;
    return std::nullopt;
}

std::optional<QString> exportDetailRows(FilterState &state, const QString &fileName)
{
    const RunAssembly assembly = assembleRun(state);
    if (assembly.boxFilterDropped)
        state.text(FilterRow::Caixa) = {};
    if (assembly.failure)
        return assembly.failure->message;
    // A query of its own leaves the statements and rows of any report run alone. Only the detail
    // statement is used; the plan's summary and layout switches play no part.
    erpdb::Query detail;
    detail.setDatabaseName("Data_Base");
    assembly.plan.detail.applyTo(detail);
    // No rows, no file: an older file of that name stays as it was. The
    // spreadsheet writer puts a file in place only when it is whole.
    CursorRecords rows(detail);
    // This call runs the statement and leaves the cursor on the first record, which is what
    // StartedRecords below relies on.
    if (!rows.first())
        return nothingToPrintMessage;
    // Declared after `rows`, and `rows` after `detail`, so each is destroyed before the one it
    // reads from.
    StartedRecords started(rows);
    writeDetailSheet(started, files::encodePath(fileName));
    return std::nullopt;
}

} // namespace shipping
