// Hostile values in the shipping run without a window, on the demo
// database: codes at the limits of a double in the code checks, the search
// statements and the run, and line codes with SQL in them.
#include "shipping/code_checks.h"
#include "shipping/company_settings.h"
#include "shipping/run_assembly.h"
#include "shipping/search_statements.h"
#include "shipping/shipping_layouts.h"
#include "shipping/shipping_run.h"

#include "platform/core/date_format.h"
#include "support/demo_database.h"

#include "db/number_text.h"
#include "db/query.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <functional>
#include <limits>

namespace shipping {
namespace {

const struct Extreme {
    const char *name;
    double value;
} kExtremes[] = {
    {"LargestDouble", DBL_MAX},
    {"LowestDouble", -DBL_MAX},
    {"BeyondExactIntegers", 9007199254740993.0},
    {"Subnormal", 1e-320},
    {"NegativeSubnormal", -1e-320},
    {"SmallestSubnormal", std::numeric_limits<double>::denorm_min()},
    {"NegativeZero", -0.0},
};

const FilterRow kCodeRows[] = {FilterRow::Regiao, FilterRow::Romaneio, FilterRow::Pedido,
                               FilterRow::Agente, FilterRow::Cliente,  FilterRow::Produto,
                               FilterRow::Op};

constexpr double kRegionCompany = 1;
constexpr double kTeamCompany = 2;

class HostileRunInput : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = new AttachedDemoDatabase(200);
        hostExec(s_db->handle(), "BEGIN KELDA.SET_NLS_PARAMETERS; END;");
    }
    static void TearDownTestSuite() { delete s_db; }

    HostileRunInput()
    {
        detail.setDatabaseName("Data_Base");
        summary.setDatabaseName("Data_Base");
    }

    static void setCompany(double company)
    {
        hostExec(s_db->handle(), "BEGIN KELDA.PKG_KELDA.SET_EMPRESA(:E); END;",
                 {{"E", company == kRegionCompany ? "1" : "2"}});
    }

    static FilterState companyState(double company)
    {
        FilterState s;
        s.empresa = company;
        s.empresaRazaoSocial = companyListText(company).value_or(QString());
        s.filtroDigitacaoPedido = filtroDigitacaoPedido(company);
        s.nomeRelatorio = defaultReportTitle(s.tipo);
        return s;
    }

    static int rowsOf(const QString &sql)
    {
        erpdb::Query query;
        query.setDatabaseName("Data_Base");
        query.addSql(sql.toStdString());
        query.open();
        int rows = 0;
        for (query.first(); !query.eof(); query.next())
            ++rows;
        return rows;
    }

    // A preview that counts its calls.
    RunOutput countingPreview(int &previews)
    {
        RunOutput output;
        output.preview = [&previews](rpt::Report &) { ++previews; };
        return output;
    }

    static AttachedDemoDatabase *s_db;
    FilterState state;
    ShippingLayouts layouts{[this] { return state; }};
    erpdb::Query detail;
    erpdb::Query summary;
    ShippingRun run{layouts, detail, summary};
};

AttachedDemoDatabase *HostileRunInput::s_db = nullptr;

