// The shipping report window on the demo database: company and filter mode,
// filter rows, code checks, report type.
#include "shipping_window_fixture.h"

#include "shipping/filter_rows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using shipping::FilterRow;

namespace {

using namespace shipping_test;

// Each test opens its own window through openWindow and then drives the real widgets. What the
// window would tell the user is collected in `messages` and `errors`, so a test can also prove
// that nothing was said.
class ShippingFormTest : public ShippingWindow {
protected:
    // Runs once for the whole suite, so both extra rows are there in every test. A test that
    // changes the database has to put it back, because the tests after it read the same data.
    static void SetUpTestSuite()
    {
        // Codes below zero are looked up like any other.
        createDemo(200, {"INSERT INTO KELDA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) "
                         "VALUES (-2, 'Região Negativa')",
                         "INSERT INTO KELDA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, "
                         "DESCRICAO) VALUES (-7, 1, 'Tabela Negativa')"});
    }

    // The drop-down list opened and closed again, no item clicked.
    void closeUpWithoutChoice()
    {
        // Opening and closing the list leaves the current index as it was, so whatever the window
        // does afterwards is a reaction to the closing itself, not to a changed selection.
        form->DBLookupComboBox1->showPopup();
        form->DBLookupComboBox1->hidePopup();
    }

    // Keeps the event loop running while it waits and returns as soon as the condition holds;
    // after 5000 ms without success it returns false. A plain sleep would not do, since the
    // window's queued events would never be delivered.
    bool waitFor(const std::function<bool()> &condition)
    {
        return QTest::qWaitFor(condition, 5000);
    }

    // One code to enter and the description expected next to it. `edit` is a pointer to member, so
    // the tables name a field of the window class and not of one particular window; checkCodes
    // binds it to the open form.
    struct CodeCase {
        const char *name;
        TNumEdit *TCF_RExpedicao::*edit;
        double value;
        const char *description;
    };

