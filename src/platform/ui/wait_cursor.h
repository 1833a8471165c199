#pragma once

namespace ui {

enum class CursorShape { Wait, DatabaseWait };

// Application-wide cursor overrides, stacked: each push is undone by one pop.
class CursorControl {
public:
    virtual ~CursorControl() = default;
    virtual void push(CursorShape shape) = 0;
    virtual void pop() = 0;
};

// The installed instance; QGuiApplication's override cursor when none is.
CursorControl &cursorControl();
// Installs `c` (not owned) and returns the previous one.
CursorControl *installCursorControl(CursorControl *c);

// Shows the hourglass while it lives; the cursor comes back on every path
// out of the scope, exceptions included.
class WaitCursor {
public:
    explicit WaitCursor(CursorShape shape = CursorShape::Wait);
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace ui
