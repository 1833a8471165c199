// The single-pick lookup driven as a user drives it, while it is modal.
#include "lookup_fixture.h"

#include "lookups/tf_pesquisaglobal5.h"

#include "support/demo_database.h"
#include "support/modal_driver.h"

#include "forms/query_table_model.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/event_dispatch.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/testing/recorders.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Eight people, one without a name, with the texts a search must take
// literally, in a table of the test's own.
const char *const kPeopleTable[] = {
    "CREATE TABLE \"KELDA_TESTE.PESSOA\" (CODIGO NUMBER, NOME VARCHAR2(40), VALOR NUMBER)",
    "INSERT INTO \"KELDA_TESTE.PESSOA\" VALUES (1, 'JOÃO DA SILVA', 10), (2, 'O''Brien', 20),"
    " (3, ''' OR 1=1 --', 30), (4, '50% off', 40), (5, '500 off', 50), (6, 'a_b', 60),"
    " (7, 'axb', 70), (8, NULL, 80)",
};
// Fields are counted from 1 when passed to Open and from 0 in the grid's model, so "Código" is
// field 1 there and column 0 here. There is no ORDER BY, so an order comes only from the order
// field or a clicked title.
const QString kPeople = QStringLiteral(
    "SELECT CODIGO \"Código\", NOME \"Nome\", VALOR \"Valor\"\n  FROM KELDA_TESTE.PESSOA");

// Starts at 1 because Open takes the default operator counted from 1. The order must match the
// entries of ComboBox2, as choose() turns a value into an index by subtracting 1: Igual is 4 and
// selects entry 3.
enum Operator { Iniciado = 1, Finalizado, Contendo, Igual, Menor, MenorIgual, Maior, MaiorIgual };
enum class Case { Maiusculas, Minusculas, Identico };

// Each test gets a fresh form on one shared database. Within a test the form is reused by every
// open(), so whatever the form keeps between calls carries over, and a test that depends on the
// search settings sets them itself.
class PesquisaGlobal5 : public LookupFixture {
protected:
    static void SetUpTestSuite() { createDatabase(kPeopleTable); }

    void SetUp() override { form.reset(ui::createForm<TF_PesquisaGlobal5>()); }

    // Arguments of one Open call. The defaults return "Código" and search "Nome" for texts that
    // start with the search text, so `{}` is a complete call. The with... functions return the
    // object itself, so that they can be chained on a temporary.
    struct Call {
        QString sql = kPeople;
        int resultField = 1;
        int defaultField = 2;
        int defaultOperator = Iniciado;
        pgStyle style = pgWordSearch;
        QString orderField;

        Call &withSql(QString text)
        {
            sql = std::move(text);
            return *this;
        }
        Call &withStyle(pgStyle value)
        {
            style = value;
            return *this;
        }
        Call &withOperator(int value)
        {
            defaultOperator = value;
            return *this;
        }
        Call &withOrder(QString field)
        {
            orderField = std::move(field);
            return *this;
        }
    };

    // Calls Open and runs `drive` on the window once it is the active modal
    // window. A window that `drive` leaves open is cancelled.
    std::optional<std::string> open(const Call &call, const std::function<void()> &drive)
    {
        // Shows that the window really came up. Without it, an Open that returned early would skip
        // every expectation inside `drive` and the test could still pass.
        bool driven = false;
        // Registered before Open, because Open does not return until the window is closed. The
        // references to locals stay valid for the same reason: the function runs while this call
        // is still waiting in Open.
        onNextModal([&](QWidget *modal) {
            driven = true;
            EXPECT_EQ(modal, form.get());
            EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
            drive();
            if (form->isVisible())
                form->reject();
        });
        const erpdb::Variant result = form->Open(call.sql, call.resultField, call.defaultField,
                                                 call.defaultOperator, call.style, call.orderField);
        EXPECT_TRUE(driven);
        EXPECT_FALSE(form->Query.active()) << "Open closes its query";
        EXPECT_EQ(cursor.depth(), 0) << "the normal cursor is back";
        // A null result means that nothing was confirmed. It becomes nullopt, so it cannot be
        // mistaken for a confirmed empty text.
        if (result.isNull())
            return std::nullopt;
        return result.toString();
    }