    // Enters each code in turn, every row ticked, and reads the row's
    // description afterwards.
    template <std::size_t N> void checkCodes(const CodeCase (&cases)[N])
    {
        // A row that is not ticked has its field disabled, and a disabled field cannot take the
        // focus. The rows stay ticked and keep their codes from case to case, so an earlier case
        // can influence a later one: the region entered first narrows the load check.
        for (const auto &row : form->filterRows())
            row.check->setChecked(true);
        for (const CodeCase &c : cases) {
            // The form is held by a smart pointer, and `->*` is applied to the raw pointer that
            // get() returns.
            TNumEdit *edit = form.get()->*c.edit;
            enterCode(edit, c.value);
            // Starts at null for each case, so an edit that belongs to no row stops at the
            // assertion below instead of being compared with the label of the previous case.
            const QLabel *description = nullptr;
            for (const auto &row : form->filterRows())
                if (row.code == edit)
                    description = row.description;
            ASSERT_NE(description, nullptr) << c.name;
            EXPECT_EQ(description->text(), c.description) << c.name;
        }
        // Both collectors are read once after the last case, so a single message or error from
        // anywhere in the table fails the test. An unknown code shows up only as an empty
        // description.
        EXPECT_TRUE(messages.texts().isEmpty()) << "a code that does not exist says nothing";
        EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join("\n").toStdString();
    }
};

TEST_F(ShippingFormTest, OpensOnTheSessionsCompanyInItsFilterMode)
{
    // The two kinds of missing setting lead to different modes. The NULL of company 2 arrives as
    // an empty string and gives the caption "Equipe", while company 3, with no row at all, falls
    // back to "R" and "Região".
    const struct {
        const char *company;
        const char *filtro;
        const char *caption;
        const char *listText;
    } cases[] = {
        {"1", "R", "Região", "( 01) Frigorífico Boi Dourado Ltda"},
        {"2", "", "Equipe", "( 02) Carnes Vale do Araguaia S.A."},   // NULL parameter
        {"3", "R", "Região", "( 03) Frigorífico Pampa Gaúcho Ltda"}, // no parameters row
        {"4", "E", "Equipe", "( 04) Cooperativa Carnes do Cerrado"},
    };
    for (const auto &c : cases) {
        openWindow(c.company);
        EXPECT_EQ(form->Filtro_Digitacao_Pedido, c.filtro) << c.company;
        EXPECT_EQ(form->cbRegiao->text(), c.caption) << c.company;
        EXPECT_EQ(form->DBLookupComboBox1->currentText(), c.listText) << c.company;
        // chosenCompany returns an optional, and an empty one equals no number, so this also
        // proves that a company is selected at all.
        EXPECT_EQ(form->chosenCompany(), QString(c.company).toDouble()) << c.company;
    }
    EXPECT_EQ(form->DBLookupComboBox1->count(), 4);
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join("\n").toStdString();
}

TEST_F(ShippingFormTest, OpensWithItsDefaults)
{
    openWindow("1");
    EXPECT_EQ(form->windowTitle(), "Relatório de Expedição");
    EXPECT_EQ(form->size(), QSize(502, 620));
    // The expected value is itself a comparison: true for the row of cbRomaneio, false for the
    // others. One line thus checks that this row starts ticked and that no other does.
    for (const auto &row : form->filterRows())
        EXPECT_EQ(row.check->isChecked(), row.check == form->cbRomaneio)
            << row.check->objectName().toStdString();
    EXPECT_TRUE(form->nEdit1->isEnabled());
    EXPECT_FALSE(form->nEdit2->isEnabled());
    EXPECT_FALSE(form->B_Pedido->isEnabled());
    // The time of day in kNow is dropped: all eight fields start at midnight of its date, whether
    // or not they display a time.
    for (QDateTimeEdit *date :
         {form->TamrikDateTimeEdit1, form->TamrikDateTimeEdit2, form->cxDateEtiquetaInicial,
          form->cxDateEtiquetaFinal, form->TamrikDateTimeEdit3, form->TamrikDateTimeEdit4,
          form->TamrikDateTimeEdit5, form->TamrikDateTimeEdit6})
        EXPECT_EQ(date->dateTime(), QDateTime(kNow.date(), QTime(0, 0)))
            << date->objectName().toStdString();
    // The same value, 5 December 2026 at midnight, is shown with its time in the movement row and
    // as a bare date in the production row.
    EXPECT_EQ(form->TamrikDateTimeEdit3->text(), "05/12/2026 00:00");
    EXPECT_EQ(form->TamrikDateTimeEdit1->text(), "05/12/2026");
    EXPECT_EQ(form->rgTipoImpressaoNovo->itemIndex(), 0);
    EXPECT_TRUE(form->rdgQuebra->isHidden());
    EXPECT_EQ(form->EdtNomeRelatorio->text(), "Conferência de Expedição - Analítico");
    // While the grouping box is hidden, the panel adds the box's height to its own 50 pixels and
    // so fills the gap. Choosing Sintético takes that height away again.
    EXPECT_EQ(form->pnlBottom->height(), form->rdgQuebra->height() + 50);
    EXPECT_EQ(form->B_Regiao->toolTip(), "");
    EXPECT_EQ(form->B_Agente->toolTip(), "Pesquisa Pedidos");
    EXPECT_EQ(form->b_Op->toolTip(), "Pesquisa Produtos");
}

// The window's own table of controls covers every row the shipping table
// describes, each row's controls of the row's kind, and the names the run's
// checks point the focus at are the row's controls.
TEST_F(ShippingFormTest, EveryFilterRowHasItsControlsAndHandlers)
{
    openWindow("1");
    for (const shipping::FilterRowInfo &info : shipping::filterRowInfos()) {
        const shipping::FilterRowControls &row = form->filterRows()[info.row];
        SCOPED_TRACE(info.checkBox);
        // The row was fetched by using info.row as an index, so this proves that the window's
        // table is in the order of the row numbers. Without that order, every lookup by row would
        // reach the controls of another one.
        EXPECT_EQ(row.row, info.row);
        ASSERT_NE(row.check, nullptr);
        EXPECT_EQ(row.check->objectName(), info.checkBox);
        const shipping::FilterKind kind = shipping::filterKindOf(info.kind);
        EXPECT_EQ(row.kind, kind);
        // Comparing two truth values checks both directions: a code row must have its code field,
        // and a row of another kind must have none. The text check below works the same way.
        EXPECT_EQ(row.code != nullptr, kind == shipping::FilterKind::Code);
        EXPECT_EQ(row.text != nullptr, kind == shipping::FilterKind::Text);
        EXPECT_EQ(row.from != nullptr && row.to != nullptr, kind == shipping::FilterKind::Dates);
        if (row.code) {
            // A code row needs the full set: search button, description label and both handlers.
            // The text and date rows may lack a search button, so the handler check further down
            // depends on whether there is one.
            ASSERT_NE(row.search, nullptr);
            EXPECT_NE(row.description, nullptr);
            EXPECT_TRUE(row.code->OnExit);
            EXPECT_TRUE(row.code->OnKeyDown);
        }
        if (row.search) {
            EXPECT_TRUE(row.search->OnClick);
        }
        // Null for rows that name no range field. Where a name is given, it must be that of the
        // first date of the range, since that is where the focus is sent.
        if (info.rangeFocus) {
            ASSERT_NE(row.from, nullptr);
            EXPECT_EQ(row.from->objectName(), info.rangeFocus);
        }
    }
}

TEST_F(ShippingFormTest, TabGoesDownTheRowsInTheirOrder)
{
    openWindow("1");
    QStringList order;
    // The focus chain is a ring, so the walk ends when it is back at the company list. The
    // do-while is needed because start and end are the same widget: a plain while would stop
    // before the first step.
    QWidget *widget = form->DBLookupComboBox1;
    do {
        // The chain also links widgets that Tab never stops at, and helper widgets that Qt creates
        // itself, with names starting "qt_". Disabled widgets are not filtered out, which is why
        // nEdit6 appears in the list although its row starts unticked.
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->objectName().isEmpty()
            && !widget->objectName().startsWith("qt_"))
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != form->DBLookupComboBox1);
    // Each row's check box is directly followed by its value fields. The search buttons are
    // absent: Tab goes from a code straight to the next row.
    const QStringList expected{"DBLookupComboBox1",
                               "cbRegiao",
                               "nEdit6",
                               "cbRomaneio",
                               "nEdit1",
                               "cbPedido",
                               "nEdit2",
                               "cbAgente",
                               "nEdit5",
                               "cbCliente",
                               "nEdit4",
                               "cbProduto",
                               "nEdit3",
                               "cbLinhas",
                               "sEdit1",
                               "cbCaixa",
                               "sEdit4",
                               "cbOp",
                               "nEdit7",
                               "cbProducao",
                               "TamrikDateTimeEdit1",
                               "TamrikDateTimeEdit2",
                               "CbEtiqueta",
                               "cxDateEtiquetaInicial",
                               "cxDateEtiquetaFinal",
                               "cbMovimento",
                               "TamrikDateTimeEdit3",
                               "TamrikDateTimeEdit4",
                               "cbFaturamento",
                               "TamrikDateTimeEdit5",
                               "TamrikDateTimeEdit6",
                               "cbUnidadeFabril",
                               "sEdit2",
                               "CheckBox1",
                               "cbCodRastreabilidade",
                               "EdtNomeRelatorio"};
    EXPECT_EQ(order, expected);
}

