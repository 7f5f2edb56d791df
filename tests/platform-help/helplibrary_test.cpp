// The help library reader: panels, paragraphs, list items, comments, malformed headers, and
// the installed library's panels.
#include "help/helplibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/privatefolder.h"
#include "support/nonregularfiles.h"

namespace {

using pm::help::HelpLibrary;
using pm::help::parseHelpLibrary;

// Lines of a paragraph are joined with one blank, and an empty line ends it. A leading hyphen
// starts a paragraph of its own, with the hyphen replaced by a three-byte UTF-8 mark, and a plain
// line after it continues the item: "second" and "more" become one.
TEST(HelpLibrary, PanelsAndParagraphs) {
  struct Case {
    const char *name;
    const char *text;
    USHORT id;
    const char *title;
    std::vector<std::string> paragraphs;
  } cases[] = {
      {"lines join into a paragraph",
       ".panel 100 Clock\nOne\ntwo.\n\nThree.\n",
       100,
       "Clock",
       {"One two.", "Three."}},
      {"list items stand alone",
       ".panel 5 List\nIntro:\n- first\n- second\nmore\n",
       5,
       "List",
       {"Intro:", "\xE2\x80\xA2 first", "\xE2\x80\xA2 second more"}},
      {"comments and carriage returns",
       ".panel 0 Using help\r\n# note\r\nText.\r\n",
       0,
       "Using help",
       {"Text."}},
      {"text before the first panel is ignored",
       "stray\n.panel 7 Seven\nSeven.\n",
       7,
       "Seven",
       {"Seven."}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HelpLibrary library = parseHelpLibrary(c.text);
    // Checked before the lookups below, because indexing a map with a missing id would add an
    // empty panel.
    ASSERT_EQ(library.panels.count(c.id), 1u);
    EXPECT_EQ(library.panels[c.id].title, c.title);
    EXPECT_EQ(library.panels[c.id].paragraphs, c.paragraphs);
  }
}

// The header rule is exact: ".panel", blanks, an id of digits from 0 to 65535 and the title.
// A line that only starts with the keyword is text; a doubled dot writes a dot line.
TEST(HelpLibrary, OnlyExactHeadersStartAPanel) {
  // For a row with the id -1 the title field holds the expected paragraph instead. A doubled dot
  // loses one dot, so "...three dots" becomes "..three dots", while ".other command" keeps its
  // single one. Leading zeros do not count against the range, and a title may be empty.
  struct Case {
    const char *line;
    int id;  // -1: the line is text of panel 2000
    const char *title;
  } cases[] = {
      {".panel 100 Clock window", 100, "Clock window"},
      {".panel\t7\tTabbed", 7, "Tabbed"},
      {".panel 000001 Leading zeros", 1, "Leading zeros"},
      {".panel 0000065535", 65535, ""},
      {".panel   42   Blanks  ", 42, "Blanks"},
      {".panelist notes", -1, ".panelist notes"},
      {".panel100 no blank", -1, ".panel100 no blank"},
      {"..panel 5 literal", -1, ".panel 5 literal"},
      {"...three dots", -1, "..three dots"},
      {".other command", -1, ".other command"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    // The line stands alone between two empty lines inside panel 2000. Read as text it becomes the
    // middle one of three paragraphs; read as a header it takes "last" away into a new panel.
    HelpLibrary library =
        parseHelpLibrary(std::string(".panel 2000 First\nfirst\n\n") + c.line + "\n\nlast\n");
    // A near miss such as ".panelist" is ordinary text and must not be reported as a malformed
    // header either.
    EXPECT_TRUE(library.problems.empty());
    if (c.id < 0) {
      EXPECT_EQ(library.order, std::vector<USHORT>{2000});
      EXPECT_EQ(library.panels[2000].paragraphs,
                (std::vector<std::string>{"first", c.title, "last"}));
    } else {
      EXPECT_EQ(library.order, (std::vector<USHORT>{2000, static_cast<USHORT>(c.id)}));
      EXPECT_EQ(library.panels[c.id].title, c.title);
      EXPECT_EQ(library.panels[c.id].paragraphs, std::vector<std::string>{"last"});
    }
  }
}

// A bad section is dropped with its text up to the next header, and the good panels around it
// remain. A repeated id counts as bad too: panel 1 keeps "first", not "ignored".
TEST(HelpLibrary, MalformedHeadersSkipTheirSection) {
  HelpLibrary library = parseHelpLibrary(
      ".panel 1 One\nfirst\n.panel x Bad\nlost\n.panel 70000 Too big\nlost\n.panel\nlost\n"
      ".panel 2 Two\nsecond\n.panel 1 Again\nignored\n.panel 99999999999999999999 Huge\nlost\n"
      ".panel 3x Letters\nlost\n");
  EXPECT_EQ(library.order, (std::vector<USHORT>{1, 2}));
  EXPECT_EQ(library.panels[1].paragraphs, std::vector<std::string>{"first"});
  EXPECT_EQ(library.panels[2].paragraphs, std::vector<std::string>{"second"});
  // One problem for each dropped section: the letter, 70000, the missing id, the repeated 1, the
  // number too long for an integer, and the digits followed by a letter.
  EXPECT_EQ(library.problems.size(), 6u);
}

TEST(HelpLibrary, TheInstalledLibraryHoldsEveryPanelTheProgramAsksFor) {
  std::ifstream in(std::string(TAMZEL_SOURCE_DIR) + "/data/tamzel.hlp");
  std::stringstream text;
  text << in.rdbuf();
  HelpLibrary library = parseHelpLibrary(text.str());
  EXPECT_TRUE(library.problems.empty());
  // Panel 0 is the help on using help; the others are the ids in the help table of the help
  // manager's tests.
  for (USHORT id : {0, 100, 300, 500, 650}) {
    SCOPED_TRACE(id);
    ASSERT_EQ(library.panels.count(id), 1u);
    // A panel that has only a title or a line or two would not pass.
    EXPECT_GE(library.panels[id].paragraphs.size(), 3u);
  }
}

// The library is read whole, so it must be a regular file of a bounded size.
TEST(HelpLibrary, ReadsOnlyARegularFileOfBoundedSize) {
  const tamzeltest::PrivateFolder scratch("help");
  const std::filesystem::path &folder = scratch.path();
  const std::filesystem::path huge = folder / "huge.hlp";
  {
    // The inner block closes the stream, so the whole file is on disk before it is read.
    std::ofstream out(huge);
    // The filler alone reaches the limit, so the header line and the final newline push the file
    // beyond it.
    out << ".panel 100 Huge\n" << std::string(pm::help::kHelpLibraryLimit, 'x') << "\n";
  }
  std::vector<NonRegularFile> refused = nonRegularFiles(folder);
  refused.push_back({"file beyond the bound", huge.string()});
  for (const NonRegularFile &special : refused) {
    HelpLibrary library;
    // A marker: a refused file must leave the caller's library as it was, not half filled or
    // emptied.
    library.problems.push_back("untouched");
    EXPECT_FALSE(pm::help::readHelpLibrary(special.path, &library)) << special.kind;
    EXPECT_EQ(library.problems, std::vector<std::string>{"untouched"}) << special.kind;
  }
  // An ordinary file must still be read, or a reader that refuses everything would pass.
  HelpLibrary installed;
  EXPECT_TRUE(
      pm::help::readHelpLibrary(std::string(TAMZEL_SOURCE_DIR) + "/data/tamzel.hlp", &installed));
  EXPECT_EQ(installed.panels.count(100), 1u);
  std::filesystem::remove_all(folder);
}

TEST(HelpLibrary, FindsTheLibraryInTheDataFolder) {
  std::string dir = std::string(TAMZEL_SOURCE_DIR) + "/data";
  setenv("TAMZEL_DATA_DIR", dir.c_str(), 1);
  EXPECT_EQ(pm::help::findHelpLibrary("tamzel.hlp"), dir + "/tamzel.hlp");
  // A file that is not found gives an empty string, not a path that does not exist.
  EXPECT_EQ(pm::help::findHelpLibrary("absent.hlp"), "");
  unsetenv("TAMZEL_DATA_DIR");
  // The same name was found a moment ago, so the variable has to be read at each call and its
  // value not kept.
  EXPECT_EQ(pm::help::findHelpLibrary("tamzel.hlp"), "");
}

}  // namespace
