// Stands in for a person at a C host's side: loaded before the host starts
// (LD_PRELOAD), it closes every modal window the plug-in shows, after writing
// its title and text to standard error, so that a call that shows an error
// returns.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void closeModalWindows()
{
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] {
        QWidget *window = QApplication::activeModalWidget();
        if (!window)
            return;
        QString text = window->windowTitle();
        for (const QLabel *label : window->findChildren<QLabel *>())
            text += QStringLiteral(" | ") + label->text();
        std::fprintf(stderr, "dialog: %s\n", text.toUtf8().constData());
        if (!QMetaObject::invokeMethod(window, "reject"))
            window->close();
    });
    timer->start(50);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(closeModalWindows)
