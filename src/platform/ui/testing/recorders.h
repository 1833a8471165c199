#pragma once

// Test stand-ins for the user-interface seams. Each installs itself when
// constructed and puts back what was installed before when destroyed.

#include "platform/ui/beep.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/clock.h"
#include "platform/ui/event_dispatch.h"
#include "platform/ui/launcher.h"
#include "platform/ui/user_messages.h"
#include "platform/ui/wait_cursor.h"

#include <QStringList>

#include <deque>
#include <exception>
#include <functional>
#include <vector>

namespace ui::testing {

// Records every message box and answers it: with the queued answers in
// order, then with the box's first button (OK, or Yes for a question).
// `onShow`, when set, runs while the "box is open", as a modal box's event
// loop would let other work run.
class MessageRecorder : public UserMessages {
public:
    MessageRecorder();
    ~MessageRecorder() override;
    MessageAnswer show(const UserMessage &message) override;

    void answerNext(MessageAnswer answer) { m_answers.push_back(answer); }
    const std::vector<UserMessage> &shown() const { return m_shown; }
    QStringList texts() const;

    std::function<void(const UserMessage &)> onShow;

private:
    UserMessages *m_previous;
    std::vector<UserMessage> m_shown;
    std::deque<MessageAnswer> m_answers;
};

class BeepRecorder : public Beeper {
public:
    BeepRecorder();
    ~BeepRecorder() override;
    void beep() override { ++m_count; }
    int count() const { return m_count; }
    void reset() { m_count = 0; }

private:
    Beeper *m_previous;
    int m_count = 0;
};

class ClipboardRecorder : public Clipboard {
public:
    ClipboardRecorder();
    ~ClipboardRecorder() override;
    void setText(const QString &text) override { m_text = text; }
    QString text() const override { return m_text; }

private:
    Clipboard *m_previous;
    QString m_text;
};

// Records the files it is asked to open, starts nothing, and answers
// whether an application was found as `succeeds` says.
class LauncherRecorder : public Launcher {
public:
    LauncherRecorder();
    ~LauncherRecorder() override;
    bool openSpreadsheet(const QString &path) override;

    const QStringList &opened() const { return m_opened; }
    bool succeeds = true;

private:
    Launcher *m_previous;
    QStringList m_opened;
};

// Tracks the stack of cursor overrides instead of changing the cursor.
class CursorRecorder : public CursorControl {
public:
    CursorRecorder();
    ~CursorRecorder() override;
    void push(CursorShape shape) override;
    void pop() override;

    int depth() const { return int(m_stack.size()); }
    // How many times a cursor was pushed since the recorder was installed.
    int pushes() const { return m_pushes; }

private:
    CursorControl *m_previous;
    std::vector<CursorShape> m_stack;
    int m_pushes = 0;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime now);
    ~FixedClock() override;
    QDateTime now() const override { return m_now; }
    void set(QDateTime now) { m_now = std::move(now); }

private:
    Clock *m_previous;
    QDateTime m_now;
};

// Replaces the application's exception handler and keeps the messages of
// the errors that reach it.
class ExceptionRecorder {
public:
    ExceptionRecorder();
    ~ExceptionRecorder();
    ExceptionRecorder(const ExceptionRecorder &) = delete;
    ExceptionRecorder &operator=(const ExceptionRecorder &) = delete;

    const QStringList &messages() const { return m_messages; }

private:
    ExceptionHandler m_previous;
    QStringList m_messages;
};

} // namespace ui::testing
