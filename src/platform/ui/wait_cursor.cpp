/*
 * Pushes a cursor override for the life of a WaitCursor, through either the installed control or a
 * built-in one on QGuiApplication's override stack.
 */
#include "wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {
namespace {

class OverrideCursorControl final : public CursorControl {
public:
    void push(CursorShape shape) override
    {
        // Waiting on the database shows the busy arrow, any other wait the
        // hourglass.
        QGuiApplication::setOverrideCursor(
            QCursor(shape == CursorShape::Wait ? Qt::WaitCursor : Qt::BusyCursor));
    }
    void pop() override { QGuiApplication::restoreOverrideCursor(); }
};

CursorControl *g_installed = nullptr;

} // namespace

CursorControl &cursorControl()
{
    static OverrideCursorControl system;
    return g_installed ? *g_installed : system;
}

CursorControl *installCursorControl(CursorControl *c)
{
    CursorControl *previous = g_installed;
    g_installed = c;
    return previous;
}

WaitCursor::WaitCursor(CursorShape shape)
{
    cursorControl().push(shape);
}

WaitCursor::~WaitCursor()
{
    // Looks the control up anew, so the one that took the push must still be installed here for
    // the pair to balance.
    cursorControl().pop();
}

} // namespace ui
