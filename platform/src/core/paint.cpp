#include "core/paint.h"

#include <algorithm>

#include "base/rect.h"
#include "core/errors.h"
#include "core/presparams.h"
#include "core/session.h"
#include "gpi/fieldimage.h"
#include "gpi/ps.h"

namespace pm {
namespace {

// True while this thread is inside paintTopLevel; finishPS then leaves the present to the end of
// the walk, so that a half-painted tree is not shown piece by piece.
thread_local bool t_painting = false;

bool sameRect(const RECTL &a, const RECTL &b) {
  return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

// The fields of a top-level window whose image lies in area (top-level coordinates) forget
// it, but for `except`: something else has drawn there.
void forgetFieldsUnder(Window &top, const RECTL &area, HWND except = 0) {
  auto &fields = top.fields;
  for (size_t i = 0; i < fields.size();) {
    WindowPtr f = findWindow(fields[i]);
    if (!f || !f->field) {
      fields.erase(fields.begin() + static_cast<long>(i));
      continue;
    }
    if (fields[i] != except && !isEmpty(intersect(f->field->placeInTopLevel(), area)))
      f->field->forget();
    ++i;
  }
}

bool hasVisibleChild(const Window &w) {
  std::lock_guard<std::recursive_mutex> lock(treeLock());
  for (HWND child : w.children) {
    WindowPtr c = findWindow(child);
    if (c && (c->style & WS_VISIBLE)) return true;
  }
  return false;
}

// Creates a space for a window, clipped to clip (window coordinates, already limited to what
// is visible of the window), optionally without the areas of its visible children.  It draws
// on the back buffer of the window's top-level window, or nowhere when the window has none.
HPS createWindowPS(HWND hwnd, const RECTL &clip, bool excludeChildren) {
  WindowPtr w = checkWindow(hwnd);
  if (!w) return 0;
  PaintTarget target;
  target.hwnd = hwnd;
  target.width = w->cx;
  target.height = w->cy;
  target.clip = clip;
  target.fontName = presFontName(hwnd);
  target.scale = displayScale();
  // A field that repaints as a whole takes its image from this space.
  if (w->field && w->inPaint && w->field->capturing() &&
      sameRect(clip, RECTL{0, 0, w->cx, w->cy}) && !hasVisibleChild(*w))
    target.field = w->field.get();
  if (HWND top = topLevelOf(hwnd)) {
    WindowPtr t = findWindow(top);
    target.surface = backend().backBuffer(top);
    RECTL r = rectInTopLevel(*w);
    target.originX = r.xLeft;
    target.originY = r.yBottom;
    target.bufferHeight = t ? t->cy : 0;
  }
  if (excludeChildren && target.surface && !isEmpty(clip)) {
    std::lock_guard<std::recursive_mutex> lock(treeLock());
    for (HWND child : w->children) {
      WindowPtr c = findWindow(child);
      if (c && (c->style & WS_VISIBLE))
        target.excluded.push_back(RECTL{c->x, c->y, c->x + c->cx, c->y + c->cy});
    }
  }
  return createPS(target);
}

// Ends a space; what was drawn outside a repaint goes to the screen at once.
bool finishPS(HPS hps) {
  auto ps = checkPS(hps);
  if (!ps) return false;
  if (ps->field) ps->field->endCapture(*ps);
  RECTL clip = ps->clip;
  HWND hwnd = ps->hwnd;
  destroyPS(hps);
  if (t_painting) return true;
  HWND top = topLevelOf(hwnd);
  WindowPtr t = findWindow(top);
  WindowPtr w = findWindow(hwnd);
  if (!t || !w || isEmpty(clip)) return true;
  RECTL own = rectInTopLevel(*w);
  RECTL area{own.xLeft + clip.xLeft, own.yBottom + clip.yBottom, own.xLeft + clip.xRight,
             own.yBottom + clip.yTop};
  forgetFieldsUnder(*t, area);
  if (!t->native) return true;
  CairoRect r = toBufferRect(t->cy, area);
  backend().present(top, r.x, r.y, r.width, r.height);
  return true;
}

// Paints w and its subtree where they meet area (top-level coordinates).  visible is the part
// of the top-level window that w's ancestors leave to it.
void paintTree(Window &top, const WindowPtr &w, const RECTL &area, const RECTL &visible) {
  if (!(w->style & WS_VISIBLE) || !w->updateEnabled || w->destroying) return;
  RECTL own = rectInTopLevel(*w);
  RECTL clip = intersect(intersect(own, visible), area);
  if (isEmpty(clip)) return;
  w->paintRect = RECTL{clip.xLeft - own.xLeft, clip.yBottom - own.yBottom, clip.xRight - own.xLeft,
                       clip.yTop - own.yBottom};
  w->inPaint = true;
  // A field takes its image while it repaints as a whole.
  if (w->field) {
    if (sameRect(clip, own))
      w->field->beginCapture();
    else
      w->field->forget();
  }
  callWindowProc(w, WM_PAINT, MPVOID, MPVOID);
  if (WindowPtr live = findWindow(w->handle)) {
    live->inPaint = false;
    if (FieldImage *field = live->field.get()) {
      field->noteStyle(live->style);
      field->endPaint();
      auto &fields = top.fields;
      if (field->valid() && std::find(fields.begin(), fields.end(), w->handle) == fields.end())
        fields.push_back(w->handle);
    }
  }
  forgetFieldsUnder(top, clip, w->handle);
  std::vector<HWND> children;
  {
    std::lock_guard<std::recursive_mutex> lock(treeLock());
    children = w->children;
  }
  RECTL inner = intersect(own, visible);
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (WindowPtr c = findWindow(*it)) paintTree(top, c, area, inner);
}

// A window on the screen is drawn by the thread that owns it: its back buffer is the
// backend's.  Records the error for a call from another thread.
bool drawnHere(const Window &w) {
  if (!w.queue || w.queue == currentQueue() || !topLevelOf(w.handle)) return true;
  setError(PMERR_WRONG_THREAD, "A window on the screen is drawn on its own thread");
  return false;
}

}  // namespace

void invalidateWindowRect(const Window &w, const RECTL &r) {
  HWND topHandle = w.native ? w.handle : topLevelOf(w.handle);
  WindowPtr top = findWindow(topHandle);
  if (!top || !top->native) return;
  RECTL own = rectInTopLevel(w);
  RECTL area{own.xLeft + r.xLeft, own.yBottom + r.yBottom, own.xLeft + r.xRight,
             own.yBottom + r.yTop};
  area = intersect(area, RECTL{0, 0, top->cx, top->cy});
  if (isEmpty(area)) return;
  forgetFieldsUnder(*top, area);
  top->dirty = top->hasDirty ? unite(top->dirty, area) : area;
  top->hasDirty = true;
  if (!top->queue) return;
  top->queue->paintWanted.store(true);
  if (top->queue->thread != std::this_thread::get_id()) wakeQueue(*top->queue);
}

void invalidateWindowArea(const Window &w) { invalidateWindowRect(w, RECTL{0, 0, w.cx, w.cy}); }

bool drawTextDirectly(Window &w) {
  FieldImage *field = w.field.get();
  if (!field || !field->valid() || t_painting || w.parent == HWND_DESKTOP ||
      w.queue != currentQueue())
    return false;
  // Shown and drawn now: the window and every ancestor visible, with updating on; one walk up
  // finds the top-level window and the field's place in it.
  WindowPtr top;
  RECTL place{0, 0, w.cx, w.cy};
  {
    std::lock_guard<std::recursive_mutex> lock(treeLock());
    for (const Window *cur = &w;;) {
      if (!(cur->style & WS_VISIBLE) || !cur->updateEnabled || cur->destroying) return false;
      if (cur->parent == HWND_DESKTOP) break;
      place = RECTL{place.xLeft + cur->x, place.yBottom + cur->y, place.xRight + cur->x,
                    place.yTop + cur->y};
      top = findWindow(cur->parent);
      if (!top || isRoot(top->handle)) return false;
      cur = top.get();
    }
  }
  if (!top->native || !field->fits(backend().backBuffer(top->handle), top->cy, place, w.style))
    return false;
  RECTL changed{};
  if (!field->show(w.handle, w.text, &changed)) return false;
  backend().present(top->handle, static_cast<int>(changed.xLeft), static_cast<int>(changed.yBottom),
                    static_cast<int>(changed.xRight - changed.xLeft),
                    static_cast<int>(changed.yTop - changed.yBottom));
  return true;
}

void paintTopLevel(HWND topHandle) {
  WindowPtr top = findWindow(topHandle);
  if (!top || !top->native || !top->hasDirty) return;
  if (!(top->style & WS_VISIBLE) || !top->updateEnabled) return;
  RECTL area = top->dirty;
  top->hasDirty = false;
  bool outer = !t_painting;
  t_painting = true;
  paintTree(*top, top, area, RECTL{0, 0, top->cx, top->cy});
  if (outer) t_painting = false;
  CairoRect r = toBufferRect(top->cy, area);
  if (cairo_surface_t *s = backend().backBuffer(topHandle)) cairo_surface_flush(s);
  backend().present(topHandle, r.x, r.y, r.width, r.height);
}

bool paintPending(Queue &q, HWND filter) {
  // Nothing was invalidated since the last look: no window to walk.
  if (!q.paintWanted.exchange(false)) return false;
  std::vector<HWND> dirty;
  {
    std::lock_guard<std::recursive_mutex> lock(treeLock());
    for (HWND h : desktopWindow().children) {
      WindowPtr w = findWindow(h);
      if (!w || w->queue.get() != &q || !w->hasDirty) continue;
      // A window left out by the filter still waits; a hidden or frozen one is invalidated
      // again when it is shown or updated.
      if (filter && !isDescendant(h, filter))
        q.paintWanted.store(true);
      else if ((w->style & WS_VISIBLE) && w->updateEnabled)
        dirty.push_back(h);
    }
  }
  for (HWND h : dirty) paintTopLevel(h);
  return !dirty.empty();
}

}  // namespace pm

using namespace pm;

PMAPI BOOL WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w) return FALSE;
  // For the desktop the given rectangle is ignored, and each top-level window is marked whole.
  if (hwnd == HWND_DESKTOP) {
    runWithBackend([] {
      std::vector<HWND> tops;
      {
        std::lock_guard<std::recursive_mutex> lock(treeLock());
        tops = desktopWindow().children;
      }
      for (HWND h : tops)
        if (WindowPtr t = findWindow(h)) invalidateWindowArea(*t);
    });
    return TRUE;
  }
  RECTL area = prcl ? *prcl : RECTL{0, 0, w->cx, w->cy};
  // The invalid area belongs to the thread that repaints it.
  auto invalidate = [&] { invalidateWindowRect(*w, area); };
  if (!runOnOwnerThread(*w, invalidate)) invalidate();
  return TRUE;
}

