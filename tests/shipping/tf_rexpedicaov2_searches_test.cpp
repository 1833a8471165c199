// The shipping window's searches through the real lookup and line picker on
// the demo database: what each button hands the lookup in either mode, what a
// pick or a cancel does, F3, and the line picker's result.
#include "shipping_window_fixture.h"

#include "shipping/tf_rexpedicaolinhas.h"

#include "forms/query_table_model.h"
#include "lookups/tf_pesquisaglobal5.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/grid_columns.h"
#include "support/modal_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace shipping_test;

// Drives the real lookup and line picker through the shipping window's own buttons. SetUp makes
// the shared lookup form, then each test opens the window with openTicked for the company and user
// it needs. A search or pick blocks the click until the modal window closes, so the helpers
// register a handler with onNextModal first and click afterwards. The handler reads the modal
// window, closes it and leaves what it saw in captured locals, which the helper returns. The tests
// compare these with the form's fields and with the recorded errors and messages.
class ShippingSearchTest : public ShippingWindow {
protected:
    // Runs once for the whole suite, so the tests share one demo database.
    static void SetUpTestSuite() { createDemo(200); }

    void SetUp() override { F_PesquisaGlobal5 = ui::createForm<TF_PesquisaGlobal5>(); }
    // The base teardown goes first, while the lookup still exists. The global pointer is cleared
    // after the form is destroyed, so that nothing later finds a dangling one.
    void TearDown() override
    {
        ShippingWindow::TearDown();
        ui::destroyForm(F_PesquisaGlobal5);
        F_PesquisaGlobal5 = nullptr;
    }

    // Shows the window as the host does, every filter row ticked.
    void openTicked(const char *company, const char *user = demo::managerUser,
                    const char *password = demo::managerPassword)
    {
        // The rows are ticked on the form that openWindow has just shown, so this call has to come
        // first.
        openWindow(company, user, password);
        for (const auto &row : form->filterRows())
            row.check->setChecked(true);
    }

    // What the lookup showed when it opened.
    struct Shown {
        // Stays false when the click opens no window or a window other than the lookup, so callers
        // assert it before they look at the other members.
        bool opened = false;
        QStringList statement;
        int field = -1; // 0-based, as the chooser holds it
        // Like the field, -1 means nothing was read; it cannot match an expected index, which is 0
        // or more.
        int operatorIndex = -1;
        // Invalid when the lookup has no rows, because an empty model yields an invalid index and
        // therefore an invalid value.
        QVariant firstCode; // first column of the first row
    };

    // Clicks a search button and, once the lookup is up, confirms its first
    // row (or cancels it).
    Shown search(ui::SpeedButton *button, bool confirm = true)
    {
        Shown shown;
        // Must be registered before the click below, which returns only after the lookup has
        // closed. Everything is read before OK or Cancel is pressed, while the lookup still shows
        // its opening state.
        onNextModal([&](QWidget *modal) {
            shown.opened = modal == F_PesquisaGlobal5;
            shown.statement = F_PesquisaGlobal5->DataSource1->dataSet()->sqlLines();
            shown.field = F_PesquisaGlobal5->ComboBox1->currentIndex();
            shown.operatorIndex = F_PesquisaGlobal5->ComboBox2->currentIndex();
            // The edit role gives the value rather than its display text, so it can be compared as
            // a number with the code written to the field.
            shown.firstCode = F_PesquisaGlobal5->DataSource1->index(0, 0).data(Qt::EditRole);
            (confirm ? F_PesquisaGlobal5->B_OK : F_PesquisaGlobal5->B_Cancela)->click();
        });
        button->click();
        return shown;
    }

    // A statement file with every code 0 and the company written in.
    static QString statement(const char *resource, const char *company)
    {
        QFile file(QStringLiteral(":/sql/shipping/") + resource);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << resource;
        QString text = QString::fromUtf8(file.readAll());
        // Zero stands for "no code typed", which matches fields the caller has set to 0. A
        // placeholder that a file doesn't contain is simply not replaced.
        for (const char *code : {"{nEdit6}", "{nEdit1}", "{nEdit2}", "{nEdit5}"})
            text.replace(QLatin1String(code), QLatin1String("0"));
        return text.replace(QLatin1String("{empresa}"), QLatin1String(company));
    }

