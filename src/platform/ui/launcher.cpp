/*
 * Hands a file to a spreadsheet program in a process of its own, so the caller learns only whether
 * something was started. Callers go through launcher(), which reads one shared pointer on each
 * call, so a replacement takes effect from the next call on.
 */
#include "launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace ui {
namespace {

class SystemLauncher final : public Launcher {
public:
    bool openSpreadsheet(const QString &path) override
    {
        // An absolute path never reads as an option of the program.
        const QString file = QFileInfo(path).absoluteFilePath();
        // The first program that is found and starts wins; one that is found but fails to start
        // falls through to the next, then to the desktop's handler.
        for (const char *program : {"libreoffice", "soffice"}) {
            const QString executable = QStandardPaths::findExecutable(QString::fromLatin1(program));
            if (!executable.isEmpty()
                && QProcess::startDetached(executable, {QStringLiteral("--calc"), file}))
                return true;
        }
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    }
};

Launcher *g_installed = nullptr;

} // namespace

Launcher &launcher()
{
    static SystemLauncher system;
    return g_installed ? *g_installed : system;
}

Launcher *installLauncher(Launcher *l)
{
    Launcher *previous = g_installed;
    g_installed = l;
    return previous;
}

} // namespace ui
