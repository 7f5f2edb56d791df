// List box: insertion at the end and sorted, selection, queries, bad indexes, the scroll bar,
// and mouse and keyboard selection.
#include "controlfixture.h"

namespace {

// Each test makes its own list box, fills it with LM_INSERTITEM and reads the outcome back through
// query messages, so what is checked is what an application would see. The helpers hide the
// packing of message parameters and the unpacking of the result.
class ListBoxTest : public ControlTest {
 protected:
  HWND list(LONG height = 120) { return create(WC_LISTBOX, WS_TABSTOP, 10, 10, 200, height); }

  // The zeroed buffer makes a failed query come back as an empty string, which the bad-index test
  // relies on. The second half of mp1 tells the list how many bytes it may write.
  static std::string item(HWND hwnd, LONG i) {
    char buffer[64] = {};
    WinSendMsg(hwnd, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buffer), MPFROMP(buffer));
    return buffer;
  }
  static LONG send(HWND hwnd, ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0) {
    return LONGFROMMR(WinSendMsg(hwnd, msg, mp1, mp2));
  }
  // `where` is either one of the LIT_ placement values or a zero-based index. The result is the
  // new item's index, or a negative error value.
  static LONG insert(HWND hwnd, const char *text, LONG where = LIT_END) {
    return send(hwnd, LM_INSERTITEM, MPFROMLONG(where), MPFROMP(text));
  }
  // Asking from LIT_FIRST gives the index of the selected item, or LIT_NONE when nothing is
  // selected.
  static LONG selection(HWND hwnd) { return send(hwnd, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST)); }
};