    // Drives the line picker opened by `open`; returns whether it opened.
    bool pickLines(const std::function<void()> &open,
                   const std::function<void(TF_RExpedicaoLinhas &)> &drive)
    {
        // Becomes true only for a line picker that is also the global one and a child of the
        // window; a click that opens nothing leaves it false.
        bool opened = false;
        onNextModal([&](QWidget *modal) {
            auto *picker = qobject_cast<TF_RExpedicaoLinhas *>(modal);
            opened = picker && picker == F_RExpedicaoLinhas && picker->parent() == form.get();
            if (!picker)
                return;
            drive(*picker);
            // A drive function may leave the picker open. Rejecting it here ends the modal loop,
            // without which open() would not return.
            if (picker->isVisible())
                picker->reject();
        });
        open();
        // The picker is gone once open() returns, so a drive function must not keep its reference
        // for later.
        EXPECT_EQ(F_RExpedicaoLinhas, nullptr) << "released after closing";
        return opened;
    }

    // The product line codes in the order of their descriptions.
    QStringList lineCodesByDescription()
    {
        erpdb::Query query;
        query.setDatabaseName("Data_Base");
        query.addSql("SELECT CODIGO_LINHA FROM KELDA_VEN.LINHA ORDER BY DESCRICAO");
        query.open();
        QStringList codes;
        // Codes are kept as text because the tests join them with commas and compare the result
        // with the field.
        for (; !query.eof(); query.next())
            codes << QString::fromStdString(query.fields(0).asString());
        return codes;
    }

    // Clicks the centre of the row's second column with a real mouse event, so the grid's own
    // selection rules apply: a plain click replaces the selection and Ctrl adds to it or removes
    // from it. Rows count from 0 and must be scrolled into view, since visualRect gives viewport
    // coordinates.
    static void clickRow(TF_RExpedicaoLinhas &picker, int row, Qt::KeyboardModifiers keys)
    {
        QWidget *viewport = picker.DBGrid1->viewport();
        const QRect cell = picker.DBGrid1->visualRect(picker.DBGrid1Columns->index(row, 1));
        QTest::mouseClick(viewport, Qt::LeftButton, keys, cell.center());
    }
};

TEST_F(ShippingSearchTest, EachSearchHandsItsStatementToTheLookupAndAPickIsDescribed)
{
    // Company 1 works by region, company 2 by team; the demo manager sees
    // every region.
    const struct {
        // The table holds pointers to members, not widgets, because the window is opened again
        // when the company changes. They are resolved against the current form in each pass.
        const char *company;
        ui::SpeedButton *TCF_RExpedicao::*button;
        TNumEdit *TCF_RExpedicao::*edit;
        QLabel *TCF_RExpedicao::*description;
        const char *resource;
        // Field and operator are written 1-based here and compared less one: 3 and 1 expect the
        // chooser indexes 2 and 0.
        int field;
        int op;
    } cases[] = {
        {"1", &TCF_RExpedicao::B_Regiao, &TCF_RExpedicao::nEdit6, &TCF_RExpedicao::Label10,
         "pesquisa_regiao_todas.sql", 2, 2},
        {"1", &TCF_RExpedicao::B_Romaneio, &TCF_RExpedicao::nEdit1, &TCF_RExpedicao::Label1,
         "pesquisa_romaneio_regiao.sql", 3, 1},
        {"1", &TCF_RExpedicao::B_Pedido, &TCF_RExpedicao::nEdit2, &TCF_RExpedicao::Label2,
         "pesquisa_pedido_regiao.sql", 3, 1},
        {"1", &TCF_RExpedicao::B_Agente, &TCF_RExpedicao::nEdit5, &TCF_RExpedicao::Label8,
         "pesquisa_agente_regiao.sql", 2, 3},
        {"1", &TCF_RExpedicao::B_Cliente, &TCF_RExpedicao::nEdit4, &TCF_RExpedicao::Label6,
         "pesquisa_cliente_regiao.sql", 2, 3},
        {"1", &TCF_RExpedicao::B_Produto, &TCF_RExpedicao::nEdit3, &TCF_RExpedicao::Label3,
         "pesquisa_produto_regiao.sql", 2, 1},
        {"1", &TCF_RExpedicao::b_Op, &TCF_RExpedicao::nEdit7, &TCF_RExpedicao::Label12,
         "pesquisa_tabela_pcp.sql", 2, 3},
        {"2", &TCF_RExpedicao::B_Regiao, &TCF_RExpedicao::nEdit6, &TCF_RExpedicao::Label10,
         "pesquisa_regiao_equipe.sql", 2, 2},
        {"2", &TCF_RExpedicao::B_Romaneio, &TCF_RExpedicao::nEdit1, &TCF_RExpedicao::Label1,
         "pesquisa_romaneio_equipe.sql", 3, 1},
        {"2", &TCF_RExpedicao::B_Pedido, &TCF_RExpedicao::nEdit2, &TCF_RExpedicao::Label2,
         "pesquisa_pedido_equipe.sql", 3, 1},
        {"2", &TCF_RExpedicao::B_Agente, &TCF_RExpedicao::nEdit5, &TCF_RExpedicao::Label8,
         "pesquisa_agente_equipe.sql", 2, 3},
        {"2", &TCF_RExpedicao::B_Cliente, &TCF_RExpedicao::nEdit4, &TCF_RExpedicao::Label6,
         "pesquisa_cliente_equipe.sql", 2, 3},
        {"2", &TCF_RExpedicao::B_Produto, &TCF_RExpedicao::nEdit3, &TCF_RExpedicao::Label3,
         "pesquisa_produto_equipe.sql", 2, 1},
        {"2", &TCF_RExpedicao::b_Op, &TCF_RExpedicao::nEdit7, &TCF_RExpedicao::Label12,
         "pesquisa_tabela_pcp.sql", 2, 3},
    };
    const char *company = nullptr;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.resource) + " company " + c.company);
        // The null start opens the window for the first case, and then only a change of company
        // opens it again. With the cases grouped by company, the fourteen rows need two openings;
        // mixing them would only cost more. The texts are compared, not their addresses.
        if (!company || std::strcmp(company, c.company) != 0) {
            openTicked(c.company);
            company = c.company;
        }
        TNumEdit *edit = form.get()->*c.edit;
        QLabel *description = form.get()->*c.description;
        // Each search starts from no code; a code picked before would narrow it.
        edit->setValue(0);

        const Shown shown = search(form.get()->*c.button);
        ASSERT_TRUE(shown.opened);
        // The list's contains matches a whole entry, so the complete file, with its codes filled
        // in, must be one entry of the lookup's statement.
        EXPECT_TRUE(shown.statement.contains(statement(c.resource, c.company)))
            << shown.statement.join('\n').toStdString();
        EXPECT_EQ(shown.field, c.field - 1);
        EXPECT_EQ(shown.operatorIndex, c.op - 1);
        ASSERT_TRUE(shown.firstCode.isValid());
        // The pick must write the first column of the first row, the same value that was read
        // before OK was pressed.
        EXPECT_EQ(edit->value(), shown.firstCode.toDouble());
        EXPECT_FALSE(description->text().trimmed().isEmpty()) << "the exit check ran";
        // The picked code would also reach the other searches. A region left in nEdit6, for
        // instance, would be written into the load search, while the expected text has 0 there.
        edit->setValue(0);
    }
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join("\n").toStdString();
}

