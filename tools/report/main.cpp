// expedicao-report: the shipping report without a window. Opens the ERP
// database as the host does, fills the shipping window's filter state from
// its options and runs the same checks, statements, layouts and handlers to
// a PDF file or the default printer, or writes the run's detail rows to a
// spreadsheet.
#include "report_options.h"
#include "report_session.h"
#include "run_progress.h"

#include "cli/password_argument.h"
#include "errors/messages/readable_message.h"
#include "platform/files/path_names.h"
#include "shipping/shipping_layouts.h"
#include "shipping/shipping_run.h"

#include "platform/report/generator.h"
#include "platform/report/report.h"

#include "db/connection.h"
#include "db/query.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>

namespace {

enum ExitCode { Written = 0, Failed = 1, Stopped = 2 };

void printLine(std::FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

// A run's failure with the readable message the user is given for it, found
// while the session is still open to ask the database.
class RunFailure : public std::runtime_error {
public:
    RunFailure(const char *raw, std::optional<QString> readable)
        : std::runtime_error(raw), m_readable(std::move(readable))
    {}
    const std::optional<QString> &readable() const { return m_readable; }

private:
    std::optional<QString> m_readable;
};

int runReport(const ReportOptions &options, ReportSession &session)
{
    if (session.isReadOnly())
        std::fprintf(stderr, "expedicao-report: %s\n", erpdb::readOnlyNotice);
    shipping::FilterState state = options.filters;
    if (const auto stop = session.prepare(state)) {
        printLine(stderr, QStringLiteral("expedicao-report: ") + *stop);
        return Stopped;
    }

    if (!options.xlsxFile.isEmpty()) {
        if (const auto stop = shipping::exportDetailRows(state, options.xlsxFile)) {
            printLine(stderr, *stop);
            return Stopped;
        }
        return Written;
    }

    // The spreadsheet is written whole by its own writer; from here on a
    // signal stops the report cleanly.
    const StopSignals stopSignals(session.connection());
    erpdb::Query detail;
    erpdb::Query summary;
    detail.setDatabaseName("Data_Base");
    summary.setDatabaseName("Data_Base");
    shipping::ShippingLayouts layouts([&state] { return state; });
    shipping::ShippingRun run(layouts, detail, summary);

    // Looked at between the report's steps: a signal stops the run, whose
    // output is then discarded by the device.
    TerminalProgress progress(stderr, options.quiet);
    for (rpt::Report *report : {layouts.ppAnalitico.get(), layouts.ppSintetico.get()})
        report->setRunMonitor([&progress](const rpt::RunProgress &done) {
            if (StopSignals::received())
                return false;
            progress.update(done);
            return true;
        });

    shipping::RunOutput output;
    if (options.pdfFile.isEmpty()) {
        output.device = shipping::RunOutput::Device::Printer;
        output.printerDialogs = false;
    } else {
        output.device = shipping::RunOutput::Device::PdfFile;
        output.fileName = options.pdfFile;
    }
    if (const auto stop = shipping::runToOutput(run, state, output)) {
        printLine(stderr, *stop);
        return Stopped;
    }
    return Written;
}

int run(const ReportOptions &options)
{
    ReportSession session(options);
    try {
        return runReport(options, session);
    } catch (const std::exception &error) {
        if (StopSignals::received())
            throw;
        throw RunFailure(error.what(), errors::readableMessage(QString::fromUtf8(error.what())));
    }
}

const char *signalName(int signal)
{
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "sinal";
}

} // namespace

int main(int argc, char **argv)
{
    tools::protectSecrets();
    const std::optional<std::string> argumentPassword = tools::takePasswordArgument(argc, argv);
    // No window is ever shown: without a platform chosen, none is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("expedicao-report"));

    const std::optional<QString> environmentPassword =
        qEnvironmentVariableIsSet("EXPEDICAO_PASSWORD")
            ? std::optional(qEnvironmentVariable("EXPEDICAO_PASSWORD"))
            : std::nullopt;
    // The arguments as given: file names keep bytes that are no UTF-8.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << files::decodePath(argv[i]);
    ParsedOptions parsed = parseReportOptions(arguments, environmentPassword);
    if (auto *options = std::get_if<ReportOptions>(&parsed); options && argumentPassword)
        options->password = QString::fromStdString(*argumentPassword);
    if (const auto *help = std::get_if<HelpRequest>(&parsed)) {
        printLine(stdout, help->text);
        return Written;
    }
    if (const auto *usage = std::get_if<UsageError>(&parsed)) {
        printLine(stderr, QStringLiteral("expedicao-report: ") + usage->message);
        return Stopped;
    }
    const auto interrupted = [](int signal) {
        printLine(stderr, QStringLiteral("expedicao-report: interrompido por %1; nenhum arquivo "
                                         "foi gravado.")
                              .arg(QString::fromLatin1(signalName(signal))));
        return StopSignals::exitStatus(signal);
    };
    try {
        return run(std::get<ReportOptions>(parsed));
    } catch (const std::exception &error) {
        // A run stopped by a signal ends in RunCancelled, or in the error of
        // whatever the signal broke off.
        if (const int signal = StopSignals::received())
            return interrupted(signal);
        const QString raw = QString::fromUtf8(error.what());
        printLine(stderr, QStringLiteral("expedicao-report: ") + raw);
        if (const auto *failure = dynamic_cast<const RunFailure *>(&error))
            if (failure->readable() && *failure->readable() != raw)
                printLine(stderr, *failure->readable());
        return Failed;
    }
}
