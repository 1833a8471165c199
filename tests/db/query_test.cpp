/*
 * Exercises Query against a fresh temporary database for each test, from binding parameters to
 * reading rows, editing them in memory and reporting errors. The query finds its Database by name,
 * so a test only sets the SQL, binds values and opens. The expected values rest on a table ITEM of
 * three rows: 1 Alcatra weighing 12.5, 2 Picanha weighing 1234.5, and 3 with no name, date or
 * weight. The third row serves the null cases, and the row order serves navigation. Several tests
 * hand the query its own SQL again and count on bound values surviving that.
 */
#include "db/cursor.h"
#include "db/database.h"
#include "db/database_error.h"
#include "db/datetime.h"
#include "db/ora_error.h"
#include "db/query.h"
#include "db_fixture.h"

#include <gtest/gtest.h>

using namespace erpdb;

namespace {

// Members are built in the order declared and destroyed in reverse, so the query goes before the
// database it names, and the database before its file.
class QueryTest : public ::testing::Test {
protected:
    QueryTest()
    {
        // Set in the body, not in the initializer of m_db, because the path comes from m_file.
        m_db.setParams({"SERVER NAME=" + m_file.path(), "USER NAME=tester"});
        // Differs in case from the "Data_Base" given to m_db, so any test that opens the query
        // also shows that the name lookup ignores case.
        q.setDatabaseName("data_base");
    }
    // Opens a statement given as lines and returns the first column of every
    // row as text.
    std::vector<std::string> column(std::vector<std::string> lines)
    {
        // The lines come by value, so column(q.sql()) works on a separate list and the query is
        // not assigned from its own lines. Setting the same text again must keep the values
        // already bound.
        q.setSql(std::move(lines));
        q.open();
        std::vector<std::string> values;
        // Leaves the query open at its end; a caller can still look at q afterwards.
        for (; !q.eof(); q.next())
            values.push_back(q.fields(0).asString());
        return values;
    }

    test_support::HooksGuard m_hooks;
    test_support::TempDatabase m_file;
    Database m_db{"Data_Base"};
    Query q;
};

using Texts = std::vector<std::string>;

TEST_F(QueryTest, LinesAreJoinedSoACommentEndsAtItsLine)
{
    // Joined with spaces, the comment would swallow FROM and WHERE. The apostrophe inside it must
    // not open a text literal either.
    EXPECT_EQ(column({"SELECT NOME -- the product's name", "FROM ITEM", "WHERE CODIGO = 2"}),
              Texts{"Picanha"});
    EXPECT_EQ(q.sqlText(), "SELECT NOME -- the product's name\nFROM ITEM\nWHERE CODIGO = 2");
}

TEST_F(QueryTest, EveryOccurrenceOfANameGetsTheValue)
{
    // :COD and :cod are one parameter. Bound to 1, the condition reads CODIGO = 1 OR CODIGO = 2,
    // which gives the first two names.
    q.setSql(
        {"SELECT NOME FROM ITEM", "WHERE CODIGO = :COD OR CODIGO = :cod + 1", "ORDER BY CODIGO"});
    ASSERT_EQ(q.params().size(), 1u);
    q.paramByName("Cod").setAsFloat(1);
    EXPECT_EQ(column(q.sql()), (Texts{"Alcatra", "Picanha"}));
}

TEST_F(QueryTest, NumberedParameter)
{
    // A name may be just digits. The value is bound as text, yet "2" still has to match the
    // numeric CODIGO 2.
    q.setSql({"SELECT NOME FROM ITEM WHERE CODIGO = :1"});
    q.paramByName("1").setAsString("2");
    EXPECT_EQ(column(q.sql()), Texts{"Picanha"});
}

TEST_F(QueryTest, UnboundParameterIsAnErrorNamingIt)
{
    q.setSql({"SELECT NOME FROM ITEM WHERE CODIGO = :COD AND NOME = :NOME"});
    // Binds one of the two, so the error has to single out :NOME and not merely report that
    // something is unbound.
    q.paramByName("COD").setAsFloat(1);
    try {
        q.open();
        FAIL() << "opened with :NOME unbound";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 1008);
        EXPECT_NE(std::string(e.what()).find(":NOME"), std::string::npos) << e.what();
    }
    // A failed open leaves the query closed, so a caller may bind the value and open again.
    EXPECT_FALSE(q.active());
    // Asking for a name that the statement does not have raises an error; no parameter is created
    // on the fly.
    EXPECT_THROW(q.paramByName("OUTRO"), DatabaseError);
}