// A code no row holds is described as unknown (empty), its search lists
// nothing but keeps its statement, and a run on it has nothing to print; in
// both modes.
TEST_F(HostileRunInput, CodesAtTheLimitsOfADoubleFindNothingAndKeepTheirStatements)
{
    for (const double company : {kRegionCompany, kTeamCompany}) {
        setCompany(company);
        for (const Extreme &extreme : kExtremes) {
            for (const FilterRow row : kCodeRows) {
                SCOPED_TRACE(testing::Message() << "company " << company << ", " << extreme.name
                                                << ", row " << int(row));
                const double value = extreme.value;
                const OrderScope scope = companyState(company).scope();

                std::optional<QString> description;
                EXPECT_NO_THROW(description = codeDescription(row, scope, value, value));
                if (value == 0)
                    EXPECT_EQ(description, codeCheckOf(row, scope, 0)->zeroText);
                else
                    EXPECT_EQ(description, QString());

                // The search's statement for the extreme code is the
                // statement for another code but for the number written in.
                FilterState typed = companyState(company);
                FilterState other = typed;
                typed.code(row).value = value;
                typed.code(FilterRow::Regiao).value = value;
                other.code(row).value = 424242;
                other.code(FilterRow::Regiao).value = 424242;
                const SearchCall call = searchCall(row, typed, 1);
                QString expected = searchCall(row, other, 1).sql;
                EXPECT_EQ(call.sql, expected.replace(QStringLiteral("424242"),
                                                     QString::fromStdString(sqlNumber(value))));
                EXPECT_NO_THROW(rowsOf(call.sql)) << call.sql.toStdString();

                // 0 is no filter: the run is that of the whole company.
                if (value == 0)
                    continue;
                state = companyState(company);
                state.code(row) = {true, value, {}};
                // The region row is no option of its own.
                if (row == FilterRow::Regiao)
                    state.code(FilterRow::Romaneio) = {true, value, {}};
                // A production table only counts when above 0.
                const QString expectedStop =
                    row == FilterRow::Op && value < 0
                        ? QStringLiteral("É Necessário escolher mais uma das opções ou informar "
                                         "um número de Ordem de Produção!!!")
                        : nothingToPrintMessage;
                int previews = 0;
                EXPECT_EQ(runToOutput(run, state, countingPreview(previews)), expectedStop);
                EXPECT_EQ(previews, 0);
            }
        }
    }
}

