// The library's entry points as the host drives them, on the demo database.
#include "host/library.h"

#include "support/demo_database.h"

#include "common/common_routines.h"
#include "errors/tf_erro.h"
#include "host/tdatamodule_library.h"
#include "lookups/tf_pesquisaglobal.h"
#include "lookups/tf_pesquisaglobal2.h"
#include "lookups/tf_pesquisaglobal5.h"
#include "lookups/tf_pesquisaglobal5report.h"
#include "shipping/tf_rexpedicaov2.h"

#include "platform/core/date_format.h"
#include "platform/ui/event_dispatch.h"
#include "platform/ui/language_dispatcher.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/testing/next_modal.h"
#include "platform/ui/testing/recorders.h"

#include "db/connection.h"
#include "db/cursor.h"
#include "db/database.h"
#include "db/database_error.h"
#include "db/query.h"
#include "db/sqlite/sqlite_engine.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

namespace {

// The demo database is built once for the suite, while each test gets a freshly loaded library,
// its own host session and its own message recorder. A test that runs LibExit itself has to load
// again, because TearDown expects a loaded library.
class LibraryTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_demo = new DemoDatabase(); }
    static void TearDownTestSuite() { delete s_demo; }

    void SetUp() override
    {
        library::load();
        m_host = s_demo->open();
    }
    void TearDown() override
    {
        // The library goes first: Database1 may still be bound to the host's handle, which must
        // stay open until LibExit is done with it.
        library::LibExit();
        erpdb_close(m_host);
    }

    erpdb::Database &database() { return *DataModule_Library->Database1; }
    long long handOverRowsLeft()
    {
        // Counts on the host's own connection, the one writeHandOver used, and not through
        // Database1. The cursor stands before the first row until next() is called.
        auto cursor = erpdb::Connection::resolveHandle(m_host)->openCursor(
            "select count(*) from kelda.kelda_session");
        cursor->next();
        return static_cast<long long>(cursor->asDouble(0));
    }

    static DemoDatabase *s_demo;
    erpdb_conn *m_host = nullptr;
    ui::testing::MessageRecorder m_messages;
};

DemoDatabase *LibraryTest::s_demo = nullptr;

} // namespace

TEST_F(LibraryTest, DBSyncWithoutHandOverRowsLeavesAnEmptyParameterListAndPortuguese)
{
    library::DBSync(m_host);
    EXPECT_TRUE(database().params().empty());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->activeLanguage(), 1);
    EXPECT_EQ(database().handle(), m_host);
}

TEST_F(LibraryTest, HandOverRowsBecomeTheParameterListInTheirOrderAndAreConsumed)
{
    // Written out of order: n_value decides.
    writeHandOver(m_host, "USER NAME", "GERENTE", "2");
    writeHandOver(m_host, "LANGUAGE", "3", "1");
    library::DBSync(m_host);
    // The *BDE* prefix that writeHandOver added is gone, and each row has become name=value.
    // LANGUAGE was written last but has order 1, so it comes before USER NAME with order 2.
    EXPECT_EQ(database().params(), (std::vector<std::string>{"LANGUAGE=3", "USER NAME=GERENTE"}));
    EXPECT_EQ(handOverRowsLeft(), 0);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->activeLanguage(), 3);

    library::Ex_F_RExpedicaoV2(false);
    ASSERT_NE(F_RExpedicaoV2, nullptr);
    EXPECT_EQ(F_RExpedicaoV2->B_Visualiza->text(), "&View") << "the window follows English";

    // Nothing new from the host: the second bind empties the list again.
    library::DBSync(m_host);
    EXPECT_TRUE(database().params().empty());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->activeLanguage(), 1);
}

TEST_F(LibraryTest, ALanguageThatIsNoNumberFallsBackToPortuguese)
{
    writeHandOver(m_host, "LANGUAGE", "inglês", "1");
    library::DBSync(m_host);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->activeLanguage(), 1);
}

TEST_F(LibraryTest, NonModalWindowsStayAndDBSyncClosesTheirQueries)
{
    library::DBSync(m_host);
    library::Ex_F_RExpedicaoV2(false);
    // The global names only the newest window, so the first is kept here before the next call
    // overwrites it.
    TF_RExpedicaoV2 *first = F_RExpedicaoV2;
    library::Ex_F_RExpedicaoV2(false);
    TF_RExpedicaoV2 *second = F_RExpedicaoV2;
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    // Seen open before the second DBSync, so that finding it closed afterwards can be put down to
    // that call.
    EXPECT_TRUE(second->Q_Empresa->active());
    EXPECT_GT(second->DBLookupComboBox1->count(), 0) << "the company list was loaded";

    library::DBSync(m_host);
    EXPECT_FALSE(first->Q_Empresa->active());
    EXPECT_FALSE(second->Q_Empresa->active());
    EXPECT_FALSE(second->Q_Permissao->active());
}

