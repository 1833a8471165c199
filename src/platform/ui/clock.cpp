/*
 * Gives the local time from the installed clock or else the system's, choosing between them again
 * at each clock() call.
 */
#include "clock.h"

namespace ui {
namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

Clock *g_installed = nullptr;

} // namespace

Clock &clock()
{
    static SystemClock system;
    return g_installed ? *g_installed : system;
}

Clock *installClock(Clock *c)
{
    Clock *previous = g_installed;
    g_installed = c;
    return previous;
}

} // namespace ui