// A code is written into an SQL text only as a number.
TEST_F(HostileRunInput, ACodeBecomesANumberLiteralOrNothing)
{
    const struct {
        const char *name;
        double value;
        std::string literal;
    } cases[] = {
        {"Whole", 125, "125"},
        {"Negative", -3, "-3"},
        {"NegativeZero", -0.0, "0"},
        {"Fraction", 0.5, "0.5"},
        {"BeyondExactIntegers", 9007199254740993.0, "9007199254740992"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sqlNumber(c.value), c.literal);
    }
    // The extremes read back exactly, written with digits only.
    for (const Extreme &extreme : kExtremes) {
        SCOPED_TRACE(extreme.name);
        const std::string literal = sqlNumber(extreme.value);
        EXPECT_EQ(literal.find_first_not_of("-0123456789."), std::string::npos) << literal;
        EXPECT_EQ(erpdb::decimal::parse(literal), extreme.value) << literal;
    }

    // No number, no literal: infinity and NaN are refused rather than
    // written into a statement as words.
    for (const double notANumber :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(sqlNumber(notANumber), std::invalid_argument) << notANumber;
}

// SQL typed into the line field is refused as a whole by the run's check;
// nothing of it reaches a statement.
TEST_F(HostileRunInput, LineCodesWithSqlInThemStopTheRun)
{
    setCompany(kRegionCompany);
    const struct {
        const char *name;
        QString field;
        QString item; // the item the message names
    } cases[] = {
        {"OrClause", "3) OR (1=1", "3) OR (1=1"},
        {"SecondStatement", "3; DELETE FROM KELDA_VEN.PEDIDO", "3; DELETE FROM KELDA_VEN.PEDIDO"},
        {"LineComment", "3 --", "3 --"},
        {"BlockComment", "3,/* 4 */", "/* 4 */"},
        {"Subquery", "3,(SELECT 1 FROM DUAL)", "(SELECT 1 FROM DUAL)"},
        {"Quote", "3,'4'", "'4'"},
        {"ParameterMark", ":EMPRESA", ":EMPRESA"},
        {"Hex", "0x1F", "0x1F"},
        {"Exponent", "1e3", "1e3"},
        {"Signed", "-1", "-1"},
        {"Fraction", "1.5", "1.5"},
        {"EmptyItem", "3,,4", ""},
        {"FullwidthDigit", "３", "３"},
        {"ArabicIndicDigit", "٣", "٣"},
        {"TooLongForAFloat", "1234567890123456", "1234567890123456"},
        {"VeryLong", QString("9").repeated(40000), QString("9").repeated(40000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        state = companyState(kRegionCompany);
        state.text(FilterRow::Linhas) = {true, c.field};
        int previews = 0;
        EXPECT_EQ(runToOutput(run, state, countingPreview(previews)),
                  QStringLiteral("Código de linha inválido: «%1».").arg(c.item));
        EXPECT_EQ(previews, 0);
    }
}

// A range whose two ends are equal is that day (the movement, which has
// times, that instant): the run finds the day's rows and no other day's.
TEST_F(HostileRunInput, EqualRangesAreThatDay)
{
    setCompany(kRegionCompany);
    const auto detailRows = [](const FilterState &s,
                               const std::function<void(erpdb::Query &)> &row) {
        const RunAssembly assembled = assembleRun(s);
        EXPECT_TRUE(assembled.ok());
        erpdb::Query query;
        query.setDatabaseName("Data_Base");
        assembled.plan.detail.applyTo(query);
        query.open();
        int rows = 0;
        for (query.first(); !query.eof(); query.next(), ++rows)
            row(query);
        return rows;
    };
    const auto dateOf = [](erpdb::Query &query, const char *field) {
        return ui::dayCountToDateTime(query.fieldByName(field).asDateTime());
    };
    const auto textDay = [](erpdb::Query &query, const char *field) {
        return QDate::fromString(QString::fromStdString(query.fieldByName(field).asString()),
                                 "dd/MM/yyyy");
    };

    // The days of one row of the whole company.
    FilterState all = companyState(kRegionCompany);
    all.dates(FilterRow::Faturamento) = {true, QDateTime(QDate(2000, 1, 1), QTime()),
                                         QDateTime(QDate(2100, 1, 1), QTime())};
    QDate producao, etiqueta, faturamento;
    QDateTime movimento;
    detailRows(all, [&](erpdb::Query &query) {
        if (producao.isValid())
            return;
        producao = textDay(query, "PRODUCAO_ORIGEM");
        etiqueta = textDay(query, "PRODUCAO");
        faturamento = dateOf(query, "DATA_FATURAMENTO").date();
        movimento = dateOf(query, "MOVIMENTACAO");
    });
    ASSERT_TRUE(producao.isValid() && etiqueta.isValid() && faturamento.isValid());

    const struct {
        const char *name;
        FilterRow range;
        QDateTime day;
        std::function<QDateTime(erpdb::Query &)> shown;
    } cases[] = {
        {"Producao", FilterRow::Producao, QDateTime(producao, QTime()),
         [&](erpdb::Query &q) { return QDateTime(textDay(q, "PRODUCAO_ORIGEM"), QTime()); }},
        {"Etiqueta", FilterRow::Etiqueta, QDateTime(etiqueta, QTime()),
         [&](erpdb::Query &q) { return QDateTime(textDay(q, "PRODUCAO"), QTime()); }},
        {"Faturamento", FilterRow::Faturamento, QDateTime(faturamento, QTime()),
         [&](erpdb::Query &q) { return QDateTime(dateOf(q, "DATA_FATURAMENTO").date(), QTime()); }},
        {"Movimento", FilterRow::Movimento, movimento,
         [&](erpdb::Query &q) { return dateOf(q, "MOVIMENTACAO"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FilterState s = companyState(kRegionCompany);
        s.dates(c.range) = {true, c.day, c.day};
        const int rows =
            detailRows(s, [&](erpdb::Query &query) { EXPECT_EQ(c.shown(query), c.day); });
        EXPECT_GT(rows, 0);
    }
}

} // namespace
} // namespace shipping
