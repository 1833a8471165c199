// The shipping window on a PostgreSQL server, with a report long enough to be
// made in slices: stopping it (Cancelar, or closing the preview) leaves the
// server's session idle, with no statement and no transaction of ours; so
// does "Cancelar" in the wait window while the run's first statement waits
// for a lock; a session the server ends mid-run, or before a code check or a
// lookup's search, is reported, releases the click, and the next use says
// the host's connection is gone.
#include "shipping_window_fixture.h"

#include "errors/messages/readable_message.h"
#include "lookups/tf_pesquisaglobal5.h"
#include "platform/report/viewer.h"
#include "platform/ui/background_wait.h"
#include "platform/ui/event_dispatch.h"
#include "support/server_demo_database.h"

#include "db/connection.h"
#include "db/ora_error.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <libpq-fe.h>

namespace {

using shipping_test::ShippingWindow;

class ShippingWindowOnServer : public ShippingWindow {
protected:
    // Enough boxes for a report of a few hundred pages.
    static void SetUpTestSuite() { s_server = std::make_unique<ServerDemoDatabase>(20000, 1); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        if (!s_server->available()) {
            if (std::getenv("CI"))
                FAIL() << "no PostgreSQL cluster for the tests (ERPDB_TEST_PG_CLUSTER)";
            GTEST_SKIP() << "no PostgreSQL cluster: scripts/bootstrap installs the server";
        }
        // The host's connection, prepared as the host prepares it.
        char *error = nullptr;
        m_host = erpdb_open(s_server->target().c_str(), erpdb::erp::demo::managerUser,
                            erpdb::erp::demo::managerPassword, &error);
        ASSERT_TRUE(m_host) << error;
        hostExec(m_host, "SET ROLE KELDA_USER");
        hostExec(m_host, "BEGIN KELDA.SET_NLS_PARAMETERS; END;");
        setCompany("1");
        m_database.attachHandle(m_host);
        showWindow();
        // Every billing date of the company: more rows than the server
        // hands over at once, so the run's cursor stays open while the
        // pages are made. (The load's row is ticked when the window opens.)
        form->cbRomaneio->setChecked(false);
        form->cbFaturamento->setChecked(true);
        form->TamrikDateTimeEdit5->setDateTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    }

    // A statement of the administrator on the test's database; the first
    // value of its first row ("" when none).
    static std::string admin(const std::string &sql)
    {
        PGconn *connection = PQconnectdb(s_server->adminTarget().c_str());
        PGresult *result = PQexec(connection, sql.c_str());
        std::string value;
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0)
            value = PQgetvalue(result, 0, 0);
        else if (PQresultStatus(result) != PGRES_TUPLES_OK)
            ADD_FAILURE() << PQerrorMessage(connection);
        PQclear(result);
        PQfinish(connection);
        return value;
    }

    // The state of the window's session on the server (the demo manager's
    // only one).
    static std::string sessionState()
    {
        return admin("SELECT state FROM pg_stat_activity WHERE datname = current_database() "
                     "AND usename = 'gerente'");
    }

    // Opens the preview and hands it over once its first page shows while
    // the rest is still being made.
    bool previewMidRun(const std::function<void(TF_Preview *)> &midRun)
    {
        const bool shown = preview([&](TF_Preview *window) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return window->ppViewer1->absolutePageNo() == 1; }));
            ASSERT_TRUE(window->ppViewer1->running()) << "the report is too short to stop mid-run";
            midRun(window);
        });
        EXPECT_TRUE(shown) << (messages.texts() + errors.messages()).join('|').toStdString();
        return shown;
    }

    // Ends the window's session as an administrator would.
    static void terminateSession()
    {
        admin("SELECT pg_terminate_backend(pid, 30000) FROM pg_stat_activity "
              "WHERE datname = current_database() AND usename = 'gerente'");
    }

    // The error texts recorded from `from` on.
    QStringList errorsSince(qsizetype from) const { return errors.messages().mid(from); }

    inline static std::unique_ptr<ServerDemoDatabase> s_server;
};