// Qt's own dialogs speak the windows' language: the standard texts of the
// print and file dialogs follow LANGUAGE, and leave with the library.
TEST_F(LibraryTest, QtsOwnTextsFollowTheLanguageUntilLibExit)
{
    // A text of Qt's print dialog and how each language says it.
    const char *const context = "QPrintDialog";
    const char *const source = "Print";
    const struct {
        const char *language;
        const char *expected;
    } cases[] = {{"1", "Imprimir"}, {"2", "Imprimir"}, {"3", "Print"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // DBSync consumes the rows it reads, so each round writes LANGUAGE anew.
        writeHandOver(m_host, "LANGUAGE", c.language, "1");
        library::DBSync(m_host);
        library::Ex_F_RExpedicaoV2(false);
        EXPECT_EQ(QCoreApplication::translate(context, source), c.expected);
    }
    library::LibExit();
    EXPECT_EQ(QCoreApplication::translate(context, source), "Print");
    library::load(); // for TearDown
}

TEST_F(LibraryTest, AHandleTheLayerDidNotHandOutIsRefused)
{
    // A valid address, but not one that erpdb_open returned. DBSync must throw, and with the exact
    // text that a host's user would read.
    int notAHandle = 42;
    try {
        library::DBSync(&notAHandle);
        FAIL() << "a foreign pointer was attached";
    } catch (const erpdb::DatabaseError &error) {
        EXPECT_STREQ(error.what(), "Database handle owned by a different session");
    }
}

namespace {

struct ClockCase {
    const char *name;
    // Server clock minus local clock, in seconds.
    int serverAheadBy;
    bool shown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClockCase. Without it a failure would print the bytes of the struct.
void PrintTo(const ClockCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClockCheck : public LibraryTest, public testing::WithParamInterface<ClockCase> {};

constexpr int kThreeHours = 3 * 3600;

} // namespace

TEST_P(ClockCheck, AModalWindowIsShownOnlyWhenTheClocksAgreeWithinThreeHours)
{
    library::DBSync(m_host);
    // Both clocks are set, never the machine's: the window is shown or
    // refused by their difference alone.
    const QDateTime server(QDate(2026, 12, 15), QTime(10, 0, 0));
    // Stands in for the database's clock, given as a day count; the local clock is replaced
    // separately on the next statement.
    erpdb::setServerClock([&] { return ui::dateTimeToDayCount(server); });
    // The sign is turned because the offset is server minus local. With the server at 10:00:00, an
    // offset of 10799 sets the local clock to 07:00:01, and -10801 sets it to 13:00:01.
    ui::testing::FixedClock clock(server.addSecs(-GetParam().serverAheadBy));
    bool shown = false;
    // Armed before the modal call, which returns only when its window is closed. The object name
    // is checked so that some other modal window does not count as the shipping window.
    ui::testing::NextModal close([&](QWidget *modal) {
        shown = modal->objectName() == "F_RExpedicaoV2";
        modal->close();
    });
    library::Ex_F_RExpedicaoV2(true);
    EXPECT_EQ(shown, GetParam().shown);
    if (GetParam().shown) {
        EXPECT_TRUE(m_messages.shown().empty());
    } else {
        // Fatal, unlike the checks around it: the lines below index the first message and need it
        // to exist.
        ASSERT_EQ(m_messages.shown().size(), 1u);
        EXPECT_EQ(m_messages.shown()[0].text,
                  "Data/hora do servidor é muito diferente do computador local.");
        EXPECT_EQ(m_messages.shown()[0].icon, ui::MessageIcon::Warning);
        EXPECT_EQ(m_messages.shown()[0].buttons, ui::MessageButtons::Ok);
    }
    EXPECT_EQ(F_RExpedicaoV2, nullptr) << "the freed window is not named any more";
    erpdb::setServerClock(nullptr);
}

// The limit is 10800 seconds and is itself allowed: 10799 and 10800 show the window, 10801 refuses
// it. Both signs are tried, since the distance counts and not which clock is ahead. The names
// become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Clocks, ClockCheck,
    testing::Values(ClockCase{"ServerAheadJustUnderThreeHours", kThreeHours - 1, true},
                    ClockCase{"ServerBehindJustUnderThreeHours", -(kThreeHours - 1), true},
                    ClockCase{"ServerAheadJustOverThreeHours", kThreeHours + 1, false},
                    ClockCase{"ServerBehindJustOverThreeHours", -(kThreeHours + 1), false},
                    // A difference of exactly 3 hours still passes.
                    ClockCase{"ServerAheadExactlyThreeHours", kThreeHours, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LibraryTest, ANonModalWindowIsShownWhateverTheClocksSay)
{
    library::DBSync(m_host);
    // Only the local clock is set, years away from the demo's dates; the window must open with no
    // warning all the same.
    ui::testing::FixedClock clock(QDateTime(QDate(1999, 1, 1), QTime(0, 0)));
    library::Ex_F_RExpedicaoV2(false);
    EXPECT_TRUE(F_RExpedicaoV2->isVisible());
    EXPECT_TRUE(m_messages.shown().empty());
}

TEST_F(LibraryTest, LibExitFreesTheGlobalObjectsAndRemovesTheExceptionHandler)
{
    library::DBSync(m_host);
    // After load the lookup windows exist but are hidden. These copied pointers are good only
    // until LibExit, so the checks after it read the globals instead.
    const std::vector<QWidget *> lookups = {F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                                            F_PesquisaGlobal5Report};
    for (QWidget *lookup : lookups) {
        ASSERT_NE(lookup, nullptr);
        EXPECT_FALSE(lookup->isVisible());
    }
    library::LibExit();
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    // Installing an empty handler returns the one that was in place, so a false result means
    // LibExit had already taken its own out.
    EXPECT_FALSE(ui::installExceptionHandler(nullptr)) << "a handler naming the freed dialog";
    library::load(); // for TearDown
}

TEST_F(LibraryTest, AnErrorInAWindowHandlerShowsTheDatabasesReadableMessage)
{
    library::DBSync(m_host);
    // The query finds its database by the name Data_Base, so it runs on the session that DBSync
    // attached.
    erpdb::Query failing;
    failing.setDatabaseName("Data_Base");
    failing.addSql("select TO_NUMBER('12a') from dual");
    QString shown;
    // Set up before the failing call, because the error dialog is modal and runHandler does not
    // return until it closes. The text is copied out for the checks that follow.
    ui::testing::NextModal read([&](QWidget *modal) {
        EXPECT_EQ(modal, F_Erro);
        shown = F_Erro->Memo1->toPlainText();
        // Enter in the memo closes the dialog once it is the active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(F_Erro));
        F_Erro->Memo1->setFocus();
        QTest::keyClick(F_Erro->Memo1, Qt::Key_Return);
    });
    ui::runHandler([&] { failing.open(); });
    EXPECT_TRUE(read.acted());
    EXPECT_FALSE(shown.isEmpty());
    // The memo holds the readable wording without the Oracle code, while sMensagemTecnica keeps
    // the original text, here ORA-01722 for a string that is no number.
    EXPECT_FALSE(shown.startsWith("ORA-")) << shown.toStdString();
    EXPECT_TRUE(F_Erro->sMensagemTecnica().startsWith("ORA-01722"))
        << F_Erro->sMensagemTecnica().toStdString();

    // A marker in lower case is no accounting error: the readable path.
    ui::testing::NextModal close([&](QWidget *) { F_Erro->SpeedButton1Click(); });
    // A plain runtime_error and no database exception: the handler takes it as well, and keeps its
    // whole text as the technical message.
    ui::runHandler([] { throw std::runtime_error("ORA-20950: ctb_online: falha"); });
    EXPECT_TRUE(close.acted());
    EXPECT_EQ(F_Erro->sMensagemTecnica(), "ORA-20950: ctb_online: falha");
}

TEST_F(LibraryTest, AnAccountingErrorThatCannotBeRecordedEndsInThePlainErrorBox)
{
    library::DBSync(m_host);
    char *error = nullptr;
    // Makes every insert into the table of accounting errors fail with a known text. The quoted
    // name is a single SQLite identifier containing a dot, not a schema and a table. Being
    // temporary, the trigger belongs to this connection and ends with it, so other tests on the
    // shared database do not meet it.
    ASSERT_EQ(sqlite3_exec(erpdb::sqliteHandle(*erpdb::Connection::resolveHandle(m_host)),
                           R"(CREATE TEMP TRIGGER refuse_records BEFORE INSERT
                              ON "KELDA_FIS.INCONSISTENCIA_CONTABILIZACAO"
                              BEGIN SELECT RAISE(ABORT, 'gravação recusada'); END;)",
                           nullptr, nullptr, &error),
              SQLITE_OK)
        << error;
    // Expected never to act. Should a dialog open after all, it is closed, so that the test fails
    // instead of waiting forever.
    ui::testing::NextModal anyWindow([](QWidget *modal) { modal->close(); });
    ui::runHandler([] {
        erpdb::Query order;
        order.setDatabaseName("Data_Base");
        // Takes the smallest order number that has items, so the test depends on no fixed key of
        // the demo data.
        order.addSql("select min(sequencial_pedido) pedido from kelda_ven.item_pedido");
        order.open();
        erpdb::Query posting;
        posting.setDatabaseName("Data_Base");
        // The three strings form one anonymous PL/SQL block, with the order number bound to
        // :pedido.
        posting.setSql(
            {"BEGIN", "  KELDA_FIS.PKG_CTB_ONLINE.CONTABILIZA_PEDIDO(:pedido);", "END;"});
        posting.paramByName("pedido").setAsFloat(order.fieldByName("PEDIDO").asFloat());
        posting.execSql();
    });
    EXPECT_FALSE(anyWindow.acted()) << "neither the list nor the error dialog";
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts()[0].contains("gravação recusada"))
        << m_messages.texts()[0].toStdString();
    // The error dialog was created afresh by SetUp, so an empty technical message shows that this
    // error never reached it.
    EXPECT_TRUE(F_Erro->sMensagemTecnica().isEmpty());
}
