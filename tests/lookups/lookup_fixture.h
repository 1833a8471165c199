#pragma once

// What every lookup test stands on: the demo database attached as the host
// attaches its connection, with a table of the suite's own, and a modal
// lookup driven once it is the active window.
#include "support/demo_database.h"
#include "support/modal_driver.h"

#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstddef>
#include <functional>
#include <memory>

class LookupFixture : public testing::Test {
protected:
    // The suite's database: the demo database with `statements` run on it.
    template <std::size_t N> static void createDatabase(const char *const (&statements)[N])
    {
        s_demo = std::make_unique<AttachedDemoDatabase>();
        sqlite3 *db = nullptr;
        sqlite3_open(s_demo->path().c_str(), &db);
        for (const char *sql : statements)
            ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
    static void TearDownTestSuite() { s_demo.reset(); }

    // Runs `drive` on `form` once it is the active modal window; a window
    // left open is cancelled.
    static void whenShown(QDialog *form, const std::function<void()> &drive)
    {
        onNextModal([form, drive](QWidget *modal) {
            EXPECT_EQ(modal, form);
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            drive();
            if (form->isVisible())
                form->reject();
        });
    }

    inline static std::unique_ptr<AttachedDemoDatabase> s_demo;
};
