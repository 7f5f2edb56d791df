// The value set: a grid of items (text items with VS_TEXT) in rows by columns, given by the
// VSCDATA control data.  Rows and columns count from 1, row 1 at the top.  One item is
// selected; a selection by mouse, keys or VM_SELECTITEM sends VN_SELECT with (row, column).
#include <algorithm>
#include <string>
#include <vector>

#include "controls/classes.h"
#include "controls/control.h"
#include "controls/painter.h"

namespace pm::controls {

namespace {

// More rows or columns than this cannot be told apart on a screen; larger control data is cut.
constexpr USHORT kMaxRowsOrColumns = 100;

struct Cell {
  std::string text;
  USHORT attr = 0;
};

// The grid size is set once, in WM_CREATE, and cells holds rows * columns entries from then on.
// The cursor starts at (1, 1) with nothing selected, so a first Down selects (2, 1); after that
// select() moves cursor and selection together.
struct ValueSet {
  USHORT rows = 1;
  USHORT columns = 1;
  std::vector<Cell> cells;
  USHORT selRow = 0, selColumn = 0;  // 0: none selected
  USHORT curRow = 1, curColumn = 1;  // keyboard cursor
};

// Row or column 0 fails here, so the "none selected" pair is never taken for an item. Callers with
// outside coordinates must ask this before cell().
bool validCell(const ValueSet &v, USHORT row, USHORT column) {
  return row >= 1 && row <= v.rows && column >= 1 && column <= v.columns;
}

// Items lie row after row and the index is not checked: with 4 columns, (2, 3) is 1 * 4 + 2 = 6.
Cell &cell(ValueSet &v, USHORT row, USHORT column) {
  return v.cells[static_cast<size_t>(row - 1) * v.columns + (column - 1)];
}

// The 2 pixels taken off each side are the two one-pixel bevels that paint() draws for VS_BORDER;
// change both together.
RECTL itemsArea(HWND hwnd) {
  RECTL r = windowRect(hwnd);
  if (WinQueryWindowULong(hwnd, QWL_STYLE) & VS_BORDER) {
    r.xLeft += 2;
    r.yBottom += 2;
    r.xRight -= 2;
    r.yTop -= 2;
  }
  return r;
}

// Edges are computed from the whole area, multiplying before dividing, so neighbours share an edge
// and no pixels are left over: a width of 100 in 3 columns gives edges at 0, 33, 66 and 100. Y
// grows upwards, so rows are counted down from yTop.
RECTL cellRect(HWND hwnd, const ValueSet &v, USHORT row, USHORT column) {
  RECTL a = itemsArea(hwnd);
  LONG w = a.xRight - a.xLeft, h = a.yTop - a.yBottom;
  return RECTL{a.xLeft + w * (column - 1) / v.columns, a.yTop - h * row / v.rows,
               a.xLeft + w * column / v.columns, a.yTop - h * (row - 1) / v.rows};
}

void paint(HWND hwnd, ValueSet &v) {
  HPS hps = beginControlPaint(hwnd);
  if (!hps) return;
  RECTL r = windowRect(hwnd);
  bool enabled = isEnabled(hwnd);
  const ULONG back = colorParam(hwnd, PP_BACKGROUNDCOLOR, kButtonFace);
  fillRect(hps, r, back);
  if (WinQueryWindowULong(hwnd, QWL_STYLE) & VS_BORDER) {
    bevel(hps, r, false);
    bevel(hps, inset(r, 1), true);
  }
  ULONG fore = colorParam(hwnd, PP_FOREGROUNDCOLOR, kWindowText);
  ULONG disabled = legibleColor(colorParam(hwnd, PP_DISABLEDFOREGROUNDCOLOR, kDisabledText), back);
  ULONG hilite = colorParam(hwnd, PP_HILITEBACKGROUNDCOLOR, kHiliteBackground);
  for (USHORT row = 1; row <= v.rows; ++row)
    for (USHORT column = 1; column <= v.columns; ++column) {
      Cell &c = cell(v, row, column);
      RECTL cr = cellRect(hwnd, v, row, column);
      bool itemEnabled = enabled && !(c.attr & VIA_DISABLED);
      if (!c.text.empty())
        drawText(hps, c.text, cr, itemEnabled ? fore : disabled, DT_CENTER | DT_VCENTER);
      if (row == v.selRow && column == v.selColumn) {
        frameRect(hps, cr, enabled ? hilite : disabled, 2);
      }
      // Inset by the 2 pixels of the selection frame, so that both frames stay visible on the same
      // item.
      if (hasFocus(hwnd) && row == v.curRow && column == v.curColumn) focusFrame(hps, inset(cr, 2));
    }
  WinEndPaint(hps);
}

// Mouse, keys and VM_SELECTITEM all come through here. A refused item changes nothing and sends
// nothing; selecting the current item again still notifies. The state is updated before VN_SELECT,
// so an owner that queries the selection while handling it gets the new one.
bool select(HWND hwnd, ValueSet &v, USHORT row, USHORT column) {
  if (!validCell(v, row, column) || (cell(v, row, column).attr & VIA_DISABLED)) return false;
  v.selRow = v.curRow = row;
  v.selColumn = v.curColumn = column;
  WinInvalidateRect(hwnd, nullptr, FALSE);
  notifyOwner(hwnd, VN_SELECT, MPFROM2SHORT(row, column));
  return true;
}

// Tests the same rectangles that paint() uses, so a hit matches what is drawn. On a miss, such as
// a point on the border, row and column are left untouched.
bool cellAt(HWND hwnd, const ValueSet &v, POINTL p, USHORT &row, USHORT &column) {
  for (USHORT r = 1; r <= v.rows; ++r)
    for (USHORT c = 1; c <= v.columns; ++c) {
      if (containsPoint(cellRect(hwnd, v, r, c), p)) {
        row = r;
        column = c;
        return true;
      }
    }
  return false;
}

MRESULT onChar(HWND hwnd, ValueSet &v, MPARAM mp1, MPARAM mp2) {
  USHORT fl = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
  if (!isVirtualKeyDown(fl)) return passKeyToOwner(hwnd, mp1, mp2);
  int dr = 0, dc = 0;
  switch (vk) {
    case VK_UP:
      dr = -1;
      break;
    case VK_DOWN:
      dr = 1;
      break;
    case VK_LEFT:
      dc = -1;
      break;
    case VK_RIGHT:
      dc = 1;
      break;
    case VK_ENTER:
    case VK_NEWLINE:
      // VN_ENTER is sent only when something is selected, but the key goes on to the owner either
      // way.
      if (v.selRow) notifyOwner(hwnd, VN_ENTER, MPFROM2SHORT(v.selRow, v.selColumn));
      return passKeyToOwner(hwnd, mp1, mp2);
    default:
      return passKeyToOwner(hwnd, mp1, mp2);
  }
  // The sum is an int, so Up in row 1 gives 0 and is clamped to 1 with no unsigned wraparound. The
  // arrow key counts as handled even when select() refuses the item.
  int row = std::clamp<int>(v.curRow + dr, 1, v.rows);
  int column = std::clamp<int>(v.curColumn + dc, 1, v.columns);
  select(hwnd, v, static_cast<USHORT>(row), static_cast<USHORT>(column));
  return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT valueSetWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ValueSet *v = stateOf<ValueSet>(hwnd);
  if (msg == WM_CREATE) {
    v = attachState(hwnd, new ValueSet);
    if (auto *data = static_cast<const VSCDATA *>(PVOIDFROMMP(mp1))) {
      // A count of 0 becomes 1 and 250 becomes 100, so cellRect() never divides by zero and the
      // starting cursor is valid. Without control data the grid stays 1 by 1.
      v->rows = std::clamp<USHORT>(data->usRowCount, 1, kMaxRowsOrColumns);
      v->columns = std::clamp<USHORT>(data->usColumnCount, 1, kMaxRowsOrColumns);
    }
    USHORT kind = (WinQueryWindowULong(hwnd, QWL_STYLE) & VS_TEXT) ? VIA_TEXT : 0;
    v->cells.assign(static_cast<size_t>(v->rows) * v->columns, Cell{std::string(), kind});
    return 0;
  }
  if (!v) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  // Meaningful only for the VM_* messages that carry an item in mp1; the mouse cases read mp1 as a
  // point.
  USHORT row = SHORT1FROMMP(mp1), column = SHORT2FROMMP(mp1);
  switch (msg) {
    case WM_DESTROY:
      releaseState<ValueSet>(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd, *v);
      return 0;
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_BUTTON1DOWN: {
      WinSetFocus(HWND_DESKTOP, hwnd);
      USHORT r = 0, c = 0;
      if (cellAt(hwnd, *v, pointFromMp(mp1), r, c)) select(hwnd, *v, r, c);
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DBLCLK: {
      USHORT r = 0, c = 0;
      if (!cellAt(hwnd, *v, pointFromMp(mp1), r, c)) return MRFROMLONG(TRUE);
      // Only a double click on the item already selected means "enter"; on another item it acts as
      // a plain selection.
      if (r == v->selRow && c == v->selColumn)
        notifyOwner(hwnd, VN_ENTER, MPFROM2SHORT(r, c));
      else
        select(hwnd, *v, r, c);
      return MRFROMLONG(TRUE);
    }
    case WM_CHAR:
      return onChar(hwnd, *v, mp1, mp2);
    case VM_SETITEM:
      if (!validCell(*v, row, column)) return MRFROMLONG(FALSE);
      cell(*v, row, column).text = textFromMp(mp2);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case VM_SELECTITEM:
      return MRFROMLONG(select(hwnd, *v, row, column));
    case VM_QUERYSELECTEDITEM:
      return MRFROM2SHORT(v->selRow, v->selColumn);
    case VM_SETITEMATTR: {
      if (!validCell(*v, row, column)) return MRFROMLONG(FALSE);
      USHORT attr = SHORT1FROMMP(mp2);
      Cell &c = cell(*v, row, column);
      // The second half of mp2 chooses between setting and clearing the bits in the first half;
      // other bits are kept. Clearing 4 from 5 leaves 1.
      c.attr = SHORT2FROMMP(mp2) ? (c.attr | attr) : (c.attr & ~attr);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    }
    case VM_QUERYITEMATTR:
      if (!validCell(*v, row, column)) return 0;
      return MRFROMSHORT(cell(*v, row, column).attr);
    default:
      return defaultControlProc(hwnd, msg, mp1, mp2);
  }
}

void registerValueSetClass(HAB hab) {
  // The extra window bytes have room for one pointer.
  WinRegisterClass(hab, WC_VALUESET, valueSetWndProc, 0, sizeof(void *));
}

}  // namespace pm::controls
