#pragma once

#include <QToolButton>

#include <functional>

namespace ui {

// A flat toolbar button that never takes the focus. Its click handler is a
// replaceable value, so a window can read the handler bound to it, bind
// another, and call the saved one itself. Clicks run through runHandler.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget *parent = nullptr);

    // Called with the button as Sender; nothing happens when empty.
    std::function<void(QObject *Sender)> OnClick;
};

} // namespace ui
