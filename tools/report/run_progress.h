// What expedicao-report does while a run is long: a progress line on
// standard error when a person watches it, and a clean stop on SIGINT or
// SIGTERM.
#pragma once

#include <QElapsedTimer>

#include <cstdio>

namespace rpt {
struct RunProgress;
}
namespace erpdb {
class Connection;
}

// Catches SIGINT and SIGTERM while it lives: the handler notes the signal
// and cancels the statement the connection is running (so that a server
// stops working for us at once instead of at the statement's end); the run
// looks at the signal between its steps and stops, and the output is
// discarded. A second signal ends the process at once (the default action
// comes back after the first).
class StopSignals {
public:
    // `connection`, when given, must outlive this object.
    explicit StopSignals(erpdb::Connection *connection = nullptr);
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // The signal received, or 0.
    static int received();
    // The exit status of a run stopped by it: 128 + the signal's number.
    static int exitStatus(int signal) { return 128 + signal; }
};

// "12.345 linhas lidas, 40 páginas geradas" rewritten in place, at most a
// few times a second; nothing unless enabled.
class TerminalProgress {
public:
    // Shown when `stream` is a terminal and the user did not ask for quiet.
    TerminalProgress(std::FILE *stream, bool quiet);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

    bool enabled() const { return m_enabled; }
    void update(const rpt::RunProgress &progress);
    // Clears the line, so that a message after it starts on a clean one.
    void finish();

private:
    std::FILE *m_stream;
    bool m_enabled;
    bool m_shown = false;
    QElapsedTimer m_since;
};
