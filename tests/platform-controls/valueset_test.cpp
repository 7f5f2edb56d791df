// Value set: text items in rows by columns, selection by message, pointer and keys with
// VN_SELECT (row, column), disabled items and bad rows and columns.
#include "controlfixture.h"

namespace {

// Each test creates a value set, addresses its items by row and column packed into one MPARAM, and
// checks the replies. Rows and columns count from 1, so a reply of 0 to VM_QUERYSELECTEDITEM means
// that nothing is selected. Notifications arrive in the fixture's notices list, which is cleared
// just before the step that is checked.
class ValueSetTest : public ControlTest {
 protected:
  HWND valueSet(USHORT rows, USHORT columns) {
    VSCDATA data{sizeof(VSCDATA), rows, columns};
    // The window grows with the grid, 60 by 30 per item: one row of two columns is 120 wide and 30
    // high.
    return create(WC_VALUESET, WS_TABSTOP | VS_TEXT | VS_BORDER, 10, 10, 60 * columns, 30 * rows,
                  &data);
  }
  static LONG send(HWND hwnd, ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0) {
    return LONGFROMMR(WinSendMsg(hwnd, msg, mp1, mp2));
  }
};

TEST_F(ValueSetTest, SelectionByMessageNotifiesRowAndColumn) {
  HWND hwnd = valueSet(3, 1);
  for (USHORT row = 1; row <= 3; ++row)
    EXPECT_TRUE(send(hwnd, VM_SETITEM, MPFROM2SHORT(row, 1), MPFROMP(std::to_string(row).c_str())));
  EXPECT_EQ(send(hwnd, VM_QUERYSELECTEDITEM), 0);
  // Emptied here so that a notice found below comes from the selection and not from filling the
  // items.
  notices.clear();
  EXPECT_TRUE(send(hwnd, VM_SELECTITEM, MPFROM2SHORT(2, 1)));
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back().code, VN_SELECT);
  EXPECT_EQ(notices.back().code, 120);
  EXPECT_EQ(notices.back().mp2, ULONGFROMMP(MPFROM2SHORT(2, 1)));
  MRESULT sel = WinSendMsg(hwnd, VM_QUERYSELECTEDITEM, 0, 0);
  EXPECT_EQ(SHORT1FROMMR(sel), 2);
  EXPECT_EQ(SHORT2FROMMR(sel), 1);
}

TEST_F(ValueSetTest, BadRowsAndColumnsFail) {
  HWND hwnd = valueSet(1, 2);
  // The grid has one row and two columns, so each pair breaks one bound: row 0, row 2, column 0,
  // column 3, and a row that would be -1 if read as signed.
  const USHORT bad[][2] = {{0, 1}, {2, 1}, {1, 0}, {1, 3}, {0xFFFF, 1}};
  for (const auto &rc : bad) {
    EXPECT_FALSE(send(hwnd, VM_SETITEM, MPFROM2SHORT(rc[0], rc[1]), MPFROMP("x")));
    EXPECT_FALSE(send(hwnd, VM_SELECTITEM, MPFROM2SHORT(rc[0], rc[1])));
    EXPECT_FALSE(
        send(hwnd, VM_SETITEMATTR, MPFROM2SHORT(rc[0], rc[1]), MPFROM2SHORT(VIA_DISABLED, TRUE)));
  }
  EXPECT_EQ(send(hwnd, VM_QUERYSELECTEDITEM), 0);
}

TEST_F(ValueSetTest, HugeControlDataIsCut) {
  // Both counts are the largest a USHORT holds; the checks below expect row 100 to exist and row
  // 101 to be refused.
  VSCDATA data{sizeof(VSCDATA), 0xFFFF, 0xFFFF};
  HWND hwnd = create(WC_VALUESET, VS_TEXT, 10, 10, 100, 100, &data);
  EXPECT_TRUE(send(hwnd, VM_SETITEM, MPFROM2SHORT(100, 100), MPFROMP("last")));
  EXPECT_FALSE(send(hwnd, VM_SETITEM, MPFROM2SHORT(101, 1), MPFROMP("beyond")));
}

TEST_F(ValueSetTest, PointerAndKeysSelectEnabledItems) {
  HWND hwnd = valueSet(1, 2);
  send(hwnd, VM_SETITEM, MPFROM2SHORT(1, 1), MPFROMP("AM"));
  send(hwnd, VM_SETITEM, MPFROM2SHORT(1, 2), MPFROMP("PM"));
  RECTL r = rectOf(hwnd);
  // Ten in from the right edge falls in column 2, as a column is about 60 wide.
  click(hwnd, r.xRight - 10, (r.yBottom + r.yTop) / 2);
  EXPECT_EQ(SHORT2FROMMR(WinSendMsg(hwnd, VM_QUERYSELECTEDITEM, 0, 0)), 2);
  key(VK_LEFT, 0, KC_VIRTUALKEY);
  EXPECT_EQ(SHORT2FROMMR(WinSendMsg(hwnd, VM_QUERYSELECTEDITEM, 0, 0)), 1);
  send(hwnd, VM_SETITEMATTR, MPFROM2SHORT(1, 2), MPFROM2SHORT(VIA_DISABLED, TRUE));
  EXPECT_TRUE(send(hwnd, VM_QUERYITEMATTR, MPFROM2SHORT(1, 2)) & VIA_DISABLED);
  // Column 1 is selected by now, so a click wrongly taken by the disabled item would show as
  // column 2.
  click(hwnd, r.xRight - 10, (r.yBottom + r.yTop) / 2);
  EXPECT_EQ(SHORT2FROMMR(WinSendMsg(hwnd, VM_QUERYSELECTEDITEM, 0, 0)), 1);
}

}  // namespace
