// The shipping window against hostile input: codes typed beyond what a
// double holds, and an ERP database that lacks a table, a column or what a
// server routine reads. Every failure reaches the error dialog with the
// database's message; the window stays usable.
#include "shipping/tf_rexpedicaov2.h"

#include "forms/num_edit.h"
#include "forms/preview/u_preview.h"
#include "forms/widget_fixture.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/testing/next_modal.h"
#include "platform/ui/testing/recorders.h"
#include "support/demo_database.h"
#include "support/temp_path.h"

#include "db/database.h"
#include "db/query.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

const QDateTime kNow(QDate(2026, 12, 5), QTime(14, 30, 15));

void exec(sqlite3 *db, const std::string &sql)
{
    char *error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << "\n"
        << sql;
}

// Rebuilds a table without one of its columns; the views that read it are
// left as they are, as a database whose table lost a column would have them.
void dropColumn(sqlite3 *db, const std::string &table, const std::string &column)
{
    sqlite3_stmt *info = nullptr;
    sqlite3_prepare_v2(db, ("PRAGMA table_info(\"" + table + "\")").c_str(), -1, &info, nullptr);
    std::string kept;
    while (sqlite3_step(info) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char *>(sqlite3_column_text(info, 1));
        if (name != column)
            kept += (kept.empty() ? "\"" : ", \"") + name + "\"";
    }
    sqlite3_finalize(info);
    exec(db, "PRAGMA legacy_alter_table = ON");
    exec(db, "CREATE TABLE hostile_copy AS SELECT " + kept + " FROM \"" + table + "\"");
    exec(db, "DROP TABLE \"" + table + "\"");
    exec(db, "ALTER TABLE hostile_copy RENAME TO \"" + table + "\"");
}

class HostileWindow : public testing::Test {
protected:
    static void SetUpTestSuite() { s_demo = new DemoDatabase(200); }
    static void TearDownTestSuite()
    {
        delete s_demo;
        s_demo = nullptr;
    }

    void TearDown() override { closeWindow(); }

    // Opens the window on `path` (the demo file or a damaged copy of it).
    void openWindow(const std::string &path)
    {
        char *error = nullptr;
        m_host = erpdb_open(path.c_str(), erpdb::erp::demo::managerUser,
                            erpdb::erp::demo::managerPassword, &error);
        ASSERT_TRUE(m_host) << error;
        hostExec(m_host, "BEGIN KELDA.SET_NLS_PARAMETERS; END;");
        hostExec(m_host, "BEGIN KELDA.PKG_KELDA.SET_EMPRESA(1); END;");
        m_database.attachHandle(m_host);
        form.reset(ui::createForm<TF_RExpedicaoV2>());
        ASSERT_TRUE(showActive(form.get()));
    }

    void closeWindow()
    {
        form.reset();
        if (m_database.connected())
            m_database.detachHandle();
        if (m_host)
            erpdb_close(m_host);
        m_host = nullptr;
    }

    static std::string firstLoad()
    {
        erpdb::Query query;
        query.setDatabaseName("Data_Base");
        query.addSql(
            "SELECT MIN(SEQUENCIAL_ROMANEIO) FROM KELDA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1");
        query.open();
        return query.fields(0).asString();
    }

