#pragma once

#include <QObject>

#include <exception>
#include <functional>
#include <utility>

// Qt has no application-wide exception hook and an exception must never
// reach its event loop. Every entry point of the library's windows (slots,
// event handlers, timers) runs through guarded(), which hands what escapes to
// the one installed handler, or to a standard error box when none is.
namespace platform {

// The exception that stops an action and shows nothing.
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

// sender: the object whose handler failed; error: what it raised.
using ExceptionHandler = std::function<void(QObject *sender, const std::exception &error)>;

void setExceptionHandler(ExceptionHandler handler);
void clearExceptionHandler();
bool hasExceptionHandler();

// Shows or hands over the exception in flight. Never throws: a handler that
// fails itself falls back to the standard error box.
void handleCurrentException(QObject *sender) noexcept;

template <typename F>
void guarded(QObject *sender, F &&action) noexcept
{
    try {
        std::forward<F>(action)();
    } catch (...) {
        handleCurrentException(sender);
    }
}

// connect() whose slot runs guarded, with the receiver as the sender of
// the error.
template <typename Signal, typename Slot>
QMetaObject::Connection connectGuarded(const typename QtPrivate::FunctionPointer<Signal>::Object *source,
                                       Signal signal, QObject *receiver, Slot slot)
{
    return QObject::connect(source, signal, receiver,
                            [receiver, slot = std::move(slot)](auto &&...args) {
                                guarded(receiver, [&] { slot(args...); });
                            });
}

} // namespace platform
