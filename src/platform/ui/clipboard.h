#pragma once

#include <QString>

namespace ui {

// Text on the system clipboard.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString &text) = 0;
    virtual QString text() const = 0;
};

// The installed instance; QGuiApplication::clipboard() when none is.
Clipboard &clipboard();
// Installs `c` (not owned) and returns the previous one.
Clipboard *installClipboard(Clipboard *c);

} // namespace ui
