// The setup dialog's mapping between its controls and the option record configEnvironment:
// setting the controls from the record and reading them back, the zone list of each local
// zone source, and the profile entries the dialog loads and stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "commondata.h"
#include "pm/types.h"

// The list line of a zone, "ABBREV, H:MM, Name & Cities", with the zone's offset in force
// (seconds east of UTC): hours and minutes each keep the offset's sign ("ABC, -3:-30, ..."), a
// day's worth of offset wraps ("1:00" for 25 hours).  Cut to the buffer.
void formatZoneLine(char *line, size_t size, const TimeZoneEntry &zone, int64_t offsetSeconds);

// Reloads configEnvironment from the profile entry "OptionData" of the program title; without
// one the record stays as it is (reported, diagnostics only).  Options that could not be stored
// stand in for the profile's older record until a store succeeds.
void reloadOptions(const char *title);
// Stores "OptionData" and the version entry "Version" under the program title; each failed
// write is reported.  Answers why the profile did not take them ("The profile /path could not
// be written: ..."), "" when it did.
std::string storeOptions(const char *title);

// Checks the dialog's check boxes and radio buttons as the record says; checking the source
// button refills the zone list.
void setControlsFromOptions(HWND dialog);
// Reads the controls into the record.  "TZ - Table" without a selected zone gives no local
// zone ("Deactive").
void readControlsIntoOptions(HWND dialog);
// Fills the zone list from the checked source button: nothing, the TZ abbreviation (the
// system's abbreviation in force when it is made of letters), or every zone of the table with
// its offset in force now and the stored local zone selected.
void refillZoneList(HWND list);
