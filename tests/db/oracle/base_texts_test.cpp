// The shipping report's six base texts, with every filter line and tail the
// report appends, translated and run on the ERP schema with demo rows.
#include "db/datetime.h"
#include "db/display_format.h"
#include "db/erp/demo_settings.h"
#include "db/ora_error.h"
#include "shipping/run_assembly.h"
#include "support/demo_database.h"
#include "support/oracle_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using shipping::FilterRow;

namespace erpdb::oracle::testing {
namespace {

using shipping::FilterState;
using shipping::ReportType;

struct BaseText {
    const char *name;
    bool synthetic;
    bool team;
    bool traceability;
};

const BaseText baseTexts[] = {
    {"Q_ExpedicaoAnalitico", false, false, false},
    {"Q_ExpedicaoAnaliticoEquipe", false, true, false},
    {"Q_ExpedicaoSintetico", true, false, false},
    {"Q_ExpedicaoSinteticoEquipe", true, true, false},
    {"Q_ExpedicaoSinteticoRast", true, false, true},
    {"Q_ExpedicaoSinteticoEquipeRast", true, true, true},
};

QDateTime date(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime());
}

FilterState companyRun(const BaseText &t)
{
    FilterState s;
    s.empresa = 1;
    s.filtroDigitacaoPedido = t.team ? QString() : QStringLiteral("R");
    s.tipo = t.synthetic ? ReportType::Sintetico : ReportType::Analitico;
    s.codRastreabilidade = t.traceability;
    return s;
}

// Every filter ticked; the order filter only when asked (it changes the
// synthetic texts' columns).
FilterState everyFilter(const BaseText &t, bool order)
{
    FilterState s = companyRun(t);
    s.code(FilterRow::Regiao) = {true, 1, {}};
    s.code(FilterRow::Romaneio) = {true, 1, {}};
    s.code(FilterRow::Pedido) = {order, 1, {}};
    s.code(FilterRow::Agente) = {true, 1, {}};
    s.code(FilterRow::Cliente) = {true, 1, {}};
    s.code(FilterRow::Produto) = {true, 1, {}};
    s.text(FilterRow::Linhas) = {true, "1,2"};
    s.text(FilterRow::Caixa) = {true, "0001"};
    s.code(FilterRow::Op) = {!t.synthetic, 1, {}};
    s.dates(FilterRow::Producao) = {true, date(2024, 1, 1), date(2030, 12, 31)};
    s.dates(FilterRow::Etiqueta) = {true, date(2024, 1, 1), date(2030, 12, 31)};
    s.dates(FilterRow::Movimento) = {true, date(2024, 1, 1), date(2030, 12, 31)};
    s.dates(FilterRow::Faturamento) = {true, date(2024, 1, 1), date(2030, 12, 31)};
    s.text(FilterRow::UnidadeFabril) = {true, "001"};
    return s;
}

// A run needs one option: a packaging range over every date.
FilterState allDates(const BaseText &t)
{
    FilterState s = companyRun(t);
    s.dates(FilterRow::Etiqueta) = {true, date(1900, 1, 1), date(2999, 12, 31)};
    return s;
}

shipping::RunPlan plan(const FilterState &s)
{
    shipping::RunAssembly run = shipping::assembleRun(s);
    EXPECT_TRUE(run.ok());
    return run.plan;
}

std::map<std::string, Param> parameters(const shipping::Statement &statement)
{
    std::map<std::string, Param> params;
    for (const auto &p : statement.params) {
        if (p.value.isNull())
            params[p.name] = Param::null();
        else if (p.type == shipping::ParamType::Float)
            params[p.name] = Param::number(formatNumber(p.value.toDouble(), {".", ","}));
        else if (p.type == shipping::ParamType::String)
            params[p.name] = Param::string(p.value.toString());
        else
            params[p.name] = Param::date(toIsoText(fromDayCount(p.value.toDateTime())));
    }
    return params;
}

class BaseTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<OracleSession>(Connection::open(
            demoDatabasePath(), erp::demo::managerUser, erp::demo::managerPassword));
        m_db->session().nlsDateFormat = "DD/MM/YYYY"; // as KELDA.SET_NLS_PARAMETERS leaves it
    }

    std::unique_ptr<OracleSession> m_db;
};

