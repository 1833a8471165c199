#include "opening_worker.h"

#include "db/connection.h"

#include <chrono>
#include <utility>

namespace shipping {

namespace {

// How often wait() sends a cancel again while the work goes on.
constexpr std::chrono::milliseconds kCancelRepeat(100);

} // namespace

OpeningWorker::OpeningWorker(std::shared_ptr<erpdb::Connection> connection)
    : m_connection(std::move(connection))
{}

OpeningWorker::~OpeningWorker()
{
    if (!m_thread.joinable())
        return;
    cancel();
    wait();
}

void OpeningWorker::start(std::function<void()> work, std::function<void()> finished)
{
    m_thread = std::thread([this, work = std::move(work), finished = std::move(finished)] {
        std::exception_ptr error;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard lock(m_mutex);
            m_error = error;
            m_finished = true;
        }
        m_ended.notify_all();
        if (finished)
            finished();
    });
}

bool OpeningWorker::finished() const
{
    const std::lock_guard lock(m_mutex);
    return m_finished;
}

void OpeningWorker::cancel()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        m_cancelRequested = true;
    }
    // Only the request is sent (SQLite: a flag; PostgreSQL: libpq's cancel
    // request on a connection of its own): safe while the worker runs a
    // statement on the connection.
    m_connection->cancel();
}

bool OpeningWorker::cancelRequested() const
{
    const std::lock_guard lock(m_mutex);
    return m_cancelRequested;
}

void OpeningWorker::wait()
{
    {
        std::unique_lock lock(m_mutex);
        while (!m_ended.wait_for(lock, kCancelRepeat, [this] { return m_finished; })) {
            if (!m_cancelRequested)
                continue;
            lock.unlock();
            m_connection->cancel();
            lock.lock();
        }
    }
    if (m_thread.joinable())
        m_thread.join();
}

void OpeningWorker::rethrow() const
{
    const std::lock_guard lock(m_mutex);
    if (m_error)
        std::rethrow_exception(m_error);
}

} // namespace shipping
