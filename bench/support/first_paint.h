// Waiting for a widget to be really drawn. Under the offscreen and Xvfb
// platforms a window paints only once it is shown and its platform window
// exposed: a repaint() before that draws nothing, so a time taken then
// leaves the painting out.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace bench {

// Runs the event loop until `done` holds; a benchmark that never gets there
// stops rather than hangs.
template <class Done> void processEventsUntil(Done done, const char *what)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (waited.elapsed() > 30000) {
            std::fprintf(stderr, "gave up waiting for %s\n", what);
            std::exit(1);
        }
    }
}

// Shows the top-level `window` and returns once it is exposed and has
// painted what it shows now.
inline void showExposed(QWidget &window)
{
    window.show();
    processEventsUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); },
                       "the window to be exposed");
    QCoreApplication::processEvents();
}

// Counts the paint events of one widget.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintWatch() override { m_widget->removeEventFilter(this); }

    void reset() { m_paints = 0; }
    // Returns once the widget has painted since reset(): the paint event is
    // filtered before it is drawn and the drawing ends before the event loop
    // returns.
    void waitForPaint()
    {
        processEventsUntil([this] { return m_paints > 0; }, "a paint");
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    QWidget *m_widget;
    int m_paints = 0;
};

} // namespace bench
