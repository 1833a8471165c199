// The code rows' search statements run on the demo database for each kind of
// user: what each mode lists, who sees nothing, and how the codes already
// typed narrow a search.
#include "shipping/search_statements.h"

#include "support/demo_database.h"

#include "db/database.h"
#include "db/query.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>

namespace shipping {
namespace {

namespace demo = erpdb::erp::demo;

// stateOf() compares the company with regionCompany to choose the mode: 1 gives the filter value
// "R", any other company a null string. The companies are doubles, the type that stateOf() takes
// and stores in the state.
constexpr double regionCompany = 1; // FILTRO_DIGITACAO_PEDIDO 'R'
constexpr double teamCompany = 2;   // NULL: team mode

// The rows that searchCall() builds a statement for. FilterRow::Linhas must stay out, because
// searchCall() throws for it even when a company is set.
constexpr FilterRow searchRows[] = {FilterRow::Regiao, FilterRow::Romaneio, FilterRow::Pedido,
                                    FilterRow::Agente, FilterRow::Cliente,  FilterRow::Produto,
                                    FilterRow::Op};

// Used in failure messages only. A row added to searchRows without a case here still runs, but its
// failures read "?".
const char *nameOf(FilterRow row)
{
    switch (row) {
    case FilterRow::Regiao: return "B_Regiao";
    case FilterRow::Romaneio: return "B_Romaneio";
    case FilterRow::Pedido: return "B_Pedido";
    case FilterRow::Agente: return "B_Agente";
    case FilterRow::Cliente: return "B_Cliente";
    case FilterRow::Produto: return "B_Produto";
    case FilterRow::Op: return "b_Op";
    default: return "?";
    }
}

// Leaves the codes as FilterState sets them, so a search built from this state is not narrowed
// until a test types a code.
FilterState stateOf(double company)
{
    FilterState state;
    state.empresa = company;
    state.filtroDigitacaoPedido = company == regionCompany ? QStringLiteral("R") : QString();
    return state;
}

// One demo database serves the whole suite, while a test logs on as the user it needs. logOn()
// must come before rowsOf(), because the queries find their session by the name "Data_Base" that
// m_database carries.
class SearchStatements : public testing::Test {
protected:
    static void SetUpTestSuite() { s_demo = std::make_unique<DemoDatabase>(200); }
    static void TearDownTestSuite() { s_demo.reset(); }

    // The framework calls this even when an ASSERT has left the test body early, so the session is
    // closed before the suite's database goes away.
    void TearDown() override { logOff(); }

    void logOn(const char *user, const char *password)
    {
        // Ends the session of the previous user first, so a loop over users can call logOn() again
        // without leaking a handle.
        logOff();
        m_host = s_demo->open(user, password);
        m_database.attachHandle(m_host);
    }
    void logOff()
    {
        // The handle is detached before it is closed, so m_database does not keep a closed
        // session. On the first call nothing is attached and both steps are skipped.
        if (m_database.connected())
            m_database.detachHandle();
        if (m_host)
            erpdb_close(m_host);
        // The null marks the handle as closed: TearDown() after an earlier logOff() then does not
        // close it twice.
        m_host = nullptr;
    }

    // The rows of a search statement, as the lookup shows them unfiltered.
    static std::vector<std::vector<std::string>> rowsOf(const SearchCall &call)
    {
        erpdb::Query query;
        query.setDatabaseName("Data_Base");
        // The statement goes in line by line and nothing is bound before open(), so the company
        // and the typed codes must already stand in the text as literals.
        for (const QString &line : call.sql.split(QLatin1Char('\n')))
            query.addSql(line.toStdString());
        query.open();
        std::vector<std::vector<std::string>> rows;
        for (; !query.eof(); query.next()) {
            std::vector<std::string> row;
            // Values are read as text, whatever the column type. Tests therefore compare strings
            // and turn a code back into a number with std::stod before typing it into the state.
            for (int i = 0; i < query.fieldCount(); ++i)
                row.push_back(query.fields(i).asString());
            rows.push_back(row);
        }
        return rows;
    }

