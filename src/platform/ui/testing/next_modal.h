#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace ui::testing {

// Acts once on the next modal window that opens, as soon as it is active
// (modal_ready.h), e.g. to read a message box and click one of its buttons. It watches from the
// event loop that the modal window runs, so no test waits for a fixed time.
class NextModal : public QObject {
    Q_OBJECT
public:
    explicit NextModal(std::function<void(QWidget *modal)> action);

    bool acted() const { return m_acted; }

private:
    void poll();

    std::function<void(QWidget *)> m_action;
    QPointer<QWidget> m_before;
    QTimer m_timer;
    bool m_acted = false;
};

} // namespace ui::testing