    // Types a code with the keys, as the user does, and leaves the edit.
    void typeCode(QCheckBox *check, TNumEdit *edit, const QString &keys)
    {
        check->setChecked(true);
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(edit, keys);
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    // Clicks "Visualiza"; a preview that comes up is closed. True when one
    // came up.
    bool clickVisualiza()
    {
        bool previewed = false;
        ui::testing::NextModal closer([&](QWidget *modal) {
            previewed = qobject_cast<TF_Preview *>(modal) != nullptr;
            modal->close();
        });
        QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
        return previewed;
    }

    static DemoDatabase *s_demo;
    erpdb_conn *m_host = nullptr;
    erpdb::Database m_database{"Data_Base"};
    ui::testing::FixedClock clock{kNow};
    ui::testing::MessageRecorder messages;
    ui::testing::ExceptionRecorder errors;
    std::unique_ptr<TF_RExpedicaoV2> form;
};

DemoDatabase *HostileWindow::s_demo = nullptr;

// Four hundred nines pasted into a code edit are more than a double holds:
// the edit reads the largest double, the code check finds no such code and
// the run has nothing to print.
TEST_F(HostileWindow, CodesPastedBeyondADoubleFindNothing)
{
    openWindow(s_demo->path());
    const QString tooLarge = QString("9").repeated(400);
    const struct {
        const char *name;
        QCheckBox *check;
        TNumEdit *edit;
        QLabel *description;
    } rows[] = {
        {"Regiao", form->cbRegiao, form->nEdit6, form->Label10},
        {"Romaneio", form->cbRomaneio, form->nEdit1, form->Label1},
        {"Pedido", form->cbPedido, form->nEdit2, form->Label2},
        {"Agente", form->cbAgente, form->nEdit5, form->Label8},
        {"Cliente", form->cbCliente, form->nEdit4, form->Label6},
        {"Produto", form->cbProduto, form->nEdit3, form->Label3},
        {"Op", form->cbOp, form->nEdit7, form->Label12},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        for (const QString &pasted : {tooLarge, "-" + tooLarge}) {
            row.check->setChecked(true);
            row.edit->setFocus(Qt::TabFocusReason);
            QApplication::clipboard()->setText(pasted);
            QTest::keyClick(row.edit, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(row.edit, Qt::Key_Tab);
            EXPECT_EQ(row.edit->value(), pasted.startsWith('-') ? -DBL_MAX : DBL_MAX);
            EXPECT_TRUE(row.description->text().isEmpty()) << row.description->text().toStdString();
        }
    }
    EXPECT_FALSE(clickVisualiza());
    EXPECT_EQ(messages.texts(), QStringList{"Não há nada para Imprimir!!!"});
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();
}

// A damaged copy of the demo database: the run stops at the database's
// error, shown in the error dialog with the name of what is missing; no
// preview comes up and the next click is taken.
TEST_F(HostileWindow, AMissingTableColumnOrRoutineTableReachesTheErrorDialog)
{
    const struct {
        const char *name;
        std::function<void(sqlite3 *)> damage;
        QString named; // in the database's message
    } cases[] = {
        {"MissingTable", [](sqlite3 *db) { exec(db, "DROP TABLE \"KELDA_FIN.REPRESENTANTE\""); },
         "REPRESENTANTE"},
        {"MissingColumn", [](sqlite3 *db) { dropColumn(db, "KELDA_VEN.PEDIDO", "OBSERVACAO"); },
         "OBSERVACAO"},
        // The traceability routine of the detail reads the company's
        // parameters.
        {"MissingTableOfARoutine",
         [](sqlite3 *db) { exec(db, "DROP TABLE \"KELDA_PCP.PARAMETROS\""); }, "PARAMETROS"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string copy = uniqueTempPath("damaged.db");
        std::filesystem::copy_file(s_demo->path(), copy,
                                   std::filesystem::copy_options::overwrite_existing);
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
        c.damage(db);
        sqlite3_close(db);

        openWindow(copy);
        const int before = errors.messages().size();
        form->cbRomaneio->setChecked(true);
        form->nEdit1->setValue(QString::fromStdString(firstLoad()).toDouble());
        EXPECT_FALSE(clickVisualiza());
        ASSERT_EQ(errors.messages().size(), before + 1);
        EXPECT_TRUE(errors.messages().last().contains(c.named, Qt::CaseInsensitive))
            << errors.messages().last().toStdString();
        EXPECT_FALSE(form->BotaoClicado);
        EXPECT_FALSE(clickVisualiza());
        EXPECT_EQ(errors.messages().size(), before + 2) << "the next click runs again";
        closeWindow();
        std::filesystem::remove(copy);
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

} // namespace