TEST_F(ListBoxTest, InsertionOrder) {
  struct Case {
    const char *name;
    LONG where;
    std::vector<const char *> texts;
    // The ascending case expects letter case to be ignored: by byte value "Fig" and "Pear" would
    // come before "apple". At index 0 each insertion pushes the earlier ones down: b, then c b,
    // then a c b.
    std::vector<const char *> expected;
  } cases[] = {
      {"at the end", LIT_END, {"b", "c", "a"}, {"b", "c", "a"}},
      {"sorted ascending", LIT_SORTASCENDING, {"Pear", "apple", "Fig"}, {"apple", "Fig", "Pear"}},
      {"sorted descending", LIT_SORTDESCENDING, {"b", "c", "a"}, {"c", "b", "a"}},
      {"at index 0", 0, {"b", "c", "a"}, {"a", "c", "b"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HWND hwnd = list();
    for (const char *t : c.texts) EXPECT_GE(insert(hwnd, t, c.where), 0);
    // A wrong count ends the test here, before items are compared by index.
    ASSERT_EQ(send(hwnd, LM_QUERYITEMCOUNT), static_cast<LONG>(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(item(hwnd, i), c.expected[i]);
    WinDestroyWindow(hwnd);
  }
}

TEST_F(ListBoxTest, SelectionQueriesAndNotification) {
  HWND hwnd = list();
  for (const char *t : {"zero", "one", "two"}) insert(hwnd, t);
  EXPECT_EQ(selection(hwnd), LIT_NONE);
  // Cleared after the insertions, so that an LN_SELECT found below must come from the selection.
  notices.clear();
  EXPECT_TRUE(send(hwnd, LM_SELECTITEM, MPFROMLONG(2), MPFROMLONG(TRUE)));
  EXPECT_EQ(selection(hwnd), 2);
  EXPECT_TRUE(noticed(LN_SELECT));
  send(hwnd, LM_SELECTITEM, MPFROMLONG(1), MPFROMLONG(TRUE));
  EXPECT_EQ(selection(hwnd), 1);
  // Item 1 is the selected one, yet a search that starts from it answers LIT_NONE: the start item
  // itself is not reported again.
  EXPECT_EQ(send(hwnd, LM_QUERYSELECTION, MPFROMLONG(1)), LIT_NONE);
  EXPECT_TRUE(send(hwnd, LM_DELETEALL));
  EXPECT_EQ(send(hwnd, LM_QUERYITEMCOUNT), 0);
  EXPECT_EQ(selection(hwnd), LIT_NONE);
}

TEST_F(ListBoxTest, BadIndexesAnswerTheFailureValue) {
  HWND hwnd = list();
  insert(hwnd, "only");
  EXPECT_EQ(send(hwnd, LM_INSERTITEM, MPFROMLONG(5), MPFROMP("x")), LIT_ERROR);
  EXPECT_FALSE(send(hwnd, LM_SELECTITEM, MPFROMLONG(7), MPFROMLONG(TRUE)));
  EXPECT_EQ(send(hwnd, LM_DELETEITEM, MPFROMLONG(3)), LIT_ERROR);
  EXPECT_EQ(send(hwnd, LM_QUERYITEMTEXTLENGTH, MPFROMLONG(-9)), LIT_ERROR);
  EXPECT_EQ(item(hwnd, 4), "");
  EXPECT_FALSE(send(hwnd, LM_SETITEMTEXT, MPFROMLONG(1), MPFROMP("y")));
  // The refused insertion and deletion must also leave the single item in place.
  EXPECT_EQ(send(hwnd, LM_QUERYITEMCOUNT), 1);
}

TEST_F(ListBoxTest, LongItemTextIsCutToTheBuffer) {
  HWND hwnd = list();
  insert(hwnd, "abcdefghij");
  char buffer[5] = {};
  // Five bytes hold four characters and the terminating null, and the returned length leaves out
  // the null.
  EXPECT_EQ(send(hwnd, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof buffer), MPFROMP(buffer)), 4);
  EXPECT_STREQ(buffer, "abcd");
}

TEST_F(ListBoxTest, MouseAndKeysSelect) {
  HWND hwnd = list();
  for (const char *t : {"a", "b", "c", "d"}) insert(hwnd, t);
  RECTL r = rectOf(hwnd);
  click(hwnd, 20, r.yTop - 3);  // inside the first row
  EXPECT_EQ(selection(hwnd), 0);
  // The keys go on from the row that the click selected: 0 to 1 to 2.
  key(VK_DOWN, 0, KC_VIRTUALKEY);
  key(VK_DOWN, 0, KC_VIRTUALKEY);
  EXPECT_EQ(selection(hwnd), 2);
  key(VK_END, 0, KC_VIRTUALKEY);
  EXPECT_EQ(selection(hwnd), 3);
  key(VK_HOME, 0, KC_VIRTUALKEY);
  EXPECT_EQ(selection(hwnd), 0);
}

TEST_F(ListBoxTest, ALetterMovesToTheNextItemStartingWithIt) {
  HWND hwnd = list();
  for (const char *t : {"CET", "EST", "EET", "JST"}) insert(hwnd, t);
  WinSetFocus(HWND_DESKTOP, hwnd);
  pump();
  // The search ignores case and starts after the current item. From EST (1), 'E' finds EET (2),
  // and the next 'e' wraps past JST and CET back to EST. No item starts with 'x', so the selection
  // stays at 3.
  const std::pair<ULONG, LONG> steps[] = {{'e', 1}, {'E', 2}, {'e', 1}, {'j', 3}, {'x', 3}};
  for (auto [ch, expected] : steps) {
    type(std::string(1, static_cast<char>(ch)).c_str());
    EXPECT_EQ(selection(hwnd), expected) << static_cast<char>(ch);
  }
}

TEST_F(ListBoxTest, LongListsScroll) {
  HWND hwnd = list(60);
  for (int i = 0; i < 40; ++i) insert(hwnd, ("item " + std::to_string(i)).c_str());
  EXPECT_EQ(send(hwnd, LM_QUERYTOPINDEX), 0);
  WinSetFocus(HWND_DESKTOP, hwnd);
  key(VK_END, 0, KC_VIRTUALKEY);
  // The End key brings item 39 into view, and a top index above 30 means that at most nine rows
  // come before the end of the list.
  EXPECT_GT(send(hwnd, LM_QUERYTOPINDEX), 30);
  RECTL r = rectOf(hwnd);
  click(hwnd, r.xRight - 6, r.yTop - 4);  // the scroll bar's up arrow
  // The top after the first click serves as the baseline, so the test need not know how many rows
  // fit: the second click must scroll by exactly one.
  LONG top = send(hwnd, LM_QUERYTOPINDEX);
  click(hwnd, r.xRight - 6, r.yTop - 4);
  EXPECT_EQ(send(hwnd, LM_QUERYTOPINDEX), top - 1);
}

}  // namespace
