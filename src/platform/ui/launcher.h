#pragma once

#include <QString>

namespace ui {

// Opens files for the user in other applications.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts the user's spreadsheet application on the file; false when
    // none could be started.
    virtual bool openSpreadsheet(const QString &path) = 0;
};

// The installed instance; LibreOffice when installed, else the desktop's
// handler for the file, when none is.
Launcher &launcher();
// Installs `l` (not owned) and returns the previous one.
Launcher *installLauncher(Launcher *l);

} // namespace ui
