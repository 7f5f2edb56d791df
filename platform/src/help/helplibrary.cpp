#include "help/helplibrary.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "services/boundedfile.h"
#include "services/datafolder.h"

namespace pm::help {

namespace {

constexpr const char *kPanelKeyword = ".panel";

std::string trimRight(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

std::string trimLeft(const std::string &s) {
  size_t i = s.find_first_not_of(" \t");
  return i == std::string::npos ? std::string() : s.substr(i);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A header line is ".panel" alone or followed by a blank; any other line is text, also one
// that merely starts with the keyword (".panelist notes", ".panel100").
bool isHeaderLine(const std::string &line) {
  const size_t length = std::strlen(kPanelKeyword);
  return line.compare(0, length, kPanelKeyword) == 0 &&
         (line.size() == length || isBlank(line[length]));
}

// Parses ".panel ID" or ".panel ID TITLE": ID is decimal digits (leading zeros allowed) of a
// value from 0 to 65535, ended by the end of the line or a blank.  False when it is not.
bool parseHeader(const std::string &line, Panel &panel) {
  std::string rest = trimLeft(line.substr(std::strlen(kPanelKeyword)));
  size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == 0 || (digits < rest.size() && !isBlank(rest[digits]))) return false;
  unsigned long id = 0;
  for (size_t i = 0; i < digits; ++i) {
    id = id * 10 + static_cast<unsigned long>(rest[i] - '0');
    if (id > 0xFFFF) return false;
  }
  panel.id = static_cast<USHORT>(id);
  panel.title = trimLeft(rest.substr(digits));
  return true;
}

bool isFile(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

HelpLibrary parseHelpLibrary(const std::string &text) {
  HelpLibrary library;
  Panel current;
  bool inPanel = false;
  bool paragraphOpen = false;
  int lineNumber = 0;
  auto finish = [&]() {
    if (inPanel && !library.panels.count(current.id)) {
      library.order.push_back(current.id);
      library.panels[current.id] = current;
    } else if (inPanel) {
      library.problems.push_back("panel " + std::to_string(current.id) + " given twice");
    }
    inPanel = false;
  };
  // Lines are cut out by hand: a string stream would set up the C++ locale, a cost that stays
  // with the running program for this one read.
  for (size_t start = 0; start < text.size();) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string line = trimRight(text.substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    if (isHeaderLine(line)) {
      finish();
      current = Panel{};
      paragraphOpen = false;
      inPanel = parseHeader(line, current);
      if (!inPanel)
        library.problems.push_back("line " + std::to_string(lineNumber) + ": bad panel header");
      continue;
    }
    if (!inPanel || line.rfind("#", 0) == 0) continue;
    // A doubled dot starts a text line with a dot: the first one is dropped.
    std::string content = line.compare(0, 2, "..") == 0 ? line.substr(1) : trimLeft(line);
    if (content.empty()) {
      paragraphOpen = false;
      continue;
    }
    bool listItem = content.rfind("- ", 0) == 0;
    if (paragraphOpen && !listItem) {
      current.paragraphs.back() += " " + content;
    } else {
      current.paragraphs.push_back(listItem ? "\xE2\x80\xA2 " + trimLeft(content.substr(2))
                                            : content);
      paragraphOpen = true;
    }
  }
  finish();
  return library;
}

bool readHelpLibrary(const std::string &path, HelpLibrary *library) {
  std::string text;
  if (readBoundedFile(path.c_str(), kHelpLibraryLimit, &text) != NO_ERROR) {
    return false;
  }
  *library = parseHelpLibrary(text);
  return true;
}

std::string findHelpLibrary(const std::string &name) {
  if (name.empty()) return std::string();
  if (name.find('/') != std::string::npos) return isFile(name) ? name : std::string();
  if (isFile(name)) return name;
  if (const char *dir = std::getenv("TAMZEL_DATA_DIR"); dir && *dir) {
    std::string path = std::string(dir) + "/" + name;
    if (isFile(path)) return path;
  }
  if (std::string folder = installedDataFolder(); !folder.empty()) {
    std::string installed = folder + "/" + name;
    if (isFile(installed)) return installed;
  }
  return std::string();
}

}  // namespace pm::help
