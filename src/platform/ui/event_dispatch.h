#pragma once

#include <exception>
#include <functional>

namespace ui {

// Window event handlers run through runHandler: Qt must never see an
// exception leave a slot or an event function. A SilentAbort ends the
// handler quietly; any other error goes to the application's exception
// handler, and the window stays usable.
void runHandler(const std::function<void()> &handler);

using ExceptionHandler = std::function<void(std::exception_ptr)>;

// Replaces the application's exception handler and returns the previous
// one. An empty handler restores the default, an error box carrying the
// exception's message.
ExceptionHandler installExceptionHandler(ExceptionHandler handler);

// Sends an error to the installed exception handler as runHandler does.
void reportException(std::exception_ptr error);

} // namespace ui