PMAPI BOOL WinUpdateWindow(HWND hwnd) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w) return FALSE;
  BOOL result = FALSE;
  if (runOnOwnerThread(*w, [&] { result = WinUpdateWindow(hwnd); })) return result;
  // The invalid area is kept per top-level window, so this repaints all of it and not just the
  // part of hwnd.
  if (HWND top = w->native ? hwnd : topLevelOf(hwnd)) paintTopLevel(top);
  return TRUE;
}

PMAPI BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) return FALSE;
  BOOL result = FALSE;
  if (runOnOwnerThread(*w, [&] { result = WinEnableWindowUpdate(hwnd, fEnable); })) return result;
  bool enable = fEnable != FALSE;
  if (w->updateEnabled == enable) return TRUE;
  w->updateEnabled = enable;
  // paintTree skipped the window while updates were off, although the area was cleared by then, so
  // the whole window is marked to catch up.
  if (enable) invalidateWindowArea(*w);
  return TRUE;
}

PMAPI BOOL WinIsWindowUpdateEnabled(HWND hwnd) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  return w && w->updateEnabled;
}

PMAPI HPS WinBeginPaint(HWND hwnd, HPS, PRECTL prclPaint) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd) || !drawnHere(*w)) return 0;
  RECTL clip{};
  // During a walk the top-level window's invalid area is already cleared, so the clip comes from
  // paintRect. If neither branch applies, the clip stays empty.
  if (w->inPaint) {
    clip = w->paintRect;
  } else if (WindowPtr top = findWindow(w->native ? hwnd : topLevelOf(hwnd));
             top && top->hasDirty) {
    // Outside a repaint (a WM_PAINT sent directly) the window may draw what is invalid.
    RECTL own = rectInTopLevel(*w);
    RECTL part = intersect(top->dirty, own);
    clip = RECTL{part.xLeft - own.xLeft, part.yBottom - own.yBottom, part.xRight - own.xLeft,
                 part.yTop - own.yBottom};
  }
  if (prclPaint) *prclPaint = clip;
  bool clipChildren = (w->style & WS_CLIPCHILDREN) != 0;
  HPS result = createWindowPS(hwnd, clip, clipChildren);
  if (auto ps = findPS(result)) ps->fromBeginPaint = true;
  return result;
}

