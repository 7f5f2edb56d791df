// A second process for the profile tests.
//   profile_writer loop APP KEY SIZE   writes values of SIZE equal bytes, a new byte each time,
//                                      and says "ready" on stdout after the first, until killed
//   profile_writer set APP KEY TEXT    writes TEXT once through the combined profile
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pm/profile.h"

int main(int argc, char **argv) {
  if (argc == 5 && std::strcmp(argv[1], "loop") == 0) {
    std::vector<unsigned char> value(std::strtoul(argv[4], nullptr, 10));
    for (unsigned round = 0;; ++round) {
      std::fill(value.begin(), value.end(), static_cast<unsigned char>(round % 250 + 1));
      if (!PrfWriteProfileData(HINI_USERPROFILE, argv[2], argv[3], value.data(),
                               static_cast<ULONG>(value.size()))) {
        return 2;
      }
      if (round == 0) {
        std::puts("ready");
        std::fflush(stdout);
      }
    }
  }
  if (argc == 5 && std::strcmp(argv[1], "set") == 0) {
    return PrfWriteProfileString(HINI_PROFILE, argv[2], argv[3], argv[4]) ? 0 : 2;
  }
  std::fprintf(stderr, "usage: profile_writer loop APP KEY SIZE | set APP KEY TEXT\n");
  return 1;
}