TEST_F(ShippingFormTest, ClosingTheCompanyListReloadsTheModeEvenWithoutAChange)
{
    openWindow("1");
    ASSERT_EQ(form->cbRegiao->text(), "Região");
    // The setting is changed behind the window's back, through the host's own connection. The
    // company stays the same, so the caption can turn to "Equipe" only if the window reads the
    // parameters again.
    hostExec(m_host, "UPDATE KELDA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = NULL "
                     "WHERE CODIGO_EMPRESA = 1");
    closeUpWithoutChoice();
    // The outcome is stored first and judged only after the setting is back at 'R', so that the
    // shared database is restored before anything else is checked.
    const bool reloaded = waitFor([&] { return form->cbRegiao->text() == "Equipe"; });
    hostExec(m_host, "UPDATE KELDA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'R' "
                     "WHERE CODIGO_EMPRESA = 1");
    EXPECT_TRUE(reloaded);
    // Still the mode from the reload, although the database holds 'R' again by now: the window
    // reads the setting when the list closes or the company changes, not continuously.
    EXPECT_EQ(form->Filtro_Digitacao_Pedido, "");
    EXPECT_EQ(form->chosenCompany(), 1.0);
}

TEST_F(ShippingFormTest, ChoosingAnotherCompanyReloadsTheMode)
{
    openWindow("1");
    // A region code that must survive the change to team mode, even though the number then stands
    // for a team.
    form->nEdit6->setValue(3);
    // The list is ordered by its text, "( 01) ...", "( 02) ...".
    form->DBLookupComboBox1->showPopup();
    // Index 1 is company 2. It is set while the list is open, so that the closing on the next line
    // comes after a choice, as it would with a mouse click.
    form->DBLookupComboBox1->setCurrentIndex(1);
    form->DBLookupComboBox1->hidePopup();
    EXPECT_TRUE(waitFor([&] { return form->cbRegiao->text() == "Equipe"; }));
    EXPECT_EQ(form->chosenCompany(), 2.0);
    EXPECT_EQ(form->nEdit6->value(), 3) << "the code stays when the mode changes";

    // With the keys, the list closed: no close-up, but the same reload.
    form->DBLookupComboBox1->setFocus();
    // One step down from index 1 selects company 3, which has no parameters row, hence "Região".
    // The caption is checked without waiting: with the list closed, the reload must be finished
    // when the key press returns.
    QTest::keyClick(form->DBLookupComboBox1, Qt::Key_Down);
    EXPECT_EQ(form->chosenCompany(), 3.0);
    EXPECT_EQ(form->cbRegiao->text(), "Região");
}