PMAPI BOOL WinEndPaint(HPS hps) {
  ApiCall call;
  return finishPS(hps) ? TRUE : FALSE;
}

PMAPI HPS WinGetPS(HWND hwnd) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || !drawnHere(*w)) return 0;
  RECTL clip{0, 0, w->cx, w->cy};
  // Only what the ancestors leave visible.
  if (!isRoot(hwnd) && !w->native) {
    RECTL own = rectInTopLevel(*w);
    RECTL visible = own;
    // Each ancestor up to the top-level window narrows the visible part: a child from x 80 to 140
    // in a top-level window 100 wide gets a clip from 0 to 20.
    for (WindowPtr p = findWindow(w->parent); p && !isRoot(p->handle); p = findWindow(p->parent))
      visible = intersect(visible, rectInTopLevel(*p));
    clip = RECTL{visible.xLeft - own.xLeft, visible.yBottom - own.yBottom,
                 visible.xRight - own.xLeft, visible.yTop - own.yBottom};
  }
  return createWindowPS(hwnd, clip, (w->style & WS_CLIPCHILDREN) != 0);
}

PMAPI BOOL WinReleasePS(HPS hps) {
  ApiCall call;
  return finishPS(hps) ? TRUE : FALSE;
}

PMAPI BOOL PmKeepFieldImage(HWND hwnd, BOOL fKeep) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) return FALSE;
  BOOL result = FALSE;
  if (runOnOwnerThread(*w, [&] { result = PmKeepFieldImage(hwnd, fKeep); })) return result;
  if (!fKeep) {
    w->field.reset();
  } else if (!w->field) {
    // The next repaint of the whole field takes its image.
    w->field = std::make_unique<FieldImage>();
    invalidateWindowArea(*w);
  }
  return TRUE;
}

PMAPI BOOL PmExpectFieldTexts(HWND hwnd, const PCSZ *apszTexts, ULONG cTexts) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) return FALSE;
  if (cTexts > 0 && !apszTexts) {
    setError(PMERR_PARAMETER_OUT_OF_RANGE, "No texts");
    return FALSE;
  }
  BOOL result = FALSE;
  if (runOnOwnerThread(*w, [&] { result = PmExpectFieldTexts(hwnd, apszTexts, cTexts); }))
    return result;
  if (!w->field) return FALSE;
  std::vector<std::string> texts;
  for (ULONG i = 0; i < cTexts; ++i)
    if (apszTexts[i]) texts.emplace_back(apszTexts[i]);
  w->field->expect(std::move(texts));
  return TRUE;
}
