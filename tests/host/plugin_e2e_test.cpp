// The built plug-in loaded with dlopen, as a host loads it: only its three
// exports are reachable; what it does is seen in the database and on screen.
#include "support/demo_database.h"

#include "host/expedicao.h"
#include "support/modal_driver.h"

#include "db/connection.h"
#include "db/cursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// Loads the built plug-in for each test, looks up its entry points by name and calls them through
// typed pointers, with a connection to the demo database playing the host's session. TearDown lets
// the plug-in finish, unloads it and closes the host's connection last, since the plug-in was
// given that handle. Plug-in and test share one Qt application, so the plug-in's windows can be
// found and driven from here.
class PluginTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_demo = new DemoDatabase(); }
    static void TearDownTestSuite() { delete s_demo; }

    void SetUp() override
    {
        // RTLD_NOW makes an unresolved symbol fail here instead of in a later call; RTLD_LOCAL
        // keeps the plug-in's symbols out of the global scope.
        m_library = ::dlopen(EXPEDICAO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << ::dlerror();
        m_dbSync = reinterpret_cast<decltype(&DBSync)>(::dlsym(m_library, "DBSync"));
        m_show =
            reinterpret_cast<decltype(&Ex_F_RExpedicaoV2)>(::dlsym(m_library, "Ex_F_RExpedicaoV2"));
        m_exit = reinterpret_cast<decltype(&LibExit)>(::dlsym(m_library, "LibExit"));
        ASSERT_TRUE(m_dbSync && m_show && m_exit);
        m_host = s_demo->open();
    }
    void TearDown() override
    {
        // Has to come before dlclose, which may unmap the code this pointer leads to.
        m_exit();
        ::dlclose(m_library);
        erpdb_close(m_host);
    }

    static QList<QWidget *> reportWindows()
    {
        QList<QWidget *> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "F_RExpedicaoV2" && w->isVisible())
                windows << w;
        return windows;
    }

    long long handOverRowsLeft()
    {
        auto cursor = erpdb::Connection::resolveHandle(m_host)->openCursor(
            "select count(*) from kelda.kelda_session");
        // count(*) yields one row even for an empty table, so there is a row to read.
        cursor->next();
        return static_cast<long long>(cursor->asDouble(0));
    }

    static DemoDatabase *s_demo;
    void *m_library = nullptr;
    decltype(&DBSync) m_dbSync = nullptr;
    decltype(&Ex_F_RExpedicaoV2) m_show = nullptr;
    decltype(&LibExit) m_exit = nullptr;
    erpdb_conn *m_host = nullptr;
};

DemoDatabase *PluginTest::s_demo = nullptr;

} // namespace

TEST_F(PluginTest, ExportsOnlyItsThreeFunctions)
{
    // The mangled name of library::load(), an internal function that the plug-in must keep hidden.
    EXPECT_EQ(::dlsym(m_library, "_ZN7library4loadEv"), nullptr);
    EXPECT_EQ(::dlsym(m_library, "F_Erro"), nullptr);
}

TEST_F(PluginTest, TakesOverTheHostSessionAndFollowsItsLanguage)
{
    writeHandOver(m_host, "USER NAME", "GERENTE", "2");
    // The caption check at the end rests on this row: with language 3 the button reads "&View".
    writeHandOver(m_host, "LANGUAGE", "3", "1");
    m_dbSync(0, m_host, 0);
    EXPECT_EQ(handOverRowsLeft(), 0);

    // With 0 as second argument the call returns while its window stays open, so two calls leave
    // two windows.
    m_show(0, 0);
    m_show(0, 0);
    const QList<QWidget *> windows = reportWindows();
    ASSERT_EQ(windows.size(), 2) << "each non-modal call leaves a window";
    auto *view = windows.first()->findChild<QAbstractButton *>("B_Visualiza");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(), "&View");
}

TEST_F(PluginTest, AModalReportReturnsWhenItsWindowCloses)
{
    m_dbSync(0, m_host, 0);
    bool shown = false;
    // Set up before the call, because a modal show does not return until this callback has closed
    // the window.
    onNextModal([&](QWidget *modal) {
        shown = modal->objectName() == "F_RExpedicaoV2";
        modal->close();
    });
    m_show(0, 1);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(reportWindows().isEmpty());
}

TEST_F(PluginTest, RefusesAHandleTheDatabaseLayerDidNotHandOut)
{
    // No exception reaches the host (it may be written in C): the error is
    // shown, and the call returns.
    char notAHandle[64] = {};
    QString shown;
    // The error window is modal too: unless something closes it, DBSync would not return.
    onNextModal([&](QWidget *modal) {
        shown = modal->objectName();
        modal->close();
    });
    m_dbSync(0, notAHandle, 0);
    EXPECT_FALSE(shown.isEmpty()) << "the error was shown";
}