TEST_F(ShippingFormTest, UntickingARowDisablesItAndClearsWhatItHolds)
{
    enum Holds { Code, Text, Dates };
    // `values` names one field for a code or text row and two for a date row. A null `search` or
    // `description` means that the row has no such control, and the loop skips those checks.
    const struct {
        const char *check;
        std::vector<const char *> values;
        const char *search;
        const char *description;
        Holds holds;
    } cases[] = {
        {"cbRegiao", {"nEdit6"}, "B_Regiao", "Label10", Code},
        {"cbRomaneio", {"nEdit1"}, "B_Romaneio", "Label1", Code},
        {"cbPedido", {"nEdit2"}, "B_Pedido", "Label2", Code},
        {"cbAgente", {"nEdit5"}, "B_Agente", "Label8", Code},
        {"cbCliente", {"nEdit4"}, "B_Cliente", "Label6", Code},
        {"cbProduto", {"nEdit3"}, "B_Produto", "Label3", Code},
        {"cbLinhas", {"sEdit1"}, "B_Linhas", nullptr, Text},
        {"cbCaixa", {"sEdit4"}, nullptr, nullptr, Text},
        {"cbOp", {"nEdit7"}, "b_Op", "Label12", Code},
        {"cbProducao", {"TamrikDateTimeEdit1", "TamrikDateTimeEdit2"}, nullptr, nullptr, Dates},
        {"CbEtiqueta", {"cxDateEtiquetaInicial", "cxDateEtiquetaFinal"}, nullptr, nullptr, Dates},
        {"cbMovimento", {"TamrikDateTimeEdit3", "TamrikDateTimeEdit4"}, nullptr, nullptr, Dates},
        {"cbFaturamento", {"TamrikDateTimeEdit5", "TamrikDateTimeEdit6"}, nullptr, nullptr, Dates},
        {"cbUnidadeFabril", {"sEdit2"}, nullptr, nullptr, Text},
    };
    openWindow("1");
    // The background of an enabled field is the application's own base colour. A disabled field
    // only has to differ from it; the exact shade is left open.
    const QColor window = QApplication::palette().color(QPalette::Base);
    // Deliberately not the date the fields open with. If unticking reset a date field to its
    // default, the comparison with this value would notice.
    const QDateTime kept(QDate(2026, 1, 2), QTime(0, 0));
    for (const auto &c : cases) {
        auto *check = form->findChild<QCheckBox *>(c.check);
        ASSERT_NE(check, nullptr) << c.check;
        check->setChecked(true);
        for (const char *name : c.values) {
            auto *value = form->findChild<QWidget *>(name);
            ASSERT_NE(value, nullptr) << name;
            EXPECT_TRUE(value->isEnabled()) << name;
            EXPECT_EQ(value->palette().color(QPalette::Base), window) << name;
            // The cast gives null when the widget is of another type, so the chain finds the right
            // setter for each kind: 12 for a code, the kept date for a date field, "3,12" for a
            // text.
            if (auto *code = qobject_cast<TNumEdit *>(value))
                code->setValue(12);
            else if (auto *date = qobject_cast<QDateTimeEdit *>(value))
                date->setDateTime(kept);
            else
                qobject_cast<QLineEdit *>(value)->setText("3,12");
        }
        if (c.search) {
            EXPECT_TRUE(form->findChild<QWidget *>(c.search)->isEnabled()) << c.search;
        }
        // Written by hand because setValue alone need not fill the label. Without this text, an
        // empty label at the end would prove nothing.
        if (c.description)
            form->findChild<QLabel *>(c.description)->setText("Descrição");

        // Unticking treats the kinds differently: a code goes back to 0 and a text becomes empty,
        // but a date keeps its value and is only disabled.
        check->setChecked(false);
        for (const char *name : c.values) {
            auto *value = form->findChild<QWidget *>(name);
            EXPECT_FALSE(value->isEnabled()) << name;
            EXPECT_NE(value->palette().color(QPalette::Base), window) << name;
            if (auto *code = qobject_cast<TNumEdit *>(value))
                EXPECT_EQ(code->text(), "0") << name;
            else if (auto *date = qobject_cast<QDateTimeEdit *>(value))
                EXPECT_EQ(date->dateTime(), kept) << name;
            else
                EXPECT_EQ(qobject_cast<QLineEdit *>(value)->text(), "") << name;
        }
        if (c.search) {
            EXPECT_FALSE(form->findChild<QWidget *>(c.search)->isEnabled()) << c.search;
        }
        // Cleared, not checked again: a region code of 0 would read "<Todas>".
        if (c.description) {
            EXPECT_EQ(form->findChild<QLabel *>(c.description)->text(), "") << c.description;
        }
    }
}

