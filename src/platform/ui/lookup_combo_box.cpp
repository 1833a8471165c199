#include "lookup_combo_box.h"

#include "event_dispatch.h"

#include <QAbstractItemView>
#include <QEvent>

namespace ui {

LookupComboBox::LookupComboBox(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this] {
        // A choice made in the list is followed by the close-up.
        if (!m_droppedDown && OnSelect)
            runHandler([this] { OnSelect(this); });
    });
}

void LookupComboBox::setKeyValue(const QVariant &key)
{
    bool keyIsNumber = false;
    const double number = key.toDouble(&keyIsNumber);
    for (int i = 0; i < count(); ++i) {
        const QVariant data = itemData(i);
        bool dataIsNumber = false;
        const double dataNumber = data.toDouble(&dataIsNumber);
        if (data == key || (keyIsNumber && dataIsNumber && dataNumber == number)) {
            setCurrentIndex(i);
            return;
        }
    }
    setCurrentIndex(-1);
}

void LookupComboBox::showPopup()
{
    m_droppedDown = true;
    QComboBox::showPopup();
    // The list closes in many ways (a choice, Esc, a click outside, the
    // combo's own button); its frame hiding is the one sign they share.
    QWidget *popup = view()->parentWidget();
    if (popup && popup != m_watchedPopup) {
        popup->installEventFilter(this);
        m_watchedPopup = popup;
    }
}

bool LookupComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedPopup && event->type() == QEvent::Hide && m_droppedDown) {
        // The choice of a click is applied after the list hides: close up
        // once it has been.
        QMetaObject::invokeMethod(this, &LookupComboBox::closeUp, Qt::QueuedConnection);
    }
    return QComboBox::eventFilter(watched, event);
}

void LookupComboBox::closeUp()
{
    if (!m_droppedDown)
        return;
    m_droppedDown = false;
    if (OnCloseUp)
        runHandler([this] { OnCloseUp(this); });
}

} // namespace ui
