// Entry field: typing, editing keys, selection, the text limit, UTF-8 text, the clipboard
// messages, EN_CHANGE and the caret set by the pointer.
#include "controlfixture.h"

namespace {

// The tests put an entry field in the owner window, drive it with injected input or EM_ messages
// and read the result back as window text. The editing cases are rows of a table: text typed
// first, then strokes replayed one by one. The fixture's type() and key() pump the queue
// themselves, so the result can be read straight after them. Notifications and unused keys are
// looked up in the fixture's static lists, which SetUp empties before each test.
struct Stroke {
  ULONG vk;
  ULONG ch;
  ULONG fl;
};

struct EditCase {
  const char *name;
  const char *initial;
  USHORT limit;
  const char *typed;  // typed first, after the caret was put at the end
  std::vector<Stroke> keys;
  const char *expected;
};

class EntryFieldTest : public ControlTest {
 protected:
  // The field gets the focus because injected keys carry no window of their own; without it type()
  // would not reach the field.
  HWND field() {
    HWND hwnd = create(WC_ENTRYFIELD, WS_TABSTOP | ES_AUTOSCROLL | ES_MARGIN, 10, 10, 200, 24);
    WinSetFocus(HWND_DESKTOP, hwnd);
    pump();
    return hwnd;
  }
};

const Stroke kLeft{VK_LEFT, 0, KC_VIRTUALKEY};
const Stroke kShiftLeft{VK_LEFT, 0, KC_VIRTUALKEY | KC_SHIFT};
const Stroke kHome{VK_HOME, 0, KC_VIRTUALKEY};
const Stroke kEnd{VK_END, 0, KC_VIRTUALKEY};
const Stroke kBackspace{VK_BACKSPACE, 0, KC_VIRTUALKEY};
const Stroke kDelete{VK_DELETE, 0, KC_VIRTUALKEY};
Stroke chr(ULONG c) { return Stroke{0, c, KC_CHAR}; }

// In "selection replaced" two Shift+Left strokes select "lo" and the typed p takes their place, so
// "hello" becomes "help". The UTF-8 rows tell characters from bytes: one backspace removes the
// three bytes of the last character, and a limit of 3 keeps three characters, which are six bytes.
TEST_F(EntryFieldTest, EditingKeysGiveTheExpectedText) {
  const EditCase cases[] = {
      {"typing", "", 32, "abc", {}, "abc"},
      {"backspace", "", 32, "abcd", {kBackspace, kBackspace}, "ab"},
      {"home then type", "", 32, "world", {kHome, chr('>')}, ">world"},
      {"delete at home", "", 32, "xyz", {kHome, kDelete}, "yz"},
      {"left then insert", "", 32, "ac", {kLeft, chr('b')}, "abc"},
      {"selection replaced", "", 32, "hello", {kShiftLeft, kShiftLeft, chr('p')}, "help"},
      {"end after home", "", 32, "ab", {kHome, kEnd, chr('c')}, "abc"},
      {"limit stops typing", "", 5, "abcdefgh", {}, "abcde"},
      {"utf-8 backspace removes one character",
       "",
       32,
       "a\xC3\xA9\xE2\x82\xAC",
       {kBackspace},
       "a\xC3\xA9"},
      {"utf-8 counts characters for the limit",
       "",
       3,
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       {},
       "\xC3\xA9\xC3\xA9\xC3\xA9"},
  };
  for (const EditCase &c : cases) {
    SCOPED_TRACE(c.name);
    HWND hwnd = field();
    WinSendMsg(hwnd, EM_SETTEXTLIMIT, MPFROMSHORT(c.limit), 0);
    type(c.typed);
    for (const Stroke &s : c.keys) key(s.vk, s.ch, s.fl);
    EXPECT_EQ(text(hwnd), c.expected);
    // The next round makes a field of its own, so no text, limit or selection carries over from
    // one row to the next.
    WinDestroyWindow(hwnd);
  }
}

TEST_F(EntryFieldTest, TextLongerThanTheLimitIsCut) {
  HWND hwnd = field();
  WinSetWindowText(hwnd, "0123456789");
  // Setting the limit also shortens text that is already there, here from ten characters to four;
  // the later WinSetWindowText is cut by the same limit.
  WinSendMsg(hwnd, EM_SETTEXTLIMIT, MPFROMSHORT(4), 0);
  EXPECT_EQ(text(hwnd), "0123");
  WinSetWindowText(hwnd, "abcdefgh");
  pump();
  WinSendMsg(hwnd, EM_QUERYSEL, 0, 0);
  EXPECT_EQ(text(hwnd), "abcd");
}

TEST_F(EntryFieldTest, WithoutALimitAFieldHoldsAWholePath) {
  HWND hwnd = create(WC_ENTRYFIELD, ES_AUTOSCROLL | ES_MARGIN, 10, 10, 200, 24);
  // The path has 21 + 240 + 4 = 265 characters, so the last six are lost. The 512-byte buffer in
  // text() is large enough not to cause the cut itself.
  std::string path = "/home/user/My Sounds/" + std::string(240, 'x') + ".wav";
  WinSetWindowText(hwnd, path.c_str());
  EXPECT_EQ(text(hwnd).size(), 259u);
  EXPECT_EQ(text(hwnd), path.substr(0, 259));
}

TEST_F(EntryFieldTest, ChangesNotifyTheOwner) {
  HWND hwnd = field();
  notices.clear();
  type("x");
  EXPECT_TRUE(noticed(EN_CHANGE));
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(hwnd, EM_QUERYCHANGED, 0, 0)));
  // Asking resets the changed flag, so the second query answers FALSE for the same edit.
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(hwnd, EM_QUERYCHANGED, 0, 0)));
}

TEST_F(EntryFieldTest, SelectionAndClipboardMessages) {
  HWND hwnd = field();
  type("copy me");
  // The end of a selection is exclusive: 0 to 4 covers "copy". After the cut three characters
  // remain, so 3 to 3 is an empty selection at the end, where the paste inserts.
  WinSendMsg(hwnd, EM_SETSEL, MPFROM2SHORT(0, 4), 0);
  MRESULT sel = WinSendMsg(hwnd, EM_QUERYSEL, 0, 0);
  EXPECT_EQ(SHORT1FROMMR(sel), 0);
  EXPECT_EQ(SHORT2FROMMR(sel), 4);
  WinSendMsg(hwnd, EM_CUT, 0, 0);
  EXPECT_EQ(text(hwnd), " me");
  WinSendMsg(hwnd, EM_SETSEL, MPFROM2SHORT(3, 3), 0);
  WinSendMsg(hwnd, EM_PASTE, 0, 0);
  EXPECT_EQ(text(hwnd), " mecopy");
}

TEST_F(EntryFieldTest, ClickPutsTheCaretAndKeysGoThere) {
  HWND hwnd = field();
  type("bcd");
  RECTL r = rectOf(hwnd);
  click(hwnd, r.xLeft + 2, (r.yBottom + r.yTop) / 2);
  type("a");
  EXPECT_EQ(text(hwnd), "abcd");
}

TEST_F(EntryFieldTest, UnusedKeysReachTheOwner) {
  HWND hwnd = field();
  for (ULONG vk : {VK_ENTER, VK_TAB, VK_ESC, VK_UP}) key(vk, 0, KC_VIRTUALKEY);
  for (USHORT vk : {VK_ENTER, VK_TAB, VK_ESC, VK_UP}) EXPECT_TRUE(ownerGotKey(vk)) << vk;
  EXPECT_EQ(text(hwnd), "");
}

}  // namespace