TEST_F(ShippingFormTest, CodeChecksDescribeTheCodeInRegionMode)
{
    openWindow("1");
    // The order of the cases matters. The first group leaves the region at 0, meaning all regions,
    // so load 48001 is found without narrowing. Later it is found again under region 3, its own,
    // and comes back empty under region 4. Zero also differs by field: "<Todas>" for a region,
    // nothing for a load or product, and a single blank for a production table.
    const CodeCase cases[] = {
        {"region", &TCF_RExpedicao::nEdit6, 3, "Rio de Janeiro"},
        {"unknown region", &TCF_RExpedicao::nEdit6, 99, ""},
        {"negative region", &TCF_RExpedicao::nEdit6, -2, "Região Negativa"},
        {"region 0", &TCF_RExpedicao::nEdit6, 0, "<Todas>"},
        {"load", &TCF_RExpedicao::nEdit1, 48001, "CTP-2379 - 30/11/2026"},
        {"load 0", &TCF_RExpedicao::nEdit1, 0, ""},
        {"unknown load", &TCF_RExpedicao::nEdit1, 47999, ""},
        {"order: its region", &TCF_RExpedicao::nEdit2, 230001, "Rio de Janeiro"},
        {"unknown order", &TCF_RExpedicao::nEdit2, -230001, ""},
        {"agent with orders", &TCF_RExpedicao::nEdit5, 10, "Carlos Soares Moreira"},
        {"agent without orders", &TCF_RExpedicao::nEdit5, 1, ""},
        {"customer with orders", &TCF_RExpedicao::nEdit4, 9, "Restaurante Irmãos Ferreira Ltda ME"},
        {"customer without orders", &TCF_RExpedicao::nEdit4, 1, ""},
        {"product", &TCF_RExpedicao::nEdit3, 1001, "Picanha Bovina Resfriada"},
        {"product 0", &TCF_RExpedicao::nEdit3, 0, ""},
        {"production table", &TCF_RExpedicao::nEdit7, 7001,
         "OP 2026/07001 - Desossa Dianteiro 27/11"},
        {"production table 0", &TCF_RExpedicao::nEdit7, 0, " "},
        {"negative production table", &TCF_RExpedicao::nEdit7, -7, "Tabela Negativa"},
        // A chosen region narrows the load check to the load's own region.
        {"region of the load", &TCF_RExpedicao::nEdit6, 3, "Rio de Janeiro"},
        {"load in the region", &TCF_RExpedicao::nEdit1, 48001, "CTP-2379 - 30/11/2026"},
        {"another region", &TCF_RExpedicao::nEdit6, 4, "Minas Gerais"},
        {"load not in the region", &TCF_RExpedicao::nEdit1, 48001, ""},
    };
    checkCodes(cases);
}

TEST_F(ShippingFormTest, CodeChecksDescribeTheCodeInTeamMode)
{
    openWindow("2");
    // Team 2 is still entered when load 48002 is checked. If the load check took that number for a
    // region, as it does in region mode, the description could come back empty.
    const CodeCase cases[] = {
        {"team", &TCF_RExpedicao::nEdit6, 1, "Equipe Varejo Capital"},
        {"unknown team", &TCF_RExpedicao::nEdit6, 99, ""},
        {"team 0", &TCF_RExpedicao::nEdit6, 0, "<Todas>"},
        // A team number is no region: the load is found whatever the team.
        {"a team", &TCF_RExpedicao::nEdit6, 2, "Equipe Atacado Interior"},
        {"load", &TCF_RExpedicao::nEdit1, 48002, "KWK3S18 - 02/12/2026"},
        {"order: its region, also in team mode", &TCF_RExpedicao::nEdit2, 230004, "Exportação"},
        {"product", &TCF_RExpedicao::nEdit3, -1001, ""},
        {"production table 0", &TCF_RExpedicao::nEdit7, 0, " "},
    };
    checkCodes(cases);
}

TEST_F(ShippingFormTest, ADatabaseErrorInACodeCheckReachesTheErrorDialog)
{
    openWindow("1");
    form->cbProduto->setChecked(true);
    form->cbPedido->setChecked(true);
    // The host closes the connection under the window.
    erpdb_close(m_host);
    // The handle is dead once the connection is closed; setting it to null keeps later code from
    // using it.
    m_host = nullptr;
    // Product 1001 exists in the demo data, so the empty description below is the result of the
    // failed lookup and not of an unknown code.
    enterCode(form->nEdit3, 1001);
    // Exactly one report for one failed check. The assertion stops the test here, because front()
    // on an empty list would be undefined.
    ASSERT_EQ(errors.messages().size(), 1);
    EXPECT_FALSE(errors.messages().front().isEmpty());
    EXPECT_EQ(form->Label3->text(), "");
    // The window goes on: the focus moved on, the boxes still work.
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->nEdit3->hasFocus());
    // Unticking only clears the field and looks nothing up, so it has to work without a connection
    // as well.
    form->cbProduto->setChecked(false);
    EXPECT_FALSE(form->nEdit3->isEnabled());
    EXPECT_EQ(form->nEdit3->value(), 0);
}

