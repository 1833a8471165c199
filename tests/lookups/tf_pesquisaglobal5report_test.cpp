// The multi-pick lookup driven as a user drives it, while it is modal.
#include "lookup_fixture.h"

#include "lookups/tf_pesquisaglobal5report.h"

#include "support/demo_database.h"
#include "support/modal_driver.h"

#include "forms/query_table_model.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/testing/recorders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Six products, two of them inactive; ATIVO stands last.
const char *const kProductTable[] = {
    "CREATE TABLE \"KELDA_TESTE.PRODUTO\" (CODIGO NUMBER, NOME VARCHAR2(40), ATIVO NUMBER)",
    "INSERT INTO \"KELDA_TESTE.PRODUTO\" VALUES (1, 'ALCATRA', 1), (2, 'BISTECA', 1),"
    " (3, 'COSTELA', 0), (4, 'CUPIM', 1), (5, 'FRALDINHA', 0), (6, 'MAMINHA', 1)",
};
// With ATIVO as its last column this statement brings the active filter into play, and only active
// rows show at first: codes 1, 2, 4 and 6 in rows 0 to 3. Row numbers in the tests below count on
// that.
const QString kTicks =
    QStringLiteral("SELECT 0 SEL, CODIGO, NOME, ATIVO FROM KELDA_TESTE.PRODUTO ORDER BY CODIGO");
// Without ATIVO there is no filter, so all six products show and row n holds code n + 1.
const QString kNoFlag =
    QStringLiteral("SELECT 0 SEL, CODIGO, NOME FROM KELDA_TESTE.PRODUTO ORDER BY CODIGO");

using Result = std::optional<QStringList>;

// Its members are public because the case functions below reach them through a reference to this
// class. Code in a test class derived from it could not use protected members that way.
class PesquisaGlobal5Report : public LookupFixture {
public:
    static void SetUpTestSuite() { createDatabase(kProductTable); }

    void SetUp() override { form.reset(ui::createForm<TF_PesquisaGlobal5Report>()); }

    // Fills the parameters, calls Open and runs `drive` on the window once
    // it is the active modal window. A window left open is cancelled.
    Result open(const QString &sql, bool multi, const std::function<void()> &drive,
                int resultField = 1)
    {
        // The parameters are filled anew for each call, because Open resets them before it
        // returns. With multiple selection on, field numbers leave SEL out: 1 is CODIGO and 2 is
        // NOME.
        form->parametrosPesquisa.Sql = sql;
        form->parametrosPesquisa.utilizaMultiplasSelecao = multi;
        form->parametrosPesquisa.ResultField = resultField;
        form->parametrosPesquisa.DefaultField = 2;
        // The dialog keeps the search text of the previous call.
        form->Word_Search->clear();
        // Guards against an Open that returns without showing the window, in which case nothing in
        // `drive` would have been checked.
        bool driven = false;
        onNextModal([&](QWidget *modal) {
            driven = true;
            EXPECT_EQ(modal, form.get());
            EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
            drive();
            if (form->isVisible())
                form->reject();
        });
        // The caller owns the returned list. A null pointer means that nothing was confirmed,
        // while an empty list means confirmed with no row ticked; the optional below keeps the two
        // apart.
        const std::unique_ptr<QStringList> list = form->Open();
        EXPECT_TRUE(driven);
        EXPECT_FALSE(form->Query.active()) << "Open closes its query";
        EXPECT_EQ(cursor.depth(), 0) << "the normal cursor is back";
        EXPECT_TRUE(form->parametrosPesquisa.Sql.isEmpty()) << "the parameters are reset";
        return list ? Result(*list) : std::nullopt;
    }

