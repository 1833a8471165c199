// The two older lookups driven while modal, and the column sort of the
// oldest one.
#include "lookup_fixture.h"

#include "lookups/column_sort.h"
#include "lookups/tf_pesquisaglobal.h"
#include "lookups/tf_pesquisaglobal2.h"

#include "support/demo_database.h"
#include "support/modal_driver.h"

#include "forms/query_table_model.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/testing/recorders.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

namespace {

// Drives two lookup windows with key presses and clicks while they are modal, then checks the
// rewriting of a statement's order as a plain text function. A window test prepares a callback and
// calls Open: checks on the grid stand in the callback, checks on the returned value after Open.
// The table holds both O'BRIEN and OBRIEN, so a search for "o'b" that lost its quote would find
// the wrong one.
const char *const kCustomerTable[] = {
    "CREATE TABLE \"KELDA_TESTE.CLIENTE\" (CODIGO NUMBER, NOME VARCHAR2(40))",
    "INSERT INTO \"KELDA_TESTE.CLIENTE\" VALUES (1, 'BRAGA'), (2, 'O''BRIEN'), (3, 'ABREU'),"
    " (4, 'OBRIEN'), (5, 'CUNHA')",
};

// The tests only read the table, so one database built for the suite is enough.
class LegacyLookups : public LookupFixture {
protected:
    static void SetUpTestSuite() { createDatabase(kCustomerTable); }

    // Gives the texts in the order of the rows, so a comparison checks the sort as well as the
    // rows found.
    static QStringList column(QAbstractItemModel *model, int column)
    {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }
    static void clickTitle(QTableView *grid, int column)
    {
        // The header is a scroll area, so the click has to go to its viewport. Five pixels right
        // of the section's left edge falls inside the title.
        QHeaderView *header = grid->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 5));
    }

    ui::testing::ExceptionRecorder errors;
    ui::testing::MessageRecorder messages;
    ui::testing::CursorRecorder cursor;
};

TEST_F(LegacyLookups, PesquisaGlobal2ASearchThatFindsOneRowLeavesTheWindowOpen)
{
    std::unique_ptr<TF_PesquisaGlobal2> form(ui::createForm<TF_PesquisaGlobal2>());
    EXPECT_EQ(form->size(), QSize(705, 440));
    whenShown(form.get(), [&] {
        EXPECT_EQ(form->ComboBox2->currentText(), "Contendo") << "first in this list";
        EXPECT_EQ(form->ComboBox1->currentText(), "NOME");
        EXPECT_EQ(QApplication::focusWidget(), form->Word_Search);
        form->Word_Search->setText("o'b");
        QTest::keyClick(form->Word_Search, Qt::Key_Return);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(column(form->DataSource1, 0), QStringList({"2"})) << "the quote taken literally";
        EXPECT_EQ(QApplication::focusWidget(), form->DBGrid1);
        // The search has moved the focus to the grid, where a second Return confirms the current
        // row and ends the modal call.
        QTest::keyClick(form->DBGrid1, Qt::Key_Return);
    });
    // Columns count from 1, so 2 stands for NOME and the result is the name, not the code.
    const erpdb::Variant result =
        form->Open("SELECT CODIGO, NOME FROM KELDA_TESTE.CLIENTE", 2, 2, 1, pgWordSearch);
    EXPECT_EQ(result.toString(), "O'BRIEN");
    // Open closes the query before it returns, so the result must not depend on the open query.
    EXPECT_FALSE(form->Query.active());
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('\n').toStdString();
}