TEST_F(ShippingFormTest, SinteticoShowsTheGroupingShortensThePanelAndResetsTheTitle)
{
    openWindow("1");
    // Both measurements are taken in the Analítico layout and serve as the reference for the two
    // changes below.
    const int groupHeight = form->rdgQuebra->height();
    const int bottom = form->pnlBottom->geometry().bottom();
    // Analítico: the panel covers the grouping box's place.
    EXPECT_LE(form->pnlBottom->y(), form->rdgQuebra->y());
    // A title typed by the user, there to show that changing the report type overwrites it with
    // that type's default.
    form->EdtNomeRelatorio->setText("Meu relatório");

    // Button 1 is Sintético and button 0 Analítico. The panel shrinks from the top: with a
    // grouping box 60 pixels high it would go from 110 to 50, its upper edge moving down by 60 and
    // its lower edge staying put.
    form->rgTipoImpressaoNovo->button(1)->click();
    EXPECT_FALSE(form->rdgQuebra->isHidden());
    EXPECT_EQ(form->pnlBottom->height(), 50);
    EXPECT_GE(form->pnlBottom->y(), form->rdgQuebra->geometry().bottom());
    EXPECT_EQ(form->pnlBottom->geometry().bottom(), bottom);
    EXPECT_EQ(form->EdtNomeRelatorio->text(), "Conferência de Expedição - Sintético");
    EXPECT_EQ(form->filterState().tipo, shipping::ReportType::Sintetico);

    form->EdtNomeRelatorio->setText("Meu relatório");
    form->rgTipoImpressaoNovo->button(0)->click();
    EXPECT_TRUE(form->rdgQuebra->isHidden());
    EXPECT_EQ(form->pnlBottom->height(), 50 + groupHeight);
    EXPECT_EQ(form->pnlBottom->geometry().bottom(), bottom);
    EXPECT_EQ(form->EdtNomeRelatorio->text(), "Conferência de Expedição - Analítico");
}

TEST_F(ShippingFormTest, ProductionOrderForcesAndLocksAnalitico)
{
    openWindow("1");
    // Starts from Sintético, so that ticking the production order really has to change the type.
    // From the default there would be no change to handle, and the title and grouping checks would
    // pass by themselves.
    form->rgTipoImpressaoNovo->button(1)->click();
    form->cbOp->click();
    EXPECT_EQ(form->rgTipoImpressaoNovo->itemIndex(), 0);
    EXPECT_FALSE(form->rgTipoImpressaoNovo->isEnabled());
    EXPECT_TRUE(form->rdgQuebra->isHidden()) << "the type change ran its handling";
    EXPECT_EQ(form->EdtNomeRelatorio->text(), "Conferência de Expedição - Analítico");
    EXPECT_TRUE(form->nEdit7->isEnabled());

    // The second click unticks the row. That unlocks the choice but does not bring back the
    // Sintético selected before.
    form->cbOp->click();
    EXPECT_TRUE(form->rgTipoImpressaoNovo->isEnabled());
    EXPECT_EQ(form->rgTipoImpressaoNovo->itemIndex(), 0);
}

TEST_F(ShippingFormTest, WithoutACompanyInTheListNothingRuns)
{
    // The sales user has no right to company 3: it is not in his list.
    openWindow("3", demo::salesUser, demo::salesPassword);
    EXPECT_EQ(form->DBLookupComboBox1->currentIndex(), -1);
    EXPECT_EQ(form->chosenCompany(), std::nullopt);
    EXPECT_EQ(form->filterState().empresa, std::nullopt);
    EXPECT_EQ(form->cbRegiao->text(), "Região");

    // Each button gives the message once and stops there. BotaoClicado must still be false
    // afterwards, as no run has begun.
    form->B_Visualiza->click();
    form->B_Imprime->click();
    EXPECT_EQ(messages.texts(), QStringList({"Selecione uma empresa.", "Selecione uma empresa."}));
    EXPECT_FALSE(form->BotaoClicado);
    // Closing the list without a choice keeps the window as it is.
    closeUpWithoutChoice();
    // Lets events that are already queued run, so that a delayed reaction to the closing would
    // have happened before the company is checked again.
    QTest::qWait(0);
    EXPECT_EQ(form->chosenCompany(), std::nullopt);

    // With a company the run goes on to its own checks.
    form->DBLookupComboBox1->setCurrentIndex(0);
    form->B_Visualiza->click();
    // Only a third message with a different text is required: it shows that the company check has
    // been passed and a later one has stopped the run.
    EXPECT_EQ(messages.texts().size(), 3);
    EXPECT_NE(messages.texts().last(), "Selecione uma empresa.");
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join("\n").toStdString();
}

