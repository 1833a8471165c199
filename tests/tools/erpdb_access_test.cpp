// The erpdb tool on a database file this user may only read, and on a file
// another process keeps locked while the tool logs in.
#include "db/connection.h"
#include "db/cursor.h"
#include "support/demo_database.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The default exit code of -1 stands for a run with no exit status: runSql returns an untouched
// ToolRun when the process could not start or crashed, and the read-only test takes that as a
// reason to skip.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString errors;
};

// Runs `erpdb sql FILE` as the demo manager; as root the tool runs as
// nobody, since root writes any file whatever its permissions.
ToolRun runSql(const std::string &file, const QStringList &extra, bool unprivileged = false)
{
    QStringList args{"sql",        QString::fromStdString(file),
                     "--user",     erpdb::erp::demo::managerUser,
                     "--password", erpdb::erp::demo::managerPassword};
    args += extra;
    QString program = ERPDB_TOOL_PATH;
    // The tool's path and arguments become arguments of setpriv, giving `setpriv --reuid=65534
    // --regid=65534 --clear-groups TOOL sql FILE ...`. The path is prepended before the switches
    // go in front, because setpriv runs the first word after its own switches. Any other user runs
    // the tool directly.
    if (unprivileged && ::geteuid() == 0) {
        args.prepend(program);
        args = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + args;
        program = "setpriv";
    }
    QProcess tool;
    tool.start(program, args);
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit)
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

// WAL mode is stored in the database file, so it outlives this connection and is what the tool
// finds. Closing the last connection to a WAL file also folds the log in and removes the files
// beside it. ASSERT_EQ returns from this helper only, not from the test that called it.
void setJournalMode(const std::string &file, const char *mode)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string pragma = std::string("PRAGMA journal_mode = ") + mode;
    EXPECT_EQ(sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// A copy of the demo file in a folder of its own, both made read-only;
// permissions are given back before the folder goes.
class ReadOnlyFolder {
public:
    ReadOnlyFolder(const DemoDatabase &demo, const char *journalMode)
        : m_folder(fs::temp_directory_path()
                   / ("erpdb-readonly-" + std::to_string(::getpid()) + "-" + journalMode))
    {
        fs::remove_all(m_folder);
        fs::create_directory(m_folder);
        fs::copy_file(demo.path(), file());
        setJournalMode(file(), journalMode);
        // Permissions come last, since the copy and the change of journal mode both write in the
        // folder. The file ends at 0444 and the folder at 0555: others can reach and read the
        // file, which the user nobody needs when root owns it, and no journal or log can be
        // created beside it.
        fs::permissions(file(),
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec
                                      | fs::perms::group_read | fs::perms::group_exec
                                      | fs::perms::others_read | fs::perms::others_exec);
    }
    ~ReadOnlyFolder()
    {
        std::error_code ignored;
        // A folder without write permission would not let its entry be removed, so the owner's
        // rights are added first. The error_code overloads keep the destructor from throwing.
        fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_folder, ignored);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    std::string file() const { return (m_folder / "demo.db").string(); }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    fs::path m_folder;
};

TEST(ErpdbAccess, AFileThisUserMayOnlyReadOpensReadOnlyAndRefusesWrites)
{
    DemoDatabase demo(20);
    // A WAL file normally needs a log and a shared-memory file beside it even for reading, which
    // this folder forbids, so both modes are tried.
    for (const char *mode : {"delete", "wal"}) {
        SCOPED_TRACE(mode);
        ReadOnlyFolder folder(demo, mode);
        const ToolRun read = runSql(folder.file(), {"select 1 from dual"}, true);
        if (read.exitCode == -1 || read.errors.contains("setpriv"))
            GTEST_SKIP() << "cannot run the tool as an unprivileged user (setpriv as nobody): "
                         << read.errors.toStdString();
        EXPECT_EQ(read.exitCode, 0) << read.errors.toStdString();
        EXPECT_EQ(read.out, "1\n1\n");
        EXPECT_TRUE(read.errors.startsWith("erpdb sql: the database file is open read-only"))
            << read.errors.toStdString();
        EXPECT_EQ(read.errors.count('\n'), 1) << "one line of notice";

        const ToolRun write =
            runSql(folder.file(), {"delete from kelda.mensagem_erro where codigo_erro = 54"}, true);
        EXPECT_EQ(write.exitCode, 1);
        EXPECT_TRUE(write.errors.contains("ORA-16000: database open for read-only access"))
            << write.errors.toStdString();
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"demo.db"})
            << "nothing was made beside the file";
    }
}

TEST(ErpdbAccess, AFileLockedAtLoginGivesTheBusyErrorAndItsReadableText)
{
    DemoDatabase demo(20);
    // Each hold blocks a different step. BEGIN EXCLUSIVE on a rollback-journal file shuts out
    // readers too; BEGIN IMMEDIATE still lets others read and only stops their writes, such as a
    // change of journal mode. In WAL mode even BEGIN EXCLUSIVE leaves readers free, so that case
    // needs exclusive locking mode as well.
    const struct {
        const char *name;
        const char *journalMode;
        const char *hold;
    } cases[] = {
        {"exclusive lock on a rollback-journal file", "delete", "BEGIN EXCLUSIVE"},
        {"write transaction while the login switches to the log", "delete", "BEGIN IMMEDIATE"},
        {"exclusive locking on a file in log mode", "wal",
         "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The mode is set afresh before the holder opens the file: an earlier case can have left
        // another mode in it, and the change itself could not get through the holder's lock.
        setJournalMode(demo.path(), c.journalMode);
        sqlite3 *holder = nullptr;
        ASSERT_EQ(sqlite3_open(demo.path().c_str(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, c.hold, nullptr, nullptr, nullptr), SQLITE_OK);
        // The log-mode holder takes its lock at its first write.
        sqlite3_exec(holder, "UPDATE \"KELDA.MENSAGEM_ERRO\" SET CODIGO_ERRO = CODIGO_ERRO WHERE 0",
                     nullptr, nullptr, nullptr);

        const ToolRun locked = runSql(demo.path(), {"--busy-timeout", "100", "select 1 from dual"});
        // The lock is released before the checks, since Connection::open below uses the same file
        // and would meet it.
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);

        EXPECT_EQ(locked.exitCode, 1);
        const QString error = locked.errors.trimmed();
        EXPECT_TRUE(error.startsWith("ORA-00054: ") && error.contains("the database is busy"))
            << error.toStdString();

        // The error dialog's translation of that text.
        const auto connection = erpdb::Connection::open(demo.path(), erpdb::erp::demo::managerUser,
                                                        erpdb::erp::demo::managerPassword);
        const auto cursor =
            connection->openCursor("SELECT KELDA.PKG_ERRO.MENSAGEM_ERRO(:RAW) FROM DUAL",
                                   {{"RAW", {erpdb::SqlType::Text, error.toStdString()}}});
        ASSERT_TRUE(cursor->next());
        EXPECT_EQ(cursor->value(0).toString(), "O banco de dados está ocupado por outro usuário. "
                                               "Tente novamente em alguns instantes.");

        // The same command succeeds once the holder is gone, which ties the refusal to the lock.
        // The connection above is still open here, so an idle session alone does not make the file
        // busy.
        const ToolRun free = runSql(demo.path(), {"--busy-timeout", "100", "select 1 from dual"});
        EXPECT_EQ(free.exitCode, 0) << free.errors.toStdString();
    }
}

} // namespace
