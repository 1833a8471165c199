/*
 * Keeps one replaceable beeper for the program and falls back to the application's own beep, built
 * on first use, while none is installed.
 */
#include "beep.h"

#include <QApplication>

namespace ui {
namespace {

class SystemBeeper final : public Beeper {
public:
    void beep() override { QApplication::beep(); }
};

Beeper *g_installed = nullptr;

} // namespace

Beeper &beeper()
{
    static SystemBeeper system;
    return g_installed ? *g_installed : system;
}

Beeper *installBeeper(Beeper *b)
{
    Beeper *previous = g_installed;
    g_installed = b;
    return previous;
}

} // namespace ui
