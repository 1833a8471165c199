// The three functions the host calls, and the load step that runs when the
// host loads the library. The host may be written in C: no exception ever
// leaves an export (it would end the host's process). An error is written to
// standard error and shown as the library shows every error (the error
// dialog once DBSync bound the library, else the platform's error box); the
// call then returns. Calls the library cannot serve (it did not load, or
// LibExit already ran) are refused with a message.
#include "expedicao.h"

#include "library.h"

#include "platform/ui/event_dispatch.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

enum class State { NotLoaded, Loaded, Exited };
std::atomic<State> state{State::NotLoaded};

// Qt ends the process when its platform cannot start: without a display and
// without a platform chosen, the library refuses to load instead.
void requireDisplay()
{
    if (QCoreApplication::instance() || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    throw std::runtime_error("no display to show windows on (DISPLAY and WAYLAND_DISPLAY are "
                             "not set; QT_QPA_PLATFORM=offscreen runs without one)");
}

void printError(const char *call, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "expedicao: %s: %s\n", call, e.what());
    } catch (...) {
        std::fprintf(stderr, "expedicao: %s: unknown error\n", call);
    }
}

template <typename Call> void guarded(const char *name, Call &&call)
{
    switch (state.load()) {
    case State::NotLoaded:
        std::fprintf(stderr, "expedicao: %s refused: the library did not load\n", name);
        return;
    case State::Exited:
        std::fprintf(stderr, "expedicao: %s refused: LibExit has already run\n", name);
        return;
    case State::Loaded: break;
    }
    try {
        call();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        printError(name, error);
        try {
            ui::reportException(error);
        } catch (...) {
            // The message is on standard error already.
        }
    }
}

} // namespace

__attribute__((constructor)) static void loadPlugin()
{
    try {
        requireDisplay();
        library::load();
        state = State::Loaded;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "expedicao: the library could not be loaded: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "expedicao: the library could not be loaded\n");
    }
}

extern "C" __attribute__((visibility("default"))) void DBSync(uintptr_t, void *database_handle,
                                                              uintptr_t)
{
    guarded("DBSync", [database_handle] { library::DBSync(database_handle); });
}

extern "C" __attribute__((visibility("default"))) void Ex_F_RExpedicaoV2(uintptr_t,
                                                                         unsigned char modal)
{
    guarded("Ex_F_RExpedicaoV2", [modal] { library::Ex_F_RExpedicaoV2(modal != 0); });
}

extern "C" __attribute__((visibility("default"))) void LibExit(void)
{
    guarded("LibExit", [] { library::LibExit(); });
    if (state.load() == State::Loaded)
        state = State::Exited;
}