TEST_F(QueryTest, ClearedAndEmptyTextParametersAreNull)
{
    // With :N null, the equality holds for no row and the second half picks the row without a
    // name, so the count is 1. An empty text kept as a text would match nothing in either half.
    q.setSql({"SELECT COUNT(*) FROM ITEM WHERE NOME = :N OR (:N IS NULL AND NOME IS NULL)"});
    q.paramByName("N").setAsString("");
    EXPECT_EQ(column(q.sql()), Texts{"1"});
    q.paramByName("N").setAsString("Alcatra");
    q.paramByName("N").clear();
    EXPECT_EQ(column(q.sql()), Texts{"1"});
}

TEST_F(QueryTest, ChangingTheStatementClosesAndKeepsValuesOfNamesStillThere)
{
    // The second line is a placeholder comment, to be replaced by index below.
    q.setSql({"SELECT NOME FROM ITEM WHERE CODIGO = :COD", "/*DETALHES*/"});
    q.paramByName("COD").setAsFloat(1);
    q.open();
    ASSERT_TRUE(q.active());
    // Lines count from 0, so this replaces the comment. The list of parameters is rebuilt: COD
    // keeps its 1 and PESO appears without a value.
    q.setSqlLine(1, "AND PESO > :PESO");
    EXPECT_FALSE(q.active());
    EXPECT_EQ(q.paramByName("COD").value().toDouble(), 1.0);
    EXPECT_TRUE(q.paramByName("PESO").value().isEmpty());
    // Only Alcatra has CODIGO 1, and its 12.5 is above 10.
    q.paramByName("PESO").setAsFloat(10);
    q.open();
    EXPECT_EQ(q.fields(0).asString(), "Alcatra");
    // Appending a line closes an open query just as replacing one does.
    q.addSql("ORDER BY 1");
    EXPECT_FALSE(q.active());
}

TEST_F(QueryTest, FieldsByNameInAnyCaseAndByPositionWithTypes)
{
    q.setSql({"SELECT CODIGO, NOME, DATA, PESO FROM ITEM ORDER BY CODIGO"});
    q.open();
    ASSERT_EQ(q.fieldCount(), 4);
    const struct {
        const char *name;
        FieldType type;
    } expected[] = {{"CODIGO", FieldType::Float},
                    {"NOME", FieldType::String},
                    {"DATA", FieldType::DateTime},
                    {"PESO", FieldType::Float}};
    // Types are checked on the first row, where every column has a value.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q.fields(i).fieldName(), expected[i].name);
        EXPECT_EQ(q.fields(i).dataType(), expected[i].type) << expected[i].name;
    }
    q.next();
    // Compares addresses: both lookups must return the same field object, so a label or format set
    // through one is seen through the other.
    EXPECT_EQ(&q.fieldByName("nome"), &q.fields(1));
    EXPECT_EQ(q.fields(1).displayName(), "NOME");
    q.fields(1).setDisplayLabel("Produto");
    EXPECT_EQ(q.fields(1).displayName(), "Produto");
    EXPECT_EQ(q.fieldByName("Nome").asString(), "Picanha");
    EXPECT_EQ(q.fieldByName("codigo").asInteger(), 2);
    // The field gives a day count with the time as its fraction, and the same moment as text in
    // day/month/year order.
    EXPECT_EQ(q.fieldByName("DATA").asDateTime(), toDayCount({2026, 12, 2, 8, 30, 0}));
    EXPECT_EQ(q.fieldByName("DATA").asString(), "02/12/2026 08:30:00");
    EXPECT_EQ(q.fieldByName("DATA").asVariant().type(), Variant::Type::DateTime);
    EXPECT_THROW(q.fieldByName("PRECO"), DatabaseError);
    // Four columns have positions 0 to 3, so 4 is the first one out of range.
    EXPECT_THROW(q.fields(4), DatabaseError);
    // Moves to the third row, where NOME, DATA and PESO are null.
    q.last();
    // A null reads as empty text and zero.
    EXPECT_TRUE(q.fieldByName("PESO").isNull());
    EXPECT_EQ(q.fieldByName("PESO").asFloat(), 0.0);
    EXPECT_EQ(q.fieldByName("NOME").asString(), "");
    EXPECT_TRUE(q.fieldByName("DATA").asVariant().isNull());
}

