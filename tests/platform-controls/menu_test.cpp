// Menus: templates with text items, separators, submenus and disabled items; item messages
// with and without submenus; popup menus chosen by pointer and keys, and closed by Escape
// or a click outside without a command.
#include <set>
#include <string>

#include "controlfixture.h"

namespace {

constexpr USHORT kMenuId = 140;

const PMMENUITEMDEF kItems[] = {
    {0, 141, MIS_TEXT, 0, "Set ~Preferences"},     {0, 0, MIS_SEPARATOR, 0, nullptr},
    {0, 107, MIS_TEXT, 0, "~Alarm Setup"},         {0, 144, MIS_TEXT, 0, "~Close"},
    {0, 146, MIS_TEXT, MIA_DISABLED, "~Disabled"}, {0, 9000, MIS_SUBMENU, 0, "~Help"},
    {1, 9001, MIS_TEXT, 0, "~Specific Help"},      {1, 9002, MIS_TEXT, 0, "Help ~Contents"},
    {1, 9003, MIS_TEXT, 0, "~Using Help"},
};
const PMMENUTEMPLATE kMenus[] = {{kMenuId, kItems, sizeof kItems / sizeof kItems[0]}};
const PMRESOURCES kResources = {nullptr, 0, kMenus,  1, nullptr, 0,
                                nullptr, 0, nullptr, 0, nullptr, 0};

class MenuTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    PmRegisterModuleResources(nullptr, &kResources);
    menu_ = WinLoadMenu(owner(), 0, kMenuId);
    ASSERT_NE(menu_, 0u);
  }
  void TearDown() override {
    WinDestroyWindow(menu_);
    ControlTest::TearDown();
  }
  LONG send(ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0) {
    return LONGFROMMR(WinSendMsg(menu_, msg, mp1, mp2));
  }
  void popup(ULONG flags = PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_KEYBOARD) {
    ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, owner(), menu_, 300, 300, 0, flags));
    pump();
  }
  // A point inside the item at position `index` of the shown menu, in screen coordinates.
  POINTL itemPoint(LONG index) {
    SWP swp{};
    WinQueryWindowPos(menu_, &swp);
    const LONG separator = 7;
    LONG itemHeight = (swp.cy - 4 - separator) / 5;  // five text items and one separator
    auto height = [&](LONG i) { return i == 1 ? separator : itemHeight; };
    LONG top = swp.y + swp.cy - 2;
    for (LONG i = 0; i < index; ++i) top -= height(i);
    return POINTL{swp.x + 30, top - height(index) / 2};
  }
  HWND menu_ = 0;
};

TEST_F(MenuTest, TheTemplateBuildsItemsAndSubmenus) {
  EXPECT_EQ(send(MM_QUERYITEMCOUNT), 6);
  char buffer[32] = {};
  EXPECT_EQ(send(MM_QUERYITEMTEXT, MPFROM2SHORT(107, sizeof buffer), MPFROMP(buffer)), 12);
  EXPECT_STREQ(buffer, "~Alarm Setup");
  MENUITEM help{};
  ASSERT_TRUE(send(MM_QUERYITEM, MPFROM2SHORT(9000, FALSE), MPFROMP(&help)));
  ASSERT_NE(help.hwndSubMenu, 0u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(help.hwndSubMenu, MM_QUERYITEMCOUNT, 0, 0)), 3);
}