    static std::unique_ptr<DemoDatabase> s_demo;
    erpdb_conn *m_host = nullptr;
    erpdb::Database m_database{"Data_Base"};
};

std::unique_ptr<DemoDatabase> SearchStatements::s_demo;

TEST_F(SearchStatements, EachUserSeesWhatHisModeAllows)
{
    // Rows each search lists with no code typed, by user and mode.
    // VISUALIZAR_REGIOES: GERENTE 1, VENDEDOR 0, CONVIDADO none (read as 0).
    enum Expect { Some, None };
    const struct {
        const char *user;
        const char *password;
        int visualizarRegioes;
        double company;
        // Expectations for three kinds of row: the region search, the searches on orders, and
        // production orders. The guest's None in the middle one is what tells them apart.
        Expect regiao, others, op;
    } cases[] = {
        {demo::managerUser, demo::managerPassword, 1, regionCompany, Some, Some, Some},
        {demo::managerUser, demo::managerPassword, 1, teamCompany, Some, Some, Some},
        {demo::salesUser, demo::salesPassword, 0, regionCompany, Some, Some, Some},
        {demo::salesUser, demo::salesPassword, 0, teamCompany, Some, Some, Some},
        // Without an employee row nothing passes rule R; his regions are
        // still offered, and production tables are no orders.
        {demo::guestUser, demo::guestPassword, 0, regionCompany, Some, None, Some},
    };
    for (const auto &c : cases) {
        logOn(c.user, c.password);
        for (const FilterRow row : searchRows) {
            const Expect expected = row == FilterRow::Regiao ? c.regiao
                                    : row == FilterRow::Op   ? c.op
                                                             : c.others;
            const auto rows = rowsOf(searchCall(row, stateOf(c.company), c.visualizarRegioes));
            // Checks both directions at once: a list that should be empty and is not fails, and so
            // does one that is empty but should not be. For the guest, Cliente must be empty and
            // Op must not.
            EXPECT_EQ(rows.empty(), expected == None)
                << c.user << " company " << c.company << ' ' << nameOf(row);
        }
    }
}

TEST_F(SearchStatements, RegionSearchOffersAllRegionsOnlyToWhoMaySeeThem)
{
    const struct {
        const char *user;
        const char *password;
        int visualizarRegioes;
        double company;
        std::set<std::string> codes;
    } cases[] = {
        {demo::managerUser,
         demo::managerPassword,
         1,
         regionCompany,
         {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {demo::salesUser, demo::salesPassword, 0, regionCompany, {"1", "2", "3"}},
        {demo::guestUser, demo::guestPassword, 0, regionCompany, {"4"}},
        // A visibility other than 0 or 1 is no "all".
        {demo::managerUser, demo::managerPassword, 2, regionCompany, {}},
        // Team mode: the user's teams, whatever his region visibility.
        {demo::salesUser, demo::salesPassword, 0, teamCompany, {"1", "2"}},
        {demo::guestUser, demo::guestPassword, 0, teamCompany, {"3"}},
    };
    for (const auto &c : cases) {
        logOn(c.user, c.password);
        // A set ignores order and repeated codes. It starts empty for each case, so one user's
        // regions cannot count for the next.
        std::set<std::string> codes;
        for (const auto &row :
             rowsOf(searchCall(FilterRow::Regiao, stateOf(c.company), c.visualizarRegioes)))
            codes.insert(row.at(0));
        EXPECT_EQ(codes, c.codes) << c.user << " visibility " << c.visualizarRegioes;
    }
}

TEST_F(SearchStatements, TypedCodesNarrowTheSearches)
{
    // The steps below build on one state: codes typed earlier stay in force, so each search is
    // narrowed by those before it.
    logOn(demo::managerUser, demo::managerPassword);
    FilterState state = stateOf(regionCompany);
    // Company 1's loads are all of region 3 in the small demo.
    state.code(FilterRow::Regiao).value = 4;
    EXPECT_TRUE(rowsOf(searchCall(FilterRow::Romaneio, state, 1)).empty());
    state.code(FilterRow::Regiao).value = 3;
    const auto loads = rowsOf(searchCall(FilterRow::Romaneio, state, 1));
    // Stops here on an empty list: the loop would otherwise check nothing, and loads.front() below
    // would be undefined.
    ASSERT_FALSE(loads.empty());
    for (const auto &row : loads)
        EXPECT_EQ(row.at(2), "Rio de Janeiro");

    // The orders of one load; the products of one order.
    state.code(FilterRow::Romaneio).value = std::stod(loads.front().at(0));
    const auto orders = rowsOf(searchCall(FilterRow::Pedido, state, 1));
    ASSERT_FALSE(orders.empty());
    // Column 1 of an order row is its load, and column 0 of a load row the load's number, so both
    // sides are the same code as text.
    for (const auto &row : orders)
        EXPECT_EQ(row.at(1), loads.front().at(0));
    state.code(FilterRow::Pedido).value = std::stod(orders.front().at(0));
    for (const auto &row : rowsOf(searchCall(FilterRow::Produto, state, 1)))
        EXPECT_EQ(row.at(2), orders.front().at(0));

    // A code that matches nothing empties the list rather than failing.
    state.code(FilterRow::Regiao).value = -1;
    EXPECT_TRUE(rowsOf(searchCall(FilterRow::Cliente, state, 1)).empty());
}

TEST_F(SearchStatements, CodesAndCompanyAreWrittenAsNumberLiterals)
{
    FilterState state = stateOf(teamCompany);
    state.code(FilterRow::Regiao).value = 12;
    state.code(FilterRow::Romaneio).value = 48001;
    state.code(FilterRow::Pedido).value = -3;
    state.code(FilterRow::Agente).value = 0;
    // DECODE(x,0,column,x) yields the column itself when x is 0 and x otherwise. The agent's 0
    // thus sets no limit, while the order's -3 stays a real value to compare with.
    const SearchCall call = searchCall(FilterRow::Cliente, state, 0);
    EXPECT_TRUE(call.sql.contains("DECODE(12 ,0,PED.ID_EQUIPE_VENDA,12)"))
        << call.sql.toStdString();
    EXPECT_TRUE(call.sql.contains("DECODE(48001,0,PED.SEQUENCIAL_ROMANEIO,48001)"));
    EXPECT_TRUE(call.sql.contains("DECODE(-3,0,PED.SEQUENCIAL_PEDIDO,-3)"));
    EXPECT_TRUE(call.sql.contains("DECODE(0,0,PED.CODIGO_REPRESENTANTE,0)"));
    // The line break after the 2 proves that the literal ends there: neither 20 nor 2.0 would
    // match.
    EXPECT_TRUE(call.sql.contains("PED.CODIGO_EMPRESA = 2\n"));
    // A brace left in the text would mean that a placeholder was not replaced.
    EXPECT_FALSE(call.sql.contains('{'));
}

TEST_F(SearchStatements, CompanySearchesNeedACompany)
{
    FilterState state = stateOf(regionCompany);
    // Empties the optional company, which is different from company 0. Of the rows looped over,
    // only the region search can be built without it.
    state.empresa.reset();
    for (const FilterRow row : searchRows) {
        EXPECT_EQ(searchNeedsCompany(row), row != FilterRow::Regiao) << nameOf(row);
        if (searchNeedsCompany(row)) {
            EXPECT_THROW(searchCall(row, state, 1), std::invalid_argument) << nameOf(row);
        } else {
            EXPECT_NO_THROW(searchCall(row, state, 1));
        }
    }
    EXPECT_THROW(searchCall(FilterRow::Linhas, stateOf(regionCompany), 1), std::invalid_argument);
}

} // namespace
} // namespace shipping
