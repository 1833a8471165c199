// Accounting errors on the demo database: the error handler records the
// inconsistencies, lists them, prints them and clears them again.
#include "errors/tf_erro.h"
#include "errors/tf_processarcontabilizacaoinconsistencia.h"

#include "forms/qt_printers.h"
#include "support/demo_database.h"
#include "support/modal_driver.h"

#include "platform/core/date_format.h"
#include "platform/report/devices.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/event_dispatch.h"
#include "platform/ui/grid_columns.h"
#include "platform/ui/grid_footer.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/testing/next_modal.h"
#include "platform/ui/testing/recorders.h"

#include "forms/query_table_model.h"

#include "db/connection.h"
#include "db/cursor.h"
#include "db/query.h"
#include "db/sqlite/sqlite_engine.h"

#include <QDate>
#include <QHeaderView>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>

namespace {

// A day of the demo's shipments and the server's clock on it.
const QDate kToday(2026, 12, 3);

// What the grid showed while the list was open.
struct ShownList {
    // Everything here is copied out while the window is open, because the window is released after
    // it closes.
    QStringList captions;
    QList<int> widths;
    QStringList kinds;
    QStringList descriptions;
    // Read from the data behind the grid, as the grid itself shows at most 250 characters of a
    // description.
    QStringList fullDescriptions;
    QString footer;
};

// Each test gets its own attached demo database, error dialog and message recorder. The clock, the
// exception handler and the printer setup are global, so they are set per test and put back in the
// destructor.
class AccountingErrors : public testing::Test {
protected:
    AccountingErrors()
    {
        // Fixes the server's time as a day count, so that dates depending on "today" can be
        // predicted.
        erpdb::setServerClock(
            [] { return ui::dateTimeToDayCount(QDateTime(kToday, QTime(10, 30))); });
        // As the library installs it when the host binds.
        m_previousHandler = ui::installExceptionHandler([this](std::exception_ptr error) {
            // Rethrown to get from the exception pointer back to an exception object that
            // Translate can take. An error thrown by Translate itself leaves the handler.
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                dialog.Translate(nullptr, e);
            }
        });
    }
    ~AccountingErrors() override
    {
        // Runs before the members are destroyed, which matters because the installed handler
        // refers to the dialog.
        ui::installExceptionHandler(m_previousHandler);
        erpdb::setServerClock({});
        rpt::setPrinterSetup({});
    }

    erpdb::Connection &connection() { return *erpdb::Connection::resolveHandle(demo.handle()); }

