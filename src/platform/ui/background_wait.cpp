#include "background_wait.h"

#include "user_messages.h"

#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace ui {

namespace {

constexpr std::chrono::milliseconds kCancelRepeat(100);

// Esc and the window's close button cancel as "Cancelar" does; the window
// itself goes only when the work has ended.
class WaitDialog final : public QDialog {
public:
    WaitDialog(QWidget *parent, std::function<void()> cancel)
        : QDialog(parent), m_cancel(std::move(cancel))
    {}
    void reject() override { m_cancel(); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        m_cancel();
    }

private:
    std::function<void()> m_cancel;
};

} // namespace

BackgroundWait::BackgroundWait(QWidget *parent, QString text, std::function<void()> cancel)
    : m_parent(parent), m_text(std::move(text)), m_cancel(std::move(cancel))
{
    m_delay.setSingleShot(true);
    connect(&m_delay, &QTimer::timeout, &m_loop, [this] { m_loop.exit(); });
    m_repeat.setInterval(kCancelRepeat);
    connect(&m_repeat, &QTimer::timeout, this, [this] {
        if (!m_done && m_cancel)
            m_cancel();
    });
}

BackgroundWait::~BackgroundWait()
{
    delete m_window.data();
}

void BackgroundWait::finish()
{
    m_done = true;
    // Queued to this object's thread; dropped if the wait is gone already.
    QMetaObject::invokeMethod(
        this, [this] { m_loop.exit(); }, Qt::QueuedConnection);
}

bool BackgroundWait::exec(std::chrono::milliseconds showAfter)
{
    if (!m_done) {
        // The first moments: no window yet, and a click or key meant for the
        // window waits in the queue (then meets the modal wait window, or the
        // window as it is after the work).
        m_delay.start(showAfter);
        m_loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_delay.stop();
    }
    if (!m_done) {
        showWindow();
        while (!m_done)
            m_loop.exec();
    }
    m_repeat.stop();
    delete m_window.data();
    return m_cancelled;
}

void BackgroundWait::showWindow()
{
    auto *window = new WaitDialog(m_parent, [this] { userCancel(); });
    m_window = window;
    window->setObjectName(QLatin1String(windowName));
    window->setWindowTitle(dialogText("Wait"));
    window->setModal(true);
    m_label = new QLabel(m_text, window);
    m_label->setObjectName(QStringLiteral("LabelAguarde"));
    m_cancelButton = new QPushButton(dialogText("Cancel"), window);
    m_cancelButton->setObjectName(QStringLiteral("B_Cancelar"));
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, window, [this] { userCancel(); });
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(m_label);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    window->setFixedSize(window->sizeHint().expandedTo(QSize(280, 0)));
    window->show();
}

void BackgroundWait::userCancel()
{
    if (m_cancelled || m_done)
        return;
    m_cancelled = true;
    if (m_label)
        m_label->setText(dialogText("Cancelling"));
    if (m_cancelButton)
        m_cancelButton->setEnabled(false);
    if (m_cancel)
        m_cancel();
    m_repeat.start();
}

} // namespace ui
