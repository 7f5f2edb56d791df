// Tells the top-level windows when the national settings change in a profile.
#pragma once

namespace pm {

// Starts, once, the thread that watches the user and system profile files and broadcasts
// PL_ALTERED to the frame windows whenever the content of "PM_National" in either of them
// changes, by this process or by another one.
void watchNationalSettings();

}  // namespace pm
