/*
 * Sends key and mouse events to consult and toolbar windows and checks the behaviour their base
 * classes give them. SampleConsult plays a derived window whose data grid sorts a FakeQuery that
 * only keeps its SQL lines. The fixture builds and activates a new one for each test, since
 * keyboard focus needs an active window, while recorders collect beeps, errors and cursor changes.
 * The lifecycle and look tests build their windows directly, without the fixture.
 */
#include "forms/consult_form5.h"
#include "forms/num_edit.h"
#include "forms/toolbar_band.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/testing/recorders.h"
#include "qt_printers.h"
#include "widget_fixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// A query that keeps its statement and can be told to fail on open.
class FakeQuery : public ui::SqlDataSet {
public:
    QStringList sqlLines() const override { return lines; }
    void setSqlLines(const QStringList &l) override
    {
        lines = l;
        // Changing the statement closes the query, so open_ is true after a sort only if open()
        // was called again.
        open_ = false;
    }
    void open() override
    {
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        open_ = true;
    }

    QStringList lines;
    QString failure;
    bool open_ = false;
};

// A consult window as a derived window would build it: a code field, an
// edit, a data grid over three columns, a memo.
class SampleConsult : public TF_Consult_Form5 {
public:
    SampleConsult()
    {
        auto *layout = new QVBoxLayout(contentArea());
        // Qt's default tab order is the order of creation, so nEdit1 comes right before sEdit1, as
        // the Enter test expects.
        nEdit1 = new TNumEdit(contentArea());
        sEdit1 = new QLineEdit(contentArea());
        DBGrid1 = new ui::DataGrid(contentArea());
        model.setColumnCount(3);
        model.setRowCount(2);
        const char *fields[] = {"CODIGO", "DESCRICAO", "VALOR"};
        for (int c = 0; c < 3; ++c)
            model.setHeaderData(c, Qt::Horizontal, fields[c], ui::FieldNameRole);
        DBGrid1->setModel(&model);
        DBGrid1->setDataSet(&query);
        bindTitleClick(DBGrid1);
        Memo1 = new QPlainTextEdit(contentArea());
        otherGrid = new QTableView(contentArea());
        otherGrid->setModel(&model);
        // The casts give the entries one type; a braced list of different pointer types cannot be
        // deduced in a range-based for.
        for (QWidget *w : {static_cast<QWidget *>(nEdit1), static_cast<QWidget *>(sEdit1),
                           static_cast<QWidget *>(DBGrid1), static_cast<QWidget *>(Memo1),
                           static_cast<QWidget *>(otherGrid)})
            layout->addWidget(w);
        setClientSize(500, 400);
    }

    TNumEdit *nEdit1;
    QLineEdit *sEdit1;
    ui::DataGrid *DBGrid1;
    QPlainTextEdit *Memo1;
    QTableView *otherGrid; // not the data grid: no exemption
    QStandardItemModel model;
    FakeQuery query;
};

class BaseFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.reset(ui::createForm<SampleConsult>());
        // A fatal failure here skips the test body, so no focus check runs in an inactive window.
        ASSERT_TRUE(showActive(form.get()));
    }

    BrazilianLocale locale;
    ui::testing::BeepRecorder beeps;
    ui::testing::ExceptionRecorder errors;
    ui::testing::CursorRecorder cursor;
    // Declared last, so it is destroyed first, while the locale and the recorders still exist.
    std::unique_ptr<SampleConsult> form;
};

TEST_F(BaseFormsTest, EnterMovesLikeTabExceptInGridAndMemo)
{
    // In an edit: the key-down is seen, the character is not, the focus moves.
    int keyDowns = 0, keyPresses = 0;
    form->nEdit1->OnKeyDown = [&](QObject *, int &key, Qt::KeyboardModifiers) {
        keyDowns += key == Qt::Key_Return;
    };
    form->nEdit1->OnKeyPress = [&](QObject *, QChar &) { ++keyPresses; };
    form->nEdit1->setFocus();
    QTest::keyClick(form->nEdit1, Qt::Key_Return);
    EXPECT_TRUE(form->sEdit1->hasFocus());
    EXPECT_EQ(keyDowns, 1);
    EXPECT_EQ(keyPresses, 0);
    EXPECT_EQ(beeps.count(), 0);

    // In the data grid: next column, wrapping to the first; focus stays.
    form->DBGrid1->setFocus();
    // With columns 0 to 2, Return goes from 1 to 2, and the keypad's Enter, a separate key code in
    // Qt, from the last column 2 back to 0.
    form->DBGrid1->setSelectedColumn(1);
    QTest::keyClick(form->DBGrid1, Qt::Key_Return);
    EXPECT_EQ(form->DBGrid1->selectedColumn(), 2);
    QTest::keyClick(form->DBGrid1, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->DBGrid1->selectedColumn(), 0);
    EXPECT_TRUE(form->DBGrid1->hasFocus());

    // In the memo: a new line.
    form->Memo1->setFocus();
    QTest::keyClicks(form->Memo1, "a");
    QTest::keyClick(form->Memo1, Qt::Key_Return);
    QTest::keyClicks(form->Memo1, "b");
    EXPECT_EQ(form->Memo1->toPlainText(), "a\nb");
    EXPECT_TRUE(form->Memo1->hasFocus());

    // Any other grid: the focus moves on (here round to the first control).
    form->otherGrid->setFocus();
    QTest::keyClick(form->otherGrid, Qt::Key_Return);
    EXPECT_FALSE(form->otherGrid->hasFocus());
}

