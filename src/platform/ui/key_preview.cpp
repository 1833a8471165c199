/*
 * Shows typed characters to a window's handler before the focused control gets them. An event
 * filter on the application picks the key presses aimed at that control, typedCharacter turns each
 * into a character, and the handler may clear it to stop the key. applyEnterRule is a ready rule
 * such a handler can call, working on the same character by reference.
 */
#include "key_preview.h"

#include "data_grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ui {

namespace {
constexpr char16_t kBackspace = 8;
constexpr char16_t kEnter = 13;
constexpr char16_t kEscape = 27;
constexpr char16_t kCopy = 3;
constexpr char16_t kPaste = 22;
constexpr char16_t kCut = 24;
} // namespace

QChar typedCharacter(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(kEnter);
    case Qt::Key_Escape: return QChar(kEscape);
    case Qt::Key_Backspace: return QChar(kBackspace);
    default: break;
    }
    // Tested before the letters because a platform may bind other keys too, such as Ctrl+Insert
    // for copy, which is no Ctrl+letter.
    if (event->matches(QKeySequence::Copy))
        return QChar(kCopy);
    if (event->matches(QKeySequence::Paste))
        return QChar(kPaste);
    if (event->matches(QKeySequence::Cut))
        return QChar(kCut);
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // The modifiers must be Ctrl alone: Ctrl+F gives 70 - 65 + 1 = 6, while Ctrl+Shift+F falls
    // through to the null character below.
    if (mods == Qt::ControlModifier && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return QChar(char16_t(event->key() - Qt::Key_A + 1));
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = event->text();
    // Tab types a control character that is not printable, so it is not previewed and goes on
    // moving the focus.
    if (text.isEmpty() || !text.at(0).isPrint())
        return {};
    return text.at(0);
}

KeyPreview::KeyPreview(QWidget *window, Handler handler)
    : QObject(window), m_window(window), m_handler(std::move(handler))
{
    // Filters on the application because a key press goes to the focused control first; a filter
    // on the window alone would see it too late.
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_window || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    // A key travels from the focused control up to its parents; the window
    // previews it once, on its way to the focused control.
    if (target != QApplication::focusWidget() || target->window() != m_window)
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    QChar key = typedCharacter(keyEvent);
    if (key.isNull())
        return false;
    m_handler(target, key);
    if (!key.isNull())
        return false;
    // Returning true below keeps the event from the control, so this call is its one chance to
    // learn of the key.
    if (auto *observer = dynamic_cast<KeyDownObserver *>(target))
        observer->previewedKeyDown(keyEvent);
    return true;
}

void applyEnterRule(QWidget *focused, QChar &key, const std::function<void()> &focusNext)
{
    if (key != QChar(kEnter) || !focused)
        return;
    if (auto *grid = qobject_cast<DataGrid *>(focused)) {
        grid->selectNextColumn();
        return;
    }
    if (qobject_cast<QPlainTextEdit *>(focused) || qobject_cast<QTextEdit *>(focused))
        return;
    // Clearing the character makes eventFilter stop the key, so the control does not act on Enter
    // as well.
    key = QChar();
    focusNext();
}

} // namespace ui