TEST_F(QueryTest, NavigationIsTheSameWhetherRowsAreReadAtOnceOrOnDemand)
{
    // One query object goes through both modes, so the second round also shows that the mode can
    // change between statements.
    for (const Query::FetchMode mode : {Query::FetchMode::All, Query::FetchMode::OnDemand}) {
        SCOPED_TRACE(mode == Query::FetchMode::All ? "All" : "OnDemand");
        q.setFetchMode(mode);
        q.setSql({"SELECT CODIGO FROM ITEM ORDER BY CODIGO"});
        q.open();
        EXPECT_TRUE(q.bof());
        EXPECT_FALSE(q.eof());
        q.next();
        q.next();
        // Record numbers count from 1: two moves from the first row give 3. Standing on the last
        // row is not yet the end; only a move past it sets eof.
        EXPECT_EQ(q.recNo(), 3);
        EXPECT_FALSE(q.eof());
        q.next(); // past the last row: stays on it
        EXPECT_TRUE(q.eof());
        EXPECT_EQ(q.fields(0).asInteger(), 3);
        // Steps back from row 3, not from a position after it, so it lands on 2 and clears eof.
        q.prior();
        EXPECT_EQ(q.fields(0).asInteger(), 2);
        EXPECT_FALSE(q.eof());
        q.first();
        // The mirror case: moving before the first row sets bof and stays on row 1.
        q.prior();
        EXPECT_TRUE(q.bof());
        EXPECT_EQ(q.fields(0).asInteger(), 1);
        q.setRecNo(3);
        EXPECT_EQ(q.fields(0).asInteger(), 3);
        EXPECT_EQ(q.recordCount(), 3);
        q.close();
        // Reopened so that last() starts with nothing but the open behind it; on demand it has to
        // read the remaining rows itself.
        q.open();
        q.last();
        EXPECT_EQ(q.fields(0).asInteger(), 3);
        EXPECT_TRUE(q.eof());

        q.setSql({"SELECT CODIGO FROM ITEM WHERE CODIGO < 0"});
        q.open();
        // An empty result is at both ends at once. Its fields still exist and read as null, so
        // reading one needs no check for rows.
        EXPECT_TRUE(q.eof() && q.bof());
        EXPECT_TRUE(q.isEmpty());
        EXPECT_EQ(q.recordCount(), 0);
        EXPECT_TRUE(q.fields(0).isNull());
        q.close();
        // Zero is the answer for an open, empty result; a closed query has no count at all and
        // raises.
        EXPECT_THROW(q.recordCount(), DatabaseError);
    }
}

