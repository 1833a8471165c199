/*
 * Stands in for the message boxes, beeper, clipboard, launcher, cursor, clock and exception
 * handler, and keeps what the program asked for so a test can check it. Each constructor saves
 * what its install call returns, and the destructor installs that again. Recorders of one kind
 * that overlap must therefore end in reverse order of creation, or the last to go puts back a
 * pointer to one already destroyed.
 */
#include "recorders.h"

#include <cassert>

namespace ui::testing {

MessageRecorder::MessageRecorder() : m_previous(installUserMessages(this)) {}

MessageRecorder::~MessageRecorder()
{
    installUserMessages(m_previous);
}

MessageAnswer MessageRecorder::show(const UserMessage &message)
{
    // Recorded before onShow runs, so the callback finds the message in shown(). The queue is read
    // after it, so the callback can still call answerNext for this very box.
    m_shown.push_back(message);
    if (onShow)
        onShow(message);
    if (!m_answers.empty()) {
        const MessageAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    return message.buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

QStringList MessageRecorder::texts() const
{
    QStringList result;
    for (const UserMessage &message : m_shown)
        result << message.text;
    return result;
}

BeepRecorder::BeepRecorder() : m_previous(installBeeper(this)) {}

BeepRecorder::~BeepRecorder()
{
    installBeeper(m_previous);
}

ClipboardRecorder::ClipboardRecorder() : m_previous(installClipboard(this)) {}

ClipboardRecorder::~ClipboardRecorder()
{
    installClipboard(m_previous);
}

LauncherRecorder::LauncherRecorder() : m_previous(installLauncher(this)) {}

LauncherRecorder::~LauncherRecorder()
{
    installLauncher(m_previous);
}

bool LauncherRecorder::openSpreadsheet(const QString &path)
{
    m_opened << path;
    return succeeds;
}

CursorRecorder::CursorRecorder() : m_previous(installCursorControl(this)) {}

CursorRecorder::~CursorRecorder()
{
    installCursorControl(m_previous);
}

void CursorRecorder::push(CursorShape shape)
{
    m_stack.push_back(shape);
    // Not lowered by pop, so a test can tell that a cursor was set even after depth() is back at
    // 0.
    ++m_pushes;
}

void CursorRecorder::pop()
{
    assert(!m_stack.empty() && "cursor restored more often than set");
    m_stack.pop_back();
}

FixedClock::FixedClock(QDateTime now) : m_previous(installClock(this)), m_now(std::move(now)) {}

FixedClock::~FixedClock()
{
    installClock(m_previous);
}

ExceptionRecorder::ExceptionRecorder()
    : m_previous(installExceptionHandler([this](std::exception_ptr error) {
          // An exception_ptr has to be rethrown to reach its message; the second catch keeps
          // errors not derived from std::exception from escaping the handler.
          try {
              std::rethrow_exception(error);
          } catch (const std::exception &e) {
              m_messages << QString::fromUtf8(e.what());
          } catch (...) {
              m_messages << QStringLiteral("(unknown error)");
          }
      }))
{}

ExceptionRecorder::~ExceptionRecorder()
{
    installExceptionHandler(std::move(m_previous));
}

} // namespace ui::testing
