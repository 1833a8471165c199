// The exports called from a host written in C (tests/host/c_host.c): no
// exception may reach it, every call returns, the errors are told on
// standard error and in the dialogs, and calls that cannot be served are
// refused.
#include "support/demo_database.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct HostRun {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString out, err;
};

HostRun runHost(const DemoDatabase &db, const char *scenario, bool display)
{
    QTemporaryDir config; // no deployment settings: no own connection
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "EXPEDICAO_DATABASE",
                             "EXPEDICAO_USER", "EXPEDICAO_PASSWORD", "EXPEDICAO_ROLE_PASSWORD"})
        environment.remove(name);
    if (display)
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", config.path());
    environment.insert("LD_PRELOAD", DIALOG_CLOSER_PATH);
    // In the sanitizer build the host links the sanitizer's runtime itself;
    // the preloaded helper only comes before it in the list.
    const QString asan = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS",
                       (asan.isEmpty() ? "" : asan + ":") + "verify_asan_link_order=0");
    QProcess host;
    host.setProcessEnvironment(environment);
    host.start(C_HOST_PATH,
               {EXPEDICAO_PLUGIN_PATH, QString::fromStdString(db.path()), QString(scenario)});
    EXPECT_TRUE(host.waitForFinished(60000));
    return {host.exitStatus(), host.exitCode(), QString::fromUtf8(host.readAllStandardOutput()),
            QString::fromUtf8(host.readAllStandardError())};
}

TEST(CHost, WrongHandlesAndCallsAfterLibExitReturnWithAMessage)
{
    const DemoDatabase db(50);
    const HostRun run = runHost(db, "handles", true);
    ASSERT_EQ(run.status, QProcess::NormalExit) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const char *line : {"returned: garbage handle", "returned: NULL handle",
                             "returned: closed handle", "returned: window without a connection",
                             "returned: LibExit", "returned: calls after the end"})
        EXPECT_TRUE(run.out.contains(line)) << line << "\n" << run.out.toStdString();
    EXPECT_EQ(run.err.count("expedicao: DBSync: Database handle owned by a different session"), 3)
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("expedicao: Ex_F_RExpedicaoV2: ")) << run.err.toStdString();
    // Each error was also shown, and closed by the person at the host.
    EXPECT_GE(run.err.count("dialog: "), 4) << run.err.toStdString();
    for (const char *call : {"DBSync", "Ex_F_RExpedicaoV2", "LibExit"})
        EXPECT_TRUE(run.err.contains(
            QStringLiteral("expedicao: %1 refused: LibExit has already run").arg(call)))
            << call << "\n"
            << run.err.toStdString();
}

TEST(CHost, WithoutADisplayTheLibraryRefusesInsteadOfEndingTheHost)
{
    const DemoDatabase db(50);
    const HostRun run = runHost(db, "nodisplay", false);
    ASSERT_EQ(run.status, QProcess::NormalExit) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("returned: calls after the end"));
    EXPECT_TRUE(run.err.contains("expedicao: the library could not be loaded: no display"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("expedicao: DBSync refused: the library did not load"))
        << run.err.toStdString();
}

} // namespace
