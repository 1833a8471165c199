#pragma once

#include <QWidget>

namespace ui::testing {

// Whether a test may act on a modal window: shown and also the active
// window. Window shortcuts (Enter, Esc) and the focus work only there, and a
// loaded machine can show a window well before the platform activates it;
// until then the window is asked to activate. Header-only, so that tests
// linking nothing of the platform use the same rule.
inline bool modalReady(QWidget *modal)
{
    if (!modal || !modal->isVisible())
        return false;
    if (modal->isActiveWindow())
        return true;
    modal->activateWindow();
    return false;
}

} // namespace ui::testing
