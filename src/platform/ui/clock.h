#pragma once

#include <QDateTime>

namespace ui {

// The local clock of the user's computer.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The installed instance; QDateTime::currentDateTime() when none is.
Clock &clock();
// Installs `c` (not owned) and returns the previous one.
Clock *installClock(Clock *c);

} // namespace ui
