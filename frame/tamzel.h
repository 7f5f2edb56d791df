// The clock program: its settings record, its command line options, start-up and shut-down.
#pragma once

#include <cstddef>
#include <cstdint>

#include "national.h"

// The program-wide settings, one record for the life of the program.
struct ProgramSettings {
  char language[32];            // -glng: the C library locale; empty = the environment's
  char territory[32];           // -gter: accepted, not used further
  int32_t codepage;             // -acp: accepted, not used further
  int32_t showZoneAbbrev;       // the zone label shows the local zone abbreviation (configureFrame)
  int32_t showWorldMap;         // the world map behind the time of a table zone (configureFrame)
  char initialZone[24];         // -ainit: zone shown when the clock window opens; part of its key
  int32_t beepHourly;           // beep when the shown hour changes (configureFrame)
  char programTitle[34];        // profile application name and window list title
  char programDir[260];         // the program file's directory, ending with "/"
  int32_t suppressLogo;         // 1 = no product information at start-up (configureFrame)
  int32_t localZoneFromSystem;  // the local zone is the system's own (configureLocalZoneSource)
  NationalSettings nationalSettings;  // its tzAbbrev also receives the local zone
};

extern ProgramSettings programSettings;

// The program title: profile application name of every library and of the window positions.
inline constexpr const char kProgramTitle[] = "Tamzel";

// The version text, and the version number (its leading digits) that tells a profile of this
// release from a first run.
inline constexpr const char kVersionText[] = "2.0";
int versionNumber(const char *versionText);

// The program file's path, cut to fit `size` bytes.  A first command line word that holds a
// "/" names the program as it was started (a program started through a symbolic link keeps
// the link's folder); a bare name was found through PATH, and then /proc/self/exe names the
// file the system started.
void queryProgramPath(char *path, size_t size, int argc, char *const argv[]);

// The directory part of a program path, up to and including its last "/", cut to fit `size`
// bytes; a path without "/" is taken whole.
void buildProgramDir(char *dir, size_t size, const char *programPath);

// Reads the program's own options from argv[1] on into `settings`.  "-?" prints the usage
// text and ends the reading: the answer is then false, otherwise true.  Values longer than
// their fields are cut to fit.
bool parseClockOptions(int argc, char *const argv[], ProgramSettings &settings);

// The program's lines of the usage text.
void printClockUsage();

// Takes the options that the configuration library hands the clock (configureFrame and
// configureLocalZoneSource), at start-up and after each accepted setup dialog.
void takeFrameOptions(ProgramSettings &settings);

// Start-up, the clock's run and shut-down; answers the exit code.
int runTamzel(int argc, char *argv[]);