TEST_F(ShippingFormTest, FilterStateReadsTheWindow)
{
    openWindow("2");
    form->cbRegiao->setChecked(true);
    // Entering the code also runs its check, which fills the label. The state takes its
    // description from there, "Equipe Varejo Capital", without a lookup in this test.
    enterCode(form->nEdit6, 1);
    form->cbLinhas->setChecked(true);
    form->sEdit1->setText("3,12");
    form->cbMovimento->setChecked(true);
    // Only the end of the range is set. The start must come out as the default, midnight of the
    // current date, which shows that the two ends are read separately.
    form->TamrikDateTimeEdit4->setDateTime(QDateTime(QDate(2026, 12, 6), QTime(18, 45)));
    form->cbProducao->setChecked(true);
    form->TamrikDateTimeEdit1->setDate(QDate(2026, 11, 1));
    form->CheckBox1->setChecked(true);
    // The order of these steps matters: choosing Sintético brings up the grouping box used next,
    // and it also resets the title, so the report name has to be entered last.
    form->rgTipoImpressaoNovo->button(1)->click();
    form->rdgQuebra->button(1)->click();
    form->EdtNomeRelatorio->setText("Expedição da semana");

    const shipping::FilterState state = form->filterState();
    // Company 2 has an empty filter mode, and that is what makes the scope Team further down. The
    // company name is the text of the list entry, including its number in brackets.
    EXPECT_EQ(state.empresa, 2.0);
    EXPECT_EQ(state.empresaRazaoSocial, "( 02) Carnes Vale do Araguaia S.A.");
    EXPECT_EQ(state.scope(), shipping::OrderScope::Team);
    EXPECT_TRUE(state.code(FilterRow::Regiao).ticked);
    EXPECT_EQ(state.code(FilterRow::Regiao).value, 1);
    EXPECT_EQ(state.code(FilterRow::Regiao).description, "Equipe Varejo Capital");
    // This row is ticked from the start and was never given a code. The state passes it on as
    // ticked with value 0 and does not treat the zero as unticked.
    EXPECT_TRUE(state.code(FilterRow::Romaneio).ticked);
    EXPECT_EQ(state.code(FilterRow::Romaneio).value, 0);
    EXPECT_FALSE(state.code(FilterRow::Pedido).ticked);
    EXPECT_EQ(state.text(FilterRow::Linhas).text, "3,12");
    EXPECT_TRUE(state.text(FilterRow::Linhas).ticked);
    EXPECT_EQ(state.dates(FilterRow::Movimento).from, QDateTime(kNow.date(), QTime(0, 0)));
    EXPECT_EQ(state.dates(FilterRow::Movimento).to, QDateTime(QDate(2026, 12, 6), QTime(18, 45)));
    EXPECT_EQ(state.dates(FilterRow::Producao).from, QDateTime(QDate(2026, 11, 1), QTime(0, 0)));
    // An unticked row still carries its dates, so whoever reads the state must look at `ticked`
    // before using them.
    EXPECT_FALSE(state.dates(FilterRow::Faturamento).ticked);
    EXPECT_EQ(state.dates(FilterRow::Faturamento).to, QDateTime(kNow.date(), QTime(0, 0)));
    EXPECT_TRUE(state.imprimirObservacao);
    EXPECT_FALSE(state.codRastreabilidade);
    EXPECT_EQ(state.tipo, shipping::ReportType::Sintetico);
    EXPECT_EQ(state.quebra, shipping::Quebra::Pedido);
    EXPECT_EQ(state.nomeRelatorio, "Expedição da semana");
}

