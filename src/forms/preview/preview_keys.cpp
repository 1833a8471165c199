/*
 * Translates a key press into a preview action without touching any window, leaving the caller to
 * carry it out.
 */
#include "preview_keys.h"

PreviewKeyAction previewKeyAction(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag is masked out, so Ctrl+Home on the number pad still gives FirstPage;
    // Ctrl+Shift+Home is not Ctrl alone and gives ScrollTop.
    const bool onlyCtrl = (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return PreviewKeyAction::GoToTypedPage;
    case Qt::Key_PageUp: return PreviewKeyAction::PageUp;
    case Qt::Key_PageDown: return PreviewKeyAction::PageDown;
    case Qt::Key_Home: return onlyCtrl ? PreviewKeyAction::FirstPage : PreviewKeyAction::ScrollTop;
    case Qt::Key_End: return onlyCtrl ? PreviewKeyAction::LastPage : PreviewKeyAction::ScrollBottom;
    case Qt::Key_Up: return PreviewKeyAction::LineUp;
    case Qt::Key_Down: return PreviewKeyAction::LineDown;
    case Qt::Key_Left: return PreviewKeyAction::LineLeft;
    case Qt::Key_Right: return PreviewKeyAction::LineRight;
    default: return PreviewKeyAction::None;
    }
}
