/*
 * Shows progress on a terminal and records stop signals during a run. A signal handler receives
 * only the signal's number, so StopSignals shares its state with it through file-level variables;
 * two living at once would overwrite each other's. TerminalProgress keeps its state in the object.
 */
#include "run_progress.h"

#include "platform/report/generator.h"

#include "db/connection.h"

#include <QLocale>
#include <QString>

#include <csignal>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_received = 0;
// The pointer itself is volatile, not the connection, since the handler reads it at any moment.
erpdb::Connection *volatile g_running = nullptr;

extern "C" void noteSignal(int signal)
{
    // Noted before the cancel, so that received() already tells the reason when the cancelled
    // statement fails.
    g_received = signal;
    // Both engines' cancel only sends a request (libpq's PQcancel, SQLite's
    // interrupt flag): safe in a signal handler.
    if (erpdb::Connection *connection = g_running)
        connection->cancel();
}

constexpr int kRefreshMs = 200;

} // namespace

StopSignals::StopSignals(erpdb::Connection *connection)
{
    // Set before the handlers are installed, so that an early signal finds the connection and is
    // not erased.
    g_received = 0;
    g_running = connection;
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking write is not resumed for nothing, and the
    // second signal meets the default action.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

StopSignals::~StopSignals()
{
    // The default actions return before the pointer is cleared.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    g_running = nullptr;
}

int StopSignals::received()
{
    return g_received;
}

TerminalProgress::TerminalProgress(std::FILE *stream, bool quiet)
    : m_stream(stream), m_enabled(!quiet && ::isatty(::fileno(stream)))
{
    m_since.start();
}

TerminalProgress::~TerminalProgress()
{
    finish();
}

void TerminalProgress::update(const rpt::RunProgress &progress)
{
    // The first update is drawn at once; later ones are dropped until 200 ms have passed since the
    // last drawn.
    if (!m_enabled || (m_shown && m_since.elapsed() < kRefreshMs))
        return;
    m_since.restart();
    m_shown = true;
    const QLocale locale;
    const QString line = QStringLiteral("%1 linhas lidas, %2 páginas geradas")
                             .arg(locale.toString(progress.rowsRead))
                             .arg(locale.toString(progress.pagesMade));
    // Returns to the first column and erases the line, so a shorter text leaves no tail. Without a
    // newline, the flush makes it appear.
    std::fprintf(m_stream, "\r\033[K%s", line.toLocal8Bit().constData());
    std::fflush(m_stream);
}

void TerminalProgress::finish()
{
    // Nothing is written when no line is showing, so a second call is harmless and redirected
    // output gets no escape codes.
    if (!m_shown)
        return;
    m_shown = false;
    std::fputs("\r\033[K", m_stream);
    std::fflush(m_stream);
}
