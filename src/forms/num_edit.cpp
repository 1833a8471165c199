#include "num_edit.h"

#include "num_edit_rules.h"
#include "platform/ui/beep.h"
#include "platform/ui/event_dispatch.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

// Horizontal room QLineEdit leaves between its contents rectangle and the
// text; the unfocused text keeps it so that it does not jump on focus.
constexpr int kEditTextMargin = 2;
constexpr int kMaxDecimals = 255;

// Set while an edit takes the focus back after a refused exit: the control
// that was about to get the focus is told to lose it again, and neither of
// them runs its entry or exit handling for that.
bool g_reclaimingFocus = false;

// Runs a handler of the control through the event dispatch; false when it
// failed (its error has gone to the application's exception handler).
bool dispatch(const std::function<void()> &handler)
{
    bool done = false;
    ui::runHandler([&] {
        handler();
        done = true;
    });
    return done;
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

double TNumEdit::value() const
{
    // A control named in code may carry its name as text; that is no number.
    if (!objectName().isEmpty() && text() == objectName())
        return 0;
    return numedit::parseValue(text());
}

void TNumEdit::setValue(double value)
{
    setText(numedit::formatPlain(value, m_decimals));
    selectAllIfFocused();
    update();
}

void TNumEdit::setDecimals(int decimals)
{
    const double current = value();
    m_decimals = std::clamp(decimals, 0, kMaxDecimals);
    setText(numedit::formatPlain(current, m_decimals));
    selectAllIfFocused();
    update();
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == m_showSeparator)
        return;
    m_showSeparator = show;
    update();
}

void TNumEdit::setAlignment(Qt::Alignment alignment)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal == (QLineEdit::alignment() & Qt::AlignHorizontal_Mask))
        return;
    QLineEdit::setAlignment(horizontal | Qt::AlignVCenter);
    selectAllIfFocused();
}

QString TNumEdit::displayText() const
{
    return m_showSeparator ? numedit::formatGrouped(value(), m_decimals)
                           : numedit::formatPlain(value(), m_decimals);
}

void TNumEdit::selectAllIfFocused()
{
    if (hasFocus())
        selectAll();
}

bool TNumEdit::runKeyHandler(
    const std::function<void(QObject *, int &, Qt::KeyboardModifiers)> &handler, QKeyEvent *event)
{
    if (!handler)
        return true;
    int key = event->key();
    return dispatch([&] { handler(this, key, event->modifiers()); }) && key != 0;
}

void TNumEdit::previewedKeyDown(QKeyEvent *event)
{
    runKeyHandler(OnKeyDown, event);
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    if (!runKeyHandler(OnKeyDown, event))
        return;
    QChar key = ui::typedCharacter(event);
    // A character typed with other modifiers (AltGr, say) goes through the
    // filter too, so nothing but a number gets in.
    if (key.isNull() && !event->text().isEmpty() && event->text().at(0).isPrint())
        key = event->text().at(0);
    if (key.isNull()) {
        // Keys that type nothing (arrows, Home, Delete) edit as usual.
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (OnKeyPress && (!dispatch([&] { OnKeyPress(this, key); }) || key.isNull()))
        return;
    applyKey(key);
}

void TNumEdit::keyReleaseEvent(QKeyEvent *event)
{
    if (runKeyHandler(OnKeyUp, event))
        QLineEdit::keyReleaseEvent(event);
}

void TNumEdit::applyKey(QChar key)
{
    if (isReadOnly()) {
        // A read-only edit changes nothing, whatever the key.
        if (key == QChar(numedit::CopyKey))
            copy();
        return;
    }
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    const numedit::EditState before{text(), caret, int(selectedText().size())};
    const numedit::KeyOutcome outcome =
        numedit::filterKey(key, before, m_decimals, numedit::decimalSeparator());
    if (outcome.beep)
        ui::beep();
    if (outcome.state != before) {
        if (outcome.state.text != text())
            setText(outcome.state.text);
        if (outcome.state.selectionLength > 0)
            setSelection(outcome.state.caret, outcome.state.selectionLength);
        else
            setCursorPosition(outcome.state.caret);
    }
    if (outcome.key.isNull())
        return;
    switch (outcome.key.unicode()) {
    case numedit::BackspaceKey: backspace(); break;
    case numedit::CopyKey: copy(); break;
    case numedit::PasteKey: paste(); break;
    case numedit::CutKey: cut(); break;
    default:
        if (fits(outcome.key))
            insert(QString(outcome.key));
        break;
    }
}

bool TNumEdit::fits(QChar key) const
{
    // The edit does not scroll sideways: typing stops when the visible
    // width is full.
    QString candidate = text();
    if (hasSelectedText())
        candidate.replace(selectionStart(), selectedText().size(), key);
    else
        candidate.insert(cursorPosition(), key);
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect area = style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                           .marginsRemoved(textMargins());
    return fontMetrics().horizontalAdvance(candidate) <= area.width() - 2 * kEditTextMargin;
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    if (g_reclaimingFocus) {
        QLineEdit::focusInEvent(event);
        selectAll();
        return;
    }
    // Coming back to the window or from a menu is no entry: the control
    // stayed current meanwhile, and its text and caret stay as they were.
    const Qt::FocusReason reason = event->reason();
    if (m_current && (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)) {
        QLineEdit::focusInEvent(event);
        return;
    }
    m_current = true;
    setText(numedit::formatPlain(value(), m_decimals));
    QLineEdit::focusInEvent(event);
    if (OnEnter)
        dispatch([&] { OnEnter(this); });
    selectAll();
    m_selectAllOnPress = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // Switching to another window or opening a menu leaves the control
    // current in its window: that is no exit.
    const bool exits = !g_reclaimingFocus && reason != Qt::ActiveWindowFocusReason
                       && reason != Qt::PopupFocusReason;
    if (exits && !numedit::inRange(value(), m_minValue, m_maxValue)) {
        if (OnOutOfRange)
            dispatch([&] { OnOutOfRange(this); });
        else
            ui::beep();
        g_reclaimingFocus = true;
        setFocus(Qt::OtherFocusReason);
        g_reclaimingFocus = false;
        selectAll();
        return;
    }
    QLineEdit::focusOutEvent(event);
    update();
    if (!exits)
        return;
    m_current = false;
    if (OnExit)
        dispatch([&] { OnExit(this); });
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    // The left click that brought the focus selects the whole text.
    if (m_selectAllOnPress && event->button() == Qt::LeftButton) {
        m_selectAllOnPress = false;
        selectAll();
    }
    m_selectAllOnPress = false;
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QRect area = style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                           .marginsRemoved(textMargins());
    const QString shown = displayText();
    const int width = fontMetrics().horizontalAdvance(shown);
    const int x = numedit::unfocusedTextX(alignment(), area.left(), area.left() + area.width(),
                                          width, kEditTextMargin);
    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(QRect(x, area.top(), width + 1, area.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, shown);
}
