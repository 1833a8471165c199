#pragma once

#include "platform/ui/background_wait.h"
#include "platform/ui/testing/modal_ready.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Acts on the next modal window once it is shown and active, so a test can
// drive a dialog that a handler shows with exec(). Polls the event loop
// rather than sleeping for a fixed time. The modal window active when it is
// armed (a window shown with exec() whose handler is about to run) is not
// the next one: a handler may run the event loop before its own dialog
// shows (the wait for the database). Nor is the wait window of slow
// database work, which goes by itself.
inline void onNextModal(std::function<void(QWidget *)> action)
{
    auto timer = std::make_shared<QTimer>();
    timer->setInterval(5);
    QPointer<QWidget> before = QApplication::activeModalWidget();
    QObject::connect(timer.get(), &QTimer::timeout,
                     [timer, before, action = std::move(action)]() mutable {
                         QWidget *modal = QApplication::activeModalWidget();
                         // Once another window is on top, the first one may be the next again.
                         if (modal && modal != before && !ui::BackgroundWait::isWaitWindow(modal))
                             before = nullptr;
                         if (!ui::testing::modalReady(modal) || (before && modal == before)
                             || ui::BackgroundWait::isWaitWindow(modal))
                             return;
                         timer->stop();
                         action(modal);
                         timer.reset();
                     });
    timer->start();
}