    // `column` is the field number counted from 1, which equals the combo box position plus 1 only
    // while every field is offered. A statement with ROWID breaks this, since that field is left
    // out of the list. For example, (3, MaiorIgual) selects entries 2 and 7. Nothing is searched
    // yet: that takes Enter or F3.
    void choose(int column, int op, Case mode, const QString &text)
    {
        form->ComboBox1->setCurrentIndex(column - 1);
        form->ComboBox2->setCurrentIndex(op - 1);
        (mode == Case::Maiusculas   ? form->RadioMaiuscula
         : mode == Case::Minusculas ? form->RadioMinuscula
                                    : form->RadioIdentico)
            ->setChecked(true);
        form->Word_Search->setText(text);
    }
    // Enter in the search text: one search, then the focus goes to the grid.
    void enterInSearchText()
    {
        form->Word_Search->setFocus();
        QTest::keyClick(form->Word_Search, Qt::Key_Return);
    }
    // `column` counts from 0 here, unlike in choose(). The click goes to the header's viewport
    // because that is the widget that receives mouse events in a Qt item view, and the scrolled
    // section position is measured in it.
    void clickTitle(int column)
    {
        QHeaderView *header = form->DBGrid1->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 5));
    }
    // Reads the model, so the texts come in the order of the rows in the grid. It has to be called
    // while the window is open, as Open closes its query before returning.
    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < form->DataSource1->rowCount(); ++row)
            texts << form->DataSource1->index(row, column).data().toString();
        return texts;
    }

    // The recorders are declared before the form so that they exist before SetUp creates it and,
    // members being destroyed in reverse order, are still there while it is destroyed.
    ui::testing::ExceptionRecorder errors;
    ui::testing::CursorRecorder cursor;
    std::unique_ptr<TF_PesquisaGlobal5> form;
};

// The number of expected codes decides the path. With one code the window closes inside
// enterInSearchText(); with several, Enter in the grid confirms the first; with none, that Enter
// does nothing and open() cancels the window, which gives nullopt.
TEST_F(PesquisaGlobal5, ASearchThatFindsOneRowConfirmsItElseTheFirstRowWaitsInTheGrid)
{
    // The wildcards explain the longer lists: "50%" also finds '500 off', because the percent sign
    // matches any text, and "a_b" also finds 'axb'. The row without a name matches no name search,
    // not even an empty one, so seven of the eight remain. Compared as text, all the values from
    // 10 to 80 end in "0".
    const struct {
        const char *name;
        int column;
        int op;
        Case mode;
        QString text;
        QStringList codes; // left in the grid; one code means confirmed at once
    } searches[] = {
        {"QuoteTakenLiterally", 2, Iniciado, Case::Maiusculas, "O'Brien", {"2"}},
        {"InjectionTakenLiterally", 2, Contendo, Case::Identico, "' OR 1=1 --", {"3"}},
        {"PercentStillAWildcard", 2, Contendo, Case::Identico, "50%", {"4", "5"}},
        {"UnderscoreStillAWildcard", 2, Contendo, Case::Identico, "a_b", {"6", "7"}},
        {"EqualsHasNoWildcards", 2, Igual, Case::Identico, "a_b", {"6"}},
        {"BlanksAroundAreTrimmed", 2, Igual, Case::Identico, "  O'Brien ", {"2"}},
        // The value is converted as the database converts the column.
        {"UpperCaseConvertsAccents", 2, Iniciado, Case::Maiusculas, "joão", {"1"}},
        {"LowerCaseConvertsAccents", 2, Finalizado, Case::Minusculas, "DA SILVA", {"1"}},
        {"AsTypedComparesAsStored", 2, Iniciado, Case::Identico, "joão", {}},
        {"EmptyStartsWithFindsEveryNamedRow",
         2,
         Iniciado,
         Case::Maiusculas,
         "",
         {"1", "2", "3", "4", "5", "6", "7"}},
        {"EmptyEqualsFindsNothing", 2, Igual, Case::Maiusculas, "", {}},
        {"NumberColumnComparedAsNumber", 3, MaiorIgual, Case::Identico, "70", {"7", "8"}},
        {"NumberColumnInUpperComparedAsText",
         3,
         Finalizado,
         Case::Maiusculas,
         "0",
         {"1", "2", "3", "4", "5", "6", "7", "8"}},
    };
    for (const auto &search : searches) {
        SCOPED_TRACE(search.name);
        // Filled inside the window and checked after open(), when the form is hidden and its rows
        // are gone.
        bool confirmedAtOnce = false;
        QStringList shown;
        const auto result = open({}, [&] {
            choose(search.column, search.op, search.mode, search.text);
            enterInSearchText();
            // The key click is handled before it returns, so a form no longer visible here was
            // confirmed by the search itself. There is then no grid left to read or to press Enter
            // in.
            confirmedAtOnce = !form->isVisible();
            if (confirmedAtOnce)
                return;
            shown = column(0);
            EXPECT_EQ(QApplication::focusWidget(), form->DBGrid1);
            QTest::keyClick(form->DBGrid1, Qt::Key_Return); // confirms the first row
        });
        EXPECT_EQ(confirmedAtOnce, search.codes.size() == 1);
        if (!confirmedAtOnce) {
            EXPECT_EQ(shown, search.codes);
        }
        if (search.codes.isEmpty())
            EXPECT_EQ(result, std::nullopt) << "an empty grid confirms nothing";
        else
            EXPECT_EQ(result, search.codes.first().toStdString());
    }
    // The recorder collects over all the searches, so one check at the end covers the whole table.
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('\n').toStdString();
}

