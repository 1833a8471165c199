#pragma once

#include "platform/ui/testing/modal_ready.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Acts on the next modal window once it is shown and active, so a test can
// drive a dialog that a handler shows with exec(). Polls the event loop
// rather than sleeping for a fixed time.
inline void onNextModal(std::function<void(QWidget *)> action)
{
    auto timer = std::make_shared<QTimer>();
    timer->setInterval(5);
    QObject::connect(timer.get(), &QTimer::timeout, [timer, action = std::move(action)]() mutable {
        QWidget *modal = QApplication::activeModalWidget();
        if (!ui::testing::modalReady(modal))
            return;
        timer->stop();
        action(modal);
        timer.reset();
    });
    timer->start();
}