TEST_F(MenuTest, AttributesWithAndWithoutSubmenus) {
  struct Case {
    USHORT id;
    bool deep;
    bool found;
  } cases[] = {{146, false, true}, {9002, false, false}, {9002, true, true}, {777, true, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(send(MM_SETITEMATTR, MPFROM2SHORT(c.id, c.deep),
                   MPFROM2SHORT(MIA_DISABLED | MIA_CHECKED, MIA_CHECKED)) != 0,
              c.found);
    EXPECT_EQ(send(MM_QUERYITEMATTR, MPFROM2SHORT(c.id, c.deep), MPFROMSHORT(0xFFFF)),
              c.found ? MIA_CHECKED : 0);
  }
  send(MM_SETITEMATTR, MPFROM2SHORT(107, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
  EXPECT_EQ(send(MM_QUERYITEMATTR, MPFROM2SHORT(107, TRUE), MPFROMSHORT(MIA_DISABLED)),
            MIA_DISABLED);
}

TEST_F(MenuTest, InsertAtTheEnd) {
  MENUITEM mi{MIT_END, MIS_TEXT, 0, 148, 0, 0};
  EXPECT_EQ(send(MM_INSERTITEM, MPFROMP(&mi), MPFROMP("EST")), 6);
  EXPECT_EQ(send(MM_QUERYITEMCOUNT), 7);
  EXPECT_EQ(send(MM_INSERTITEM, 0, MPFROMP("no item")), MIT_ERROR);
  EXPECT_EQ(send(MM_ITEMIDFROMPOSITION, MPFROMSHORT(6)), 148);
}

TEST_F(MenuTest, PointerChoiceSendsTheCommand) {
  popup();
  ASSERT_TRUE(WinIsWindowVisible(menu_));
  POINTL p = itemPoint(2);  // "~Alarm Setup"
  PmInjectMouse(p.x, p.y, 0, PM_MOUSE_MOVE);
  PmInjectClick(p.x, p.y, 1);
  pump();
  EXPECT_FALSE(WinIsWindowVisible(menu_));
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], 107);
  EXPECT_EQ(commandSources[0], CMDSRC_MENU);
}

TEST_F(MenuTest, DisabledItemsAndSeparatorsAreNotChosen) {
  popup();
  for (LONG index : {1L, 4L}) {
    POINTL p = itemPoint(index);
    PmInjectClick(p.x, p.y, 1);
    pump();
  }
  EXPECT_TRUE(commands.empty());
  EXPECT_TRUE(WinIsWindowVisible(menu_));
}

TEST_F(MenuTest, EscapeAndClicksOutsideCloseWithoutACommand) {
  popup();
  key(VK_ESC, 0, KC_VIRTUALKEY);
  EXPECT_FALSE(WinIsWindowVisible(menu_));
  popup();
  PmInjectClick(5, 5, 1);
  pump();
  EXPECT_FALSE(WinIsWindowVisible(menu_));
  EXPECT_TRUE(commands.empty());
}

TEST_F(MenuTest, KeyboardWalksItemsAndSubmenus) {
  struct Case {
    const char *name;
    std::vector<std::pair<ULONG, ULONG>> keys;  // (vk, ch)
    USHORT command;
  } cases[] = {
      {"mnemonic", {{0, 'c'}}, 144},
      {"selected item and Enter", {{VK_ENTER, 0}}, 141},
      {"down past the separator", {{VK_DOWN, 0}, {VK_ENTER, 0}}, 107},
      {"submenu by mnemonic", {{0, 'h'}, {0, 'u'}}, 9003},
      {"submenu then down", {{0, 'h'}, {VK_DOWN, 0}, {VK_ENTER, 0}}, 9002},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    commands.clear();
    popup();
    send(MM_SELECTITEM, MPFROM2SHORT(141, FALSE), MPFROM2SHORT(0, FALSE));
    for (auto [vk, ch] : c.keys) key(vk, ch, vk ? KC_VIRTUALKEY : KC_CHAR);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], c.command);
    EXPECT_FALSE(WinIsWindowVisible(menu_));
  }
}

// A menu of three columns (MIS_BREAK starts one): Left and Right move to the item at the same
// height in the column beside, round the ends, and into or out of a submenu; a typed character
// chooses the item whose mnemonic it is, and otherwise moves to the next item that starts with it.
TEST_F(MenuTest, KeyboardMovesBetweenColumnsAndTypingFindsItems) {
  const std::pair<USHORT, const char *> columns[] = {{2001, "Jan"}, {2002, "Feb"}, {2003, "Mar"},
                                                     {2004, "Apr"}, {2005, "Jun"}, {2006, "Jul"}};
  for (const auto &[id, text] : columns) {
    const bool breaks = id == 2001 || id == 2005;
    MENUITEM item{MIT_END, static_cast<USHORT>(MIS_TEXT | (breaks ? MIS_BREAK : 0)), 0, id, 0, 0};
    send(MM_INSERTITEM, MPFROMP(&item), MPFROMP(text));
  }
  const ULONG right = VK_RIGHT, left = VK_LEFT, down = VK_DOWN;
  struct Case {
    const char *name;
    USHORT from;
    std::vector<ULONG> keys;  // VK_ codes, or characters
    USHORT command;
  } cases[] = {
      {"right to the top of the next column", 141, {right}, 2001},
      {"right at the same height, past a separator", 107, {right}, 2002},
      {"right to a shorter column takes its nearest item", 2003, {right}, 2006},
      {"right from the last column comes round to the first", 2005, {right}, 141},
      {"left from the first column comes round to the last", 141, {left}, 2005},
      {"left back", 2006, {left}, 2002},
      {"right into a submenu", 9000, {right}, 9001},
      {"left out of a submenu and right in again", 9000, {right, down, left, right, down}, 9002},
      {"a letter moves to the first item with it", 141, {'j'}, 2001},
      {"the same letter again to the next one", 141, {'j', 'j'}, 2005},
      {"and on round the end", 141, {'j', 'j', 'j', 'J'}, 2001},
      {"a letter without a mnemonic", 141, {'f'}, 2002},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    commands.clear();
    popup();
    send(MM_SELECTITEM, MPFROM2SHORT(c.from, FALSE), MPFROM2SHORT(0, FALSE));
    for (ULONG k : c.keys) {
      if (k == right || k == left || k == down) {
        key(k, 0, KC_VIRTUALKEY);
      } else {
        key(0, k, KC_CHAR);
      }
    }
    EXPECT_TRUE(commands.empty()) << "moving chose an item";
    key(VK_ENTER, 0, KC_VIRTUALKEY);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], c.command);
  }
  // A mnemonic comes first: "a" chooses "~Alarm Setup", not "Apr".
  commands.clear();
  popup();
  key(0, 'a', KC_CHAR);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], 107);
}