TEST_F(PesquisaGlobal5, EveryWayOutButConfirmingGivesNull)
{
    const struct {
        const char *name;
        // The form is passed in, because the table is built once while the functions run later,
        // each inside its own modal call.
        std::function<void(TF_PesquisaGlobal5 &)> act;
        std::optional<std::string> result;
    } ways[] = {
        {"CancelButton", [](auto &f) { f.B_Cancela->click(); }, std::nullopt},
        {"Esc", [](auto &f) { QTest::keyClick(f.Word_Search, Qt::Key_Escape); }, std::nullopt},
        {"CloseBox", [](auto &f) { f.close(); }, std::nullopt},
        {"OKButtonOnTheFirstRow", [](auto &f) { f.B_OK->click(); }, "O'Brien"},
        {"EnterInTheGridOnTheThirdRow",
         [](auto &f) {
             f.DBGrid1->setFocus();
             // The current cell is in column 1 while the result field is column 0: the row decides
             // what is returned, not the cell. Row 2 holds code 4, since the statement leaves out
             // code 1.
             f.DBGrid1->setCurrentIndex(f.DataSource1->index(2, 1));
             QTest::keyClick(f.DBGrid1, Qt::Key_Return);
         },
         "50% off"},
        {"DoubleClickOnTheFourthRow",
         [](auto &f) {
             QTableView *grid = f.DBGrid1;
             const QRect cell = grid->visualRect(f.DataSource1->index(3, 0));
             // A user's double click begins with a plain click, which makes the row current. Both
             // go to the viewport, where visualRect() measures. Row 3 holds code 5, '500 off'.
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
             QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
         },
         "500 off"},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        // Puts the name first, so that result field 1 is a text, and drops code 1, so that the
        // first row is O'Brien and row n holds code n + 2.
        const auto result = open(Call().withSql("SELECT \"Nome\", \"Código\" FROM (" + kPeople
                                                + ") WHERE \"Código\" > 1"),
                                 [&] { way.act(*form); });
        EXPECT_EQ(result, way.result);
    }
}

TEST_F(PesquisaGlobal5, SortAndSearchKeepEachOther)
{
    const auto result = open(Call().withOrder("  Nome "), [&] {
        // Names compare by character code: the quote comes before the digits, '%' before '0',
        // capitals before small letters and '_' before 'x'.
        EXPECT_EQ(column(0), QStringList({"3", "4", "5", "1", "2", "6", "7", "8"}))
            << "ordered by the trimmed order field, NULL last";
        // In upper case "O" is in the names of codes 1 to 5 and in neither 'a_b' nor 'axb'. More
        // than one row must be left, or the search would confirm and close the window.
        choose(2, Contendo, Case::Maiusculas, "o");
        enterInSearchText();
        EXPECT_EQ(column(0), QStringList({"3", "4", "5", "1", "2"})) << "a search keeps the order";
        // The second click on the same title must not turn the order round. Column 2 is "Valor",
        // which rises with the code.
        for (int click = 0; click < 2; ++click) {
            clickTitle(2);
            EXPECT_EQ(column(0), QStringList({"1", "2", "3", "4", "5"}))
                << "click " << click << ": the sort keeps the search, ascending";
        }
        choose(2, Contendo, Case::Maiusculas, "f");
        enterInSearchText();
        EXPECT_EQ(column(0), QStringList({"4", "5"}));
        clickTitle(0);
        EXPECT_EQ(column(0), QStringList({"4", "5"}));
    });
    // Nothing was confirmed, so open() cancelled the window.
    EXPECT_EQ(result, std::nullopt);
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('\n').toStdString();
    // Two searches and three title clicks make five. Opening the window adds none.
    EXPECT_EQ(cursor.pushes(), 5) << "an hourglass for each search and sort";
}

