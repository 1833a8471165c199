#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace ui {

// A control that wants to see a key's "key down" even when the window's key
// preview swallows the character before the control gets it (the window's
// Enter rule does that).
class KeyDownObserver {
public:
    virtual ~KeyDownObserver() = default;
    virtual void previewedKeyDown(QKeyEvent *event) = 0;
};

// The character a key event types, as the window's key-press handlers see
// it: Enter 13, Esc 27, Backspace 8, the clipboard shortcuts copy 3,
// paste 22, cut 24, other Ctrl+letter the letter's control code, else the
// event's first character. A null character for keys that type nothing
// (arrows, Delete, function keys).
QChar typedCharacter(const QKeyEvent *event);

// Lets a window see every typed character before its focused control does.
// The handler gets the control and the character and clears the character
// (sets it to 0) to swallow the key.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(QWidget *focused, QChar &key)>;
    KeyPreview(QWidget *window, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    Handler m_handler;
};

// The Enter rule of the windows: Enter in a data grid selects the next
// column (back to the first after the last) and passes the key on; in a
// multi-line memo it passes on unchanged; in any other control it is
// swallowed and `focusNext` moves the focus as Tab would.
void applyEnterRule(QWidget *focused, QChar &key, const std::function<void()> &focusNext);

} // namespace ui
