#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace erpdb {
class Connection;
}

namespace shipping {

// Runs a piece of database work (a run's opening statements) on a thread of
// its own, which owns the connection until the work ends, while the caller's
// thread keeps its event loop. The caller must not use the connection
// meanwhile; it may cancel, and it waits for the thread before it touches
// the connection again (wait(), or the destructor, which cancels first).
class OpeningWorker {
public:
    explicit OpeningWorker(std::shared_ptr<erpdb::Connection> connection);
    // Cancels the work when it still runs and waits for its thread.
    ~OpeningWorker();
    OpeningWorker(const OpeningWorker &) = delete;
    OpeningWorker &operator=(const OpeningWorker &) = delete;

    // Starts `work`; `finished` runs on the worker's thread as the last thing
    // it does (to wake the caller's event loop), whether the work ended,
    // failed or was cancelled.
    void start(std::function<void()> work, std::function<void()> finished);
    bool finished() const;

    // Asks the work to stop: the statement the connection runs is cancelled
    // (it fails with ORA-01013). Safe to repeat. A request that came while
    // no statement ran (between two of them) is lost on the connection, so
    // wait() repeats it until the work ends, and the work looks at
    // cancelRequested() between its statements.
    void cancel();
    bool cancelRequested() const;

    // Waits until the work ended and its thread is gone. The work's error is
    // kept for rethrow().
    void wait();
    // After wait(): raises the work's error, when it failed.
    void rethrow() const;

private:
    std::shared_ptr<erpdb::Connection> m_connection;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_finished = false;
    bool m_cancelRequested = false;
    std::exception_ptr m_error;
};

} // namespace shipping