TEST_F(BaseTexts, RunWithEveryFilterLineAndTail)
{
    for (const BaseText &t : baseTexts) {
        for (bool order : {false, true}) {
            const auto p = plan(everyFilter(t, order));
            EXPECT_STREQ(p.base->name, t.name);
            EXPECT_NO_THROW(m_db->run(p.detail.text(), parameters(p.detail))) << t.name;
            EXPECT_NO_THROW(m_db->run(p.summary.text(), parameters(p.summary))) << t.name;
        }
    }
}

TEST_F(BaseTexts, CompanyRunsGiveRows)
{
    for (const BaseText &t : baseTexts) {
        const auto p = plan(allDates(t));
        std::vector<std::string> rows;
        ASSERT_NO_THROW(rows = m_db->run(p.detail.text(), parameters(p.detail))) << t.name;
        EXPECT_FALSE(rows.empty()) << t.name;
    }
}

TEST_F(BaseTexts, SlaughterSummaryColumns)
{
    const auto p = plan(allDates(baseTexts[0]));
    EXPECT_FALSE(m_db->run(p.summary.text(), parameters(p.summary)).empty());
    const auto t = m_db->translate(p.summary.text(), parameters(p.summary));
    ASSERT_EQ(t->columns.size(), 6u);
    EXPECT_EQ(t->columns[4].name, "MENOR_DATA_VALIDADE");
    EXPECT_EQ(t->columns[4].type, SqlType::Date);
}

// The joins must run on indexes: apart from the table that drives the loop,
// every source is searched, never scanned; an outer-joined source scanned
// per row would be a cross product. The CCO view is searched per box too,
// never built whole with an automatic index over it (one load would cost
// more the longer the history).
TEST_F(BaseTexts, JoinsUseIndexes)
{
    for (const BaseText &t : baseTexts) {
        FilterState s = companyRun(t);
        s.code(FilterRow::Romaneio) = {true, 1, {}};
        const auto detail = plan(s).detail;
        const std::string plan = m_db->sqlitePlan(detail.text(), parameters(detail));
        std::istringstream lines(plan);
        int tableScans = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("SCAN ", 0) != 0 || line.find("(subquery-") != std::string::npos)
                continue;
            EXPECT_EQ(line.find("LEFT-JOIN"), std::string::npos) << t.name << "\n" << plan;
            ++tableScans;
        }
        EXPECT_LE(tableScans, 2) << t.name << "\n" << plan;
        EXPECT_EQ(plan.find("AUTOMATIC"), std::string::npos) << t.name << "\n" << plan;
        EXPECT_EQ(plan.find("MATERIALIZE CCO"), std::string::npos) << t.name << "\n" << plan;
    }
}

// The CCO view every text outer-joins is written as a chain of its tables
// on the embedded engine (flat_view.h): the rows must be those of the
// derived table, for one load, a whole company, every filter and the
// traceability code.
TEST_F(BaseTexts, FlatViewsGiveTheDerivedTablesRows)
{
    const double load = std::stod(
        m_db->run(
                "SELECT MAX(SEQUENCIAL_ROMANEIO) FROM KELDA_VEN.ROMANEIO WHERE CODIGO_EMPRESA = 1")
            .at(0));
    for (const BaseText &t : baseTexts) {
        FilterState oneLoad = companyRun(t);
        oneLoad.code(FilterRow::Romaneio) = {true, load, {}};
        for (const FilterState &s : {oneLoad, allDates(t), everyFilter(t, false)}) {
            const auto run = plan(s);
            for (const shipping::Statement *statement : {&run.detail, &run.summary}) {
                const auto params = parameters(*statement);
                auto flat = m_db->run(statement->text(), params, Rewrites{});
                auto derived = m_db->run(statement->text(), params, Rewrites{false});
                std::sort(flat.begin(), flat.end());
                std::sort(derived.begin(), derived.end());
                EXPECT_EQ(flat, derived) << t.name;
            }
            const auto params = parameters(run.detail);
            EXPECT_NE(
                m_db->translate(run.detail.text(), params, Rewrites{}).statements.at(0).sql,
                m_db->translate(run.detail.text(), params, Rewrites{false}).statements.at(0).sql)
                << t.name << ": the view stayed a derived table";
        }
    }
}

} // namespace
} // namespace erpdb::oracle::testing