TEST_F(ShippingSearchTest, ACancelledSearchChangesNothing)
{
    openTicked("1");
    // Code and description are both set to known values, so either one being cleared or looked up
    // again would show.
    form->nEdit1->setValue(48001);
    form->Label1->setText("anterior");
    const Shown shown = search(form->B_Romaneio, false);
    ASSERT_TRUE(shown.opened);
    EXPECT_EQ(form->nEdit1->value(), 48001);
    EXPECT_EQ(form->Label1->text(), "anterior");
}

TEST_F(ShippingSearchTest, RegionAndProductionSearchesMoveTheFocusToTheirField)
{
    openTicked("1");
    const struct {
        ui::SpeedButton *button;
        QWidget *field;
    } cases[] = {{form->B_Regiao, form->nEdit6}, {form->b_Op, form->nEdit7}};
    for (const auto &c : cases) {
        // Starts from another field, so the check passes only if the click itself moves the focus.
        form->sEdit4->setFocus();
        bool focused = false;
        onNextModal([&](QWidget *) {
            // Checked while the lookup is up. The application's focus may already be inside the
            // lookup, but the form still remembers which of its children had the focus last, so
            // either answer counts.
            focused = QApplication::focusWidget() == c.field || form->focusWidget() == c.field;
            F_PesquisaGlobal5->B_Cancela->click();
        });
        c.button->click();
        EXPECT_TRUE(focused) << c.button->objectName().toStdString();
    }
}

TEST_F(ShippingSearchTest, AUserWithoutAnEmployeeRowIsOfferedHisOwnRegions)
{
    // The user's-regions statement names its columns unambiguously.
    openTicked("1", demo::guestUser, demo::guestPassword);
    const Shown shown = search(form->B_Regiao);
    ASSERT_TRUE(shown.opened);
    EXPECT_TRUE(shown.statement.contains(statement("pesquisa_regiao_usuario.sql", "1")));
    // The search confirmed the first row, so region 4 is the first one offered to this user.
    EXPECT_EQ(form->nEdit6->value(), 4);
    EXPECT_EQ(form->Label10->text(), "Minas Gerais");
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join("\n").toStdString();
}

