// What a zone library costs a process: resident and private dirty kilobytes after the first
// zone and after the 40 named zones of the shipped table, each looked up at the present
// moment.  Built once against date/tz (-DWITH_DATE) and once against cctz (-DWITH_CCTZ) by
// compare.sh beside it.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#if defined(WITH_DATE)
#include <date/tz.h>
const char kLibrary[] = "date/tz";
void lookUp(const std::string &name) {
  (void)date::locate_zone(name)->get_info(std::chrono::system_clock::now());
}
#elif defined(WITH_CCTZ)
#include <cctz/time_zone.h>
const char kLibrary[] = "cctz";
void lookUp(const std::string &name) {
  cctz::time_zone zone;
  if (!cctz::load_time_zone(name, &zone)) std::printf("not found: %s\n", name.c_str());
  (void)zone.lookup(std::chrono::system_clock::now());
}
#endif

void report(const char *step) {
  std::ifstream rollup("/proc/self/smaps_rollup");
  long resident = 0, dirty = 0;
  for (std::string line; std::getline(rollup, line);) {
    if (line.rfind("Rss:", 0) == 0) resident = std::stol(line.substr(4));
    if (line.rfind("Private_Dirty:", 0) == 0) dirty = std::stol(line.substr(14));
  }
  std::printf("%-8s %-22s resident %6ld kB  private dirty %6ld kB\n", kLibrary, step, resident,
              dirty);
}

int main(int argc, char **argv) {
  report("start");
  for (int i = 1; i < argc; ++i) {
    lookUp(argv[i]);
    if (i == 1) report("after the first zone");
  }
  report("after every zone");
}
