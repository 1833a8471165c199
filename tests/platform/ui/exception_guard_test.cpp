/*
 * Checks that an exception escaping a guarded slot or call ends at the installed handler, together
 * with the sender, and that a silent abort bypasses it. The handler outlives the call that sets
 * it, so a guard object clears it when each test ends.
 */
#include "platform/ui/exception_guard.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {
struct HandlerReset {
    // Runs on a failed assertion or an exception too, so no later test meets a handler that refers
    // to this test's dead locals.
    ~HandlerReset() { platform::clearExceptionHandler(); }
};
} // namespace

TEST(ExceptionGuard, HandsWhatEscapesAGuardedSlotToTheHandler)
{
    HandlerReset reset;
    QPushButton button;
    QObject *failedSender = nullptr;
    std::string message;
    platform::setExceptionHandler([&](QObject *sender, const std::exception &error) {
        failedSender = sender;
        message = error.what();
    });
    platform::connectGuarded(&button, &QPushButton::clicked, &button,
                             [](bool) { throw std::runtime_error("ORA-01722: invalid number"); });
    button.click();
    EXPECT_EQ(failedSender, &button);
    EXPECT_EQ(message, "ORA-01722: invalid number");
}

TEST(ExceptionGuard, SilentAbortShowsNothingAndAFailingHandlerDoesNotEscape)
{
    HandlerReset reset;
    int calls = 0;
    platform::setExceptionHandler([&](QObject *, const std::exception &) { ++calls; });
    platform::guarded(nullptr, [] { throw platform::SilentAbort(); });
    EXPECT_EQ(calls, 0);

    platform::setExceptionHandler([](QObject *, const std::exception &) {
        throw platform::SilentAbort(); // a handler may end quietly too
    });
    // Here the exception comes out of the handler itself; if guarded let it through, the test
    // would fail before SUCCEED.
    platform::guarded(nullptr, [] { throw std::runtime_error("x"); });
    SUCCEED();
}