TEST_F(MenuTest, PopupFlagValuesTheCallersUse) {
  EXPECT_EQ(PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_KEYBOARD, 0x246);
  EXPECT_EQ(PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON2DOWN | PU_MOUSEBUTTON1 |
                PU_MOUSEBUTTON2 | PU_KEYBOARD,
            0x2D6);
  // Opened by a press of button 2, the menu chooses on its release over an item.
  popup(0x2D6);
  POINTL p = itemPoint(3);
  PmInjectMouse(p.x, p.y, 0, PM_MOUSE_MOVE);
  PmInjectMouse(p.x, p.y, 2, PM_MOUSE_UP);
  pump();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], 144);
}

// A click of button 2 (its release where it was pressed) opens the menu and leaves it open,
// also when the menu, kept on the screen, lies under the pointer; a click on an item then
// chooses it.
TEST_F(MenuTest, AClickOfButton2LeavesThePopupOpen) {
  const LONG x = 300, y = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 20;
  PmInjectMouse(x, y, 0, PM_MOUSE_MOVE);
  PmInjectMouse(x, y, 2, PM_MOUSE_DOWN);
  ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, owner(), menu_, x, y, 0, 0x2D6));
  pump();
  SWP swp{};
  WinQueryWindowPos(menu_, &swp);
  ASSERT_LT(swp.y, y) << "the menu lies under the pointer";
  PmInjectMouse(x, y, 2, PM_MOUSE_UP);
  pump();
  EXPECT_TRUE(commands.empty());
  EXPECT_TRUE(WinIsWindowVisible(menu_));
  const POINTL close = itemPoint(3);
  PmInjectMouse(close.x, close.y, 0, PM_MOUSE_MOVE);
  PmInjectClick(close.x, close.y, 1);
  pump();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], 144);
}

TEST_F(MenuTest, BadIdsAnswerTheFailureValue) {
  char buffer[8] = {};
  EXPECT_EQ(send(MM_QUERYITEMTEXT, MPFROM2SHORT(5555, sizeof buffer), MPFROMP(buffer)), 0);
  EXPECT_FALSE(send(MM_SELECTITEM, MPFROM2SHORT(5555, TRUE), 0));
  EXPECT_FALSE(send(MM_SETITEMTEXT, MPFROMSHORT(5555), MPFROMP("x")));
  EXPECT_EQ(send(MM_ITEMIDFROMPOSITION, MPFROMSHORT(99)), MIT_ERROR);
  MENUITEM itself{MIT_END, MIS_SUBMENU, 0, 150, menu_, 0};
  EXPECT_EQ(send(MM_INSERTITEM, MPFROMP(&itself), MPFROMP("Loop")), MIT_ERROR);
  EXPECT_EQ(WinLoadMenu(owner(), 0, 9999), 0u);
  EXPECT_FALSE(WinPopupMenu(HWND_DESKTOP, owner(), owner(), 0, 0, 0, 0));
}

// A menu taller than the screen runs in columns, so that every item is on the screen and can be
// chosen; MIS_BREAK starts a column too.
TEST_F(MenuTest, ALongMenuRunsInColumnsOnTheScreen) {
  for (USHORT i = 0; i < 120; ++i) {
    MENUITEM item{MIT_END, MIS_TEXT, 0, static_cast<USHORT>(1000 + i), 0, 0};
    std::string text = "Zone " + std::to_string(i);
    send(MM_INSERTITEM, MPFROMP(&item), MPFROMP(text.c_str()));
  }
  popup();
  SWP swp{};
  WinQueryWindowPos(menu_, &swp);
  EXPECT_GE(swp.y, 0);
  EXPECT_LE(swp.y + swp.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
  EXPECT_GT(swp.cx, 2 * 60);  // more than one column
  // The last item lies in a column right of the first, at the height of an item of the first.
  ASSERT_TRUE(send(MM_SELECTITEM, MPFROM2SHORT(1119, FALSE), 0));
  key(VK_NEWLINE, 0, KC_VIRTUALKEY);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], 1119);

  // Every item can be reached by the pointer: sweeping the menu highlights each one.
  popup();
  WinQueryWindowPos(menu_, &swp);
  std::set<ULONG> reached;
  for (LONG x = swp.x + 4; x < swp.x + swp.cx - 2; x += 20) {
    for (LONG y = swp.y + 3; y < swp.y + swp.cy - 2; y += 7) {
      PmInjectMouse(x, y, 0, PM_MOUSE_MOVE);
      pump();
      ULONG id = SHORT1FROMMR(send(MM_QUERYSELITEMID, MPFROM2SHORT(0, FALSE)));
      if (id != 0xFFFF) reached.insert(id);
    }
  }
  key(VK_ESC, 0, KC_VIRTUALKEY);
  EXPECT_EQ(reached.size(), 120u + 5u);  // every item but the separator
  EXPECT_TRUE(reached.count(1000) && reached.count(1119));
}

}  // namespace
