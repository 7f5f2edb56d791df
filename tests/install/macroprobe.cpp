// Runs a week-number macro as the calendar does, through the macro worker that the calendar
// finds in the program's own folder, and ends with 0 when the macro answered 53, 1 when not.
// The install test puts it beside the installed program to see that the installed worker is
// found and runs there.
#include <cstdio>
#include <fstream>

#include "rexxclient.h"

int main() {
  std::ofstream("macroprobe.trx") << "return 53\n";
  if (!addRexxMacro("macroprobe", "macroprobe.trx")) return 1;
  const RexxOutcome outcome = callRexxMacro("macroprobe", RexxArguments{}, 136, 2000);
  std::remove("macroprobe.trx");
  const bool ran =
      outcome.code == 0 && outcome.number == RexxNumber::Whole16 && outcome.value == 53;
  std::printf("macro %s (code %d)\n", ran ? "ran" : "did not run", outcome.code);
  return ran ? 0 : 1;
}