TEST_F(PesquisaGlobal5, RowIdIsNeverOfferedAndItsColumnStaysHidden)
{
    Call call =
        Call().withSql("SELECT ROWID, CODIGO, NOME FROM KELDA_TESTE.PESSOA").withOperator(Contendo);
    // Both numbers count ROWID as field 1, so 2 is CODIGO and 3 is NOME, even though ROWID is
    // missing from the combo box.
    call.resultField = 2;
    call.defaultField = 3;
    // Run after opening, after a sort and after a search, because the hiding has to survive all
    // three.
    const auto hiddenRowId = [&] {
        EXPECT_EQ(form->DataSource1->headerData(0, Qt::Horizontal).toString(), "ROWID");
        EXPECT_TRUE(form->DBGrid1->isColumnHidden(0));
        EXPECT_FALSE(form->DBGrid1->isColumnHidden(1));
    };
    const auto result = open(call, [&] {
        QStringList offered;
        for (int i = 0; i < form->ComboBox1->count(); ++i)
            offered << form->ComboBox1->itemText(i);
        EXPECT_EQ(offered, QStringList({"CODIGO", "NOME"}));
        EXPECT_EQ(form->ComboBox1->currentText(), "NOME") << "counted with ROWID";
        EXPECT_EQ(form->ComboBox2->currentText(), "Contendo");
        hiddenRowId();
        clickTitle(2);
        hiddenRowId();
        // The upper-case option is on in a new form, so this finds 'JOÃO DA SILVA', 'a_b' and
        // 'axb'. The sort by name above still holds and puts code 1 first, which is the expected
        // result.
        form->Word_Search->setText("a");
        enterInSearchText();
        hiddenRowId();
        // With a single row the search would already have closed the window, and the click below
        // would prove nothing. A failed ASSERT leaves only this lambda; open() then cancels the
        // window.
        ASSERT_GT(form->DataSource1->rowCount(), 1);
        form->B_OK->click();
    });
    EXPECT_EQ(result, "1");
}

TEST_F(PesquisaGlobal5, TheWindowAndWhatItKeepsFromCallToCall)
{
    EXPECT_EQ(form->windowTitle(), "Pesquisa ");
    EXPECT_EQ(form->size(), QSize(540, 438));
    EXPECT_FALSE(form->B_Localiza->isEnabled());
    EXPECT_EQ(form->B_Localiza->toolTip(), "Localiza um registro");
    EXPECT_TRUE(form->RadioMaiuscula->isChecked());

    // Word search: the bar, the focus in the search text with all of it
    // selected, so typing replaces it; F3 searches even with no text.
    open(Call().withOperator(Contendo), [&] {
        EXPECT_TRUE(form->Panel1->isVisible());
        EXPECT_EQ(form->Tag, 1);
        EXPECT_EQ(QApplication::focusWidget(), form->Word_Search);
        QTest::keyClicks(form->Word_Search, "off");
        EXPECT_TRUE(form->B_Localiza->isEnabled());
        form->RadioMinuscula->setChecked(true);
        form->Word_Search->clear();
        EXPECT_FALSE(form->B_Localiza->isEnabled());
        // With no text the condition "contains" accepts every row that has a name: seven of the
        // eight, so the window stays open.
        QTest::keyClick(form->Word_Search, Qt::Key_F3);
        EXPECT_EQ(form->DataSource1->rowCount(), 7);
        // Set but not searched. It is left, with the lower-case option, for the next call to find.
        form->Word_Search->setText("off");
    });
    open(Call().withOperator(Contendo), [&] {
        EXPECT_EQ(form->Word_Search->selectedText(), "off");
        EXPECT_TRUE(form->B_Localiza->isEnabled());
        EXPECT_TRUE(form->RadioMinuscula->isChecked());
        // Uses the kept text and option as they are: only '50% off' and '500 off' contain "off".
        QTest::keyClick(form->Word_Search, Qt::Key_F3);
        EXPECT_EQ(form->DataSource1->rowCount(), 2);
    });

    // Single: no bar, no F3, the focus in the grid, and a statement of one
    // row is not confirmed by opening.
    const auto result =
        open(Call().withSql("SELECT 'x' \"Só\" FROM DUAL").withStyle(pgSingle), [&] {
            EXPECT_FALSE(form->Panel1->isVisible());
            EXPECT_FALSE(form->B_Localiza->isVisible());
            EXPECT_EQ(form->Tag, 0);
            EXPECT_EQ(QApplication::focusWidget(), form->DBGrid1);
            QTest::keyClick(form->DBGrid1, Qt::Key_F3);
            EXPECT_EQ(form->Query.sql().back(), "/* Clausula ORDER BY */") << "no search ran";
            // Confirms the only row, which opening alone did not do.
            QTest::keyClick(form->DBGrid1, Qt::Key_Return);
        });
    EXPECT_EQ(result, "x");
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('\n').toStdString();
}

