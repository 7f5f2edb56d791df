// Alarm sounds: a sound file played through the multimedia library, or a rising series of
// beeps whenever it cannot be played (20 beeps of 50 ms at 300, 400, ... 2200 Hz).  A sound is
// played where its caller waits (playTune) or on a thread of its own (startTune), and either
// can be stopped from another thread (stopTune).
#pragma once

#include "pm/types.h"

// Plays the sound file `path` to its end, or sounds the beep series when there is no path, the
// file cannot be opened, the multimedia library is missing or the file cannot be played.
// Returns when the sound or the beeps have ended, or soon after a stopTune.
void playTune(const char *path);

// Plays as playTune does, on a thread of its own, and posts `ended` when the sound or the beeps
// have ended.  A sound started before must have ended.
void startTune(const char *path, HEV ended);

// Whether the sound that startTune started last has ended.
bool tuneHasEnded();

// Ends the sound playing, or the beeps that sound or would follow it, as soon as the sound
// device lets it; returns at once.  A stopped sound is no failure: no beeps follow it.
void stopTune();
