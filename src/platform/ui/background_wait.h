#pragma once

#include <QDialog>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace ui {

// The wait of the user-interface thread for work that another thread does.
// The event loop keeps running (painting, the cursor, the work's end), with
// the user's input held back at first; after a short delay, so that short
// work shows nothing new, a small application-modal window of `parent`
// ("Aguarde", objectName "F_Aguarde"; its texts in the active language)
// says what is being done and offers "Cancelar" (Esc too), which runs `cancel` and then waits on
// until the work ends, running `cancel` again every 100 ms meanwhile (a request that fell between
// two of the work's steps may have stopped nothing). Nothing but that window takes the user's input
// meanwhile.
class BackgroundWait : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultDelay{400};

    BackgroundWait(QWidget *parent, QString text, std::function<void()> cancel);
    ~BackgroundWait() override;

    // The work ended: ends exec(). Safe from any thread, before exec() too.
    void finish();

    // Runs the event loop until finish(). True when the user cancelled.
    bool exec(std::chrono::milliseconds showAfter = defaultDelay);

    // The wait window while it is shown, for tests.
    QDialog *window() const { return m_window; }
    // Whether `widget` is the wait window of a BackgroundWait (inline: test
    // drivers of a loaded plug-in ask it without linking this library).
    static constexpr const char *windowName = "F_Aguarde";
    static bool isWaitWindow(const QWidget *widget)
    {
        return widget && widget->objectName() == QLatin1String(windowName);
    }

private:
    void showWindow();
    void userCancel();

    QPointer<QWidget> m_parent;
    QString m_text;
    std::function<void()> m_cancel;
    std::atomic<bool> m_done = false;
    bool m_cancelled = false;
    QEventLoop m_loop;
    QTimer m_delay;
    QTimer m_repeat;
    QPointer<QDialog> m_window;
    QPointer<QLabel> m_label;
    QPointer<QPushButton> m_cancelButton;
};

} // namespace ui
