#include "date_time_edit.h"

#include "beep.h"
#include "clock.h"
#include "typed_date.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

namespace ui {

namespace {

bool isTypedCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'/' || c == u'-' || c == u'.' || c == u':'
           || c == u' ';
}

bool isTypedText(const QString &text)
{
    return std::all_of(text.begin(), text.end(), isTypedCharacter);
}

// Keys that edit the text as text, instead of the base field's per-section
// editing, which turned "29/11/2026" typed after a Tab into another date.
bool isTextEditingKey(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return !event->text().isEmpty() && isTypedText(event->text());
    }
}

} // namespace

DateTimeEdit::DateTimeEdit(bool withTime, QWidget *parent)
    : QDateTimeEdit(parent), m_withTime(withTime)
{
    setDisplayFormat(withTime ? QStringLiteral("dd/MM/yyyy HH:mm") : QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    // The base field moves the cursor to its sections as it moves; typed
    // text is edited freely here.
    disconnect(lineEdit(), SIGNAL(cursorPositionChanged(int, int)), this,
               SLOT(_q_editorCursorPositionChanged(int, int)));
    // A day chosen with one click in the pop-up is the value, keeping the time.
    if (QCalendarWidget *calendar = calendarWidget()) {
        connect(calendar, &QCalendarWidget::clicked, this,
                [this](QDate day) { setDateTime(QDateTime(day, time())); });
        // Moving through the days shows each in the field; Esc puts back the
        // value the field had when the calendar opened.
        calendar->installEventFilter(this);
        for (QWidget *child : calendar->findChildren<QWidget *>())
            child->installEventFilter(this);
    }
}

bool DateTimeEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_beforeCalendar.isValid())
        setDateTime(m_beforeCalendar);
    return QDateTimeEdit::eventFilter(watched, event);
}

void DateTimeEdit::showCalendar()
{
    QCalendarWidget *calendar = calendarWidget();
    QWidget *popup = calendar ? calendar->window() : nullptr;
    if (!popup || popup == window())
        return;
    m_beforeCalendar = dateTime();
    calendar->setSelectedDate(date());
    popup->adjustSize();
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

bool DateTimeEdit::commitTypedText()
{
    const QString typed = lineEdit()->text();
    const QString shown = textFromDateTime(dateTime());
    if (typed == shown)
        return true;
    const std::optional<QDateTime> parsed =
        parseTypedDateTime(typed, m_withTime, clock().now().date());
    if (parsed && *parsed >= minimumDateTime() && *parsed <= maximumDateTime()) {
        setDateTime(*parsed);
        lineEdit()->setText(textFromDateTime(dateTime()));
        return true;
    }
    lineEdit()->setText(shown);
    lineEdit()->selectAll();
    beep();
    QToolTip::showText(mapToGlobal(QPoint(0, height())),
                       QStringLiteral("Data inválida: %1").arg(typed.trimmed()), this);
    emit typedTextRefused(typed);
    return false;
}

void DateTimeEdit::keyPressEvent(QKeyEvent *event)
{
    if (isTextEditingKey(event)) {
        lineEdit()->event(event);
        return;
    }
    const bool plain =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        event->accept(); // letters have no place in a date
        return;
    }
    const bool openKey =
        event->key() == Qt::Key_F4
        || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    if (openKey && calendarPopup()) {
        // F4 or Alt+Down opens the calendar, as in the drop-down lists.
        commitTypedText();
        showCalendar();
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!(event->modifiers() & Qt::AltModifier) && !commitTypedText()) {
            event->accept();
            return;
        }
        break;
    default: break;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void DateTimeEdit::focusInEvent(QFocusEvent *event)
{
    QDateTimeEdit::focusInEvent(event);
    // Typing after Tab (or a click) replaces the whole date, as in a text field.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::MouseFocusReason)
        lineEdit()->selectAll();
}

bool DateTimeEdit::focusNextPrevChild(bool next)
{
    // Tab leaves the field, as in every other field of the window; the base
    // field would move to its next section instead.
    commitTypedText();
    return QWidget::focusNextPrevChild(next);
}

void DateTimeEdit::focusOutEvent(QFocusEvent *event)
{
    if (event->reason() != Qt::PopupFocusReason)
        commitTypedText();
    else
        m_beforeCalendar = dateTime(); // the calendar opened with the mouse
    QDateTimeEdit::focusOutEvent(event);
}

QValidator::State DateTimeEdit::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    // Only a whole date in the shown format is taken at once; 31/02 is not
    // one (the base field would take it as 28/02).
    if (input.size() == displayFormat().size()
        && QDateTime::fromString(input, displayFormat()).isValid())
        return QValidator::Acceptable;
    // Anything on its way to a date is kept as typed until it is read.
    constexpr int kLongestTyped = 20;
    return input.size() <= kLongestTyped && isTypedText(input) ? QValidator::Intermediate
                                                               : QValidator::Invalid;
}

} // namespace ui