// Another session holds the orders' table, so the detail's statement waits
// for its lock (the host's busy timeout made long: only a cancel ends the
// wait); "Cancelar" in the wait window stops it on the server at once: no
// error, the session idle (no statement, no transaction), and once the lock
// is gone the next run works.
TEST_F(ShippingWindowOnServer, CancelWhileTheFirstStatementWaitsLeavesTheSessionIdle)
{
    m_database.connection()->setBusyTimeout(600000);
    form->CheckBox1->setChecked(false);
    PGconn *locker = PQconnectdb(s_server->adminTarget().c_str());
    for (const char *sql : {"BEGIN", "LOCK TABLE kelda_ven.pedido IN ACCESS EXCLUSIVE MODE"})
        PQclear(PQexec(locker, sql));

    bool waited = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!ui::BackgroundWait::isWaitWindow(modal)
            || admin("SELECT wait_event_type FROM pg_stat_activity WHERE datname = "
                     "current_database() AND usename = 'gerente'")
                   != "Lock")
            return;
        poll.stop();
        waited = true;
        QTest::mouseClick(modal->findChild<QPushButton *>("B_Cancelar"), Qt::LeftButton);
    });
    poll.start();
    EXPECT_FALSE(clickVisualiza());
    EXPECT_TRUE(waited) << "the detail never waited for the lock";
    EXPECT_FALSE(form->opening());
    EXPECT_EQ(sessionState(), "idle");
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    PQclear(PQexec(locker, "ROLLBACK"));
    PQfinish(locker);
    EXPECT_TRUE(preview([](TF_Preview *) {}));
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();
}

// A session ended before a lookup's search and before a code check: each is
// the error with the lost connection's readable message, nothing hangs, the
// lookup and the window stay usable, and the next use says the host's
// connection is gone.
TEST_F(ShippingWindowOnServer, ALookupAndACodeCheckOnAnEndedSessionAreReported)
{
    F_PesquisaGlobal5 = ui::createForm<TF_PesquisaGlobal5>();
    const auto lookup =
        qScopeGuard([] { ui::destroyForm(std::exchange(F_PesquisaGlobal5, nullptr)); });
    form->cbCliente->setChecked(true);
    bool searched = false;
    ui::testing::NextModal inLookup([&](QWidget *modal) {
        ASSERT_EQ(modal, F_PesquisaGlobal5);
        terminateSession();
        F_PesquisaGlobal5->Word_Search->setFocus();
        F_PesquisaGlobal5->Word_Search->setText(QStringLiteral("A"));
        QTest::keyClick(F_PesquisaGlobal5->Word_Search, Qt::Key_Return);
        searched = true;
        EXPECT_TRUE(F_PesquisaGlobal5->isVisible()) << "the lookup stays open";
        F_PesquisaGlobal5->B_Cancela->click();
    });
    form->B_Cliente->click();
    ASSERT_TRUE(searched);
    ASSERT_FALSE(errors.messages().isEmpty());
    EXPECT_TRUE(errors.messages().first().startsWith("ORA-03113"))
        << errors.messages().join('|').toStdString();
    EXPECT_TRUE(errors::readableMessage(errors.messages().first()));

    // The code check on the lost connection: the host's connection is gone.
    const qsizetype before = errors.messages().size();
    // Leaving the edit runs its check (called as the exit does: the
    // offscreen platform does not activate the window again after a modal
    // one closed).
    form->nEdit4->setValue(1);
    ui::runHandler([&] { form->nEdit4Exit(form->nEdit4); });
    const QStringList after = errorsSince(before);
    ASSERT_FALSE(after.isEmpty()) << "the code check said nothing";
    EXPECT_TRUE(errors::connectionErrorMessage(after.first())) << after.first().toStdString();
    EXPECT_TRUE(form->nEdit4->isEnabled());
    EXPECT_FALSE(form->opening());
}

TEST_F(ShippingWindowOnServer, StoppingARunLeavesTheServerSessionIdle)
{
    ASSERT_TRUE(previewMidRun([&](TF_Preview *window) {
        EXPECT_EQ(sessionState(), "idle in transaction") << "the run's cursor is open";
        QTest::mouseClick(window->B_Cancelar, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([] { return sessionState() == "idle"; }, 30000))
            << sessionState();
    }));
    // Closing the preview while it runs: the fixture clicks "Sair".
    ASSERT_TRUE(previewMidRun([](TF_Preview *) {}));
    EXPECT_TRUE(QTest::qWaitFor([] { return sessionState() == "idle"; }, 30000)) << sessionState();
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();
}