    QTableView *grid() const { return form->cxGrid1; }
    // Counts the rows the grid shows, which is fewer than the statement gives while a filter or a
    // search is on.
    int rows() const { return grid()->model()->rowCount(); }
    // Texts of a designed column in display order.
    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < rows(); ++row)
            texts << grid()->model()->index(row, column).data().toString();
        return texts;
    }
    // Ticks or clears a row's check box as a click on it does.
    void tick(int row, bool on = true)
    {
        // Works on the grid's own model, so `row` is the row as displayed, also after a sort. The
        // flag is checked first because a row that offers no check box could not be ticked by a
        // user either.
        QAbstractItemModel *model = grid()->model();
        ASSERT_TRUE(model->flags(model->index(row, 0)) & Qt::ItemIsUserCheckable);
        model->setData(model->index(row, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    // Codes of the ticked rows in display order, which may differ from the order in which Open
    // returns them. Column 0 holds the check box and column 1 the first data column, here CODIGO.
    QStringList ticked() const
    {
        QStringList codes;
        for (int row = 0; row < rows(); ++row)
            if (grid()->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
                codes << grid()->model()->index(row, 1).data().toString();
        return codes;
    }
    // Enter runs the search. When it finds exactly one row the window is confirmed and closed, so
    // a caller must not expect to go on driving it.
    void search(const QString &text)
    {
        form->Word_Search->setFocus();
        form->Word_Search->setText(text);
        QTest::keyClick(form->Word_Search, Qt::Key_Return);
    }

    // Declared before the form, so that the recorders are in place when it is created and outlive
    // it.
    ui::testing::ExceptionRecorder errors;
    ui::testing::CursorRecorder cursor;
    ui::testing::MessageRecorder messages;
    std::unique_ptr<TF_PesquisaGlobal5Report> form;
};

TEST_F(PesquisaGlobal5Report, WhatEachWayOfConfirmingReturns)
{
    // Each case is one call on the same form. `act` gets the fixture as an argument, and any
    // window it leaves open is cancelled by open().
    const struct {
        const char *name;
        QString sql;
        bool multi;
        std::function<void(PesquisaGlobal5Report &)> act;
        Result result;
    } cases[] = {
        {"TickedRowsInQueryOrder", kTicks, true,
         [](auto &t) {
             // Rows 3 and 0 are codes 6 and 1. They are ticked in reverse to show that the result
             // does not follow the order of ticking.
             t.tick(3);
             t.tick(0);
             t.form->B_OK->click();
         },
         QStringList({"1", "6"})},
        {"NoTickAmongSeveralIsAnEmptyList", kTicks, true, [](auto &t) { t.form->B_OK->click(); },
         QStringList()},
        {"OneRowShownIsReturnedUnticked", kTicks, true,
         [](auto &t) {
             t.form->ComboBox2->setCurrentIndex(3); // "="
             // Only code 4 matches, so the search confirms at once and its row counts as chosen
             // without a tick.
             t.search("CUPIM");
         },
         QStringList({"4"})},
        {"DoubleClickAddsTheClickedRowToTheTicked", kTicks, true,
         [](auto &t) {
             t.tick(0);
             // Row 2 is code 4, as code 3 is inactive and filtered out. The cell is in the name
             // column, so the double click does not touch the check box.
             const QRect cell = t.grid()->visualRect(t.grid()->model()->index(2, 2));
             QTest::mouseClick(t.grid()->viewport(), Qt::LeftButton, {}, cell.center());
             QTest::mouseDClick(t.grid()->viewport(), Qt::LeftButton, {}, cell.center());
         },
         QStringList({"1", "4"})},
        {"ASearchDropsTheTicks", kTicks, true,
         [](auto &t) {
             t.tick(0);
             t.tick(1);
             // An empty text finds the same four rows again, yet the ticks on codes 1 and 2 are
             // gone, because the search reads the rows afresh. Only the tick made afterwards, on
             // row 2 with code 4, is returned.
             t.search("");
             EXPECT_TRUE(t.ticked().isEmpty());
             t.tick(2);
             t.form->B_OK->click();
         },
         QStringList({"4"})},
        {"SinglePickTheCurrentRow", kNoFlag, false,
         [](auto &t) {
             // There is no filter in this statement, so row 4 is code 5.
             t.grid()->setCurrentIndex(t.grid()->model()->index(4, 2));
             QTest::keyClick(t.grid(), Qt::Key_Return);
         },
         QStringList({"5"})},
        {"SinglePickOnAnEmptyGridIsOneEmptyText", kNoFlag, false,
         [](auto &t) {
             t.form->ComboBox2->setCurrentIndex(3);
             t.search("NADA");
             // In single-pick mode an empty grid still gives a list with one entry, an empty text.
             // A caller cannot take a non-empty list as proof that a row was chosen.
             EXPECT_EQ(t.rows(), 0);
             t.form->B_OK->click();
         },
         QStringList({""})},
        {"ShowTimeSearchFindingOneRowWaits",
         "SELECT 0 SEL, CODIGO, NOME FROM KELDA_TESTE.PRODUTO WHERE CODIGO = 4", true,
         [](auto &t) {
             // The search made while the window is being shown does not confirm a single row. Only
             // a search started by the user does.
             EXPECT_TRUE(t.form->isVisible());
             EXPECT_EQ(t.rows(), 1);
             t.form->B_Cancela->click();
         },
         std::nullopt},
        {"CancelButton", kTicks, true, [](auto &t) { t.form->B_Cancela->click(); }, std::nullopt},
        {"Esc", kTicks, true, [](auto &t) { QTest::keyClick(t.grid(), Qt::Key_Escape); },
         std::nullopt},
        {"CloseBox", kTicks, true, [](auto &t) { t.form->close(); }, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // In single-pick mode SEL is a data column: the code is the second.
        const Result result = open(
            c.sql, c.multi, [&] { c.act(*this); }, c.multi ? 1 : 2);
        // Compares null, empty and filled results as different values.
        EXPECT_EQ(result, c.result);
    }
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('\n').toStdString();
}

TEST_F(PesquisaGlobal5Report, BulkTicksFollowTheDisplayOrderAndNeverReachTheDatabase)
{
    const Result result = open(kNoFlag, true, [&] {
        form->b_SelecionarTodos->click();
        EXPECT_EQ(ticked(), QStringList({"1", "2", "3", "4", "5", "6"}));
        form->b_DesmarcarTodos->click();
        EXPECT_TRUE(ticked().isEmpty());
        // Rows 1 and 4 are codes 2 and 5 while the grid is still in query order. The ticks must
        // stay with their products, not with the row positions, when the sort below reverses the
        // rows.
        tick(1);
        tick(4);
        // Sorted by the grid's own header, descending by name.
        grid()->sortByColumn(2, Qt::DescendingOrder);
        // The names rise with the codes, from ALCATRA to MAMINHA, so descending by name is the
        // codes from 6 down to 1.
        EXPECT_EQ(column(1), QStringList({"6", "5", "4", "3", "2", "1"}));
        // Inverting {2, 5} leaves 1, 3, 4 and 6, listed from the top of the reversed grid.
        form->b_InverterSelecao->click();
        EXPECT_EQ(ticked(), QStringList({"6", "4", "3", "1"}));
        form->B_OK->click();
    });
    EXPECT_EQ(result, QStringList({"1", "3", "4", "6"})) << "in the query's row order";

    // The next call reads SEL as the statement gives it.
    const Result again = open(kNoFlag, true, [&] {
        // The statement selects a constant 0 for SEL, so the ticks of the first call are lost once
        // it runs again.
        EXPECT_TRUE(ticked().isEmpty());
        form->B_OK->click();
    });
    EXPECT_EQ(again, QStringList());
}

TEST_F(PesquisaGlobal5Report, TheActiveFilter)
{
    const Result result = open(kTicks, true, [&] {
        EXPECT_TRUE(form->pnlAtivo->isVisible());
        EXPECT_EQ(column(1), QStringList({"1", "2", "4", "6"})) << "active rows at first";
        // The flag column is hidden but stays in the model.
        EXPECT_TRUE(grid()->isColumnHidden(TF_PesquisaGlobal5Report::grdAtivo));
        form->chkInativos->click();
        EXPECT_EQ(rows(), 6) << "both boxes: no condition";
        // Leaves only the inactive box on, which shows codes 3 and 5.
        form->chkAtivos->click();
        EXPECT_EQ(column(1), QStringList({"3", "5"}));
        // Would switch off the last box. That is refused with a message, and no new search is
        // made.
        form->chkInativos->click();
        EXPECT_EQ(messages.texts(),
                  QStringList({"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"}));
        EXPECT_EQ(column(1), QStringList({"3", "5"})) << "the grid is left as it was";
        // Several rows show again and none is ticked, so confirming gives an empty list rather
        // than null.
        form->chkAtivos->click();
        form->B_OK->click();
    });
    EXPECT_EQ(result, QStringList());

    // The boxes are reset at every show.
    open(kTicks, true, [&] {
        EXPECT_TRUE(form->chkAtivos->isChecked());
        EXPECT_FALSE(form->chkInativos->isChecked());
        EXPECT_EQ(rows(), 4);
    });
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('\n').toStdString();
}

// The statement renames ATIVO to INATIVO. The new name still contains "ATIVO", which is enough to
// show the filter, but the condition then refers to a column that the wrapped statement no longer
// has.
TEST_F(PesquisaGlobal5Report, ANameHoldingAtivoSwitchesTheFilterOnAndTheShowTimeSearchFails)
{
    const Result result =
        open("SELECT 0 SEL, CODIGO, NOME, ATIVO INATIVO FROM KELDA_TESTE.PRODUTO", true, [&] {
            EXPECT_TRUE(form->pnlAtivo->isVisible());
            // The error is already there when `drive` starts, because the search runs as the
            // window is shown. The count is asserted first, as the next line reads the first
            // message.
            ASSERT_EQ(errors.messages().size(), 1);
            EXPECT_TRUE(errors.messages()[0].startsWith("ORA-"))
                << errors.messages()[0].toStdString();
            EXPECT_EQ(rows(), 0);
            // Null and not an empty list: with no open query there are no rows from which to
            // collect ticks.
            form->B_OK->click();
        });
    EXPECT_EQ(result, std::nullopt) << "nothing to collect from a failed search";
}

TEST_F(PesquisaGlobal5Report, ColumnsFollowEachCall)
{
    // The grid has a fixed set of columns and each call shows those it needs, so hidden ones are
    // skipped. With multiple selection the check box column is visible and has an empty title.
    const auto shown = [&] {
        QStringList titles;
        for (int c = 0; c < TF_PesquisaGlobal5Report::ColumnCount; ++c)
            if (!grid()->isColumnHidden(c))
                titles << grid()->model()->headerData(c, Qt::Horizontal).toString();
        return titles;
    };
    // Filled while the second window is open and checked after it has closed.
    QStringList offered;
    open("SELECT CODIGO, NOME FROM KELDA_TESTE.PRODUTO", false, [&] {
        EXPECT_EQ(shown(), QStringList({"CODIGO", "NOME"}));
        EXPECT_FALSE(form->pnlMultiplasSelecao->isVisible());
        EXPECT_FALSE(form->pnlAtivo->isVisible());
    });
    open(kTicks, true, [&] {
        EXPECT_EQ(shown(), QStringList({"", "CODIGO", "NOME"}));
        for (int i = 0; i < form->ComboBox1->count(); ++i)
            offered << form->ComboBox1->itemText(i);
        // Default field 2 is NOME because SEL is not counted, and the default operator 3 is
        // "Contendo".
        EXPECT_EQ(form->ComboBox1->currentText(), "NOME");
        EXPECT_EQ(form->ComboBox2->currentText(), "Contendo");
        EXPECT_TRUE(form->pnlMultiplasSelecao->isVisible());
    });
    EXPECT_EQ(offered, QStringList({"CODIGO", "NOME"})) << "neither SEL nor the flag";
    open("SELECT CODIGO, NOME, CODIGO * 2 DOBRO, NOME || '!' GRITO, ATIVO FROM "
         "KELDA_TESTE.PRODUTO",
         false, [&] {
             // ATIVO is selected too but is not shown, also without multiple selection.
             EXPECT_EQ(shown(), QStringList({"CODIGO", "NOME", "DOBRO", "GRITO"}))
                 << "a later call with more columns shows them all";
             // Sized to its content, the first data column keeps 50 pixels,
             // also when dragged narrower.
             EXPECT_GE(grid()->columnWidth(1), 50);
             // Asks for less than the minimum, and the header stops at 50.
             grid()->horizontalHeader()->resizeSection(1, 20);
             EXPECT_EQ(grid()->columnWidth(1), 50);
         });

    // Eleven columns in single-pick mode are more than the grid has.
    form->parametrosPesquisa.Sql = "SELECT 1 A, 2 B, 3 C, 4 D, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J, 11 K "
                                   "FROM DUAL";
    // Called directly, since no window appears to be driven. The failure is reported by the null
    // result, and the parameters are reset as after any other call.
    EXPECT_EQ(form->Open(), nullptr);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->parametrosPesquisa.Sql.isEmpty());
    // An invalid statement ends the call the same way.
    form->parametrosPesquisa.Sql = "SELECT NO_SUCH_COLUMN FROM DUAL";
    EXPECT_EQ(form->Open(), nullptr);
    // Neither failed call passed an error to the handler, so a null result is all that these calls
    // tell the caller.
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('\n').toStdString();
}

TEST_F(PesquisaGlobal5Report, CellColours)
{
    open(kTicks, true, [&] {
        // Brings in the inactive rows, so that row 2 is code 3, which is inactive. With the filter
        // as it opens, row 2 would be code 4, which is active.
        form->chkInativos->click();
        const auto colours = [&](int row, bool selected) {
            QStyleOptionViewItem option;
            option.palette = grid()->palette();
            if (selected)
                option.state |= QStyle::State_Selected;
            // Calls the drawing handler directly with an option built here, so the colours can be
            // read back without painting. The handler changes the option in place.
            form->cxGrid1DBTableView1CustomDrawCell(option, grid()->model()->index(row, 2));
            // Qt takes the text colour of a selected item from another palette role, so the role
            // to read depends on the state.
            const QPalette::ColorRole text = selected ? QPalette::HighlightedText : QPalette::Text;
            return std::make_pair(option.palette.color(text).name(),
                                  option.backgroundBrush.color().name());
        };
        const QString white = QColor(Qt::white).name();
        EXPECT_EQ(colours(0, false).first, QColor(Qt::black).name()) << "active";
        EXPECT_EQ(colours(2, false).first, QColor(Qt::red).name()) << "inactive";
        // Selection wins over the red of an inactive row: white text on the selection's own
        // background.
        EXPECT_EQ(colours(2, true), std::make_pair(white, QColor(10, 36, 106).name()));
    });
}

TEST_F(PesquisaGlobal5Report, TheWindow)
{
    EXPECT_EQ(form->windowTitle(), "Pesquisa ");
    EXPECT_EQ(form->size(), QSize(526, 380));
    EXPECT_EQ(form->b_SelecionarTodos->toolTip(), "Selecionar Todos");
    EXPECT_EQ(form->b_DesmarcarTodos->toolTip(), "Desmarcar Todos");
    EXPECT_EQ(form->b_InverterSelecao->toolTip(), "Inverter Seleção");
    EXPECT_EQ(form->B_Localiza->toolTip(), "Localiza um registro");
    // A new form holds these defaults before any call. They suit a statement of code and name:
    // return field 1, search field 2.
    EXPECT_EQ(form->parametrosPesquisa.ResultField, erpdb::Variant(1));
    EXPECT_EQ(form->parametrosPesquisa.DefaultField, erpdb::Variant(2));
    EXPECT_EQ(form->parametrosPesquisa.DefaultOperator, erpdb::Variant(3));
    EXPECT_FALSE(form->parametrosPesquisa.utilizaMultiplasSelecao);
    open(kNoFlag, true, [&] {
        EXPECT_EQ(QApplication::focusWidget(), form->Word_Search);
        EXPECT_EQ(form->Panel1->height(), 57);
        EXPECT_EQ(form->pnlMultiplasSelecao->height(), 25);
        // The caller's statement stands between these two lines. The blanks count, as the lines
        // are compared exactly.
        EXPECT_EQ(form->Query.sql().front(), "SELECT T.*  FROM (");
        EXPECT_EQ(form->Query.sql()[2], ") T ");
    });
}

} // namespace
