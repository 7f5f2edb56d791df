// The placement of top-level windows in the work area, and the scrolling of contents that do
// not fit (core/placement.h).
#include "core/placement.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "base/rect.h"
#include "core/queue.h"
#include "core/session.h"
#include "pm/testing.h"

namespace pm {
namespace {

constexpr ULONG kScrollBarIds[2] = {0xFFF0, 0xFFF1};  // vertical, horizontal
constexpr int kVertical = 0;
constexpr int kHorizontal = 1;

LONG widthOf(const RECTL &r) { return r.xRight - r.xLeft; }
LONG heightOf(const RECTL &r) { return r.yTop - r.yBottom; }

bool overlaps(const RECTL &a, const RECTL &b) { return !isEmpty(intersect(a, b)); }

// r moved, at its size, as little as it takes to lie in area (to its left and bottom edges
// when it is larger).
RECTL keepInside(const RECTL &r, const RECTL &area) {
  const LONG cx = widthOf(r), cy = heightOf(r);
  const LONG x = std::max(area.xLeft, std::min(r.xLeft, area.xRight - cx));
  const LONG y = std::max(area.yBottom, std::min(r.yBottom, area.yTop - cy));
  return RECTL{x, y, x + cx, y + cy};
}

bool inside(const RECTL &r, const RECTL &area) {
  return r.xLeft >= area.xLeft && r.yBottom >= area.yBottom && r.xRight <= area.xRight &&
         r.yTop <= area.yTop;
}

// A main window: a shown top-level window that nothing owns (the clock), which the dialogs it
// opens should leave in sight.
WindowPtr mainOwnerOf(const Window &w) {
  if (w.cls && w.cls->popup) return nullptr;
  const HWND ownerTop = topLevelOf(w.owner);
  if (!ownerTop || ownerTop == w.handle) return nullptr;
  WindowPtr owner = findWindow(ownerTop);
  if (!owner || !(owner->style & WS_VISIBLE) || (owner->owner && !isRoot(owner->owner)))
    return nullptr;
  return owner;
}

// r, or the nearest place beside the owner (right, left, above or below it, as near as the
// area allows) where r covers no part of it, when the area has one.  Frames count: the
// owner's rectangle grows by its own frame and by the frame r will get.
RECTL besideOwner(const Window &w, const RECTL &r, const RECTL &area) {
  WindowPtr owner = mainOwnerOf(w);
  if (!owner) return r;
  const FrameExtents own = backend().frameExtents(w.handle);
  const FrameExtents theirs = backend().frameExtents(owner->handle);
  const RECTL o{owner->x - theirs.left - own.right, owner->y - theirs.bottom - own.top,
                owner->x + owner->cx + theirs.right + own.left,
                owner->y + owner->cy + theirs.top + own.bottom};
  if (!overlaps(r, o)) return r;
  const LONG cx = widthOf(r), cy = heightOf(r);
  const POINTL places[] = {{o.xRight, r.yBottom},
                           {o.xLeft - cx, r.yBottom},
                           {r.xLeft, o.yTop},
                           {r.xLeft, o.yBottom - cy}};
  RECTL best = r;
  LONG bestDistance = -1;
  for (size_t i = 0; i < std::size(places); ++i) {
    const bool sideways = i < 2;
    RECTL c{places[i].x, places[i].y, places[i].x + cx, places[i].y + cy};
    // Along the owner's side, the place moves only as far as the area asks.
    const RECTL kept = keepInside(c, area);
    if (sideways) {
      c.yBottom = kept.yBottom;
      c.yTop = kept.yTop;
    } else {
      c.xLeft = kept.xLeft;
      c.xRight = kept.xRight;
    }
    if (!inside(c, area) || overlaps(c, o)) continue;
    const LONG distance = std::labs(c.xLeft - r.xLeft) + std::labs(c.yBottom - r.yBottom);
    if (bestDistance < 0 || distance < bestDistance) {
      best = c;
      bestDistance = distance;
    }
  }
  return best;
}

// ---- Scrolling ----

LONG scrollBarThickness() { return WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL); }

// The contents as the program laid them out: the window at the size it asked for.
RECTL contentBox(const Window &top) {
  return RECTL{0, 0, std::max(top.askedCx, top.cx), std::max(top.askedCy, top.cy)};
}

std::vector<HWND> childrenOf(const Window &w) {
  std::lock_guard<std::recursive_mutex> lock(treeLock());
  return w.children;
}

// Moves every child but the scroll bars by (dx, dy).
void shiftChildren(Window &top, LONG dx, LONG dy) {
  if (dx == 0 && dy == 0) return;
  for (HWND child : childrenOf(top)) {
    if (isContentScrollBar(top, child)) continue;
    if (WindowPtr c = findWindow(child))
      WinSetWindowPos(child, 0, c->x + dx, c->y + dy, 0, 0, SWP_MOVE);
  }
  top.contentShift.x += dx;
  top.contentShift.y += dy;
}

// What the children cover at their unscrolled places, within the size the program asked for.
RECTL childrenExtent(const Window &top) {
  RECTL box{0, 0, 0, 0};
  for (HWND child : childrenOf(top)) {
    if (isContentScrollBar(top, child)) continue;
    WindowPtr c = findWindow(child);
    if (!c) continue;
    const LONG x = c->x - top.contentShift.x, y = c->y - top.contentShift.y;
    box = unite(box, RECTL{x, y, x + c->cx, y + c->cy});
  }
  return intersect(box, contentBox(top));
}

// The part of the window the contents show in: all of it less the scroll bars.
RECTL viewRect(const Window &top, bool vertical, bool horizontal) {
  const LONG bar = scrollBarThickness();
  return RECTL{0, horizontal ? bar : 0, top.cx - (vertical ? bar : 0), top.cy};
}

// How the contents stand in the window: the part of the window they show in, the shift that
// shows their top and left edge, and how far they scroll.
struct ContentView {
  RECTL content{};
  RECTL view{};
  LONG base[2] = {0, 0};   // the shift at position 0: y for vertical, x for horizontal
  LONG range[2] = {0, 0};  // 0 for a direction without a scroll bar
};

ContentView viewOf(const Window &top) {
  ContentView v;
  v.content = contentBox(top);
  v.view = viewRect(top, top.scrollBars[kVertical] != 0, top.scrollBars[kHorizontal] != 0);
  v.base[kVertical] = v.view.yTop - v.content.yTop;
  v.base[kHorizontal] = v.view.xLeft - v.content.xLeft;
  if (top.scrollBars[kVertical])
    v.range[kVertical] = std::max<LONG>(0, heightOf(v.content) - heightOf(v.view));
  if (top.scrollBars[kHorizontal])
    v.range[kHorizontal] = std::max<LONG>(0, widthOf(v.content) - widthOf(v.view));
  return v;
}

// The scroll positions of the contents now.
std::array<LONG, 2> positionsOf(const Window &top, const ContentView &v) {
  return {top.contentShift.y - v.base[kVertical], v.base[kHorizontal] - top.contentShift.x};
}

void scrollTo(Window &top, const ContentView &v, LONG vertical, LONG horizontal) {
  vertical = std::clamp<LONG>(vertical, 0, v.range[kVertical]);
  horizontal = std::clamp<LONG>(horizontal, 0, v.range[kHorizontal]);
  // A direction without a bar needs no shift: the children lie in the view that way.
  const LONG sy = top.scrollBars[kVertical] ? v.base[kVertical] + vertical : 0;
  const LONG sx = top.scrollBars[kHorizontal] ? v.base[kHorizontal] - horizontal : 0;
  shiftChildren(top, sx - top.contentShift.x, sy - top.contentShift.y);
  if (top.scrollBars[kVertical])
    WinSendMsg(top.scrollBars[kVertical], SBM_SETPOS, MPFROMLONG(vertical), MPVOID);
  if (top.scrollBars[kHorizontal])
    WinSendMsg(top.scrollBars[kHorizontal], SBM_SETPOS, MPFROMLONG(horizontal), MPVOID);
}

void dropScrollBars(Window &top) {
  for (HWND &bar : top.scrollBars) {
    if (bar) WinDestroyWindow(bar);
    bar = 0;
  }
}

// Puts scroll bar `which` at its edge, on top of the children, with its range and thumb.
void placeScrollBar(Window &top, int which, const RECTL &at, LONG range, LONG visible, LONG total) {
  HWND &bar = top.scrollBars[which];
  if (bar && !findWindow(bar)) bar = 0;
  const ULONG style = WS_VISIBLE | (which == kVertical ? SBS_VERT : SBS_HORZ);
  if (!bar) {
    bar =
        WinCreateWindow(top.handle, WC_SCROLLBAR, "", style, at.xLeft, at.yBottom, widthOf(at),
                        heightOf(at), top.handle, HWND_TOP, kScrollBarIds[which], nullptr, nullptr);
    if (!bar) return;
  } else {
    WinSetWindowPos(bar, HWND_TOP, at.xLeft, at.yBottom, widthOf(at), heightOf(at),
                    SWP_MOVE | SWP_SIZE | SWP_ZORDER);
  }
  WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMLONG(0), MPFROM2SHORT(0, range));
  WinSendMsg(bar, SBM_SETTHUMBSIZE, MPFROM2SHORT(visible, total), MPVOID);
}

}  // namespace