TEST_F(ShippingWindowOnServer, ASessionEndedMidRunIsReportedAndTheNextRunSaysItIsGone)
{
    ASSERT_TRUE(previewMidRun([&](TF_Preview *window) {
        admin("SELECT pg_terminate_backend(pid, 30000) FROM pg_stat_activity "
              "WHERE datname = current_database() AND usename = 'gerente'");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->ppViewer1->running(); }, 60000));
    }));
    ASSERT_FALSE(errors.messages().isEmpty());
    EXPECT_TRUE(errors.messages().first().startsWith("ORA-03113"))
        << errors.messages().join('|').toStdString();
    EXPECT_FALSE(form->BotaoClicado);
    EXPECT_EQ(F_Preview, nullptr);

    // The host owns the connection: the window cannot make another, and says
    // that the connection is gone.
    const qsizetype before = errors.messages().size();
    EXPECT_FALSE(clickVisualiza());
    ASSERT_GT(errors.messages().size(), before);
    const QString next = errors.messages().at(before);
    EXPECT_TRUE(errors::connectionErrorMessage(next)) << next.toStdString();
    EXPECT_FALSE(form->BotaoClicado);
}

// The same with a connection of the plug-in's own: the check on the ended
// session reports it, and the next check opens a new session and works.
TEST_F(ShippingWindowOnServer, ACodeCheckAfterTheServerEndedTheOwnConnectionOpensANewOne)
{
    const double client = text("SELECT MIN(CODIGO_CLIENTE) FROM KELDA_VEN.PEDIDO").toDouble();
    form.reset();
    m_database.detachHandle();
    m_database.setParams(
        {"SERVER NAME=" + s_server->target(), "USER NAME=GERENTE", "PASSWORD=gerente"});
    int prepared = 0;
    m_database.setAfterConnect([&prepared](erpdb::Database &) {
        for (const char *sql : {"SET ROLE KELDA_USER", "BEGIN KELDA.SET_NLS_PARAMETERS; END;",
                                "BEGIN KELDA.PKG_KELDA.SET_EMPRESA(1); END;"}) {
            erpdb::Query query;
            query.setDatabaseName("Data_Base");
            query.addSql(sql);
            query.execSql();
        }
        ++prepared;
    });
    showWindow();
    form->cbCliente->setChecked(true);
    const auto check = [&] {
        form->Label6->clear();
        form->nEdit4->setValue(client);
        ui::runHandler([&] { form->nEdit4Exit(form->nEdit4); });
    };
    check();
    const QString name = form->Label6->text();
    ASSERT_FALSE(name.isEmpty());
    ASSERT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();

    terminateSession();
    check();
    ASSERT_EQ(errors.messages().size(), 1);
    EXPECT_TRUE(errors.messages().first().startsWith("ORA-03113"))
        << errors.messages().first().toStdString();
    EXPECT_TRUE(errors::readableMessage(errors.messages().first()));

    check();
    EXPECT_EQ(errors.messages().size(), 1) << errors.messages().join('|').toStdString();
    EXPECT_EQ(form->Label6->text(), name);
    EXPECT_EQ(prepared, 2);
    form.reset();
    m_database.close();
}

// Where the plug-in opens its own connection (no host's handle), the next
// use after the server ended it opens a new one, prepared again.
TEST_F(ShippingWindowOnServer, AConnectionOfItsOwnIsOpenedAgainAfterTheServerEndedIt)
{
    erpdb::Database own("Own_Base");
    own.setParams({"SERVER NAME=" + s_server->target(), "USER NAME=GERENTE", "PASSWORD=gerente"});
    int prepared = 0;
    own.setAfterConnect([&prepared](erpdb::Database &) {
        erpdb::Query role;
        role.setDatabaseName("Own_Base");
        role.addSql("SET ROLE KELDA_USER");
        role.execSql();
        ++prepared;
    });
    const auto orders = [] {
        erpdb::Query query;
        query.setDatabaseName("Own_Base");
        query.addSql("SELECT COUNT(*) FROM KELDA_VEN.PEDIDO");
        query.open();
        return query.fields(0).asFloat();
    };
    const double count = orders();
    EXPECT_GT(count, 0);
    // The newest session of the manager is this one.
    admin("SELECT pg_terminate_backend(pid, 30000) FROM pg_stat_activity WHERE datname = "
          "current_database() AND usename = 'gerente' ORDER BY backend_start DESC LIMIT 1");
    try {
        orders();
        ADD_FAILURE() << "the ended session answered";
    } catch (const erpdb::OraError &error) {
        EXPECT_EQ(error.code(), 3113) << error.what();
    }
    EXPECT_EQ(orders(), count);
    EXPECT_EQ(prepared, 2);
}

} // namespace