    // Goes straight to SQLite, past the Oracle dialect, for temporary triggers and tables that
    // make a later step fail.
    void execRaw(const char *sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(erpdb::sqliteHandle(connection()), sql, nullptr, nullptr, &error)
            != SQLITE_OK) {
            // The message is SQLite's memory, so it is copied before being freed and thrown.
            const std::string text = error;
            sqlite3_free(error);
            throw std::runtime_error(text);
        }
    }

    // The statement must yield a row, as counts and minimums do; the result of next() is not
    // checked.
    double scalar(const std::string &sql)
    {
        auto cursor = connection().openCursor(sql);
        cursor->next();
        return cursor->asDouble(0);
    }

    int recordedRows()
    {
        return int(scalar("select count(*) from kelda_fis.inconsistencia_contabilizacao"));
    }

    // An order with several items.
    double orderWithItems()
    {
        // At least two items, so that the posting leaves several rows to compare. Taking the
        // lowest number gives the same order on every run.
        return scalar("select min(sequencial_pedido) from (select sequencial_pedido from "
                      "kelda_ven.item_pedido group by sequencial_pedido having count(*) >= 2)");
    }

    // Adds a row directly to the table, as an earlier posting would have left it. Only the date
    // and the kind vary, the two values by which the list is ordered.
    void record(double days, const char *kind)
    {
        erpdb::Query insert;
        insert.setDatabaseName("Data_Base");
        insert.setSql({"insert into kelda_fis.inconsistencia_contabilizacao",
                       "  (codigo_empresa, data, chave, especie, documento, descricao_erro)",
                       "values (1, :data, 7, :especie, 'Lote 7', 'Lançamento sem conta')"});
        insert.paramByName("data").setAsDateTime(days);
        insert.paramByName("especie").setAsString(kind);
        insert.execSql();
    }

    void setCompany(int company)
    {
        // The company is kept by a package for the session; 0 stands for no current company. The
        // temporary string lives until the call has returned, so its pointer is valid throughout.
        hostExec(demo.handle(), "BEGIN KELDA.PKG_KELDA.SET_EMPRESA(:E); END;",
                 {{"E", std::to_string(company).c_str()}});
    }

    // Posts an order's sale, which the accounting integration rejects: it
    // leaves the order's inconsistencies in the session.
    static void post(double order)
    {
        // Lets the error out to the caller. A test that has to catch what the error handler throws
        // uses this directly instead of postOrder.
        erpdb::Query posting;
        posting.setDatabaseName("Data_Base");
        posting.setSql(
            {"BEGIN", "  KELDA_FIS.PKG_CTB_ONLINE.CONTABILIZA_PEDIDO(:pedido);", "END;"});
        posting.paramByName("pedido").setAsFloat(order);
        posting.execSql();
    }

    // The posting in a window handler, whose errors go to the handler.
    void postOrder(double order)
    {
        // The error is caught by runHandler and passed to the installed handler, which gives it to
        // the dialog.
        ui::runHandler([order] { post(order); });
    }

    // Reads the list when it shows, then `inList`, then closes it with Sair.
    void onList(const std::function<void(TF_ProcessarContabilizacaoInconsistencia *)> &inList)
    {
        // Has to be set up before the action that opens the list, because a modal window holds up
        // the caller until it closes. inList is copied, as the callback runs after onList has
        // returned.
        onNextModal([this, inList](QWidget *modal) {
            auto *list = qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(modal);
            m_listShown = list;
            if (!list) {
                // Any other window is reported and closed, so that the test fails instead of
                // hanging.
                ADD_FAILURE() << "another window showed: " << modal->objectName().toStdString();
                modal->close();
                return;
            }
            const QAbstractItemModel *grid = list->cxGrid1->model();
            for (int c = 0; c < grid->columnCount(); ++c) {
                m_shown.captions << grid->headerData(c, Qt::Horizontal).toString();
                m_shown.widths << list->cxGrid1->horizontalHeader()->sectionSize(c);
            }
            const QAbstractItemModel *rows = list->DS_Inconsistencia;
            // The full description is found by its field name, so it does not depend on the order
            // of the columns.
            int full = -1;
            for (int c = 0; c < rows->columnCount(); ++c)
                if (rows->headerData(c, Qt::Horizontal, ui::FieldNameRole) == "DESCRICAO_ERRO")
                    full = c;
            // The grid and its data are read with the same row number. Columns 3 and 5 of the grid
            // are the kind and the description.
            for (int r = 0; r < grid->rowCount(); ++r) {
                m_shown.kinds << grid->index(r, 3).data().toString();
                m_shown.descriptions << grid->index(r, 5).data().toString();
                m_shown.fullDescriptions << rows->index(r, full).data().toString();
            }
            // The footer under the first column, where the list shows its total.
            m_shown.footer = list->cxGrid1DBTableView1Footer->text(0);
            // Runs before the closing click, since printing needs the list still open.
            if (inList)
                inList(list);
            list->B_Sair->click();
        });
    }

    // Declared first and therefore destroyed last, after the dialog that may still use it.
    AttachedDemoDatabase demo;
    TF_Erro dialog;
    ui::testing::MessageRecorder messages;
    ShownList m_shown;
    // Becomes null by itself when the window is destroyed, which is how a test sees that the list
    // was released.
    QPointer<TF_ProcessarContabilizacaoInconsistencia> m_listShown;

private:
    ui::ExceptionHandler m_previousHandler;
};