RECTL workArea() {
  const SIZEL screen = screenSize();
  const RECTL whole{0, 0, screen.cx, screen.cy};
  const RECTL area = intersect(backend().workArea(), whole);
  return isEmpty(area) ? whole : area;
}

RECTL placementArea(const Window &top) {
  const RECTL area = workArea();
  const FrameExtents frame = backend().frameExtents(top.handle);
  const RECTL within{area.xLeft + frame.left, area.yBottom + frame.bottom,
                     area.xRight - frame.right, area.yTop - frame.top};
  return isEmpty(within) ? area : within;
}

RECTL placeTopLevel(const Window &top, const RECTL &asked, bool shows, bool firstShow) {
  const RECTL area = placementArea(top);
  if (isEmpty(area)) return asked;
  const LONG cx = std::min(widthOf(asked), widthOf(area));
  const LONG cy = std::min(heightOf(asked), heightOf(area));
  RECTL r{asked.xLeft, asked.yBottom, asked.xLeft + cx, asked.yBottom + cy};
  if (!shows) return r;
  r = keepInside(r, area);
  return firstShow ? besideOwner(top, r, area) : r;
}

void placeAllAgain() {
  std::vector<HWND> tops;
  {
    std::lock_guard<std::recursive_mutex> lock(treeLock());
    tops = desktopWindow().children;
  }
  for (HWND h : tops) {
    WindowPtr w = findWindow(h);
    if (!w || !w->native || w->destroying || !(w->style & WS_VISIBLE)) continue;
    if (!w->queue || w->queue != mainQueue()) continue;
    WinSetWindowPos(h, 0, w->x, w->y, w->askedCx, w->askedCy, SWP_MOVE | SWP_SIZE);
  }
}

