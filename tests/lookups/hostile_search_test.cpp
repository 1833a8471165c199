// Hostile search texts through every lookup, driven while modal: quotes,
// SQL comment marks, wildcards, non-Latin letters and very long texts are
// only ever a bound value. No statement changes, the rows found are those
// that hold the text, and nothing reaches the error dialog.
#include "lookup_fixture.h"

#include "lookups/tf_pesquisaglobal.h"
#include "lookups/tf_pesquisaglobal2.h"
#include "lookups/tf_pesquisaglobal5.h"
#include "lookups/tf_pesquisaglobal5report.h"

#include "support/demo_database.h"
#include "support/modal_driver.h"

#include "forms/query_table_model.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/testing/recorders.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

namespace {

// A table of the test's own whose rows hold the texts a search must take
// literally; row 12 holds a text of 30,000 letters, row 13 no name.
const char *const kHostileTable[] = {
    "CREATE TABLE \"KELDA_TESTE.HOSTIL\" (CODIGO NUMBER, NOME VARCHAR2(4000))",
    "INSERT INTO \"KELDA_TESTE.HOSTIL\" VALUES (1, 'JOÃO DA SILVA'), (2, 'O''Brien'),"
    " (3, ''' OR 1=1 --'), (4, '50% off'), (5, 'a_b'), (6, 'x -- y'), (7, 'p /* q */ r'),"
    " (8, 'Ωμέγα'), (9, 'Москва'), (10, '東京都'), (11, '🥩 Picanha'),"
    " (12, replace(hex(zeroblob(15000)), '0', 'Z')), (13, NULL)",
};
// The fixed order lets the rows found be compared as plain lists. CODIGO is column 1 and NOME
// column 2, the numbers the tests hand to the lookups.
const char *const kStatement = "SELECT CODIGO, NOME FROM KELDA_TESTE.HOSTIL ORDER BY CODIGO";

// Row 13 is left out because its name is null, which LIKE does not match even with "%".
const QStringList kEveryNamedRow = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};

// Every text is searched with "Contendo" in upper case, the one search all
// four lookups offer; the rows found are in code order.
struct HostileSearch {
    // Goes into SCOPED_TRACE, so a failure inside the loop tells which text caused it.
    const char *name;
    QString text;
    QStringList codes;
};

const std::vector<HostileSearch> &hostileSearches()
{
    // "Contendo" looks for the text anywhere in the name, so "50%" is still found in row 4 alone,
    // while "_" stands for any one character and finds each row that has a name. The 30,000
    // letters "z" match row 12 over its full length: 15,000 zero bytes in hex are 30,000 digits,
    // each replaced by "Z".
    static const std::vector<HostileSearch> searches = {
        {"SingleQuote", "'", {"2", "3"}},
        {"InjectionHeldByARow", "' OR 1=1 --", {"3"}},
        {"InjectionHeldByNoRow", "' OR '1'='1", {}},
        {"StatementAfterAQuote", "'; DELETE FROM KELDA_TESTE.HOSTIL; --", {}},
        {"DoubleQuote", "\"", {}},
        {"Backslash", "\\", {}},
        {"LineComment", "--", {"3", "6"}},
        {"BlockCommentOpen", "/*", {"7"}},
        {"BlockCommentClose", "*/", {"7"}},
        {"ParameterMark", ":VALOR_PESQUISA", {}},
        {"EmbeddedNul", QStringLiteral("O") + QChar(0) + QStringLiteral("Brien"), {}},
        {"LineBreak", "O'\nBrien", {}},
        {"LoneSurrogate", QString(QChar(0xD83E)), {}},
        // The wildcards typed by the user stay wildcards.
        {"Percent", "%", kEveryNamedRow},
        {"Underscore", "_", kEveryNamedRow},
        {"PercentInAText", "50%", {"4"}},
        {"Greek", "μέγα", {"8"}},
        {"Cyrillic", "москва", {"9"}},
        {"Cjk", "東京", {"10"}},
        {"Emoji", "🥩", {"11"}},
        {"LongTextHeldByARow", QString("z").repeated(30000), {"12"}},
        {"LongTextHeldByNoRow", QString("y").repeated(40000), {}},
        {"LongCyrillicText", QString("Я").repeated(30000), {}},
        {"LongEmojiText", QString("🥩").repeated(20000), {}},
    };
    return searches;
}

