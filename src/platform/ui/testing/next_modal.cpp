#include "next_modal.h"

#include "modal_ready.h"

#include "platform/ui/background_wait.h"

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
    // The wait window of slow database work (a slow machine, a sanitizer
    // build) is no window a test answers; it goes by itself.
    if (modal == m_before || !modalReady(modal) || ui::BackgroundWait::isWaitWindow(modal))
        return;
    m_timer.stop();
    m_acted = true;
    m_action(modal);
}

} // namespace ui::testing