TEST_F(ShippingSearchTest, ARegionTypedBeforeNarrowsTheLoadSearch)
{
    openTicked("1");
    form->nEdit6->setValue(3);
    const Shown shown = search(form->B_Romaneio, false);
    ASSERT_TRUE(shown.opened);
    const QString statementText = shown.statement.join('\n');
    // With 3 typed, DECODE finds that 3 is not 0 and returns 3, so only loads of region 3 match.
    // With 0 it would return the column itself, which equals itself for every load that has a
    // region. The spaces around the first 3 are part of the compared text.
    EXPECT_TRUE(statementText.contains(
        "ROM.SEQUENCIAL_REGIAO_VENDA = DECODE( 3 ,0,ROM.SEQUENCIAL_REGIAO_VENDA,3)"));
}

TEST_F(ShippingSearchTest, WithoutACompanyOnlyTheRegionSearchOpens)
{
    // The sales user has no right to company 3: no company is chosen.
    openTicked("3", demo::salesUser, demo::salesPassword);
    ASSERT_EQ(form->chosenCompany(), std::nullopt);
    // Clicked directly and not through search(), since no lookup should open. Two messages show
    // that each button refuses by itself.
    form->B_Cliente->click();
    form->b_Op->click();
    EXPECT_EQ(messages.texts(), QStringList({"Selecione uma empresa.", "Selecione uma empresa."}));
    EXPECT_TRUE(search(form->B_Regiao, false).opened);
}