TEST_F(QueryTest, OnDemandReadsOnlyWhatIsReached)
{
    q.setSql({"SELECT CODIGO FROM ITEM ORDER BY CODIGO"});
    q.open();
    EXPECT_EQ(q.fetchedCount(), 3) << "all at once by default";
    EXPECT_FALSE(q.canFetchMore());

    q.setFetchMode(Query::FetchMode::OnDemand);
    // Closed and opened again so that the rows are read anew under the new mode.
    q.close();
    q.open();
    // Opening reads one row, enough to know whether the result is empty.
    EXPECT_EQ(q.fetchedCount(), 1);
    EXPECT_TRUE(q.canFetchMore());
    q.next();
    EXPECT_EQ(q.fetchedCount(), 2);
    // Asks for ten and gets the one row left. The return value is the number of rows really read,
    // so 0 means the end.
    EXPECT_EQ(q.fetchMore(10), 1);
    EXPECT_FALSE(q.canFetchMore()) << "the end was reached";
    EXPECT_EQ(q.fetchMore(10), 0);
    EXPECT_EQ(q.fields(0).asInteger(), 2) << "fetching does not move";
    q.close();
    EXPECT_EQ(q.fetchedCount(), 0);
    EXPECT_FALSE(q.canFetchMore());
}

TEST_F(QueryTest, OnDemandAReadThatFailsRaisesAndKeepsTheRowsBeforeIt)
{
    q.setFetchMode(Query::FetchMode::OnDemand);
    // Unordered, so that the rows are read one by one in the table's order.
    q.setSql({"SELECT TO_NUMBER(DECODE(CODIGO, 3, 'x', CODIGO)) N FROM ITEM"});
    q.open();
    q.next();
    EXPECT_EQ(q.fields(0).asInteger(), 2);
    try {
        q.next();
        ADD_FAILURE() << "the third row cannot be read";
    } catch (const OraError &e) {
        // The first nine characters are the error number, "ORA-" and five digits.
        EXPECT_EQ(std::string(e.what()).substr(0, 9), "ORA-01722");
    }
    EXPECT_EQ(q.fetchedCount(), 2);
    // The failed read ends the fetching, while the two rows already read stay and the query
    // remains on the second.
    EXPECT_FALSE(q.canFetchMore());
    EXPECT_EQ(q.fields(0).asInteger(), 2);
}

TEST_F(QueryTest, DisplayFormatAndAfterOpen)
{
    q.setSql({"SELECT PESO, DATA FROM ITEM ORDER BY CODIGO"});
    int opened = 0;
    // Runs once the fields exist, which makes it the place to set formats that hold for the whole
    // result.
    q.setAfterOpen([&](Query &query) {
        ++opened;
        query.fieldByName("PESO").setDisplayFormat("0.000");
    });
    q.open();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(q.fieldByName("PESO").displayText(), "12.500");
    // A time of midnight is left out when no format is set.
    EXPECT_EQ(q.fieldByName("DATA").displayText(), "01/12/2026");
    q.next();
    // Replaces the format from the handler. The part after the semicolon is for negative values;
    // 1234.5 takes the first part and becomes 1,234.500.
    q.fieldByName("PESO").setDisplayFormat("#,0.000;-#,0.000");
    EXPECT_EQ(q.fieldByName("PESO").displayText(), "1,234.500");
    // Minutes are nn, since mm already stands for the month.
    q.fieldByName("DATA").setDisplayFormat("dd/mm/yy hh:nn");
    EXPECT_EQ(q.fieldByName("DATA").displayText(), "02/12/26 08:30");
    q.next();
    // A null shows as empty text even though a number format is set.
    EXPECT_EQ(q.fieldByName("PESO").displayText(), "");
}

