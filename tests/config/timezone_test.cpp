// The time zone line grammar, the file reader's limits and the lookup by abbreviation.
#include "timezone.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/casetext.h"
#include "support/nonregularfiles.h"
#include "support/testenvironment.h"

namespace {

// One line of the zone file and what the parser should make of it. The offset is in minutes, so
// 5:00 is 300. For a line that is no zone only isZone counts, since the test returns before it
// reads the other expectations.
struct LineCase {
  std::string line;
  bool isZone;
  std::string abbrev;
  int32_t utcOffset;
  std::string nameCities;
};

// GoogleTest finds this by its name and the argument's type when it prints a parameter, so a
// failure shows the line itself and not the bytes of the struct.
void PrintTo(const LineCase &c, std::ostream *out) { *out << caseText(c.line); }

class ParseTimeZoneLine : public testing::TestWithParam<LineCase> {};

TEST_P(ParseTimeZoneLine, ReadsAbbreviationOffsetAndText) {
  const LineCase &c = GetParam();
  // Zeroed before the call: the checks for a skipped line can then tell an entry left alone from
  // one partly filled.
  TimeZoneEntry entry{};
  ASSERT_EQ(parseTimeZoneLine(c.line.c_str(), &entry), c.isZone ? 1 : 0);
  if (!c.isZone) {
    EXPECT_EQ(entry.abbrev[0], '\0') << "a skipped line leaves the entry alone";
    EXPECT_EQ(entry.nameCities, nullptr);
    return;
  }
  EXPECT_EQ(std::string(entry.abbrev), c.abbrev);
  EXPECT_EQ(entry.utcOffset, c.utcOffset);
  // Must be fatal, because building a std::string from a null pointer is undefined.
  ASSERT_NE(entry.nameCities, nullptr);
  EXPECT_EQ(std::string(entry.nameCities), c.nameCities);
  // The parser hands over a text from the C heap that the caller owns. A skipped line leaves a
  // null pointer, so the early return above has nothing to free.
  std::free(entry.nameCities);
}

// Both are longer than the fields they go to: the cases expect 23 characters of the word as
// abbreviation and 259 of the text.
const std::string kLongWord(40, 'W');
const std::string kLongText(400, 't');

// Hours and minutes carry their own signs: -3:-30 is -180 - 30 = -210, but -3:30 is -180 + 30 =
// -150. Blanks may follow the colon (+1: 15 is 75) but not precede it. The abbreviation ends at
// '=', blanks behind the text stay, and an offset too large for the field becomes INT32_MAX.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseTimeZoneLine,
    testing::Values(LineCase{"ABC 2:00 Example zone; more words", true, "ABC", 120, "Example zone"},
                    LineCase{"ABC=XYZ 1:30 Name", true, "ABC", 90, "Name"},
                    LineCase{"ABC 1:00 Name ", true, "ABC", 60, "Name "},
                    LineCase{"ABC 5", false, "", 0, ""}, LineCase{"ABC five:00", false, "", 0, ""},
                    LineCase{"ABC 5 :00", false, "", 0, ""},
                    LineCase{"ABC 5:00", true, "ABC", 300, ""},
                    LineCase{"ABC -3:-30 X", true, "ABC", -210, "X"},
                    LineCase{"ABC -3:30 X", true, "ABC", -150, "X"},
                    LineCase{"ABC+1 +1: 15   Tab\tand blanks ;x;y", true, "ABC+1", 75,
                             "Tab\tand blanks "},
                    LineCase{"=ABC 0:00 Empty key", true, "", 0, "Empty key"},
                    LineCase{"ABC 1:00 ;only comment", true, "ABC", 60, ""},
                    LineCase{"ABC", false, "", 0, ""}, LineCase{"", false, "", 0, ""},
                    LineCase{kLongWord + " 1:00 Cut", true, kLongWord.substr(0, 23), 60, "Cut"},
                    LineCase{"ABC 1:00 " + kLongText, true, "ABC", 60, kLongText.substr(0, 259)},
                    LineCase{"BIG 99999999999:99999999999 X", true, "BIG", INT32_MAX, "X"}));

// Zone i gets an offset of i % 12 hours, so a test can work out what a place should hold: Z63 has
// 63 % 12 = 3 hours, or 180 minutes.
std::string zoneLines(int first, int count) {
  std::string text;
  for (int i = first; i < first + count; ++i) {
    text += "Z" + std::to_string(i) + " " + std::to_string(i % 12) + ":00 Zone " +
            std::to_string(i) + "\n";
  }
  return text;
}

