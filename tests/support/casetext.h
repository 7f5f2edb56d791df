// Short, readable texts for the cases of parameterised tests, so that test names stay legible.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// The text with control and non-ASCII bytes escaped, cut after 40 characters.
inline std::string caseText(const std::string &text) {
  std::string shown;
  for (unsigned char c : text.substr(0, 40)) {
    if (c >= 0x20 && c < 0x7f) {
      shown += static_cast<char>(c);
    } else {
      static const char digits[] = "0123456789abcdef";
      shown += std::string("\\x") + digits[c >> 4] + digits[c & 15];
    }
  }
  if (text.size() > 40) shown += "...(" + std::to_string(text.size()) + ")";
  return "\"" + shown + "\"";
}

inline std::string caseText(const std::vector<std::string> &words) {
  std::string shown = "{";
  for (const std::string &word : words) {
    if (shown.size() > 1) shown += ' ';
    shown += caseText(word);
  }
  return shown + "}";
}
