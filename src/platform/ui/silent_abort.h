#pragma once

#include <exception>

namespace ui {

// Stops the running action without showing anything: the event dispatch
// (runHandler) drops it where it would report any other error.
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void abortSilently()
{
    throw SilentAbort();
}

} // namespace ui