TEST_F(ShippingSearchTest, F3OpensTheFieldsSearch)
{
    openTicked("1");
    const struct {
        QWidget *field;
        const char *window;
    } cases[] = {
        {form->nEdit6, "F_PesquisaGlobal5"}, {form->nEdit1, "F_PesquisaGlobal5"},
        {form->nEdit2, "F_PesquisaGlobal5"}, {form->nEdit5, "F_PesquisaGlobal5"},
        {form->nEdit4, "F_PesquisaGlobal5"}, {form->nEdit3, "F_PesquisaGlobal5"},
        {form->nEdit7, "F_PesquisaGlobal5"}, {form->sEdit1, "F_RExpedicaoLinhas"},
    };
    for (const auto &c : cases) {
        // Stays empty when F3 opens nothing, so the comparison below fails with the field's name.
        QString opened;
        onNextModal([&](QWidget *modal) {
            opened = modal->objectName();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        c.field->setFocus();
        QTest::keyClick(c.field, Qt::Key_F3);
        EXPECT_EQ(opened, c.window) << c.field->objectName().toStdString();
    }
    // Escape closed the picker as well, so F3 followed by a cancel must leave the lines field
    // empty.
    EXPECT_EQ(form->sEdit1->text(), "");
}

TEST_F(ShippingSearchTest, LinePickerWritesTheSelectedCodesInListOrder)
{
    openTicked("1");
    const QStringList all = lineCodesByDescription();
    // The cases below use rows up to index 3.
    ASSERT_GE(all.size(), 4);
    const struct {
        const char *name;
        std::function<void(TF_RExpedicaoLinhas &)> select;
        QString expected;
    } cases[] = {
        {"nothing selected empties the field", [](TF_RExpedicaoLinhas &) {}, ""},
        {"select all", [](TF_RExpedicaoLinhas &p) { p.SpeedButton1->click(); }, all.join(',')},
        {"one row", [](TF_RExpedicaoLinhas &p) { clickRow(p, 2, {}); }, all[2]},
        {"clicked bottom-up",
         [](TF_RExpedicaoLinhas &p) {
             // The rows are picked in the order 3, 2, 0, but the expected text is rows 0, 2, 3:
             // the result follows the grid, not the clicks.
             clickRow(p, 3, {});
             clickRow(p, 2, Qt::ControlModifier);
             clickRow(p, 0, Qt::ControlModifier);
         },
         QStringList{all[0], all[2], all[3]}.join(',')},
    };
    for (const auto &c : cases) {
        // A value that no case expects. It shows that OK with nothing selected really empties the
        // field, and that the picker opens without selecting from it.
        form->sEdit1->setText("99,98");
        const bool opened =
            pickLines([&] { form->B_Linhas->click(); },
                      [&](TF_RExpedicaoLinhas &picker) {
                          EXPECT_TRUE(picker.DBGrid1->selectionModel()->selectedRows().isEmpty())
                              << "the picker does not read the field";
                          c.select(picker);
                          picker.SpeedButton2->click();
                          EXPECT_FALSE(picker.isVisible());
                      });
        EXPECT_TRUE(opened) << c.name;
        EXPECT_EQ(form->sEdit1->text(), c.expected) << c.name;
    }
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join("\n").toStdString();
}

TEST_F(ShippingSearchTest, LinePickerShowsTheLinesAsDesigned)
{
    openTicked("1");
    pickLines(
        [&] { form->B_Linhas->click(); },
        [&](TF_RExpedicaoLinhas &picker) {
            EXPECT_EQ(picker.windowTitle(), "Linhas de Produtos");
            EXPECT_EQ(picker.DBGrid1Columns->columnCount(), 3);
            const struct {
                const char *title;
                int width;
                bool right;
            } columns[] = {{"Código", 40, true}, {"Descrição", 200, false}, {"Sigla", 40, false}};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(picker.DBGrid1Columns->headerData(i, Qt::Horizontal).toString(),
                          columns[i].title);
                EXPECT_EQ(picker.DBGrid1->columnWidth(i), columns[i].width);
                const int alignment =
                    picker.DBGrid1Columns->index(0, i).data(Qt::TextAlignmentRole).toInt();
                // The alignment may also carry a vertical flag, so only the right-align bit is
                // tested.
                EXPECT_EQ((alignment & Qt::AlignRight) != 0, columns[i].right) << columns[i].title;
            }
            EXPECT_EQ(picker.DBGrid1->selectionMode(), QAbstractItemView::ExtendedSelection);
            // Both buttons at their designed size, wholly inside the tool
            // bar, with room for a full glyph above the caption.
            const struct {
                QToolButton *button;
                QSize size;
            } buttons[] = {{picker.SpeedButton1, {120, 50}}, {picker.SpeedButton2, {70, 50}}};
            for (const auto &b : buttons) {
                EXPECT_EQ(b.button->size(), b.size) << b.button->text().toStdString();
                // A button's geometry is in its parent's coordinates, as is the parent's own rect,
                // so the two can be compared directly.
                EXPECT_TRUE(b.button->parentWidget()->rect().contains(b.button->geometry()));
                EXPECT_GE(b.button->iconSize().height(), 20);
            }
            // Both points are mapped to the picker because the grid and the button may have
            // different parents. The button is 50 high, so a button at y 2 would need the grid to
            // start at 52 or lower.
            EXPECT_GE(picker.DBGrid1->mapTo(&picker, QPoint(0, 0)).y(),
                      picker.SpeedButton1->mapTo(&picker, QPoint(0, 50)).y())
                << "the grid starts under the buttons";
        });
}

TEST_F(ShippingSearchTest, LinePickerClosedWithoutOkKeepsTheField)
{
    openTicked("1");
    form->sEdit1->setText("3,12");
    const struct {
        const char *name;
        std::function<void(TF_RExpedicaoLinhas &)> close;
    } cases[] = {
        {"Esc", [](TF_RExpedicaoLinhas &p) { QTest::keyClick(p.DBGrid1, Qt::Key_Escape); }},
        {"Sair", [](TF_RExpedicaoLinhas &p) { p.B_Sair->click(); }},
        {"close box", [](TF_RExpedicaoLinhas &p) { p.close(); }},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(pickLines([&] { form->B_Linhas->click(); },
                              [&](TF_RExpedicaoLinhas &picker) {
                                  // Selects every line first, so a close that wrongly wrote the
                                  // selection would change the field.
                                  picker.SpeedButton1->click();
                                  c.close(picker);
                                  EXPECT_FALSE(picker.isVisible()) << c.name;
                              }))
            << c.name;
        EXPECT_EQ(form->sEdit1->text(), "3,12") << c.name;
    }
}

TEST_F(ShippingSearchTest, LinePickerDatabaseErrorReachesTheErrorDialog)
{
    openTicked("1");
    form->sEdit1->setText("3");
    // The host closes the connection under the window.
    erpdb_close(m_host);
    // Cleared so that the closed handle is not used or closed again.
    m_host = nullptr;
    const bool opened = pickLines([&] { form->B_Linhas->click(); },
                                  [&](TF_RExpedicaoLinhas &picker) {
                                      EXPECT_EQ(picker.DBGrid1Columns->rowCount(), 0);
                                      // The error has already been reported while the picker is
                                      // open with an empty grid. The drive doesn't close it, so
                                      // pickLines rejects it, and the count checked afterwards
                                      // shows that closing adds no second error.
                                      EXPECT_EQ(errors.messages().size(), 1);
                                  });
    EXPECT_EQ(form->sEdit1->text(), "3");
    EXPECT_TRUE(opened);
    ASSERT_EQ(errors.messages().size(), 1);
    EXPECT_FALSE(errors.messages().front().isEmpty());
}

} // namespace
