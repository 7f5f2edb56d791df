// The macro worker's handling of a REXX program's result: the text read as a whole number of
// 16 bits, and the same text handed back by the interpreter through the week-number macro's
// 136-byte result buffer, or in the interpreter's own storage when it does not fit.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "fuzzsupport.h"
#include "rexxinterpreter.h"
#include "rexxnumber.h"

namespace {

// The macro returns the bytes of "result.bin" unchanged, whatever they are.
constexpr char kMacro[] =
    "file = 'result.bin'\n"
    "text = charin(file, 1, chars(file))\n"
    "call stream file, 'c', 'close'\n"
    "return text\n";

bool prepared() {
  static const bool ready = [] {
    fuzz::usePrivateFolder();
    keepRexxProgram("echo", kMacro);
    return true;
  }();
  return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string input = fuzz::text(data, size);
  int value = 99999;
  const RexxNumber number = readRexxWholeNumber(input.data(), input.size(), &value);
  if (number == RexxNumber::Whole16) {
    fuzz::check(value >= -32768 && value <= 32767, "a whole number of 16 bits");
    char again[16];
    std::snprintf(again, sizeof again, "%d", value);
    int reread = 0;
    fuzz::check(readRexxWholeNumber(again, std::strlen(again), &reread) == RexxNumber::Whole16 &&
                    reread == value,
                "the value reads back as itself");
  } else {
    fuzz::check(value == 99999, "no value without a whole number");
  }

  // A text of several kilobytes is beyond any week number; the interpreter's path is the same.
  if (!prepared() || size > 4096) return 0;
  std::ofstream("result.bin", std::ios::binary | std::ios::trunc) << input;
  char buffer[136];
  const RexxOutcome outcome =
      runKeptRexxProgram("echo", RexxArguments{}, buffer, sizeof buffer, 1000);
  fuzz::check(outcome.code == 0, "the macro runs");
  fuzz::check(outcome.number == number, "the result reads as its text reads");
  fuzz::check(number != RexxNumber::Whole16 || outcome.value == value, "the same value");
  return 0;
}
