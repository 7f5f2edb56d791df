// String helpers for the lines of the program's text data files.
#include "strop.h"

#include <cstring>

namespace {

bool isLeadingBlank(char c) { return c == ' ' || c == '\t'; }

// At the end of a text a line feed counts as a blank as well.
bool isTrailingBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

char *cutAtChar(char *text, char c) {
  if (char *found = std::strchr(text, c)) {
    *found = '\0';
  }
  return text;
}

char *trimBlanks(char *text) {
  size_t end = std::strlen(text);
  while (end > 0 && isTrailingBlank(text[end - 1])) {
    --end;
  }
  size_t start = 0;
  while (start < end && isLeadingBlank(text[start])) {
    ++start;
  }
  std::memmove(text, text + start, end - start);
  text[end - start] = '\0';
  return text;
}
