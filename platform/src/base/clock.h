// The layer's one clock.  Every time read of the layer (timers, DosGetDateTime, message
// times, asynchronous timers) goes through it, so that tests can run on virtual time.
// Implemented by the services (services/clock.cpp); the window core and the services use it.
#pragma once

#include <cstdint>

namespace pm {

int64_t clockMonotonicMs();  // monotonic milliseconds (virtual when the clock is virtual)
// Monotonic milliseconds that also count the time the machine was suspended (the boot-time
// clock), virtual when the clock is virtual.
int64_t clockBootMs();
int64_t clockWallMs();       // milliseconds since the epoch, UTC
bool clockIsVirtual();

// Called on the thread that changed the clock, after every PmClockSet, PmClockAdvance,
// PmClockSuspend and PmClockUseSystem, so that waiting loops can recompute their deadlines.
using ClockListener = void (*)(void *context);
void clockAddListener(ClockListener listener, void *context);

}  // namespace pm