TEST_F(BaseFormsTest, EscRunsTheHandlerBoundToSair)
{
    int clicks = 0;
    // This handler runs in place of the default close: one click is counted and the window stays
    // visible.
    form->B_Sair->OnClick = [&](QObject *sender) {
        EXPECT_EQ(sender, form->B_Sair);
        ++clicks;
    };
    form->sEdit1->setFocus();
    QTest::keyClick(form->sEdit1, Qt::Key_Escape);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(BaseFormsTest, EscClosesByDefault)
{
    form->sEdit1->setFocus();
    QTest::keyClick(form->sEdit1, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(BaseFormsTest, LocalizaRunsTheExitOfTheActiveControl)
{
    int exits = 0;
    form->nEdit1->OnExit = [&](QObject *) { ++exits; };
    form->nEdit1->setFocus();
    form->B_Localiza->click();
    // Nothing has the focus afterwards, so the exit comes from the focus being taken away from
    // nEdit1, not from its moving to another control.
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST_F(BaseFormsTest, TitleClicksSortTheGridQuery)
{
    form->query.lines = {"SELECT CODIGO, DESCRICAO, VALOR", "FROM T"};
    QHeaderView *header = form->DBGrid1->horizontalHeader();
    const auto clickTitle = [&](int column) {
        // The header's viewport receives its mouse events, and the position already accounts for
        // scrolling; the click lands 5 pixels inside the section.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 5));
    };
    clickTitle(0);
    clickTitle(1);
    // Only the second column's order remains and each marker stands once, so a click replaces the
    // earlier order and does not append to it.
    EXPECT_EQ(form->query.lines,
              (QStringList{"SELECT CODIGO, DESCRICAO, VALOR", "FROM T", "/* Clausula WHERE */",
                           "/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\""}));
    EXPECT_TRUE(form->query.open_);
    // One hourglass push for each of the two clicks; depth 0 shows that both were popped again.
    EXPECT_EQ(cursor.pushes(), 2);
    EXPECT_EQ(cursor.depth(), 0);

    // A failing open reaches the error handler; the hourglass is gone and
    // the new order stays for the next click to replace.
    form->query.failure = "ORA-00904: \"VALOR\": invalid identifier";
    // The lines are replaced before open() throws, which is why the last line names VALOR although
    // the query did not open.
    clickTitle(2);
    EXPECT_EQ(errors.messages(), QStringList{form->query.failure});
    EXPECT_EQ(cursor.depth(), 0);
    EXPECT_EQ(form->query.lines.last(), "ORDER BY \"VALOR\"");
}

// A window whose destroy step needs its own members, as a window that
// releases what it created does.
class DestroyRecorder : public TF_Single_Form5 {
public:
    explicit DestroyRecorder(QStringList &log, QWidget *parent = nullptr)
        : TF_Single_Form5(parent), m_log(log)
    {}
    // Logs one entry per call, so a log of exactly one "whole" proves both that the step ran once
    // and that the object was still complete. From the base destructor a virtual call would no
    // longer reach this override, and the log would stay empty.
    void FormDestroy(QObject *Sender) override
    {
        TF_Single_Form5::FormDestroy(Sender);
        // The cast fails once the derived part is gone.
        m_log << (dynamic_cast<DestroyRecorder *>(Sender) ? "whole" : "partial");
    }

private:
    QStringList &m_log;
};

TEST(BaseFormLifecycle, FormDestroyOverrideRunsOnceOnEveryEndingPath)
{
    const struct {
        const char *name;
        std::function<void(QStringList &)> end;
    } cases[] = {
        {"destroyForm", [](QStringList &log) { ui::destroyForm(new DestroyRecorder(log)); }},
        {"FormPtr",
         [](QStringList &log) { ui::FormPtr<DestroyRecorder> w(new DestroyRecorder(log)); }},
        {"deleteLater",
         [](QStringList &log) {
             (new DestroyRecorder(log))->deleteLater();
             // deleteLater only posts an event and no event loop runs here, so the deletion has to
             // be delivered by hand before the log is compared.
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }},
        {"closed with delete on close",
         [](QStringList &log) {
             auto *w = new DestroyRecorder(log);
             w->setAttribute(Qt::WA_DeleteOnClose);
             w->show();
             w->close();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }},
        {"with its parent window",
         [](QStringList &log) {
             // The parent leaves scope at the end of the lambda and deletes its child, so the
             // child needs no owner of its own.
             TF_Single_Form5 parent;
             new DestroyRecorder(log, &parent);
         }},
    };
    for (const auto &c : cases) {
        QStringList log;
        c.end(log);
        EXPECT_EQ(log, QStringList{"whole"}) << c.name;
    }
}

TEST(BaseFormLook, ToolbarBandAndButtons)
{
    SampleConsult form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "F_Consult_Form5");
    EXPECT_EQ(form.Panel_ToolBar->geometry(), QRect(0, 0, form.width(), 37));
    EXPECT_EQ(form.Panel_ToolBar->ToolBar1->geometry().top(), 5);
    // QRect::bottom() is top + height - 1, so a band 37 pixels high from row 0 ends at row 36.
    EXPECT_EQ(form.Panel_ToolBar->Bevel_Panel->geometry().bottom(), 36);
    EXPECT_EQ(form.B_Sair->geometry(), QRect(1, 0, 65, 26));
    EXPECT_EQ(form.B_Localiza->geometry(), QRect(74, 0, 65, 26));
    EXPECT_EQ(form.B_Sair->toolTip(), "Fechar a janela");
    EXPECT_EQ(form.B_Localiza->text(), "&Localizar");
    EXPECT_FALSE(form.b_grafico->isVisible());
    EXPECT_EQ(form.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(form.findChild<QWidget *>("B_Sair"), form.B_Sair);

    TF_Global_Form5 bare;
    EXPECT_EQ(bare.windowTitle(), "<Inserir um Título>");
    EXPECT_EQ(bare.size(), QSize(398, 210));
}

} // namespace
