// expedicao-report on a long report: progress on standard error only when a
// person watches it on a terminal, and SIGINT or SIGTERM stopping the run
// cleanly (no file left, exit status 128 + the signal, a message).
#include "support/demo_database.h"

#include "db/query.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// The suite shares one database and one load, set up before its first test; the folder `dir`
// belongs to each test, so files of one test are not seen by the next.
class ReportToolLongRun : public ::testing::Test {
protected:
    // Loads of a few hundred boxes each.
    static void SetUpTestSuite()
    {
        s_db = new AttachedDemoDatabase(20000);
        erpdb::Query query;
        query.setDatabaseName("Data_Base");
        // The first row: the load with the most boxes.
        query.addSql("SELECT PED.SEQUENCIAL_ROMANEIO FROM KELDA_VEN.PEDIDO PED, "
                     "KELDA_VEN.ITEM_PEDIDO ITP, KELDA_VEN.ITEM_PEDIDO_LOTE IPL "
                     "WHERE PED.CODIGO_EMPRESA = 1 AND ITP.SEQUENCIAL_PEDIDO = "
                     "PED.SEQUENCIAL_PEDIDO AND IPL.SEQUENCIAL_ITEM_PEDIDO = "
                     "ITP.SEQUENCIAL_ITEM_PEDIDO GROUP BY PED.SEQUENCIAL_ROMANEIO "
                     "ORDER BY COUNT(*) DESC");
        query.open();
        s_load = QString::fromStdString(query.fields(0).asString());
    }
    static void TearDownTestSuite() { delete s_db; }

    QStringList arguments(const QString &pdf) const
    {
        return {"--db",       QString::fromStdString(s_db->path()),
                "--user",     "GERENTE",
                "--romaneio", s_load,
                "--pdf",      pdf};
    }

    struct TerminalRun {
        int status = -1; // exit status, or -1 when killed by a signal
        std::string output;
    };

    // Runs the tool with its standard streams on a pseudo-terminal; with a
    // `signal`, sends it once the progress line shows the run making pages.
    TerminalRun onTerminal(const QStringList &extra, int signal)
    {
        std::vector<std::string> args{EXPEDICAO_REPORT};
        for (const QString &a : arguments(dir.filePath("longo.pdf")) + extra)
            args.push_back(a.toStdString());
        // The pointers refer into `args`, so they are taken only after it is complete: a later
        // push_back could move the strings. execv needs the closing null pointer.
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        int master = -1;
        // forkpty makes the terminal the child's standard input, output and error, so progress and
        // messages arrive together through `master`. The environment is changed in the child
        // alone.
        const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            setenv("EXPEDICAO_PASSWORD", "gerente", 1);
            setenv("LANG", "pt_BR.UTF-8", 1);
            unsetenv("QT_QPA_PLATFORM");
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit leaves without running the exit handlers or
            // flushing the buffers the child copied from the test process.
            _exit(127);
        }
        TerminalRun run;
        if (pid < 0) {
            ADD_FAILURE() << "forkpty failed";
            return run;
        }
        bool sent = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < until) {
            pollfd fd{master, POLLIN, 0};
            // The 100 ms limit brings the loop back to its deadline even when the tool prints
            // nothing.
            if (poll(&fd, 1, 100) > 0) {
                char buffer[4096];
                const ssize_t n = read(master, buffer, sizeof buffer);
                // On Linux, reading a terminal whose other end is closed fails with an error
                // instead of returning 0, so both end the loop.
                if (n <= 0)
                    break; // the child is gone
                run.output.append(buffer, std::size_t(n));
            }
            // The whole output is searched, since one read may end in the middle of the words.
            // After the signal the loop reads on, so the closing message is kept and the tool
            // cannot block on a full terminal.
            if (signal && !sent && run.output.find("linhas lidas") != std::string::npos) {
                kill(pid, signal);
                sent = true;
            }
        }
        // Closing the master hangs up the terminal, which by default ends a child that is still
        // running after the 120 seconds, so waitpid can return.
        close(master);
        int status = 0;
        waitpid(pid, &status, 0);
        // A process ended by the signal itself gives -1; 130 or 143 therefore appears only when
        // the tool caught it and exited: 128 + 2 for SIGINT, 128 + 15 for SIGTERM.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        EXPECT_TRUE(!signal || sent) << "no progress was shown: " << run.output;
        return run;
    }

    QStringList filesIn() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    inline static AttachedDemoDatabase *s_db = nullptr;
    inline static QString s_load;
    QTemporaryDir dir;
};

TEST_F(ReportToolLongRun, SignalStopsTheRunLeavingNoFile)
{
    const struct {
        int signal;
        int status;
        const char *name;
    } cases[] = {{SIGINT, 130, "SIGINT"}, {SIGTERM, 143, "SIGTERM"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TerminalRun run = onTerminal({}, c.signal);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(std::string("interrompido por ") + c.name), std::string::npos)
            << run.output;
        EXPECT_TRUE(filesIn().isEmpty()) << filesIn().join(' ').toStdString();
    }
}

TEST_F(ReportToolLongRun, ProgressOnlyOnATerminalAndNotWhenQuiet)
{
    // Signal 0 means that none is sent, so the run goes to its end.
    const TerminalRun quiet = onTerminal({"--quiet"}, 0);
    EXPECT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("linhas lidas"), std::string::npos) << quiet.output;
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("longo.pdf")));

    // Standard error on a pipe: nothing but messages.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("EXPEDICAO_PASSWORD", "gerente");
    environment.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(environment);
    process.start(EXPEDICAO_REPORT, arguments(dir.filePath("outro.pdf")));
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0);
    // This run has no --quiet, so it is the pipe that keeps the progress away.
    EXPECT_TRUE(process.readAllStandardError().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("outro.pdf")));
}

} // namespace