TEST_F(AccountingErrors, ARejectedPostingListsTheRecordedRowsAndClearsThem)
{
    const double order = orderWithItems();
    // The list must hold one row per item besides the three recorded by hand.
    const int items =
        int(scalar("select count(*) from kelda_ven.item_pedido where sequencial_pedido = "
                   + std::to_string(qint64(order))));
    // Subtracting 30/12/1899, day zero of the day count, turns the order's date into the number
    // record() takes. An order not yet billed counts by its issue date.
    const double orderDay = scalar(
        "select trunc(nvl(data_faturamento, data_emissao)) - to_date('30/12/1899', 'dd/mm/yyyy') "
        "from kelda_ven.pedido where sequencial_pedido = "
        + std::to_string(qint64(order)));
    // Rows left by other postings of this session: date decides first, the
    // kind within a date.
    record(orderDay + 365, "Ajuste");
    record(orderDay, "CT-e");
    record(orderDay - 365, "NFS-e");

    // No extra action: the list is read and closed.
    onList({});
    postOrder(order);
    ASSERT_NE(m_listShown, nullptr) << "the list was not shown";

    EXPECT_EQ(m_shown.captions,
              (QStringList{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    // For two items the order is NFS-e, CT-e, two rows of the order, then Ajuste. The sequence of
    // insertion was different, so it cannot pass by accident.
    QStringList expectedKinds{"NFS-e", "CT-e"};
    for (int i = 0; i < items; ++i)
        expectedKinds << "NF-e Saída";
    expectedKinds << "Ajuste";
    // Widths as designed also after the reopening; the description takes the rest.
    EXPECT_EQ(m_shown.widths.mid(0, 5), (QList<int>{76, 74, 69, 126, 146}));
    EXPECT_EQ(m_shown.kinds, expectedKinds);
    // Stops here on a wrong count, because the checks below index into the lists.
    ASSERT_EQ(m_shown.descriptions.size(), items + 3);
    // Rows 0 and 1 were recorded by hand, so 2 is the first one from the posting.
    const QString longDescription = m_shown.fullDescriptions[2];
    EXPECT_GT(longDescription.size(), 250);
    // The grid cuts at 250 characters, while the next row, short enough, shows whole.
    EXPECT_EQ(m_shown.descriptions[2], longDescription.left(250));
    EXPECT_EQ(m_shown.descriptions[3], m_shown.fullDescriptions[3]);
    EXPECT_EQ(m_shown.footer, QStringLiteral("Total:%1").arg(items + 3));

    // The rows are cleared once the list has been shown, including those recorded before the
    // posting.
    EXPECT_EQ(recordedRows(), 0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    // The list takes the place of the usual error dialog, which stays hidden and without a
    // technical message.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.sMensagemTecnica().isEmpty());
    // Deletion was only scheduled, and no event loop runs here to carry it out, so the event is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_listShown, nullptr) << "the list must be released";

    // The session's inconsistencies were forgotten too: a later accounting
    // error records nothing.
    dialog.Translate(nullptr, std::runtime_error("ORA-20950: CTB_ONLINE: outra falha"));
    EXPECT_EQ(recordedRows(), 0);
}

TEST_F(AccountingErrors, WithNothingRecordedNoListShows)
{
    // Closes whatever should appear, so that an unwanted window fails the check below instead of
    // blocking the test.
    ui::testing::NextModal anyWindow([](QWidget *modal) { modal->close(); });
    // The second text has no error number and carries the marker in the middle, so the marker
    // alone must be enough to treat it as an accounting error.
    const char *cases[] = {"ORA-20950: CTB_ONLINE: falha", "falha no meio CTB_ONLINE do texto"};
    for (const char *text : cases) {
        dialog.Translate(nullptr, std::runtime_error(text));
        EXPECT_FALSE(anyWindow.acted()) << text;
        EXPECT_EQ(recordedRows(), 0) << text;
    }
    EXPECT_TRUE(dialog.sMensagemTecnica().isEmpty());
}

TEST_F(AccountingErrors, AFailingRecordShowsNoListAndClearsNothing)
{
    // Has to come before the trigger, which refuses any later insert. This one row shows
    // afterwards whether something was cleared.
    record(46000, "CT-e");
    // A temporary trigger belongs to this connection alone and goes away with it. The quotes make
    // the schema and table one SQLite name with a dot in it.
    execRaw(R"(CREATE TEMP TRIGGER refuse_records BEFORE INSERT
               ON "KELDA_FIS.INCONSISTENCIA_CONTABILIZACAO"
               BEGIN SELECT RAISE(ABORT, 'gravação recusada'); END;)");
    ui::testing::NextModal anyWindow([](QWidget *modal) { modal->close(); });
    try {
        // Posted directly, since the error from Translate has to come back to this test and not
        // pass through the installed handler.
        post(orderWithItems());
        ADD_FAILURE() << "the posting must be rejected";
    } catch (const std::exception &rejected) {
        try {
            dialog.Translate(nullptr, rejected);
            ADD_FAILURE() << "the recording error must leave the handler";
        } catch (const std::exception &e) {
            // The caller gets the reason the recording failed, not the rejected posting that led
            // to it.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("gravação recusada")) << e.what();
        }
    }
    EXPECT_FALSE(anyWindow.acted());
    // Still the row from before: the failed recording added none, and rows nobody has seen are not
    // cleared.
    EXPECT_EQ(recordedRows(), 1);
}

TEST_F(AccountingErrors, AFailureWhileListingStillReleasesTheListAndClearsTheRows)
{
    record(46000, "CT-e");
    // The company's name cannot be read while the list is created.
    setCompany(1);
    // SQLite looks among temporary tables first, so this one hides the real table. It has no
    // RAZAO_SOCIAL, which is the column the error must name.
    execRaw(R"(CREATE TEMP TABLE "KELDA_FIS.EMPRESA" (CODIGO_EMPRESA NUMBER))");
    ui::testing::NextModal anyWindow([](QWidget *modal) { modal->close(); });
    try {
        dialog.Translate(nullptr, std::runtime_error("ORA-20950: CTB_ONLINE: falha"));
        ADD_FAILURE() << "the listing error must leave the handler";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("RAZAO_SOCIAL", Qt::CaseInsensitive))
            << e.what();
    }
    EXPECT_FALSE(anyWindow.acted());
    // Unlike a failed recording, a failure after it does clear the rows, even though no list was
    // seen.
    EXPECT_EQ(recordedRows(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The list was never shown, so m_listShown cannot tell; the search goes through all top-level
    // windows instead.
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(window), nullptr);
}

// --- the printed list

QString pdfText(const QString &file, const QStringList &options = {})
{
    // Needs the pdftotext program on the path; the final "-" sends the text to standard output.
    // Failures are recorded, but whatever was read is still returned, so the caller's checks run
    // too.
    QProcess p;
    p.start("pdftotext", QStringList(options) << file << "-");
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Wrapping turns spaces into line breaks, so texts are compared with all white space removed.
QString withoutSpaces(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

struct PrintCase {
    const char *name;
    int company;
};

// Found by GoogleTest through its name, so a failing case is reported by its name and not as raw
// bytes.
void PrintTo(const PrintCase &printCase, std::ostream *os)
{
    *os << printCase.name;
}

class PrintedList : public AccountingErrors, public testing::WithParamInterface<PrintCase> {};

TEST_P(PrintedList, PrintsTheHeaderAndTheFullDescriptionWrapped)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("inconsistencias.pdf");
    // Sends the print job to a file; the fixture's destructor takes this setup away again.
    rpt::setPrinterSetup([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    });
    // Set before the posting, because the list opens, prints and closes all within that call.
    setCompany(GetParam().company);
    bool printDialogShown = false;
    onList([&](TF_ProcessarContabilizacaoInconsistencia *list) {
        // Set up before the click, since the print dialog opens inside it and holds it up until
        // accepted.
        onNextModal([&](QWidget *printDialog) {
            printDialogShown = qobject_cast<QPrintDialog *>(printDialog) != nullptr;
            static_cast<QDialog *>(printDialog)->accept();
        });
        list->B_Imprime->click();
    });
    postOrder(orderWithItems());
    ASSERT_NE(m_listShown, nullptr);
    EXPECT_TRUE(printDialogShown);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    const QString text = pdfText(file);
    EXPECT_TRUE(text.contains("Relação Inconsistências Contabilização")) << text.toStdString();
    const QString today = kToday.toString("dd/MM/yyyy");
    EXPECT_TRUE(text.contains("Empresa:")) << text.toStdString();
    // Without a current company, the header stands for all of them.
    QString company = QStringLiteral("<Todas>");
    if (GetParam().company > 0) {
        auto name = connection().openCursor(
            "select upper(razao_social) from kelda_fis.empresa where codigo_empresa = "
            + std::to_string(GetParam().company));
        ASSERT_TRUE(name->next());
        company = QString::fromStdString(std::string(name->text(0)));
    }
    EXPECT_TRUE(text.contains("Empresa: " + company)) << text.toStdString();
    // The period starts and ends on the day of the fixed server clock.
    EXPECT_TRUE(text.contains(today + " a " + today)) << text.toStdString();
    EXPECT_TRUE(text.contains("Kelda - Sistemas Corporativos - RB")) << text.toStdString();

    // The whole description, over several lines.
    const QString description = m_shown.fullDescriptions[0];
    // Longer than the grid's limit, so a print that used the shortened text could not pass the
    // next check.
    ASSERT_GT(description.size(), 250);
    // The raw option follows the order of the content in the file, which keeps the wrapped lines
    // of one cell together.
    EXPECT_TRUE(withoutSpaces(pdfText(file, {"-raw"})).contains(withoutSpaces(description)))
        << text.toStdString();
    // The last three words, and below the first three. If both stood on one line of the page, the
    // description would not have been wrapped.
    const QString lastWords = description.section(' ', -3);
    const QString firstWords = description.section(' ', 0, 2);
    for (const QString &line : text.split('\n'))
        EXPECT_FALSE(line.contains(firstWords) && line.contains(lastWords)) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Companies, PrintedList,
                         testing::Values(PrintCase{"CurrentCompany", 1},
                                         PrintCase{"NoCurrentCompany", 0}),
                         [](const testing::TestParamInfo<PrintCase> &info) {
                             // Becomes the end of the test's name, so a case name may hold only
                             // letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace
