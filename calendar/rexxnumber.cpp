// REXX's reading of a number, as far as the calendar needs it: whether a result text is a whole
// number of 16 bits, and its value.
#include "rexxnumber.h"

#include <string>

namespace {

bool isRexxBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

RexxNumber readRexxWholeNumber(const char *text, size_t length, int *value) {
  size_t at = 0;
  size_t end = length;
  while (at < end && isRexxBlank(text[at])) ++at;
  while (end > at && isRexxBlank(text[end - 1])) --end;
  if (at == end) return RexxNumber::Empty;

  bool negative = false;
  if (text[at] == '+' || text[at] == '-') {
    negative = text[at] == '-';
    ++at;
    while (at < end && isRexxBlank(text[at])) ++at;
  }
  // The significant digits of the mantissa, without leading zeros, and the power of ten that
  // scales them.
  std::string digits;
  long scale = 0;
  bool anyDigit = false;
  for (; at < end && isDigit(text[at]); ++at) {
    anyDigit = true;
    if (!digits.empty() || text[at] != '0') digits += text[at];
  }
  if (at < end && text[at] == '.') {
    for (++at; at < end && isDigit(text[at]); ++at) {
      anyDigit = true;
      if (!digits.empty() || text[at] != '0') digits += text[at];
      if (!digits.empty()) --scale;
    }
  }
  if (!anyDigit) return RexxNumber::NotWhole16;
  if (at < end && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool negativeExponent = false;
    if (at < end && (text[at] == '+' || text[at] == '-')) negativeExponent = text[at++] == '-';
    if (at == end || !isDigit(text[at])) return RexxNumber::NotWhole16;
    long exponent = 0;
    for (; at < end && isDigit(text[at]); ++at) {
      if (exponent < 1000000000L) exponent = exponent * 10 + (text[at] - '0');
    }
    scale += negativeExponent ? -exponent : exponent;
  }
  if (at != end) return RexxNumber::NotWhole16;

  // Trailing zeros of a fraction make no fraction: 53.00 is the whole number 53.
  while (scale < 0 && !digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++scale;
  }
  if (digits.empty()) {
    *value = 0;
    return RexxNumber::Whole16;
  }
  if (scale < 0) return RexxNumber::NotWhole16;
  if (static_cast<long>(digits.size()) + scale > 5) return RexxNumber::NotWhole16;
  long magnitude = 0;
  for (char digit : digits) magnitude = magnitude * 10 + (digit - '0');
  for (long i = 0; i < scale; ++i) magnitude *= 10;
  const long signedValue = negative ? -magnitude : magnitude;
  if (signedValue < -32768 || signedValue > 32767) return RexxNumber::NotWhole16;
  *value = static_cast<int>(signedValue);
  return RexxNumber::Whole16;
}
