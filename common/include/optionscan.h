// The words of the command line as every deliverable reads them for its own options: an option
// is "-" or "/", a group letter ("a" the program, "c" the calendar, "x" the configuration, "q"
// the alarm setup, "g" all of them) and a name, with its value in the next word where it has
// one.
#pragma once

// The word is an option of the group: "-<group>..." or "/<group>...".
bool isOptionOfGroup(const char *word, char group);

// The name of an option that isOptionOfGroup accepted, behind its prefix and group letter,
// begins with name ("-gdiag+": "diag").
bool hasOptionName(const char *word, const char *name);

// "-gdiag", "-gdiag+" and "-gdiag-" switch the diagnostics of the deliverable that reads them
// (its own errorreport) on, on and off.  True when the word was that option.
bool takeDiagnosticsOption(const char *word);
