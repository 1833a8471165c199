// Several sessions on one database file: the journal mode, readers and a
// writer side by side, and a writer that finds the file locked for longer
// than its busy timeout.
#include "db/connection.h"
#include "db/cursor.h"
#include "db/database.h"
#include "db/ora_error.h"
#include "db/sqlite/sqlite_engine.h"
#include "db_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace erpdb;

namespace {

// Asks SQLite itself through the connection's handle. The text belongs to the statement, so it is
// copied before the statement is finalized. If preparing fails, the result is an empty string.
std::string journalMode(Connection &connection)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(sqliteHandle(connection), "PRAGMA journal_mode", -1, &statement, nullptr);
    std::string mode;
    if (sqlite3_step(statement) == SQLITE_ROW)
        mode = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return mode;
}

double count(Connection &connection)
{
    // A count without grouping gives exactly one row, so the result of next() needs no check.
    const auto cursor = connection.openCursor("SELECT COUNT(*) FROM ITEM");
    cursor->next();
    return cursor->asDouble(0);
}

class SharedFileTest : public ::testing::Test {
protected:
    test_support::HooksGuard m_hooks;
    test_support::TempDatabase m_file;
};

TEST_F(SharedFileTest, FilesUseTheWriteAheadLogAndMemoryDatabasesKeepTheirJournal)
{
    // The temporary connection lives until the whole expression ends, so it is still open while
    // its mode is read.
    EXPECT_EQ(journalMode(*Connection::open(m_file.path(), "tester", "")), "wal");
    EXPECT_EQ(journalMode(*Connection::open(":memory:", "tester", "")), "memory");
}

TEST_F(SharedFileTest, AnOpenReadNeitherBlocksAWriterNorSeesItsRowsMidway)
{
    const auto reader = Connection::open(m_file.path(), "tester", "");
    // A timeout of 0 makes the writer fail at once if anything blocks it.
    const auto writer = Connection::open(m_file.path(), "tester", "", 0);
    const auto cursor = reader->openCursor("SELECT CODIGO FROM ITEM ORDER BY CODIGO");
    // The snapshot begins with the first row read, so this has to come before the insert.
    ASSERT_TRUE(cursor->next());

    // No wait allowed: the write goes through while the read is open.
    writer->execute("INSERT INTO ITEM (CODIGO, NOME) VALUES (4, 'Fraldinha')");
    // Starts at 1 for the row already read above. The table holds 3 rows before the insert, and
    // the read must end at 3.
    int rows = 1;
    while (cursor->next())
        ++rows;
    EXPECT_EQ(rows, 3) << "the read keeps the snapshot it started with";
    // A new read on the same connection starts a new snapshot and sees the fourth row.
    EXPECT_EQ(count(*reader), 4);
}

TEST_F(SharedFileTest, AWriterThatOutwaitsItsTimeoutGetsTheDatabaseBusyError)
{
    const auto holder = Connection::open(m_file.path(), "tester", "");
    // Long enough to go through the waiting path, short enough to keep the test quick.
    const auto writer = Connection::open(m_file.path(), "tester", "", 50);
    // Takes the write lock at once without changing a row, so the table stays as it was.
    ASSERT_EQ(sqlite3_exec(sqliteHandle(*holder), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    try {
        writer->execute("DELETE FROM ITEM WHERE CODIGO = 3");
        ADD_FAILURE() << "the write went through a held lock";
    } catch (const OraError &error) {
        // SQLite's busy result arrives under Oracle's number for a busy resource.
        EXPECT_EQ(error.code(), 54);
        EXPECT_NE(std::string(error.what()).find("the database is busy"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(count(*writer), 3) << "readers still read";

    // Releases the lock; the same writer must then succeed, so the earlier timeout has not spoiled
    // its connection.
    sqlite3_exec(sqliteHandle(*holder), "COMMIT", nullptr, nullptr, nullptr);
    writer->execute("DELETE FROM ITEM WHERE CODIGO = 3");
    EXPECT_EQ(count(*holder), 2);
}

TEST_F(SharedFileTest, BusyTimeoutOfAComponentComesFromItsParameters)
{
    // A whole number from 0 up is taken as it is, and 0 means no waiting, not the default.
    // Negative, empty and partly numeric texts fall back to the default.
    const struct {
        const char *setting;
        int expected;
    } cases[] = {
        {nullptr, defaultBusyTimeoutMs},
        {"250", 250},
        {"0", 0},
        {"-5", defaultBusyTimeoutMs},
        {"2s", defaultBusyTimeoutMs},
        {"", defaultBusyTimeoutMs},
    };
    for (const auto &c : cases) {
        Database database;
        std::vector<std::string> params{"SERVER NAME=" + m_file.path(), "USER NAME=tester"};
        // A null setting leaves the parameter line out, while "" adds the line with nothing after
        // the equals sign.
        if (c.setting)
            params.push_back(std::string("BUSY TIMEOUT=") + c.setting);
        database.setParams(params);
        EXPECT_EQ(database.connection()->busyTimeout(), c.expected)
            << (c.setting ? c.setting : "(none)");
    }
}

} // namespace
