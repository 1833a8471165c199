// Cancelling a running statement from another thread or from a signal
// handler: the statement ends with ORA-01013 and the session stays usable.
#include "pg_cluster.h"

#include "db/ora_error.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace erpdb::postgresql::test {
namespace {

Session *signalledSession = nullptr;

extern "C" void cancelOnSignal(int)
{
    if (signalledSession)
        signalledSession->cancel();
}

class CancelTest : public ClusterTest {
protected:
    // Runs a 30-second statement while `cancel` is called every `interval`
    // (a request that reaches the server before the statement does is
    // lost); the error it ended with.
    int runCancelled(const std::function<void()> &cancel,
                     std::chrono::milliseconds interval = std::chrono::milliseconds(50))
    {
        std::atomic<bool> done{false};
        std::thread canceller([&] {
            while (!done) {
                std::this_thread::sleep_for(interval);
                if (!done)
                    cancel();
            }
        });
        int code = 0;
        try {
            m_admin->execute("select pg_sleep(30)");
        } catch (const OraError &e) {
            code = e.code();
        }
        done = true;
        canceller.join();
        return code;
    }
};

TEST_F(CancelTest, AnotherThreadCancelsTheRunningStatement)
{
    EXPECT_EQ(runCancelled([&] { m_admin->cancel(); }), 1013);
    auto after = m_admin->prepare("select 1");
    EXPECT_EQ(column(*after), std::vector<Variant>{Variant(1)});
}

TEST_F(CancelTest, ASignalHandlerCancelsTheRunningStatement)
{
    signalledSession = m_admin.get();
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = cancelOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, &previous);
    const pthread_t self = pthread_self();
    // As a person presses Ctrl+C: a signal now and then, not a flood that
    // keeps the thread in its handler.
    EXPECT_EQ(runCancelled([&] { pthread_kill(self, SIGUSR1); }, std::chrono::milliseconds(300)),
              1013);
    sigaction(SIGUSR1, &previous, nullptr);
    signalledSession = nullptr;
}

// A query cancelled while a cursor reads it (inside the cursor's own
// transaction) leaves no transaction behind.
TEST_F(CancelTest, ACancelledCursorLeavesNoTransaction)
{
    auto statement = m_admin->prepare("select pg_sleep(case when n = 3 then 30 else 0 end) "
                                      "from generate_series(1, 5) n");
    statement->setPageSize(1);
    std::atomic<bool> done{false};
    std::thread canceller([&] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!done)
                m_admin->cancel();
        }
    });
    int code = 0;
    try {
        while (statement->next()) {
        }
    } catch (const OraError &e) {
        code = e.code();
    }
    done = true;
    canceller.join();
    EXPECT_EQ(code, 1013);
    EXPECT_FALSE(m_admin->inTransaction());
    statement.reset();
    auto after = m_admin->prepare("select 2");
    EXPECT_EQ(column(*after), std::vector<Variant>{Variant(2)});
}

} // namespace
} // namespace erpdb::postgresql::test