bool isContentScrollBar(const Window &top, HWND child) {
  return child && (child == top.scrollBars[kVertical] || child == top.scrollBars[kHorizontal]);
}

void unscrollContents(Window &top) { shiftChildren(top, -top.contentShift.x, -top.contentShift.y); }

void fitContents(const WindowPtr &w) {
  Window &top = *w;
  unscrollContents(top);
  // Only a window cut smaller than it asked to be scrolls, and only where its children do not
  // lie in what it shows (it may have laid them out again for its size).
  const bool cut = top.cx < top.askedCx || top.cy < top.askedCy;
  const RECTL extent = cut ? childrenExtent(top) : RECTL{0, 0, 0, 0};
  bool vertical = false, horizontal = false;
  if (!isEmpty(extent)) {
    // A bar in one direction takes room from the other.
    for (int pass = 0; pass < 2; ++pass) {
      const RECTL view = viewRect(top, vertical, horizontal);
      vertical = vertical || extent.yBottom < view.yBottom || extent.yTop > view.yTop;
      horizontal = horizontal || extent.xLeft < view.xLeft || extent.xRight > view.xRight;
    }
  }
  if (!vertical && !horizontal) {
    dropScrollBars(top);
    return;
  }
  const RECTL view = viewRect(top, vertical, horizontal);
  const RECTL content = contentBox(top);
  const LONG bar = scrollBarThickness();
  for (int which : {kVertical, kHorizontal}) {
    const bool wanted = which == kVertical ? vertical : horizontal;
    if (!wanted) {
      if (top.scrollBars[which]) WinDestroyWindow(top.scrollBars[which]);
      top.scrollBars[which] = 0;
      continue;
    }
    const RECTL at = which == kVertical ? RECTL{view.xRight, view.yBottom, top.cx, top.cy}
                                        : RECTL{0, 0, view.xRight, bar};
    const LONG total = which == kVertical ? heightOf(content) : widthOf(content);
    const LONG visible = which == kVertical ? heightOf(view) : widthOf(view);
    placeScrollBar(top, which, at, total - visible, visible, total);
  }
  scrollTo(top, viewOf(top), 0, 0);
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  if (focus && focus != top.handle && isDescendant(focus, top.handle)) scrollIntoView(focus);
}

