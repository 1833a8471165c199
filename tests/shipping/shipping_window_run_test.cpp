// "Visualiza" and "Imprime" on the shipping window over the demo database:
// the checks with their messages and focus, the preview driven as the user
// drives it, the printer, and a database error in the middle of a run.
#include "shipping_window_fixture.h"

#include "shipping/shipping_layouts.h"
#include "shipping/tf_rexpedicaov2.h"

#include "forms/num_edit.h"
#include "forms/preview/u_preview.h"
#include "forms/widget_fixture.h"
#include "platform/report/devices.h"
#include "platform/report/generator.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/testing/next_modal.h"
#include "platform/ui/testing/recorders.h"
#include "support/demo_database.h"
#include "support/modal_driver.h"

#include "db/database.h"
#include "db/query.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

namespace {

namespace demo = erpdb::erp::demo;

using shipping_test::kNow;
using shipping_test::ShippingWindowRun;

// The texts of a page by item name, the first one of each name.
std::map<QString, QString> pageTexts(const rpt::Page &page)
{
    // emplace ignores a name already present, so a detail item repeated on each row keeps the
    // value of the row that comes first in page.items.
    std::map<QString, QString> texts;
    for (const rpt::PageItem &item : page.items)
        if (item.kind == rpt::PageItem::Kind::Text)
            texts.emplace(item.name, item.text);
    return texts;
}

// The texts of the whole run in the viewer, by item name, the last one of
// each name (the report's summary, wherever it fell).
std::map<QString, QString> runTexts(rpt::Viewer &viewer)
{
    // The pages are read from the viewer's own document, so call this inside the preview callback,
    // before the window is closed. A wait that passes 30 seconds only records a failure; the texts
    // of the pages made so far are still returned.
    viewer.lastPage();
    // The rest of the run is made between events.
    EXPECT_TRUE(QTest::qWaitFor([&viewer] { return !viewer.running(); }, 30000));
    // Plain assignment overwrites, the opposite of pageTexts: a total printed on pages 1, 2 and 3
    // ends with the value of page 3.
    std::map<QString, QString> texts;
    const rpt::Document &document = viewer.generation()->document();
    for (int i = 0; i < document.pageCount(); ++i)
        for (const rpt::PageItem &item : document.page(i)->items)
            if (item.kind == rpt::PageItem::Kind::Text)
                texts[item.name] = item.text;
    return texts;
}

TEST_F(ShippingWindowRun, OneLoadAnalyticalPreview)
{
    const QString load = firstLoad();
    enterCode(form->cbRomaneio, form->nEdit1, load.toDouble());
    // Filled by the code check that runs when enterCode leaves the edit, so it can be read only
    // after that call. An empty description would make the comparison with the page's filter line
    // meaningless.
    const QString description = form->Label1->text();
    ASSERT_FALSE(description.isEmpty());
    const QString firstOrder =
        text("SELECT MIN(SEQUENCIAL_PEDIDO) FROM KELDA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1 AND "
             "SEQUENCIAL_ROMANEIO = "
             + load.toStdString());
    const QString company =
        text("SELECT RAZAO_SOCIAL FROM KELDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");

    // Both maps hold copies of the texts, so they can be checked after the preview and its viewer
    // are gone.
    std::map<QString, QString> first, last;
    ASSERT_TRUE(preview([&](TF_Preview *window) {
        rpt::Viewer *viewer = window->ppViewer1;
        EXPECT_EQ(viewer->absolutePageNo(), 1);
        // Taken before runTexts, which moves the viewer to the last page; in the other order
        // currentPage would no longer be the page with the first order.
        first = pageTexts(*viewer->currentPage());
        last = runTexts(*viewer);
    }));
    EXPECT_TRUE(first["ppLabel32"].contains(company)) << first["ppLabel32"].toStdString();
    EXPECT_EQ(first["ppLabel40"], load + " - " + description);
    EXPECT_EQ(first["ppDBText1"], load);
    EXPECT_EQ(first["ppDBText2"], firstOrder);
    // The expected weight comes from a separate SUM over the load's lots, written with three
    // decimals and the default locale's separators: 1234.5 reads "1.234,500" in a Brazilian
    // locale.
    EXPECT_EQ(last["ppDBCalc24"], QLocale().toString(loadWeight(load), 'f', 3));

    // m_preview is a QPointer set just before "Sair" is clicked, so it turns null only if the
    // window was really destroyed, not merely hidden.
    EXPECT_EQ(m_preview, nullptr) << "released when closed";
    EXPECT_EQ(F_Preview, nullptr);
    EXPECT_EQ(form->Report, form->layouts().ppAnalitico.get());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();
    EXPECT_FALSE(form->Q_ResumoAbate->sqlText().empty()) << "kept until the next run";
}

TEST_F(ShippingWindowRun, SyntheticRunsBrokenByOrder)
{
    const QString load = firstLoad();
    // Type 1 selects the synthetic layout and break 1 the grouping by order, which the "Pedido:"
    // label checked below confirms.
    chooseType(1, 1);
    enterCode(form->cbRomaneio, form->nEdit1, load.toDouble());
    form->CheckBox1->setChecked(true);

    // A load without an order filter: its orders' observations close the
    // report.
    std::map<QString, QString> first, last;
    ASSERT_TRUE(preview([&](TF_Preview *window) {
        first = pageTexts(*window->ppViewer1->currentPage());
        last = runTexts(*window->ppViewer1);
    }));
    EXPECT_EQ(form->Report, form->layouts().ppSintetico.get());
    EXPECT_EQ(first["lblQuebra0"], "Pedido:");
    const QString firstOrder =
        text("SELECT MIN(SEQUENCIAL_PEDIDO) FROM KELDA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1 AND "
             "SEQUENCIAL_ROMANEIO = "
             + load.toStdString());
    // The summary joins the observations of the load's orders, so the test looks for one order's
    // tag inside it rather than for the whole text.
    EXPECT_TRUE(last["ppMemoObservacaoResumo"].contains("(Pedido: " + firstOrder + ")"))
        << last["ppMemoObservacaoResumo"].toStdString();

    // One order of the load: the order block shows its customer.
    enterCode(form->cbPedido, form->nEdit2, firstOrder.toDouble());
    const QString customer =
        text("SELECT CLI.RAZAO_SOCIAL FROM KELDA_VEN.PEDIDO PED, KELDA_FIN.CLIENTE CLI WHERE "
             "CLI.CODIGO_CLIENTE = PED.CODIGO_CLIENTE AND PED.SEQUENCIAL_PEDIDO = "
             + firstOrder.toStdString());
    // The load's row stays ticked, so this run is filtered by load and order together. Both maps
    // are replaced as a whole, so nothing of the first run can satisfy the checks below.
    ASSERT_TRUE(preview([&](TF_Preview *window) {
        first = pageTexts(*window->ppViewer1->currentPage());
        last = runTexts(*window->ppViewer1);
    }));
    EXPECT_EQ(first["ppDBText32"], customer);
    // count tells an item that was not printed from one printed empty; operator[] would return an
    // empty text for both.
    EXPECT_EQ(last.count("ppMemoObservacaoResumo"), 0u) << "no load summary with an order";
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();
}

TEST_F(ShippingWindowRun, ARunThatFindsNothingSaysSoAndOpensNoPreview)
{
    // A row is ticked and has a code, so the run gets past the filter checks and stops only
    // because the query returns no rows. The exact list below also shows that leaving the edit
    // with an unknown code raises no message.
    enterCode(form->cbRomaneio, form->nEdit1, 999999);
    clickExpectingNoPreview();
    EXPECT_EQ(messages.texts(), QStringList{"Não há nada para Imprimir!!!"});
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();
    EXPECT_FALSE(form->BotaoClicado);
}

TEST_F(ShippingWindowRun, EachCheckSaysOneThingAndMovesTheFocus)
{
    // One day after the fixed clock, 6 December 2026 14:30:15. Most range cases move only the
    // start to it and rely on the end keeping the earlier value it had when the window opened.
    const QDateTime later = kNow.addDays(1);
    // fill is a function so that each case changes the window only when its turn comes, after the
    // rows have been cleared.
    struct Case {
        const char *name;
        std::function<void()> fill;
        QString message;
        QWidget *focus;
    };
    const Case cases[] = {
        {"only the region", [&] { form->cbRegiao->setChecked(true); },
         "É Necessário escolher uma das opções!!!", form->cbRomaneio},
        {"production range reversed",
         [&] {
             form->cbProducao->setChecked(true);
             form->TamrikDateTimeEdit1->setDateTime(later);
         },
         "Data de Produção Inválida!!!", form->TamrikDateTimeEdit1},
        {"packaging range reversed",
         [&] {
             form->CbEtiqueta->setChecked(true);
             form->cxDateEtiquetaInicial->setDateTime(later);
         },
         "Data de Produção Inválida!!!", form->cxDateEtiquetaInicial},
        {"movement range reversed by an hour",
         [&] {
             form->cbMovimento->setChecked(true);
             // Both ends are set here, 14:30:15 and 13:30:15 of the same day, so the case passes
             // only if the check compares the time as well as the date.
             form->TamrikDateTimeEdit3->setDateTime(kNow);
             form->TamrikDateTimeEdit4->setDateTime(kNow.addSecs(-3600));
         },
         "Data de Movimentação Inválida!!!", form->TamrikDateTimeEdit3},
        {"billing range reversed",
         [&] {
             form->cbFaturamento->setChecked(true);
             form->TamrikDateTimeEdit5->setDateTime(later);
         },
         "Data de Faturamento Inválida!!!", form->TamrikDateTimeEdit5},
        {"production order alone without a number", [&] { form->cbOp->setChecked(true); },
         "É Necessário escolher mais uma das opções ou informar um número de Ordem de Produção!!!",
         form->cbOp},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Unticks what the previous case ticked, or its message could come first. The reversed
        // dates stay in their edits, so the later cases also show that the range of an unticked
        // row is ignored.
        for (const auto &row : form->filterRows())
            row.check->setChecked(false);
        // The recorder keeps the messages of all cases. In the second case before is 1, and mid(1)
        // leaves just the message of this click; a second message would fail the comparison.
        const std::size_t before = messages.texts().size();
        c.fill();
        clickExpectingNoPreview();
        EXPECT_EQ(messages.texts().mid(before), QStringList{c.message});
        EXPECT_EQ(QApplication::focusWidget(), c.focus);
        EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();
    }
}

TEST_F(ShippingWindowRun, ASyntheticRunDropsTheBoxFilter)
{
    // Chosen before the box row is ticked, so the change of type cannot be what clears the row.
    chooseType(1);
    enterCode(form->cbRomaneio, form->nEdit1, firstLoad().toDouble());
    form->cbCaixa->setChecked(true);
    form->sEdit4->setText("0000");
    EXPECT_TRUE(preview([](TF_Preview *) {}));
    EXPECT_FALSE(form->cbCaixa->isChecked());
    EXPECT_TRUE(form->sEdit4->text().isEmpty());
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();
}

TEST_F(ShippingWindowRun, ADatabaseErrorInTheMiddleReachesTheErrorDialogAndTheNextClickRuns)
{
    // The slaughter summary's view disappears after the detail was opened.
    sqlite3 *raw = nullptr;
    // A separate SQLite connection to the suite's file changes the schema underneath the window's
    // own connection.
    ASSERT_EQ(sqlite3_open(s_demo->path().c_str(), &raw), SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    // The view is looked up by the end of its name because the stored name may carry a prefix. Its
    // CREATE text is read too, so that it can be put back unchanged.
    sqlite3_prepare_v2(raw,
                       "SELECT name, sql FROM sqlite_master WHERE type = 'view' AND "
                       "upper(name) LIKE '%V_LOTE_ABATE_ROMANEIO'",
                       -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // Copied into strings because SQLite frees the column texts when the statement is finalized.
    const std::string view = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
    const std::string create = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1));
    sqlite3_finalize(stmt);
    ASSERT_EQ(sqlite3_exec(raw, ("DROP VIEW \"" + view + "\"").c_str(), nullptr, nullptr, nullptr),
              SQLITE_OK);

    enterCode(form->cbRomaneio, form->nEdit1, firstLoad().toDouble());
    clickExpectingNoPreview();
    // Fatal on purpose: the next line indexes the first message.
    ASSERT_EQ(errors.messages().size(), 1);
    EXPECT_TRUE(errors.messages()[0].contains("V_LOTE_ABATE_ROMANEIO", Qt::CaseInsensitive))
        << errors.messages()[0].toStdString();
    EXPECT_FALSE(form->BotaoClicado);
    EXPECT_EQ(F_Preview, nullptr);

    // The demo database is shared by the whole suite, so the view must be back for the later tests
    // as well as for the click below.
    ASSERT_EQ(sqlite3_exec(raw, create.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    EXPECT_TRUE(preview([](TF_Preview *) {}));
    // Still the one error of the failed run: the repeated run added none.
    EXPECT_EQ(errors.messages().size(), 1);
}

TEST_F(ShippingWindowRun, ImprimePrintsTheTextOfThePreviewsPages)
{
    const QString load = firstLoad();
    enterCode(form->cbRomaneio, form->nEdit1, load.toDouble());
    QStringList shown;
    ASSERT_TRUE(preview([&](TF_Preview *window) {
        // Only the first page is collected, to match the single page extracted from the PDF below.
        for (const rpt::PageItem &item : window->ppViewer1->currentPage()->items) {
            // The print time may differ by a minute.
            const rpt::ItemDef *def = form->Report->findItem(item.name);
            // System fields are left out because their text depends on when the page is made. An
            // item without a definition in the layout is kept.
            if (item.kind == rpt::PageItem::Kind::Text && !item.text.trimmed().isEmpty()
                && !(def && def->type == rpt::ItemType::SystemField))
                shown << item.text.simplified();
        }
    }));
    ASSERT_FALSE(shown.isEmpty());

    QTemporaryDir dir;
    const QString file = dir.filePath("impresso.pdf");
    // The hook refers to the local file name; the fixture's TearDown clears it, so no later print
    // calls it.
    rpt::setPrinterSetup([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    });
    bool printDialog = false;
    // Set before the click, which does not return while the print dialog is open. The handler
    // accepts whatever dialog appears, and printDialog records whether it was the right one.
    onNextModal([&](QWidget *modal) {
        printDialog = qobject_cast<QPrintDialog *>(modal) != nullptr;
        static_cast<QDialog *>(modal)->accept();
    });
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    EXPECT_TRUE(printDialog);
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();

    QProcess pdftotext;
    // "-l 1" stops after the first page and "-" sends the text to standard output. The tool must
    // be on the PATH; if it cannot start, the wait returns false and the test fails there.
    pdftotext.start("pdftotext", {"-l", "1", file, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    // Each text is searched for on its own because extraction may order the items differently from
    // the page. Whitespace is collapsed on both sides, so a wrapped line still matches.
    for (const QString &item : shown)
        EXPECT_TRUE(printed.contains(item)) << item.toStdString();
}

} // namespace
