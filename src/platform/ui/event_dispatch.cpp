#include "event_dispatch.h"

#include "silent_abort.h"
#include "user_messages.h"

#include <QString>

namespace ui {
namespace {

void showErrorBox(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    } catch (...) {
        showError(QStringLiteral("Unknown error"));
    }
}

ExceptionHandler &installed()
{
    static ExceptionHandler handler;
    return handler;
}

} // namespace

void runHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const SilentAbort &) {
        // Shows nothing by design.
    } catch (...) {
        reportException(std::current_exception());
    }
}

ExceptionHandler installExceptionHandler(ExceptionHandler handler)
{
    ExceptionHandler previous = std::move(installed());
    installed() = std::move(handler);
    return previous;
}

void reportException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort &) {
        return;
    } catch (...) {
    }
    // A copy, so a handler that replaces itself does not destroy the
    // function that is running.
    const ExceptionHandler handler = installed();
    if (handler) {
        try {
            handler(error);
        } catch (const SilentAbort &) {
        } catch (...) {
            // An error inside the handler must not escape into Qt's event loop.
            showErrorBox(std::current_exception());
        }
    } else {
        showErrorBox(error);
    }
}

} // namespace ui