// A table with every place zero.  "TimeZoneTable table{}" zeroes only the count, the union's
// first member: clang leaves the zones as the memory held them.
TimeZoneTable emptyTable() {
  TimeZoneTable table;
  std::memset(&table, 0, sizeof table);
  return table;
}

// The library keeps its texts for the life of the process; the tests' own tables free theirs.
void releaseTexts(TimeZoneTable &table) {
  // Zones are numbered from 1, as 0 is the answer for "not found". Unused places hold a null
  // pointer, which free ignores, so the loop needn't look at the count.
  for (int number = 1; number < TIMEZONE_TABLE_PLACES; ++number) {
    std::free(table.zone[number].nameCities);
  }
  // Drops the freed pointers. A test may release the table itself and TearDown does so again,
  // which would otherwise free the same texts twice.
  table = emptyTable();
}

class LoadTimeZoneTable : public testing::Test {
 protected:
  // Runs after a failed ASSERT too, so the texts are freed however the test ends.
  void TearDown() override { releaseTexts(table); }

  TimeZoneTable table = emptyTable();

  // An ASSERT in a helper leaves only the helper, not the test that called it. Callers that index
  // the table therefore check the count themselves before they go on.
  void load(const std::string &content) {
    testFolder().write("zones.ttx", content);
    ASSERT_EQ(loadTimeZoneTable("zones.ttx", &table), 1);
  }

  void expectZone(int number, const std::string &abbrev, int32_t offset, const std::string &text) {
    SCOPED_TRACE("zone " + std::to_string(number));
    EXPECT_EQ(std::string(table.zone[number].abbrev), abbrev);
    EXPECT_EQ(table.zone[number].utcOffset, offset);
    // Holds for a zone without a text as well: its text is an empty string, and null marks a place
    // that is not in use.
    ASSERT_NE(table.zone[number].nameCities, nullptr);
    EXPECT_EQ(std::string(table.zone[number].nameCities), text);
  }

  void expectUnused(int number) {
    EXPECT_EQ(table.zone[number].abbrev[0], '\0') << "zone " << number;
    EXPECT_EQ(table.zone[number].nameCities, nullptr) << "zone " << number;
  }
};

TEST_F(LoadTimeZoneTable, MissingFileLeavesTheTableEmpty) {
  // A count left from before must not survive a failed read. With the count at 0, the search for
  // "" must also miss the zeroed places, whose abbreviations are all empty.
  table.count = 5;
  EXPECT_EQ(loadTimeZoneTable("no-such-file.ttx", &table), 0);
  EXPECT_EQ(table.count, 0);
  EXPECT_EQ(findTimeZone("", &table), 0);
}

