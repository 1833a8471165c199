#include "next_modal.h"

#include "modal_ready.h"

#include <QApplication>

namespace ui::testing {

NextModal::NextModal(std::function<void(QWidget *)> action)
    : m_action(std::move(action)), m_before(QApplication::activeModalWidget())
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &NextModal::poll);
    m_timer.start();
}

void NextModal::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == m_before || !modalReady(modal))
        return;
    m_timer.stop();
    m_acted = true;
    m_action(modal);
}

} // namespace ui::testing