// The codes of the rows a grid shows.
QStringList codesShown(const QAbstractItemModel *model)
{
    // Looked up by its title, so the result does not depend on where a lookup places the column.
    int codeColumn = -1;
    for (int column = 0; column < model->columnCount(); ++column)
        if (model->headerData(column, Qt::Horizontal).toString() == u"CODIGO")
            codeColumn = column;
    QStringList codes;
    for (int row = 0; row < model->rowCount(); ++row)
        codes << model->index(row, codeColumn).data().toString();
    return codes;
}

// One table serves the whole suite, which works only while no search changes it; TearDown checks
// this after each test. The recorders live as long as the fixture, so they cover all the searches
// of a test.
class HostileSearchText : public LookupFixture {
protected:
    static void SetUpTestSuite() { createDatabase(kHostileTable); }

    void TearDown() override
    {
        EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('\n').toStdString();
        EXPECT_EQ(cursor.depth(), 0);
        // Twelve named rows and the one without a name, which count(*) counts too. Had the DELETE
        // typed as a search text been run, the count would be 0.
        EXPECT_EQ(rowCount(), 13) << "the searched table is intact";
    }

    static int rowCount()
    {
        // Reads the file through SQLite itself, so the count does not depend on the database layer
        // being tested. The quoted name with its dot is a single table name to SQLite, not a
        // schema and a table.
        sqlite3 *db = nullptr;
        sqlite3_open(s_demo->path().c_str(), &db);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM \"KELDA_TESTE.HOSTIL\"", -1, &statement,
                           nullptr);
        sqlite3_step(statement);
        // Read before finalize, which destroys the statement and its current row.
        const int count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return count;
    }

    // Chooses NOME, "Contendo" and upper case, types the text and presses
    // Enter in it.
    static void searchName(QComboBox *column, QComboBox *operation, QRadioButton *upper,
                           QLineEdit *text, const QString &typed)
    {
        // Items are found by caption, so this helper works whatever order a lookup gives its
        // lists.
        column->setCurrentIndex(column->findText("NOME"));
        operation->setCurrentIndex(operation->findText("Contendo"));
        // Typed "москва" has to find "Москва", so the change to upper case must reach beyond the
        // Latin letters.
        upper->setChecked(true);
        text->setFocus();
        text->setText(typed);
        // The key is handled before keyClick returns, so callers can read the grid right after
        // this helper.
        QTest::keyClick(text, Qt::Key_Return);
    }

    ui::testing::ExceptionRecorder errors;
    ui::testing::CursorRecorder cursor;
};

TEST_F(HostileSearchText, PesquisaGlobal5FindsOnlyTheRowsThatHoldTheText)
{
    // One window serves all the searches, so anything left over from one of them would show up in
    // the next.
    std::unique_ptr<TF_PesquisaGlobal5> form(ui::createForm<TF_PesquisaGlobal5>());
    for (const HostileSearch &search : hostileSearches()) {
        SCOPED_TRACE(search.name);
        QStringList shown;
        // This only prepares the callback. It runs inside Open, which blocks while the window is
        // modal, so the list is filled by the time Open returns.
        whenShown(form.get(), [&] {
            searchName(form->ComboBox1, form->ComboBox2, form->RadioMaiuscula, form->Word_Search,
                       search.text);
            // A single match has already closed the window here, so the grid is read only when it
            // is still open.
            if (form->isVisible())
                shown = codesShown(form->DataSource1);
        });
        // For "50%" Open itself returns 4 and the list stays empty; for "--" rows 3 and 6 stay in
        // the grid and are compared there.
        const erpdb::Variant result = form->Open(kStatement, 1, 2, 3, pgWordSearch, QString());
        // A search that finds one row confirms it at once.
        if (search.codes.size() == 1)
            EXPECT_EQ(QString::fromStdString(result.toString()), search.codes.first());
        else
            EXPECT_EQ(shown, search.codes);
    }
}