// The date rows read what the clerk typed: Tab into the field from the one
// before it, the keys, Tab out. Movement and billing take the time too.
TEST_F(ShippingFormTest, TypedDatesReachTheRunAsTyped)
{
    openWindow("1");
    for (QCheckBox *check :
         {form->cbProducao, form->CbEtiqueta, form->cbMovimento, form->cbFaturamento})
        check->setChecked(true);
    // The entries vary in form: with and without separators, with a two-digit year ("01/11/26"
    // gives 2026), and a bare date in a field with a time, which gives midnight. November has 30
    // days, so "31/11/2026" is refused and the field keeps the date it opened with.
    const struct {
        QDateTimeEdit *field;
        const char *keys;
        QDateTime expected;
    } cases[] = {
        {form->TamrikDateTimeEdit1, "29/11/2026", QDateTime(QDate(2026, 11, 29), QTime(0, 0))},
        {form->TamrikDateTimeEdit2, "30112026", QDateTime(QDate(2026, 11, 30), QTime(0, 0))},
        {form->cxDateEtiquetaInicial, "01/11/26", QDateTime(QDate(2026, 11, 1), QTime(0, 0))},
        {form->cxDateEtiquetaFinal, "31/11/2026", QDateTime(kNow.date(), QTime(0, 0))}, // refused
        {form->TamrikDateTimeEdit3, "29/11/2026 06:15",
         QDateTime(QDate(2026, 11, 29), QTime(6, 15))},
        {form->TamrikDateTimeEdit4, "04122026 1800", QDateTime(QDate(2026, 12, 4), QTime(18, 0))},
        {form->TamrikDateTimeEdit5, "02/12/2026 08:00", QDateTime(QDate(2026, 12, 2), QTime(8, 0))},
        {form->TamrikDateTimeEdit6, "03/12/2026", QDateTime(QDate(2026, 12, 3), QTime(0, 0))},
    };
    ui::testing::BeepRecorder beeps;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field->objectName().toStdString());
        // Looks backwards for the nearest widget that Tab could really have come from. Disabled
        // ones are passed over, since they cannot hold the focus.
        QWidget *before = c.field->previousInFocusChain();
        while (!(before->focusPolicy() & Qt::TabFocus) || !before->isEnabled())
            before = before->previousInFocusChain();
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Without the focus in the right field, the typed keys would test nothing, so the test
        // stops here.
        ASSERT_EQ(QApplication::focusWidget(), c.field);
        QTest::keyClicks(c.field, QString::fromUtf8(c.keys));
        // Leaving the field completes the entry, so the value is read only after this Tab.
        QTest::keyClick(c.field, Qt::Key_Tab);
        EXPECT_EQ(c.field->dateTime(), c.expected);
    }
    // One beep for the eight entries, the one for 31 November. The others must be accepted
    // silently.
    EXPECT_EQ(beeps.count(), 1);
    const shipping::FilterState state = form->filterState();
    EXPECT_EQ(state.dates(shipping::FilterRow::Producao).from,
              QDateTime(QDate(2026, 11, 29), QTime(0, 0)));
    EXPECT_EQ(state.dates(shipping::FilterRow::Producao).to,
              QDateTime(QDate(2026, 11, 30), QTime(0, 0)));
    EXPECT_EQ(state.dates(shipping::FilterRow::Movimento).from,
              QDateTime(QDate(2026, 11, 29), QTime(6, 15)));
    EXPECT_EQ(state.dates(shipping::FilterRow::Faturamento).from,
              QDateTime(QDate(2026, 12, 2), QTime(8, 0)));
    EXPECT_EQ(form->TamrikDateTimeEdit5->text(), "02/12/2026 08:00");
}

TEST_F(ShippingFormTest, EscClosesTheWindowFromAnyField)
{
    // One field of each kind: code, date, text and the company list. Each may handle keys in its
    // own way, and none may swallow Esc.
    for (const char *field : {"nEdit1", "TamrikDateTimeEdit1", "sEdit1", "DBLookupComboBox1"}) {
        SCOPED_TRACE(field);
        // Esc has closed the window of the previous pass, so each pass needs a new one. The date
        // and text rows are then ticked, because their fields could not take the focus while
        // disabled.
        openWindow("1");
        form->cbProducao->setChecked(true);
        form->cbLinhas->setChecked(true);
        QWidget *widget = form->findChild<QWidget *>(QString::fromLatin1(field));
        ASSERT_NE(widget, nullptr);
        widget->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
    }
}

TEST_F(ShippingFormTest, F3InACodeOrLineFieldClicksItsSearch)
{
    openWindow("1");
    QStringList clicked;
    for (const auto &row : form->filterRows()) {
        row.check->setChecked(true);
        // Replaces the real search handlers, so a click is only noted down and no search is
        // started.
        if (row.search)
            row.search->OnClick = [&](QObject *sender) { clicked << sender->objectName(); };
    }
    const struct {
        QWidget *field;
        const char *search;
    } cases[] = {
        {form->nEdit6, "B_Regiao"}, {form->nEdit1, "B_Romaneio"}, {form->nEdit2, "B_Pedido"},
        {form->nEdit5, "B_Agente"}, {form->nEdit4, "B_Cliente"},  {form->nEdit3, "B_Produto"},
        {form->nEdit7, "b_Op"},     {form->sEdit1, "B_Linhas"}, // even with no line typed
    };
    for (const auto &c : cases) {
        // Emptied before each key press, so the comparison demands exactly one click, on the
        // button of this row.
        clicked.clear();
        c.field->setFocus();
        QTest::keyClick(c.field, Qt::Key_F3);
        EXPECT_EQ(clicked, QStringList{c.search}) << c.search;
    }
    clicked.clear();
    // The counter-check: another key in a field that has a search, and F3 in a field whose row has
    // none. Neither may click anything.
    QTest::keyClick(form->nEdit1, Qt::Key_F4);
    QTest::keyClick(form->sEdit4, Qt::Key_F3);
    EXPECT_TRUE(clicked.isEmpty());
}

TEST_F(ShippingFormTest, ClosingReleasesTheDetailQuery)
{
    openWindow("1");
    // The query must exist first, otherwise the null after closing would prove nothing. The form
    // object itself outlives close(), so its member can still be read.
    ASSERT_NE(form->Q_Expedicao, nullptr);
    form->close();
    EXPECT_EQ(form->Q_Expedicao, nullptr);
}

} // namespace
