/*
 * Takes an exception that escaped a guarded action to one handler, kept in a function-local
 * static, or to a message box when none is set. handleCurrentException sorts the exception by type
 * and dispatch delivers it, catching whatever the handler throws in turn. The set, clear and has
 * functions work on that same static.
 */
#include "exception_guard.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {

ExceptionHandler &installedHandler()
{
    static ExceptionHandler handler;
    return handler;
}

class UnknownException : public std::exception {
public:
    const char *what() const noexcept override { return "Unknown exception"; }
};

void showStandardErrorBox(const std::exception &error) noexcept
{
    try {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                              QString::fromUtf8(error.what()));
    } catch (...) {
        // Nothing left that could show it.
    }
}

void dispatch(QObject *sender, const std::exception &error) noexcept
{
    const ExceptionHandler &handler = installedHandler();
    if (!handler) {
        showStandardErrorBox(error);
        return;
    }
    try {
        handler(sender, error);
    } catch (const SilentAbort &) {
    } catch (const std::exception &second) {
        // A failure of the handler goes to the box and not back to the handler, which could fail
        // again without end.
        showStandardErrorBox(second);
    } catch (...) {
        showStandardErrorBox(UnknownException());
    }
}

} // namespace

void setExceptionHandler(ExceptionHandler handler)
{
    installedHandler() = std::move(handler);
}

void clearExceptionHandler()
{
    installedHandler() = nullptr;
}

bool hasExceptionHandler()
{
    return static_cast<bool>(installedHandler());
}

void handleCurrentException(QObject *sender) noexcept
{
    try {
        // Rethrows the exception in flight to learn its type; with none in flight this ends the
        // program.
        throw;
    } catch (const SilentAbort &) {
        // Shows nothing by definition.
    } catch (const std::exception &error) {
        dispatch(sender, error);
    } catch (...) {
        dispatch(sender, UnknownException());
    }
}

} // namespace platform
