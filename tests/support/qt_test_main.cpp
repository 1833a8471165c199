// Test main for tests that need a QApplication. The platform plug-in comes
// from the environment (CTest sets QT_QPA_PLATFORM=offscreen). An unexpected
// Qt warning or critical message fails the running test.
#include "qt_messages.h"

#include <QApplication>
#include <QMutex>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>
#include <memory>
#include <vector>

namespace {

// What the offscreen platform says of the window-system requests it cannot
// carry out; they tell nothing about the code under test.
const char *const platformLimits[] = {
    "This plugin does not support propagateSizeHints()",
    "This plugin does not support raise()",
    "This plugin does not support grabbing the keyboard",
};

bool isPlatformLimit(const QString &message)
{
    return std::any_of(std::begin(platformLimits), std::end(platformLimits),
                       [&](const char *limit) { return message == QLatin1String(limit); });
}

QMutex expectationsLock;
std::vector<ExpectQtMessage *> expectations;

const char *typeName(QtMsgType type)
{
    switch (type) {
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    default: return "message";
    }
}

void failOnUnexpectedMessage(QtMsgType type, const QMessageLogContext &context,
                             const QString &message)
{
    const bool serious = type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
    if (!serious || isPlatformLimit(message) || acceptExpectedQtMessage(type, message)) {
        if (!serious)
            fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        return;
    }
    ADD_FAILURE() << "unexpected Qt " << typeName(type) << ": " << message.toStdString();
    if (type == QtFatalMsg)
        abort();
}

} // namespace

ExpectQtMessage::ExpectQtMessage(QtMsgType type, QString text)
    : m_type(type), m_text(std::move(text))
{
    const QMutexLocker locker(&expectationsLock);
    expectations.push_back(this);
}

ExpectQtMessage::~ExpectQtMessage()
{
    const QMutexLocker locker(&expectationsLock);
    expectations.erase(std::remove(expectations.begin(), expectations.end(), this),
                       expectations.end());
}

bool acceptExpectedQtMessage(QtMsgType type, const QString &message)
{
    const QMutexLocker locker(&expectationsLock);
    for (ExpectQtMessage *expected : expectations) {
        if (expected->m_type == type && message.contains(expected->m_text)) {
            ++expected->m_count;
            return true;
        }
    }
    return false;
}

int main(int argc, char **argv)
{
#ifdef __SANITIZE_ADDRESS__
    // The leak checker of this compiler's sanitizers crashes at exit ("Tracer
    // caught signal 11" while it reads the main thread's thread-local blocks)
    // when the printing support's libcups is first opened at a print that
    // follows a run's worker thread. Opened before any thread, it is not.
    dlopen("libcups.so.2", RTLD_NOW | RTLD_GLOBAL);
#endif
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display; CTest lists them before it runs them.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    qInstallMessageHandler(failOnUnexpectedMessage);
    // Qt warns when the session has no runtime folder (CI, containers): the
    // tests get a private one.
    std::unique_ptr<QTemporaryDir> runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeDir = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", runtimeDir->path().toLocal8Bit());
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
