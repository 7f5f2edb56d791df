// The golden usage text: what each deliverable prints on "-?", in the order the program calls
// them (the program, the calendar, the configuration).  The odd spellings are the program's own.
#pragma once

#include <string>

namespace tamzeltest {

inline const std::string kClockUsage =
    "Tamzel 2.0 - World Time at a Glance\n"
    "tamzel [options]\n"
    "                   default \n"
    "   -acp <codepage> system  : codepage for tamzel (NOT IMPLEMENTED)\n"
    "   -atz[+-]        am/pm  -: force to dispay timezone set according TZ\n"
    "   -ainit <tz>             : assigns initial shown timezone and clock window\n"
    "   -glng <name>    english : iso 639 abbrev. for language corresponding to lcl file\n"
    "   -gter <name>    us      : iso 3166 abbrev. for territory corresponding to lcl file\n"
    "   -gdiag[+-]      off -   : show diagnosig messages\n";

inline const std::string kCalendarUsage =
    "   -glng <name>    english : iso 639 abbrev. for language corresponding to lcl file\n"
    "   -gter <name>    us      : iso 3166 abbrev. for territory corresponding to lcl file\n"
    "   -cwn[-+]        rexx sub: + => force to use posix function for week numbering\n";

inline const std::string kConfigurationUsage =
    "   -glogo[+-]       on    + : show logo on start up \n"
    "   -xr                     : reset application \n";

// The whole text of "tamzel -?".
inline const std::string kUsage = kClockUsage + kCalendarUsage + kConfigurationUsage;

}  // namespace tamzeltest