TEST_F(QueryTest, CachedEditsStayInMemory)
{
    q.setSql({"SELECT CODIGO, NOME FROM ITEM ORDER BY CODIGO"});
    q.open();
    // Being open is not enough: without cached updates there is nowhere to keep an edit.
    EXPECT_THROW(q.edit(), DatabaseError) << "edit without cached updates";
    q.close();
    q.setCachedUpdates(true);
    q.open();
    EXPECT_THROW(q.fieldByName("NOME").setAsString("x"), DatabaseError) << "not in edit state";
    q.edit();
    q.fieldByName("NOME").setAsString("Maminha");
    q.post();
    q.next();
    q.edit();
    q.fieldByName("NOME").setAsString("Fraldinha");
    // Drops the pending value and brings back the one read from the table.
    q.cancel();
    EXPECT_EQ(q.fieldByName("NOME").asString(), "Picanha");
    q.first();
    EXPECT_EQ(q.fieldByName("NOME").asString(), "Maminha");
    // Moving on posts a pending edit; nothing reaches the database.
    q.edit();
    // Text put into a numeric field is converted, so it reads back as the number 10.
    q.fieldByName("CODIGO").setAsString("10");
    q.next();
    q.first();
    EXPECT_EQ(q.fieldByName("CODIGO").asFloat(), 10.0);
    q.close();
    // Reads the table again: the original names in the original order show that neither the posted
    // name nor the new code was written.
    EXPECT_EQ(column({"SELECT NOME FROM ITEM ORDER BY CODIGO"}), (Texts{"Alcatra", "Picanha", ""}));
}

TEST_F(QueryTest, DatesAndNumbersAsParameters)
{
    q.setSql({"SELECT NOME FROM ITEM WHERE DATA >= :INI AND DATA < :FIM AND PESO > :PESO"});
    // A date parameter drops its time. With 23:00 kept, the row of 08:30 that day would fall
    // before the start.
    q.paramByName("INI").setAsDate(toDayCount({2026, 12, 2, 23, 0, 0}));
    // The end is exclusive, so it lies one second after the row's 08:30:00.
    q.paramByName("FIM").setAsDateTime(toDayCount({2026, 12, 2, 8, 30, 1}));
    q.paramByName("PESO").setAsFloat(1000);
    EXPECT_EQ(column(q.sql()), Texts{"Picanha"});
}

TEST_F(QueryTest, ExecSqlAndStatementErrors)
{
    q.setSql({"UPDATE ITEM SET PESO = :P WHERE CODIGO = 3"});
    q.paramByName("P").setAsFloat(2.5);
    q.execSql();
    // Replaces the statement, so the result comes from the table and not from anything the update
    // left in the query.
    EXPECT_EQ(column({"SELECT PESO FROM ITEM WHERE CODIGO = 3"}), Texts{"2.5"});

    q.setSql({"SELECT * FROM NADA"});
    try {
        q.open();
        FAIL();
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 942) << e.what();
    }
    q.setDatabaseName("NoSuchDatabase");
    // A name that matches no database fails before any SQL runs, hence the other error type.
    EXPECT_THROW(q.open(), DatabaseError);
}

TEST_F(QueryTest, ForwardOnlyCursor)
{
    q.setSql({"SELECT CODIGO, DATA FROM ITEM WHERE CODIGO <= :MAX ORDER BY CODIGO"});
    q.paramByName("MAX").setAsFloat(2);
    // Uses the statement and the bound values of the query but hands back a separate cursor; the
    // query itself stays closed, as the last check shows.
    const auto cursor = q.openCursor();
    ASSERT_EQ(cursor->columnCount(), 2);
    EXPECT_EQ(cursor->columns()[1].name, "DATA");
    std::vector<double> codes;
    while (cursor->next()) {
        codes.push_back(cursor->asDouble(0));
        EXPECT_EQ(cursor->value(1).type(), Variant::Type::DateTime);
        EXPECT_EQ(cursor->asDateTime(1), cursor->value(1).toDateTime());
    }
    EXPECT_EQ(codes, (std::vector<double>{1, 2}));
    // Asking again after the end is allowed and still gives false.
    EXPECT_FALSE(cursor->next());
    EXPECT_FALSE(q.active());
}

} // namespace
