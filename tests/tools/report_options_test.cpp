// expedicao-report's command line: each option ticks its row of the filter
// state; options that cannot make a run are refused with what is wrong.
#include "report_options.h"

#include <gtest/gtest.h>

#include <functional>

using shipping::FilterRow;
using shipping::FilterState;

namespace {

// A command line complete but for the output, so a caller that wants a valid run adds one, such as
// --print. The program's name comes first because the parser is given the whole argument list.
QStringList command(const QStringList &options)
{
    return QStringList{"expedicao-report", "--db", "erp.db", "--user", "GERENTE"} + options;
}

// `environment` is the password found in the environment, and none means that the variable is not
// set. On a usage error the test is marked failed and gets default options, because std::get on
// the wrong alternative would throw.
ReportOptions parsed(const QStringList &options, std::optional<QString> environment = {})
{
    const ParsedOptions result = parseReportOptions(command(options), environment);
    if (const auto *error = std::get_if<UsageError>(&result))
        ADD_FAILURE() << error->message.toStdString();
    return std::holds_alternative<ReportOptions>(result) ? std::get<ReportOptions>(result)
                                                         : ReportOptions{};
}

// Day first, as the options write dates; without a time it gives midnight, the value expected of
// options that take a date alone.
QDateTime at(int day, int month, int year, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

TEST(ReportOptions, EachOptionTicksItsRow)
{
    // Each case pairs options with its own check; std::function lets lambdas of different types
    // share one array.
    struct Case {
        QStringList options;
        std::function<void(const FilterState &)> check;
    };
    const Case cases[] = {
        {{"--romaneio", "48001", "--pdf", "a.pdf"},
         [](const FilterState &s) {
             EXPECT_TRUE(s.code(FilterRow::Romaneio).ticked);
             EXPECT_EQ(s.code(FilterRow::Romaneio).value, 48001);
             EXPECT_FALSE(s.code(FilterRow::Pedido).ticked);
             EXPECT_EQ(s.tipo, shipping::ReportType::Analitico);
             // No --titulo was given: the title follows the report type.
             EXPECT_EQ(s.nomeRelatorio, "Conferência de Expedição - Analítico");
         }},
        {{"--regiao", "2", "--pedido", "7", "--agente", "3", "--cliente", "5", "--produto", "101",
          "--op", "9", "--print"},
         [](const FilterState &s) {
             EXPECT_EQ(s.code(FilterRow::Regiao).value, 2);
             EXPECT_EQ(s.code(FilterRow::Pedido).value, 7);
             EXPECT_EQ(s.code(FilterRow::Agente).value, 3);
             EXPECT_EQ(s.code(FilterRow::Cliente).value, 5);
             EXPECT_EQ(s.code(FilterRow::Produto).value, 101);
             EXPECT_TRUE(s.code(FilterRow::Op).ticked && s.code(FilterRow::Op).value == 9);
         }},
        {{"--linhas", "3,12,7", "--caixa", "0012345678901", "--unidade", "001", "--print"},
         [](const FilterState &s) {
             // Codes given as text stay text: the list is not split and leading zeros survive,
             // which a number would lose.
             EXPECT_EQ(s.text(FilterRow::Linhas).text, "3,12,7");
             EXPECT_EQ(s.text(FilterRow::Caixa).text, "0012345678901");
             EXPECT_TRUE(s.text(FilterRow::UnidadeFabril).ticked
                         && s.text(FilterRow::UnidadeFabril).text == "001");
         }},
        {{"--producao", "01/12/2026,05/12/2026", "--embalagem", "30/11/2026,30/11/2026",
          "--movimento", "01/12/2026 06:00,05/12/2026 18:30", "--faturamento",
          "02/12/2026,03/12/2026", "--print"},
         [](const FilterState &s) {
             EXPECT_EQ(s.dates(FilterRow::Producao).from, at(1, 12, 2026));
             EXPECT_EQ(s.dates(FilterRow::Producao).to, at(5, 12, 2026));
             // --embalagem fills the Etiqueta row. Its two dates are the same day, which is
             // accepted as a range.
             EXPECT_TRUE(s.dates(FilterRow::Etiqueta).ticked
                         && s.dates(FilterRow::Etiqueta).to == at(30, 11, 2026));
             EXPECT_EQ(s.dates(FilterRow::Movimento).from, at(1, 12, 2026, 6, 0));
             EXPECT_EQ(s.dates(FilterRow::Movimento).to, at(5, 12, 2026, 18, 30));
             EXPECT_EQ(s.dates(FilterRow::Faturamento).from, at(2, 12, 2026));
         }},
        {{"--type", "sintetico", "--quebra", "pedido", "--observacao", "--rastreabilidade",
          "--romaneio", "1", "--print"},
         [](const FilterState &s) {
             EXPECT_EQ(s.tipo, shipping::ReportType::Sintetico);
             EXPECT_EQ(s.quebra, shipping::Quebra::Pedido);
             EXPECT_TRUE(s.imprimirObservacao);
             EXPECT_TRUE(s.codRastreabilidade);
             EXPECT_EQ(s.nomeRelatorio, "Conferência de Expedição - Sintético");
         }},
        // An empty title prints an empty title line.
        {{"--titulo", "", "--romaneio", "1", "--print"},
         [](const FilterState &s) { EXPECT_EQ(s.nomeRelatorio, ""); }},
    };
    // The options returned by parsed() live until the end of the statement, so the check may hold
    // a reference to their filters.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        c.check(parsed(c.options).filters);
    }
}

TEST(ReportOptions, ThePasswordComesFromTheOptionOrTheEnvironment)
{
    // The option wins over the environment, and with neither the password is empty rather than an
    // error.
    EXPECT_EQ(parsed({"--print"}, QString("segredo")).password, "segredo");
    EXPECT_EQ(parsed({"--print", "--password", "outro"}, QString("segredo")).password, "outro");
    EXPECT_EQ(parsed({"--print"}).password, "");
    const ReportOptions options = parsed({"--company", "2", "--pdf", "out.pdf"});
    EXPECT_EQ(options.company, 2);
    EXPECT_EQ(options.pdfFile, "out.pdf");
}

TEST(ReportOptions, OptionsThatCannotMakeARunAreRefused)
{
    // `says` is a fragment of the message, matched without regard to case. The first case spells
    // out its arguments because command() would supply the missing --db. Among the dates,
    // 31/02/2026 has the right form but no such day, the negative years have the wrong form, and
    // --movimento without times is refused although --producao takes dates alone.
    const struct {
        QStringList arguments;
        const char *says;
    } cases[] = {
        {{"expedicao-report", "--user", "GERENTE", "--print"}, "--db FILE"},
        {command({"--pdf", "a.pdf", "--print"}), "one of --pdf"},
        {command({"--pdf", "a.pdf", "--xlsx", "a.xlsx"}), "one of --pdf"},
        {command({}), "one of --pdf"},
        {command({"--romaneio", "abc", "--print"}), "--romaneio takes a number"},
        {command({"--producao", "01/12/2026", "--print"}), "two dates"},
        {command({"--producao", "31/02/2026,01/03/2026", "--print"}), "is not DD/MM/YYYY"},
        {command({"--producao", "01/12/-2026,05/12/2026", "--print"}), "is not DD/MM/YYYY"},
        {command({"--movimento", "01/12/2026 08:00,05/12/-0001 08:00", "--print"}),
         "is not DD/MM/YYYY HH:MM"},
        {command({"--movimento", "01/12/2026,02/12/2026", "--print"}), "DD/MM/YYYY HH:MM"},
        {command({"--type", "resumo", "--print"}), "--type takes"},
        {command({"--quebra", "cliente", "--print"}), "--quebra takes"},
        {command({"--type", "sintetico", "--op", "3", "--print"}), "analytical report only"},
        {command({"--unknown", "--print"}), "unknown"},
        {command({"extra", "--print"}), "Unexpected argument"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ParsedOptions result = parseReportOptions(c.arguments, std::nullopt);
        ASSERT_TRUE(std::holds_alternative<UsageError>(result));
        EXPECT_TRUE(std::get<UsageError>(result).message.contains(c.says, Qt::CaseInsensitive))
            << std::get<UsageError>(result).message.toStdString();
    }
    // Help is answered before the required options are asked for: --db and --user are missing
    // here.
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(
        parseReportOptions({"expedicao-report", "--help"}, std::nullopt)));
}

// Codes at the limits of a double are taken as they are; a text beyond them,
// infinity or NaN is no code.
TEST(ReportOptions, CodesAtTheLimitsOfADouble)
{
    // 9007199254740993 is 2^53 + 1, which no double holds; it is read as a neighbouring one,
    // 9007199254740992. 1e-320 is below the normal range but still not zero, so it is kept. 1e309
    // and the 400 nines exceed the largest double, about 1.8e308, and are refused instead of
    // becoming infinity.
    const struct {
        QString text;
        std::optional<double> value; // none: refused
    } cases[] = {
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"-1.7976931348623157e308", -1.7976931348623157e308},
        {"9007199254740993", 9007199254740992.0},
        {"1e-320", 1e-320},
        {"1e309", std::nullopt},
        {"-1e309", std::nullopt},
        {QString(400, u'9'), std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1; DROP TABLE X", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        // Both options must read numbers alike, though --company is stored in the options
        // themselves and --romaneio in a filter row.
        for (const char *option : {"--romaneio", "--company"}) {
            const ParsedOptions result =
                parseReportOptions(command({option, c.text, "--print"}), std::nullopt);
            if (!c.value) {
                ASSERT_TRUE(std::holds_alternative<UsageError>(result)) << option;
                EXPECT_TRUE(std::get<UsageError>(result).message.contains("takes a number"));
                continue;
            }
            ASSERT_TRUE(std::holds_alternative<ReportOptions>(result)) << option;
            const ReportOptions &options = std::get<ReportOptions>(result);
            // QLatin1String makes this a comparison of text, where two plain char pointers would
            // be compared by address. The values must match exactly, with no tolerance.
            EXPECT_EQ(option == QLatin1String("--company")
                          ? options.company
                          : options.filters.code(FilterRow::Romaneio).value,
                      *c.value);
        }
    }
}

} // namespace
