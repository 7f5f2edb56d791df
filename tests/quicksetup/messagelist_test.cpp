// The alarm message list: the entries a file's text gives (pieces of 49 bytes, trimmed, line
// ends LF and CR LF, binary bytes, UTF-8 characters kept whole), and the combination box that
// the dialog fills from "alarmmsg.ttx", which takes no file that is not a regular one or is too
// large.
#include "messagelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pm/pm.h"
#include "support/privatefolder.h"
#include "support/nonregularfiles.h"

namespace {

// Each entry is copied into a string inside the callback, so the result does not depend on how
// long the pointer stays valid.
std::vector<std::string> entriesOf(const std::string &text) {
  std::vector<std::string> entries;
  forEachMessageEntry(text, [&](const char *entry) { entries.emplace_back(entry); });
  return entries;
}

struct ListCase {
  const char *name;
  std::string text;
  std::vector<std::string> entries;
};

TEST(MessageList, EachPieceOfALineIsOneTrimmedEntry) {
  const std::string sixty(60, 'x'), fortyNine(49, 'y'), fortyEight(48, 'z');
  // A cut after 49 bytes would split the two-byte character. The first piece therefore ends at 48
  // bytes, and the character opens the next one.
  const std::string umlauts = std::string(48, 'a') + "\xC3\xA4" + "bc";  // ä at bytes 49 and 50
  // Pieces are cut first and trimmed afterwards. A line of 60 gives 49 + 11. A line of exactly 49
  // fills its piece before the line end is reached, so the line end yields an empty entry of its
  // own; a line of 48 does not. An empty line is an entry, but an empty text has none. After a
  // zero byte the rest of the piece is lost, so "cd" does not appear.
  const ListCase cases[] = {
      {"three lines", "Meeting\n\n   Call home  \n", {"Meeting", "", "Call home"}},
      {"a line of 60", sixty + "\n", {std::string(49, 'x'), std::string(11, 'x')}},
      {"a line of 49 is followed by an empty entry",
       fortyNine + "\nnext\n",
       {fortyNine, "", "next"}},
      {"a line of 48 is one entry", fortyEight + "\n", {fortyEight}},
      {"no final line end", "first\nlast", {"first", "last"}},
      {"CR LF", "one\r\ntwo\r\n\r\n", {"one", "two", ""}},
      {"a CR at the end", "one\r\ntwo\r", {"one", "two"}},
      {"a CR LF line of 49", fortyNine + "\r\n", {fortyNine, ""}},
      {"tabs and blanks", "\t tabbed \t\n", {"tabbed"}},
      {"an empty file", "", {}},
      {"a NUL ends its piece", std::string("ab\0cd\nef\n", 9), {"ab", "ef"}},
      {"other bytes stay", "\x01\x7F\xFF\n", {"\x01\x7F\xFF"}},
      {"a character across the 49th byte",
       umlauts + "\n",
       {std::string(48, 'a'),
        "\xC3\xA4"
        "bc"}},
  };
  for (const ListCase &c : cases) EXPECT_EQ(entriesOf(c.text), c.entries) << c.name;
}

// Text that no UTF-8 reading can mend is still taken whole, in pieces of 49 bytes at most.
TEST(MessageList, BrokenUtf8IsTakenAsBytes) {
  // Continuation bytes without a lead byte offer no place for a clean cut, so the plain limit
  // applies: 120 = 49 + 49 + 22.
  const std::string continuations(120, '\x80');
  const std::vector<std::string> entries = entriesOf(continuations);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].size(), 49u);
  EXPECT_EQ(entries[2].size(), 22u);
  // The 49th byte looks like the start of a character that runs past the cut, so it moves to the
  // next piece: 48 bytes, then that byte with the "z".
  const std::vector<std::string> leads = entriesOf(std::string(49, '\xF0') + "z");
  ASSERT_EQ(leads.size(), 2u);
  EXPECT_EQ(leads[0].size(), 48u);
  EXPECT_EQ(leads[1], "\xF0z");
}

// 49007 bytes make 1000 full pieces and one of 7. The last piece is not full, so no empty entry
// follows it.
TEST(MessageList, ALongLineGivesAnEntryForEvery49Bytes) {
  const std::string line(49 * 1000 + 7, 'm');
  const std::vector<std::string> entries = entriesOf(line + "\n");
  ASSERT_EQ(entries.size(), 1001u);
  EXPECT_EQ(entries.front(), std::string(49, 'm'));
  EXPECT_EQ(entries.back(), std::string(7, 'm'));
}

// loadMessageList is given only the box, so the fixture enters its private folder first and the
// tests put "alarmmsg.ttx" there.
class MessageListBox : public testing::Test {
 protected:
  void SetUp() override {
    folder_.enter();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    box_ = WinCreateWindow(HWND_DESKTOP, WC_COMBOBOX, "", CBS_DROPDOWN, 0, 0, 200, 100,
                           HWND_DESKTOP, HWND_TOP, 674, nullptr, nullptr);
    // A fatal failure in SetUp skips the test body, but TearDown still runs.
    ASSERT_NE(box_, NULLHANDLE);
  }
  void TearDown() override {
    // The window goes before the message queue it was created on.
    WinDestroyWindow(box_);
    WinDestroyMsgQueue(hmq_);
  }

  // Reads the entries back through the list messages of the box, so the tests see what the control
  // holds and not what was meant to be added.
  std::vector<std::string> items() const {
    std::vector<std::string> texts;
    const LONG count = LONGFROMMR(WinSendMsg(box_, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (LONG i = 0; i < count; ++i) {
      // An entry has at most 49 bytes, so 64 leave room for it and its terminator.
      char text[64] = {};
      WinSendMsg(box_, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
      texts.emplace_back(text);
    }
    return texts;
  }

  tamzeltest::PrivateFolder folder_{"messagelist"};
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND box_ = NULLHANDLE;
};

TEST_F(MessageListBox, TheFileOfTheCurrentFolderFillsTheList) {
  // One text covers a CR LF line end, leading blanks and a last line without a line end.
  folder_.write("alarmmsg.ttx", "Time to get up!\r\n  Lunch time\r\nGo to bed");
  loadMessageList(box_);
  EXPECT_EQ(items(), (std::vector<std::string>{"Time to get up!", "Lunch time", "Go to bed"}));
  // The box was created without the visible style, so loading the list must be what shows it.
  EXPECT_TRUE(WinIsWindowVisible(box_));
}

TEST_F(MessageListBox, NoRegularFileOrOneTooLargeGivesNoEntries) {
  for (const NonRegularFile &special : nonRegularFiles(folder_.path())) {
    // Removes the link of the round before, not its target, and is no error in the first round,
    // when there is none.
    std::filesystem::remove_all(folder_.file("alarmmsg.ttx"));
    std::filesystem::create_symlink(special.path, folder_.file("alarmmsg.ttx"));
    // The same box serves every round, so entries taken from one kind of file would show in the
    // check that follows.
    loadMessageList(box_);
    EXPECT_TRUE(items().empty()) << special.kind;
  }
  std::filesystem::remove(folder_.file("alarmmsg.ttx"));
  loadMessageList(box_);
  EXPECT_TRUE(items().empty()) << "missing";
  // One byte over the limit. Each line end would give an empty entry, so even a partial read would
  // leave items in the box.
  folder_.write("alarmmsg.ttx", std::string(kMessageListLimit + 1, '\n'));
  loadMessageList(box_);
  EXPECT_TRUE(items().empty()) << "too large";
}

}  // namespace
