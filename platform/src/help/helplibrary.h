// A help library: the panels of a help file in our text panel format (docs/helpformat.md).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "pm/types.h"

namespace pm::help {

struct Panel {
  USHORT id = 0;
  std::string title;
  // Paragraphs in order; a paragraph is one line of the display, wrapped to the window.
  std::vector<std::string> paragraphs;
};

struct HelpLibrary {
  std::map<USHORT, Panel> panels;
  std::vector<USHORT> order;          // panel ids in file order: the contents
  std::vector<std::string> problems;  // lines that could not be read, for diagnostics
};

// Reads the panels of a library text.  Malformed headers skip their section; everything
// readable is kept.
HelpLibrary parseHelpLibrary(const std::string &text);

// The largest help library read; ours is some 10 KB.
inline constexpr size_t kHelpLibraryLimit = 4 * 1024 * 1024;

// Reads and parses the help library at `path`: false, leaving `library` alone, when it is no
// regular file, cannot be read or is larger than kHelpLibraryLimit.
bool readHelpLibrary(const std::string &path, HelpLibrary *library);

// Where a help library of that name is: the name itself when it holds a "/", else the
// current directory, then $TAMZEL_DATA_DIR, then the installed data folder.  Empty when
// it is nowhere.
std::string findHelpLibrary(const std::string &name);

}  // namespace pm::help
