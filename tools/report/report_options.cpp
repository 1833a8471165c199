/*
 * Turns the command line into a run's options, the help text or a usage message. The options are
 * declared first, then parsed, then checked from the general to the particular: help, stray
 * arguments, required options, the single output, and last the values. The value readers throw
 * BadValue and parseReportOptions catches it, so a bad value reaches the caller as an ordinary
 * result. Filter options come from the shared table of filter rows, which drives both their
 * declaration and their reading.
 */
#include "report_options.h"

#include "shipping/company_settings.h"
#include "shipping/filter_rows.h"

#include <QCommandLineParser>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// Thrown while reading an option's value; ends the parse with a UsageError.
struct BadValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Case matters to Qt here: MM is the month and mm the minute, HH the 24-hour clock.
const QString dateFormat = QStringLiteral("dd/MM/yyyy");
const QString dateTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm");

// Reads a number in the C locale whatever the user's own: "1.5" is accepted and "1,5" refused.
// Blanks around it are dropped, while an empty text is refused.
double codeValue(const QString &option, const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw BadValue(
            QStringLiteral("--%1 takes a number, not \"%2\"").arg(option, text).toStdString());
    return value;
}

// The whole text must match the format: a row with time refuses "05/03/2026" alone, and a row
// without it refuses "05/03/2026 10:30". A date read without time stands for midnight.
QDateTime dateValue(const QString &option, const QString &text, bool withTime)
{
    const QDateTime value =
        QDateTime::fromString(text.trimmed(), withTime ? dateTimeFormat : dateFormat);
    // Qt reads "-2026" as a year before Christ, which no shipment has.
    if (!value.isValid() || value.date().year() < 1)
        throw BadValue(
            QStringLiteral("--%1: \"%2\" is not %3")
                .arg(option, text,
                     withTime ? QStringLiteral("DD/MM/YYYY HH:MM") : QStringLiteral("DD/MM/YYYY"))
                .toStdString());
    return value;
}

// Reads "01/03/2026,31/03/2026" as a ticked range from the first date to the second. The row
// decides whether both need a time.
shipping::DateRangeFilter dateRange(const shipping::FilterRowInfo &row, const QString &text)
{
    const QString name = QString::fromLatin1(row.option.name);
    // Empty parts are kept, so "01/03/2026," still counts as two and its empty second date is
    // refused by dateValue, with the message about the format.
    const QStringList parts = text.split(u',');
    if (parts.size() != 2)
        throw BadValue(
            QStringLiteral("--%1 takes two dates separated by a comma").arg(name).toStdString());
    return {true, dateValue(name, parts[0], row.withTime), dateValue(name, parts[1], row.withTime)};
}

// The filter rows of one kind, in the table's order.
std::vector<const shipping::FilterRowInfo *> rowsOf(shipping::FilterKind kind)
{
    // The pointers refer to the table's own rows, so the table must stay in place while they are
    // used. A row with no option name cannot be set from the command line and is left out.
    std::vector<const shipping::FilterRowInfo *> rows;
    for (const shipping::FilterRowInfo &row : shipping::filterRowInfos())
        if (row.option.name && shipping::filterKindOf(row.kind) == kind)
            rows.push_back(&row);
    return rows;
}

QCommandLineOption valueOption(const shipping::CommandOption &option)
{
    // The value name is what makes Qt expect a value after the option; with an empty one it would
    // be a plain switch.
    return QCommandLineOption(QString::fromLatin1(option.name), QString::fromUtf8(option.help),
                              QString::fromLatin1(option.valueName));
}

} // namespace