// A FIFO blocked the start in the open and an endless device read for ever: each is refused
// at once (the child process has ten seconds) and leaves the table empty, as a file larger than
// the reader's bound does.
TEST_F(LoadTimeZoneTable, RefusesWhatIsNoRegularFileAndFilesBeyondTheBound) {
  // In this style the child runs the test program anew up to the death test instead of going on
  // from a bare fork, so it doesn't depend on threads of the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<NonRegularFile> refused = nonRegularFiles(testFolder().path());
  // The file begins with a good line, so a reader that took its start and then gave up would leave
  // a count of 1 and be noticed.
  testFolder().write("huge.ttx", "AAA 1:00 First\n" + std::string(1024 * 1024, '#'));
  refused.push_back({"file beyond the bound", testFolder().file("huge.ttx").string()});
  for (const NonRegularFile &special : refused) {
    // The child changes its own copy of the table, which the parent never sees. So the child
    // judges the result itself and reports it as exit code; a read that hangs is ended by the
    // alarm signal, which is no exit with 0.
    EXPECT_EXIT(
        {
          alarm(10);
          const int opened = loadTimeZoneTable(special.path.c_str(), &table);
          std::_Exit(opened == 0 && table.count == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << special.kind;
  }
}

TEST_F(LoadTimeZoneTable, SkipsCommentsBlankAndBadLines) {
  // The bad line takes no number: BBB follows AAA as zone 2. A '#' cuts the line where it stands,
  // so the blank before it stays in "First ".
  load(
      "# header\n\n   \t\nAAA 1:00 First # note\nbad line\n  # indented comment\n"
      "BBB -2:-30 Second;ignored\n");
  ASSERT_EQ(table.count, 2);
  expectZone(1, "AAA", 60, "First ");
  expectZone(2, "BBB", -150, "Second");
  expectUnused(3);
}

TEST_F(LoadTimeZoneTable, LastLineWithOrWithoutLineFeed) {
  for (const std::string ending : {"\n", ""}) {
    // The second round then starts from an empty table, and zone 2 can't be a leftover of the
    // first.
    releaseTexts(table);
    load("AAA 1:00 First\nBBB 2:00 Last" + ending);
    ASSERT_EQ(table.count, 2);
    expectZone(2, "BBB", 120, "Last");
    expectUnused(3);
  }
}

TEST_F(LoadTimeZoneTable, CarriageReturnsOfLineEndsAreNotRead) {
  // The four line ends differ: after a text, straight after an offset, after a comment, and at the
  // end of the file with no line feed behind it. For BBB a CR that was kept would show as a text
  // of one character.
  load("AAA 1:00 First\r\nBBB 2:00\r\nCCC 3:00 Third # c\r\nDDD 4:00 Fourth\r");
  ASSERT_EQ(table.count, 4);
  expectZone(1, "AAA", 60, "First");
  expectZone(2, "BBB", 120, "");
  expectZone(3, "CCC", 180, "Third ");
  expectZone(4, "DDD", 240, "Fourth");
}

TEST_F(LoadTimeZoneTable, CarriageReturnAtAPieceBoundaryIsNotRead) {
  // 998 characters and the CR fill the first piece; its LF starts the next one.
  const std::string line = std::string(988, ' ') + "AAA 1:00 X";
  // A reader that drops a CR only when it sees the LF behind it would store "X\r" here. The lone
  // LF in the next piece is a blank line and adds no zone.
  load(line + "\r\nBBB 2:00 B\r\n");
  ASSERT_EQ(table.count, 2);
  expectZone(1, "AAA", 60, "X");
  expectZone(2, "BBB", 120, "B");
}

TEST_F(LoadTimeZoneTable, LongLinesAreReadInPiecesOf999Characters) {
  // The rest of a line beyond 999 characters is read as a further line.
  std::string line = "AAA 1:00 " + std::string(999 - 9, 'x');
  // The first nine characters and 990 x fill one piece exactly, so "BBB 2:00 Rest" begins the next
  // and counts as zone 2. The text of zone 1 is cut to 259 characters on its own account.
  load(line + "BBB 2:00 Rest\nCCC 3:00 C\n");
  ASSERT_EQ(table.count, 3);
  expectZone(1, "AAA", 60, std::string(259, 'x'));
  expectZone(2, "BBB", 120, "Rest");
  expectZone(3, "CCC", 180, "C");
}

TEST_F(LoadTimeZoneTable, KeepsTheFirst63Zones) {
  // Seven lines more than the table takes: the surplus is dropped without failing the load, and
  // the last place is still filled correctly.
  load(zoneLines(1, 70));
  ASSERT_EQ(table.count, 63);
  expectZone(63, "Z63", 3 * 60, "Zone 63");
  EXPECT_EQ(findTimeZone("Z64", &table), 0);
}

TEST_F(LoadTimeZoneTable, BinaryBytesAreHarmless) {
  std::string content = "AAA 1:00 First\n";
  const char withNul[] = "\x00\x01\xff\xfe\x1a BBB 2:00 X\n";
  // The length is given because the bytes start with a NUL, at which a plain C string would end;
  // the - 1 leaves out the literal's own terminator. For the parser that line is empty, so its BBB
  // never becomes a zone.
  content += std::string(withNul, sizeof withNul - 1);
  content += "\xc3\xa9T\xff 3:00 \x80\x81 text\n";
  // Longer than several pieces of 999 characters, none of which may add a zone: CCC must still get
  // number 3.
  content += std::string(5000, '\0') + "\n";
  content += "CCC 4:00 Last\n";
  load(content);
  EXPECT_EQ(findTimeZone("AAA", &table), 1);
  EXPECT_EQ(findTimeZone("\xc3\xa9T\xff", &table), 2);
  EXPECT_EQ(findTimeZone("CCC", &table), 3);
  EXPECT_EQ(table.count, 3);
}

// Places 1 and 3 share an abbreviation, and the lower number wins. Case and length must match, and
// an empty abbreviation is found like any other as long as it lies within the count.
TEST(FindTimeZone, AnswersTheFirstExactMatch) {
  TimeZoneTable table = emptyTable();
  table.count = 3;
  std::strcpy(table.zone[1].abbrev, "EST");
  std::strcpy(table.zone[2].abbrev, "");
  std::strcpy(table.zone[3].abbrev, "EST");
  EXPECT_EQ(findTimeZone("EST", &table), 1);
  EXPECT_EQ(findTimeZone("", &table), 2);
  EXPECT_EQ(findTimeZone("est", &table), 0);
  EXPECT_EQ(findTimeZone("ES", &table), 0);
  // The places stay filled; the count alone decides how far the search goes.
  table.count = 0;
  EXPECT_EQ(findTimeZone("EST", &table), 0);
}

// ---- Zone database names ----

struct NameCase {
  std::string line;
  std::string nameCities;
  std::string name;  // as read; only a name that passes the zone database's check is used
  bool tooLong;
};

void PrintTo(const NameCase &c, std::ostream *out) { *out << caseText(c.line); }

class ZoneDatabaseNameOfALine : public testing::TestWithParam<NameCase> {};

TEST_P(ZoneDatabaseNameOfALine, IsTheFirstWordAfterTheSemicolon) {
  const NameCase &c = GetParam();
  TimeZoneEntry entry{};
  ZoneDatabaseName name{};
  ASSERT_EQ(parseTimeZoneLine(c.line.c_str(), &entry, &name), 1);
  EXPECT_EQ(std::string(entry.nameCities), c.nameCities) << "the text still ends at the ';'";
  // Each line of this suite gives 1:00, which shows that reading the name leaves the offset as it
  // was.
  EXPECT_EQ(entry.utcOffset, 60);
  EXPECT_EQ(std::string(name.text), c.name);
  EXPECT_EQ(name.tooLong, c.tooLong);
  std::free(entry.nameCities);
}

// Far beyond the 63 characters kept of a name; the case with exactly 63 is the longest that is not
// marked as too long.
const std::string kLongName(300, 'N');

// The name is looked for in the whole line, not in the stored text: with 400 characters before the
// ';' the text is cut to 259, yet the name is found. The word ends at the first blank, so a remark
// behind it is dropped.
INSTANTIATE_TEST_SUITE_P(
    Lines, ZoneDatabaseNameOfALine,
    testing::Values(
        NameCase{"CET 1:00 Central European Time - Berlin; Europe/Berlin",
                 "Central European Time - Berlin", "Europe/Berlin", false},
        NameCase{"CET 1:00 Berlin;   Europe/Berlin  \t", "Berlin", "Europe/Berlin", false},
        NameCase{"CET 1:00 Berlin;Europe/Berlin and a remark", "Berlin", "Europe/Berlin", false},
        NameCase{"CET 1:00 Berlin", "Berlin", "", false},
        NameCase{"CET 1:00 Berlin;", "Berlin", "", false},
        NameCase{"CET 1:00 Berlin;   ", "Berlin", "", false},
        NameCase{"CET 1:00 ; Europe/Berlin", "", "Europe/Berlin", false},
        // A second ';' stays in the name's word, which names no zone then.
        NameCase{"CET 1:00 Berlin; Europe/Berlin; more", "Berlin", "Europe/Berlin;", false},
        NameCase{"CET 1:00 Berlin;; Europe/Berlin", "Berlin", ";", false},
        // The ';' that counts ends the Name & Cities text, not one in the abbreviation.
        NameCase{"C;T 1:00 Berlin; Europe/Berlin", "Berlin", "Europe/Berlin", false},
        NameCase{"CET 1:00 " + kLongText + "; Europe/Berlin", kLongText.substr(0, 259),
                 "Europe/Berlin", false},
        // Too long for its field: kept cut, and marked, so that it names no zone.
        NameCase{"CET 1:00 Berlin; " + kLongName, "Berlin", kLongName.substr(0, 63), true},
        NameCase{"CET 1:00 Berlin; " + std::string(63, 'N'), "Berlin", std::string(63, 'N'),
                 false}));

TEST_F(LoadTimeZoneTable, NamesGoToTheirZonesNumbers) {
  // The line that is no zone carries a name too. If names were counted by line and not by zone,
  // Asia/Tokyo would land at number 2, where BBB has none.
  testFolder().write("zones.ttx",
                     "AAA 1:00 First; Europe/Berlin\nnot a zone; Asia/Tokyo\n"
                     "BBB 2:00 Second\nCCC 3:00 Third ;Europe/Moscow # comment\n");
  TimeZoneNames names;
  std::memset(&names, 0x5a, sizeof names);  // emptied by the reader
  ASSERT_EQ(loadTimeZoneTable("zones.ttx", &table, &names), 1);
  ASSERT_EQ(table.count, 3);
  EXPECT_STREQ(names.zone[1].text, "Europe/Berlin");
  EXPECT_STREQ(names.zone[2].text, "");
  EXPECT_STREQ(names.zone[3].text, "Europe/Moscow");
  EXPECT_FALSE(names.zone[3].tooLong);
  // The places behind the last zone were filled with 0x5a as well, so this shows that the reader
  // empties the whole table of names and not just the places it uses.
  for (int number = 4; number < TIMEZONE_TABLE_PLACES; ++number) {
    EXPECT_STREQ(names.zone[number].text, "") << number;
  }
  expectZone(3, "CCC", 180, "Third ");
}

}  // namespace