TEST_F(HostileSearchText, PesquisaGlobal5ReportFindsOnlyTheRowsThatHoldTheText)
{
    std::unique_ptr<TF_PesquisaGlobal5Report> form(ui::createForm<TF_PesquisaGlobal5Report>());
    for (const HostileSearch &search : hostileSearches()) {
        SCOPED_TRACE(search.name);
        // This lookup takes its statement and options from a member instead of arguments. They are
        // set again for each search, so none depends on what the previous Open left there.
        form->parametrosPesquisa.Sql = kStatement;
        form->parametrosPesquisa.utilizaMultiplasSelecao = false;
        form->parametrosPesquisa.ResultField = 1;
        form->parametrosPesquisa.DefaultField = 2;
        // The window is reused, so the previous search's text is removed before it opens again.
        form->Word_Search->clear();
        QStringList shown;
        whenShown(form.get(), [&] {
            searchName(form->ComboBox1, form->ComboBox2, form->RadioMaiuscula, form->Word_Search,
                       search.text);
            if (form->isVisible())
                shown = codesShown(form->cxGrid1->model());
        });
        const std::unique_ptr<QStringList> result = form->Open();
        if (search.codes.size() == 1) {
            // Ends the test on a null result, which the next line would otherwise dereference.
            ASSERT_TRUE(result);
            EXPECT_EQ(*result, search.codes);
        } else {
            EXPECT_EQ(shown, search.codes);
        }
    }
}

TEST_F(HostileSearchText, PesquisaGlobal2FindsOnlyTheRowsThatHoldTheText)
{
    std::unique_ptr<TF_PesquisaGlobal2> form(ui::createForm<TF_PesquisaGlobal2>());
    for (const HostileSearch &search : hostileSearches()) {
        SCOPED_TRACE(search.name);
        QStringList shown;
        whenShown(form.get(), [&] {
            searchName(form->ComboBox1, form->ComboBox2, form->RadioMaiuscula, form->Word_Search,
                       search.text);
            // Needs no visibility check: this lookup stays open even when a single row is found.
            shown = codesShown(form->DataSource1);
        });
        // The result is ignored because the callback confirms no row; what counts is what the grid
        // showed.
        form->Open(kStatement, 1, 2, 1, pgWordSearch);
        EXPECT_EQ(shown, search.codes);
    }
}

TEST_F(HostileSearchText, PesquisaGlobalFindsOnlyTheRowsThatHoldTheText)
{
    std::unique_ptr<TF_PesquisaGlobal> form(ui::createForm<TF_PesquisaGlobal>());
    // The typed text takes the place of :WordSearch in the caller's own statement. Only the name
    // is put in upper case there, so "москва" finds row 9 only if the lookup binds the text in
    // upper case.
    form->Query.setSql({"SELECT CODIGO, NOME FROM KELDA_TESTE.HOSTIL",
                        " WHERE UPPER(NOME) LIKE :WordSearch ORDER BY CODIGO"});
    form->ResultField = 1;
    form->WordSearch = true;
    for (const HostileSearch &search : hostileSearches()) {
        SCOPED_TRACE(search.name);
        QStringList shown;
        whenShown(form.get(), [&] {
            form->RadioButton1->setChecked(true); // "Conteúdo"
            form->Word_Search->setFocus();
            form->Word_Search->setText(search.text);
            QTest::keyClick(form->Word_Search, Qt::Key_Return);
            // Read while the window is still modal, before Open returns.
            shown = codesShown(form->DataSource1);
        });
        form->Open();
        EXPECT_EQ(shown, search.codes);
    }
}

} // namespace
