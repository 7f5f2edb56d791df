// A second process for the profile tests.
//   profile_writer loop APP KEY SIZE    writes values of SIZE equal bytes, a new byte each time,
//                                       and says "ready" on stdout after the first, until killed
//   profile_writer keys APP COUNT MODE  writes round after round of COUNT keys "K0", "K1", ...,
//                                       each value of round r a run of the byte b = r % 250 + 1
//                                       as long as 1000 + 997 * ((b + key) % 7) bytes: one write
//                                       per key (MODE "single") or all keys in one batch ("batch");
//                                       says "ready" after the first round, until killed
//   profile_writer set APP KEY TEXT     writes TEXT once through the combined profile
//   profile_writer get WHICH APP KEY    prints the text stored under KEY
//   profile_writer put WHICH APP KEY TEXT  writes TEXT
// WHICH is "user", "system" or "profile" (the combined one).  get and put answer 0 when the
// call succeeded, else 3 with the call's error information on stdout: "error 0xID: text".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pm/profile.h"
#include "pm/window.h"

namespace {

void sayReady() {
  std::puts("ready");
  std::fflush(stdout);
}

HINI profileNamed(const char *which) {
  if (std::strcmp(which, "user") == 0) return HINI_USERPROFILE;
  if (std::strcmp(which, "system") == 0) return HINI_SYSTEMPROFILE;
  return HINI_PROFILE;
}

int printError() {
  PERRINFO info = WinGetErrorInfo(0);
  if (info == nullptr) {
    std::puts("no error information");
    return 3;
  }
  std::printf("error 0x%lx: %s\n", static_cast<unsigned long>(info->idError),
              info->cMessages > 0 ? info->apszMessages[0] : "");
  WinFreeErrorInfo(info);
  return 3;
}

ULONG keySize(unsigned byte, unsigned key) { return 1000 + 997 * ((byte + key) % 7); }

int writeKeys(const char *app, unsigned count, bool batch) {
  std::vector<std::string> names;
  for (unsigned key = 0; key < count; ++key) names.emplace_back("K").append(std::to_string(key));
  std::vector<unsigned char> value(keySize(0, 6));
  for (unsigned round = 0;; ++round) {
    const unsigned byte = round % 250 + 1;
    std::fill(value.begin(), value.end(), static_cast<unsigned char>(byte));
    std::vector<PRFWRITE> writes;
    for (unsigned key = 0; key < count; ++key) {
      writes.push_back({app, names[key].c_str(), value.data(), keySize(byte, key)});
    }
    if (batch) {
      if (!PrfWriteProfileBatch(HINI_USERPROFILE, writes.data(), count)) return 2;
    } else {
      for (const PRFWRITE &write : writes) {
        if (!PrfWriteProfileData(HINI_USERPROFILE, write.pszApp, write.pszKey, write.pData,
                                 write.cbData)) {
          return 2;
        }
      }
    }
    if (round == 0) sayReady();
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 5 && std::strcmp(argv[1], "loop") == 0) {
    std::vector<unsigned char> value(std::strtoul(argv[4], nullptr, 10));
    for (unsigned round = 0;; ++round) {
      std::fill(value.begin(), value.end(), static_cast<unsigned char>(round % 250 + 1));
      if (!PrfWriteProfileData(HINI_USERPROFILE, argv[2], argv[3], value.data(),
                               static_cast<ULONG>(value.size()))) {
        return 2;
      }
      if (round == 0) sayReady();
    }
  }
  if (argc == 5 && std::strcmp(argv[1], "keys") == 0) {
    return writeKeys(argv[2], static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)),
                     std::strcmp(argv[4], "batch") == 0);
  }
  if (argc == 5 && std::strcmp(argv[1], "set") == 0) {
    return PrfWriteProfileString(HINI_PROFILE, argv[2], argv[3], argv[4]) ? 0 : 2;
  }
  if (argc == 5 && std::strcmp(argv[1], "get") == 0) {
    char text[256];
    if (PrfQueryProfileString(profileNamed(argv[2]), argv[3], argv[4], nullptr, text,
                              sizeof text) == 0) {
      return printError();
    }
    std::puts(text);
    return 0;
  }
  if (argc == 6 && std::strcmp(argv[1], "put") == 0) {
    return PrfWriteProfileString(profileNamed(argv[2]), argv[3], argv[4], argv[5]) ? 0
                                                                                   : printError();
  }
  std::fprintf(stderr,
               "usage: profile_writer loop APP KEY SIZE | keys APP COUNT single|batch | "
               "set APP KEY TEXT | get WHICH APP KEY | put WHICH APP KEY TEXT\n");
  return 1;
}