TEST_F(LegacyLookups, PesquisaGlobalSortsAscendingDescendingAscendingKeepingTheCondition)
{
    std::unique_ptr<TF_PesquisaGlobal> form(ui::createForm<TF_PesquisaGlobal>());
    EXPECT_EQ(form->size(), QSize(426, 336));
    form->Query.setSql(
        {"SELECT CODIGO, NOME", "  FROM KELDA_TESTE.CLIENTE", " WHERE NOME LIKE :WordSearch"});
    form->ResultField = 2;
    form->WordSearch = true;
    whenShown(form.get(), [&] {
        EXPECT_TRUE(form->Word_Search->text().isEmpty()) << "emptied at show";
        EXPECT_EQ(form->DataSource1->rowCount(), 5);
        // The blanks at both ends must be dropped: no name holds " O'B " with them.
        form->Word_Search->setText(" o'b ");
        QTest::keyClick(form->Word_Search, Qt::Key_Return);
        EXPECT_EQ(column(form->DataSource1, 0), QStringList({"2"})) << "the quote taken literally";
        form->RadioButton3->setChecked(true); // ends with
        form->Word_Search->setText("a");
        form->B_Pesquisa->click();
        // BRAGA and CUNHA are the names that end in A.
        EXPECT_EQ(column(form->DataSource1, 0), QStringList({"1", "5"}));
        form->RadioButton1->setChecked(true);
        form->B_Pesquisa->click();
        // "Contains a" leaves these three; O'BRIEN and OBRIEN have no A.
        const QStringList ascending = {"ABREU", "BRAGA", "CUNHA"};
        const QStringList descending = {"CUNHA", "BRAGA", "ABREU"};
        // The third click shows that descending turns back to ascending. The list staying at three
        // names shows that each rewritten statement kept its condition and the bound text.
        for (const QStringList &expected : {ascending, descending, ascending}) {
            clickTitle(form->DBGrid1, 1);
            EXPECT_EQ(column(form->DataSource1, 1), expected);
        }
        // Rows count from 0 and the last sort was ascending, so row 1 is BRAGA, whose code is 1.
        form->DBGrid1->setCurrentIndex(form->DataSource1->index(1, 0));
        form->B_OK->click();
    });
    EXPECT_EQ(form->Open().toString(), "BRAGA");
    // The confirmed row can still be read column by column after the window has closed, again
    // counting from 1.
    EXPECT_EQ(form->GetResults(1).toString(), "1");
    EXPECT_EQ(form->GetResults(2).toString(), "BRAGA");
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('\n').toStdString();

    // Cancelled: Null, and the previous results stay.
    whenShown(form.get(), [&] { QTest::keyClick(form->DBGrid1, Qt::Key_Escape); });
    EXPECT_TRUE(form->Open().isNull());
    EXPECT_EQ(form->GetResults(1).toString(), "1");
}

TEST_F(LegacyLookups, PesquisaGlobalAFailedSortShowsErroNoFiltroAndIsUndone)
{
    std::unique_ptr<TF_PesquisaGlobal> form(ui::createForm<TF_PesquisaGlobal>());
    // "where" inside a name cuts the statement in the wrong place.
    const std::vector<std::string> statement = {
        "SELECT CODIGO \"somewhere\", NOME FROM KELDA_TESTE.CLIENTE ORDER BY CODIGO DESC"};
    form->Query.setSql(statement);
    whenShown(form.get(), [&] {
        clickTitle(form->DBGrid1, 1);
        // ASSERT leaves the callback at once, so the element access below is not reached when no
        // message came.
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, "Erro no filtro!");
        EXPECT_EQ(messages.shown()[0].icon, ui::MessageIcon::Error);
        EXPECT_EQ(form->Query.sql(), statement);
        // The codes run downwards as the statement's own order asks, so the old statement was not
        // only put back but its rows are shown again.
        EXPECT_EQ(column(form->DataSource1, 0), QStringList({"5", "4", "3", "2", "1"}));
    });
    form->Open();
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('\n').toStdString();
    EXPECT_EQ(cursor.depth(), 0);
}

TEST(OrderedByColumn, CutsAtTheFirstWhereAndOrderByAndTogglesTheDirection)
{
    // The direction stands twice, in the clause and in a trailing comment. The cases that start
    // from a sorted statement are built from these same strings, as the function would have left
    // them.
    const QString asc = " order by \"N\" ASC /* ORDER ASC */";
    const QString desc = " order by \"N\" DESC /* ORDER DESC */";
    // The two blanks before "where" are the one already in the text and the one the new clause
    // starts with. A final line break is removed, but a text without one must keep its last
    // character: "A = 12" must not turn into "A = 1".
    const struct {
        const char *name;
        QString text;
        QString expected;
    } cases[] = {
        {"Plain", "SELECT * FROM T", "SELECT * FROM T" + asc},
        {"ConditionKept", "SELECT * FROM T WHERE A = 1", "SELECT * FROM T  where A = 1" + asc},
        {"FinalLineBreakCut", "SELECT * FROM T\nWHERE A = 1\n",
         "SELECT * FROM T\n where A = 1" + asc},
        {"NoLineBreakNothingCut", "SELECT * FROM T where A = 12",
         "SELECT * FROM T  where A = 12" + asc},
        {"AscendingBecomesDescending", "SELECT * FROM T where A = 1" + asc,
         "SELECT * FROM T  where A = 1" + desc},
        {"DescendingBecomesAscending", "SELECT * FROM T" + desc, "SELECT * FROM T " + asc},
        {"OtherColumnStartsAscending", "SELECT * FROM T order by \"M\" ASC /* ORDER ASC */",
         "SELECT * FROM T " + asc},
        {"OwnOrderOnTheColumnIsDropped", "SELECT * FROM T ORDER BY \"N\"", "SELECT * FROM T "},
    };
    // The last case ends with no order at all: an order on the same column that carries neither
    // trailing comment is removed and not replaced.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The column is passed with its quotes, as it appears in the clause. Plain strings make a
        // failed comparison print readable text.
        EXPECT_EQ(orderedByColumn(c.text, "\"N\"").toStdString(), c.expected.toStdString());
    }
}

} // namespace