void scrollIntoView(HWND hwnd) {
  const HWND topHandle = topLevelOf(hwnd);
  WindowPtr top = findWindow(topHandle);
  WindowPtr w = findWindow(hwnd);
  if (!top || !w || hwnd == topHandle) return;
  if (!top->scrollBars[kVertical] && !top->scrollBars[kHorizontal]) return;
  // The scroll bars themselves are always in view.
  if (isContentScrollBar(*top, hwnd)) return;
  const RECTL r = rectInTopLevel(*w);
  const ContentView v = viewOf(*top);
  std::array<LONG, 2> at = positionsOf(*top, v);
  // Down (higher positions) brings lower parts into view; the top of a window taller than the
  // view wins.
  if (r.yBottom < v.view.yBottom) at[kVertical] += v.view.yBottom - r.yBottom;
  if (r.yTop > v.view.yTop) at[kVertical] -= r.yTop - v.view.yTop;
  if (r.xRight > v.view.xRight) at[kHorizontal] += r.xRight - v.view.xRight;
  if (r.xLeft < v.view.xLeft) at[kHorizontal] -= v.view.xLeft - r.xLeft;
  scrollTo(*top, v, at[kVertical], at[kHorizontal]);
}

void scrollContentsTo(HWND topHandle, bool vertical, LONG position) {
  WindowPtr top = findWindow(topHandle);
  if (!top) return;
  const ContentView v = viewOf(*top);
  std::array<LONG, 2> at = positionsOf(*top, v);
  at[vertical ? kVertical : kHorizontal] = position;
  scrollTo(*top, v, at[kVertical], at[kHorizontal]);
}

}  // namespace pm

using namespace pm;

PMAPI BOOL PmSetVirtualScreen(LONG cx, LONG cy, PRECTL prclWorkArea) {
  if (!startSession() || cx < 64 || cy < 64) return FALSE;
  const RECTL area = prclWorkArea ? *prclWorkArea : RECTL{0, 0, cx, cy};
  return setVirtualScreen(backend(), SIZEL{cx, cy}, area) ? TRUE : FALSE;
}
