#include "help/helplibrary.h"

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

#include "boundedfile.h"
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

// Parses ".panel ID TITLE"; false when the id is not a number from 0 to 65535.
bool parseHeader(const std::string &line, Panel &panel) {
  std::string rest = trimLeft(line.substr(std::string(kPanelKeyword).size()));
  size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == 0 || digits > 5 ||
      (digits < rest.size() && rest[digits] != ' ' && rest[digits] != '\t'))
    return false;
  unsigned long id = std::strtoul(rest.substr(0, digits).c_str(), nullptr, 10);
  if (id > 0xFFFF) return false;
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
  std::istringstream in(text);
  std::string line;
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
  while (std::getline(in, line)) {
    ++lineNumber;
    line = trimRight(line);
    if (line.rfind(kPanelKeyword, 0) == 0) {
      finish();
      current = Panel{};
      paragraphOpen = false;
      inPanel = parseHeader(line, current);
      if (!inPanel)
        library.problems.push_back("line " + std::to_string(lineNumber) + ": bad panel header");
      continue;
    }
    if (!inPanel || line.rfind("#", 0) == 0) continue;
    std::string content = trimLeft(line);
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
  if (readBoundedFile(path.c_str(), kHelpLibraryLimit, &text) != BoundedFileStatus::Read) {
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
