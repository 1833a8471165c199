#include "shipping_run.h"

#include "detail_sheet.h"

#include "report_datasets.h"
#include "shipping_layouts.h"

#include "forms/query_data_source.h"
#include "forms/record_source.h"
#include "forms/sheet_export.h"
#include "platform/report/report.h"

#include "db/query.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>

namespace shipping {

const QString nothingToPrintMessage = QStringLiteral("Não há nada para Imprimir!!!");

namespace {

// The permissions a new file gets from the process's umask, as if it had
// been created by name rather than as a private temporary file.
void giveDefaultPermissions(const QString &path)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(path).constData(), 0666 & ~mask);
}

// Writes a file beside `fileName` and puts it in its place only when
// `write` finished and wants it kept, so that a failure never leaves a
// half-written file nor replaces a good one.
void writeWhole(const QString &fileName, const std::function<bool(const QString &partial)> &write)
{
    const QFileInfo target(fileName);
    QTemporaryFile partial(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!partial.open())
        throw std::runtime_error("Cannot write in " + target.absolutePath().toStdString() + ": "
                                 + partial.errorString().toStdString());
    partial.close();
    if (!write(partial.fileName()))
        return;
    giveDefaultPermissions(partial.fileName());
    std::filesystem::rename(QFile::encodeName(partial.fileName()).toStdString(),
                            QFile::encodeName(target.absoluteFilePath()).toStdString());
    partial.setAutoRemove(false);
}

} // namespace

ShippingRun::ShippingRun(ShippingLayouts &layouts, erpdb::Query &detail, erpdb::Query &summary)
    : m_layouts(layouts), m_detail(detail), m_summary(summary),
      m_detailRows(std::make_unique<CursorDataSource>(detail)),
      m_summaryRows(std::make_unique<QueryDataSource>(summary)),
      m_detailAfterOpen([](CursorDataSource &rows) { formatWeightField(rows); })
{
    for (rpt::Report *report : {m_layouts.ppAnalitico.get(), m_layouts.ppSintetico.get()}) {
        report->setDataSource(m_detailRows.get());
        report->setDataSource(QStringLiteral("Q_ResumoAbate"), m_summaryRows.get());
    }
}

ShippingRun::~ShippingRun() = default;

void ShippingRun::setDetailAfterOpen(std::function<void(CursorDataSource &)> handler)
{
    m_detailAfterOpen = std::move(handler);
}

rpt::Report &ShippingRun::report(ReportType type) const
{
    return m_layouts.report(type);
}

RunResult ShippingRun::execute(const RunPlan &plan, bool imprimirObservacao,
                               const RunOutput &output)
{
    const auto release = qScopeGuard([this] { releaseDetailRows(); });
    applySwitches(plan.layout, imprimirObservacao);
    if (!openDetail(plan.detail))
        return RunResult::NothingToPrint;
    openSummary(plan.summary);
    send(plan.report, output);
    return RunResult::Sent;
}

void ShippingRun::applySwitches(const LayoutSwitches &switches, bool imprimirObservacao)
{
    const QString observation =
        switches.observationLoad ? ObservacoesRomaneio(*switches.observationLoad) : QString();
    m_layouts.applySwitches(switches, imprimirObservacao, observation);
}

bool ShippingRun::openDetail(const Statement &statement)
{
    m_detailRows->close();
    m_detail.close();
    statement.applyTo(m_detail);
    const bool hasRows = m_detailRows->open();
    if (m_detailAfterOpen)
        m_detailAfterOpen(*m_detailRows);
    return hasRows;
}

void ShippingRun::openSummary(const Statement &statement)
{
    m_summary.close();
    statement.applyTo(m_summary);
    m_summary.open();
}

void ShippingRun::releaseDetailRows()
{
    m_detailRows->close();
}

void ShippingRun::close()
{
    m_detailRows->close();
    m_detail.close();
    m_summary.close();
}

void ShippingRun::send(ReportType type, const RunOutput &output)
{
    rpt::Report &report = m_layouts.report(type);
    switch (output.device) {
    case RunOutput::Device::Screen:
        if (!output.preview)
            throw std::logic_error("A preview run needs a window to show the report in");
        report.setDeviceType(rpt::DeviceScreen);
        output.preview(report);
        return;
    case RunOutput::Device::Printer:
        report.setDeviceType(rpt::DevicePrinter);
        report.setShowPrintDialog(output.printerDialogs);
        report.setShowCancelDialog(output.printerDialogs);
        report.print();
        return;
    case RunOutput::Device::PdfFile: writePdf(report, output.fileName); return;
    }
}

void ShippingRun::writePdf(rpt::Report &report, const QString &fileName)
{
    writeWhole(fileName, [&report](const QString &partial) {
        report.setDeviceType(rpt::DevicePdf);
        report.setOutputFileName(partial);
        report.print();
        return true;
    });
}

void formatWeightField(CursorDataSource &detailRows)
{
    detailRows.setDisplayFormat(QString::fromLatin1(weightField),
                                QString::fromLatin1(weightDisplayFormat));
}

std::optional<QString> runToOutput(ShippingRun &run, FilterState &state, const RunOutput &output)
{
    const RunAssembly assembly = assembleRun(state);
    if (assembly.boxFilterDropped)
        state.caixa = {};
    if (assembly.failure)
        return assembly.failure->message;
    if (run.execute(assembly.plan, state.imprimirObservacao, output) == RunResult::NothingToPrint)
        return nothingToPrintMessage;
    return std::nullopt;
}

std::optional<QString> exportDetailRows(FilterState &state, const QString &fileName)
{
    const RunAssembly assembly = assembleRun(state);
    if (assembly.boxFilterDropped)
        state.caixa = {};
    if (assembly.failure)
        return assembly.failure->message;
    erpdb::Query detail;
    detail.setDatabaseName("Data_Base");
    assembly.plan.detail.applyTo(detail);
    bool written = false;
    writeWhole(fileName, [&detail, &written](const QString &partial) {
        CursorRecords rows(detail);
        written = writeDetailSheet(rows, QFile::encodeName(partial).toStdString()) > 0;
        return written;
    });
    if (!written)
        return nothingToPrintMessage;
    return std::nullopt;
}

} // namespace shipping
