// The shipping window against hostile input: codes typed beyond what a
// double holds, and an ERP database that lacks a table, a column or what a
// server routine reads. Every failure reaches the error dialog with the
// database's message; the window stays usable.
#include "shipping_window_fixture.h"

#include "support/temp_path.h"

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

using namespace shipping_test;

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

class HostileWindow : public ShippingWindow {
protected:
    static void SetUpTestSuite() { createDemo(200); }
};

// Four hundred nines pasted into a code edit are more than a double holds:
// the edit reads the largest double, the code check finds no such code and
// the run has nothing to print.
TEST_F(HostileWindow, CodesPastedBeyondADoubleFindNothing)
{
    connectTo(s_demo->path());
    showWindow();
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

        connectTo(copy);
        showWindow();
        const int before = errors.messages().size();
        form->cbRomaneio->setChecked(true);
        form->nEdit1->setValue(firstLoad().toDouble());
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