// Open is called directly rather than through open(), which expects a window to drive. The error
// must reach the caller, and the query must be left closed.
TEST_F(PesquisaGlobal5, AnInvalidStatementFailsBeforeTheWindowShows)
{
    // A window shown would wait for the user: the test would not end.
    EXPECT_THROW(form->Open("SELECT NO_SUCH_COLUMN FROM DUAL", 1, 1, 1, pgWordSearch, {}),
                 std::exception);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Query.active());
}

// The statement has three columns and field 4 is asked for. Opening does not check this, so the
// failure comes only when the confirmed row is read.
TEST_F(PesquisaGlobal5, AResultFieldPastTheLastColumnFailsOnConfirmingAndReachesTheHandler)
{
    onNextModal([&](QWidget *) { form->B_OK->click(); });
    // Stands in for the event handler that would call Open. An exception that leaves Open is
    // passed on to the recorder instead of ending the test.
    ui::runHandler([&] { form->Open(kPeople, 4, 2, 1, pgWordSearch, {}); });
    ASSERT_EQ(errors.messages().size(), 1);
    EXPECT_TRUE(errors.messages()[0].contains("index")) << errors.messages()[0].toStdString();
    EXPECT_FALSE(form->Query.active());
}

TEST_F(PesquisaGlobal5, ARejectedSearchShowsTheErrorAndTheNextSearchWorks)
{
    const auto result = open({}, [&] {
        // The text cannot be compared with a number column, so the database rejects the statement
        // when the search runs it.
        choose(3, Menor, Case::Identico, "abc<");
        enterInSearchText();
        ASSERT_EQ(errors.messages().size(), 1);
        EXPECT_TRUE(errors.messages()[0].startsWith("ORA-")) << errors.messages()[0].toStdString();
        EXPECT_TRUE(form->isVisible());
        // A failed search leaves the query closed and the grid empty, but the window open and the
        // cursor restored, so the user can correct the text and search again.
        EXPECT_FALSE(form->Query.active());
        EXPECT_EQ(form->DataSource1->rowCount(), 0);
        EXPECT_EQ(cursor.depth(), 0);
        // Only code 2 has the value 20, so this search confirms at once and `drive` ends with the
        // window closed.
        choose(3, Igual, Case::Identico, "20");
        enterInSearchText();
    });
    EXPECT_EQ(result, "2");
    EXPECT_EQ(errors.messages().size(), 1);

    // Confirming after a rejected search has no row to give.
    const auto nothing = open({}, [&] {
        choose(3, Menor, Case::Identico, "abc<");
        enterInSearchText();
        form->B_OK->click();
    });
    EXPECT_EQ(nothing, std::nullopt);
    // The recorder is not cleared between calls: one error from each of the two rejected searches.
    EXPECT_EQ(errors.messages().size(), 2);
}

} // namespace
