// What the modules of the configuration library share besides the records of libtamzelcd.
#pragma once

#include "national.h"

// This library's own national settings: the abbreviation of the TZ variable and the 12/24-hour
// style.  Filled at start-up and again each time the setup dialog opens.
extern NationalSettings nationalSettings;
