#pragma once

namespace ui {

// The standard beep of refused input.
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};

// The installed instance; QApplication::beep() when none is installed.
Beeper &beeper();
// Installs `b` (not owned) and returns the previous one; nullptr restores
// the system beep.
Beeper *installBeeper(Beeper *b);

inline void beep()
{
    beeper().beep();
}

} // namespace ui