ParsedOptions parseReportOptions(const QStringList &arguments,
                                 const std::optional<QString> &environmentPassword)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints the shipping report without a window: the same checks, statements and layouts as "
        "the shipping window, to a PDF file or the default printer.\n"
        "Exit status: 0 the report was written; 2 a check stopped the run (its message on "
        "standard error) or the options are wrong; 1 any other error (the database's message); "
        "130 or 143 when SIGINT or SIGTERM stopped it (no file is left)."));
    // Declared like the other options, so that asking for help comes back to the caller as a
    // HelpRequest instead of printing and exiting here.
    const QCommandLineOption help(QStringList{"h", "help"}, "Shows this help.");
    const QCommandLineOption db(
        "db", "ERP database: a file, or a PostgreSQL server's libpq URI (postgresql://...).",
        "FILE|URI");
    const QCommandLineOption user("user", "Database user.", "U");
    const QCommandLineOption password(
        "password", "Password of the user (default: the environment's EXPEDICAO_PASSWORD).", "P");
    // The default is text because it takes the same path as a typed value: without the option, "1"
    // goes through codeValue.
    const QCommandLineOption company("company", "Company of the run (default 1).", "N", "1");
    const QCommandLineOption type("type", "analitico (default) or sintetico.", "TYPE", "analitico");
    const QCommandLineOption quebra(
        "quebra", "Synthetic report broken by linha (default) or pedido.", "BREAK", "linha");
    const QCommandLineOption observacao("observacao", "Print the orders' observations.");
    const QCommandLineOption rastreabilidade(
        "rastreabilidade", "Print the traceability code instead of the validity.");
    const QCommandLineOption titulo("titulo", "Report title (default: the window's).", "TEXT");
    const QCommandLineOption pdf("pdf", "Write the report to this PDF file.", "OUT.pdf");
    const QCommandLineOption print("print", "Print the report on the default printer.");
    const QCommandLineOption xlsx(
        "xlsx", "Write the run's detail rows to this spreadsheet instead of the report.",
        "OUT.xlsx");
    // The help text lists options in the order they are added: these first, then the filters by
    // kind, then the outputs and switches.
    parser.addOptions({help, db, user, password, company, type, quebra});
    // The filter options by kind: codes, texts, date ranges.
    const auto kinds = {shipping::FilterKind::Code, shipping::FilterKind::Text,
                        shipping::FilterKind::Dates};
    for (const shipping::FilterKind kind : kinds)
        for (const shipping::FilterRowInfo *row : rowsOf(kind))
            parser.addOption(valueOption(row->option));
    const QCommandLineOption quiet(
        "quiet", "No progress on standard error (shown only when it is a terminal).");
    parser.addOptions({observacao, rastreabilidade, titulo, pdf, print, xlsx, quiet});

    // Unlike process(), parse() reports an unknown option or a missing value by returning false
    // and leaves the exit to the caller. It comes before the help check, so --help beside an
    // unknown option is still a usage error.
    if (!parser.parse(arguments))
        return UsageError{parser.errorText()};
    // Checked before the required options, so that --help works alone.
    if (parser.isSet(help))
        return HelpRequest{parser.helpText()};
    if (!parser.positionalArguments().isEmpty())
        return UsageError{QStringLiteral("Unexpected argument \"%1\"")
                              .arg(parser.positionalArguments().constFirst())};
    if (!parser.isSet(db) || !parser.isSet(user))
        return UsageError{QStringLiteral("--db FILE and --user U are required (see --help)")};
    // Counts the outputs asked for: none gives 0 and --pdf with --print gives 2, both refused.
    if (int(parser.isSet(pdf)) + int(parser.isSet(print)) + int(parser.isSet(xlsx)) != 1)
        return UsageError{QStringLiteral("Give one of --pdf OUT.pdf, --print or --xlsx OUT.xlsx")};

    ReportOptions options;
    options.database = parser.value(db);
    options.user = parser.value(user);
    // A --password given on the command line wins even when it is empty; the environment counts
    // only when the option is absent.
    options.password =
        parser.isSet(password) ? parser.value(password) : environmentPassword.value_or(QString());
    options.pdfFile = parser.isSet(pdf) ? parser.value(pdf) : QString();
    // An empty pdfFile means the printer to whoever reads the options, so an explicit empty name
    // must stop here or it would be taken for --print.
    if (parser.isSet(pdf) && options.pdfFile.isEmpty())
        return UsageError{QStringLiteral("--pdf takes a file name")};
    options.xlsxFile = parser.isSet(xlsx) ? parser.value(xlsx) : QString();
    if (parser.isSet(xlsx) && options.xlsxFile.isEmpty())
        return UsageError{QStringLiteral("--xlsx takes a file name")};

    // A reference into the result: what is set through it below is returned with the options.
    shipping::FilterState &state = options.filters;
    try {
        options.company = codeValue("company", parser.value(company));
        const QString typeName = parser.value(type);
        // The names must match exactly, in lower case. The default passes through the same
        // comparison.
        if (typeName == u"analitico")
            state.tipo = shipping::ReportType::Analitico;
        else if (typeName == u"sintetico")
            state.tipo = shipping::ReportType::Sintetico;
        else
            throw BadValue("--type takes analitico or sintetico");
        // Checked for both report types, so a wrong --quebra is refused even when the report is
        // analytical.
        const QString quebraName = parser.value(quebra);
        if (quebraName == u"linha")
            state.quebra = shipping::Quebra::Linha;
        else if (quebraName == u"pedido")
            state.quebra = shipping::Quebra::Pedido;
        else
            throw BadValue("--quebra takes linha or pedido");

        // The production table is filtered in the analytical report only,
        // as the window locks the type while its row is ticked.
        if (parser.isSet("op") && state.tipo == shipping::ReportType::Sintetico)
            throw BadValue("--op runs the analytical report only");
        // Rows whose option is absent keep their initial state. With several bad values, the one
        // reported is the first by kind and table order, not the first typed.
        for (const shipping::FilterKind kind : kinds) {
            for (const shipping::FilterRowInfo *row : rowsOf(kind)) {
                const char *name = row->option.name;
                if (!parser.isSet(name))
                    continue;
                // When an option is repeated, Qt gives the last value.
                const QString value = parser.value(name);
                switch (kind) {
                case shipping::FilterKind::Code:
                    // The description stays empty here because it needs the database;
                    // ReportSession::prepare fills it in.
                    state.code(row->row) = {true, codeValue(name, value), {}};
                    break;
                // Kept exactly as typed, blanks included, unlike codes and dates.
                case shipping::FilterKind::Text: state.text(row->row) = {true, value}; break;
                case shipping::FilterKind::Dates:
                    state.dates(row->row) = dateRange(*row, value);
                    break;
                }
            }
        }
    } catch (const BadValue &error) {
        // The message went into the exception as UTF-8 and is read back as UTF-8, so accents typed
        // by the user survive.
        return UsageError{QString::fromStdString(error.what())};
    }
    options.quiet = parser.isSet(quiet);
    state.imprimirObservacao = parser.isSet(observacao);
    state.codRastreabilidade = parser.isSet(rastreabilidade);
    // The default title depends on the report type, so this must come after --type is read. An
    // explicit empty title is kept.
    state.nomeRelatorio =
        parser.isSet(titulo) ? parser.value(titulo) : shipping::defaultReportTitle(state.tipo);
    return options;
}
