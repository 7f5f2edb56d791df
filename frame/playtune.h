// Alarm sounds: a sound file played through the multimedia library, or a rising series of
// beeps whenever it cannot be played.
#pragma once

// Plays the sound file `path` to its end, or sounds the beep series when there is no path, the
// file cannot be opened, the multimedia library is missing or the file cannot be played.
// Returns when the sound or the beeps have ended.  Called by the alarm scheduler thread.
void playTune(const char *path);

// The beep series: 20 beeps of 50 ms at 300, 400, ... 2200 Hz.
void playBeepSeries();
