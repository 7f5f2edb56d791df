/*
 * Each window stores its presentation parameters as raw bytes by id, and an inheriting lookup
 * climbs the parent chain, stopping before the root. Setting or removing one runs on the window's
 * own thread, sends WM_PRESPARAMCHANGED to the window and to the descendants that inherit it, and
 * marks the window for repainting. presColor and presFontName turn the bytes into a colour or a
 * font name, while WinQueryPresParam copies them out, with colour indexes turned into RGB on
 * request.
 */
#include "core/presparams.h"

#include <cstring>
#include <vector>

#include "core/errors.h"
#include "core/paint.h"
#include "core/window.h"
#include "gpi/font.h"
#include "gpi/ps.h"

namespace pm {
namespace {

bool isColorIndexParam(ULONG id) {
  return id == PP_FOREGROUNDCOLORINDEX || id == PP_BACKGROUNDCOLORINDEX;
}

// The window that holds a parameter: the window itself or, when inheriting, an ancestor.
WindowPtr holderOf(HWND hwnd, ULONG id, bool inherit) {
  std::lock_guard<std::recursive_mutex> lock(treeLock());
  for (WindowPtr w = findWindow(hwnd); w && !isRoot(w->handle); w = findWindow(w->parent)) {
    if (w->presParams.count(id)) return w;
    if (!inherit) break;
  }
  return nullptr;
}

ULONG colorValue(const std::vector<unsigned char> &bytes, ULONG id) {
  ULONG value = 0;
  // A value shorter than a ULONG leaves the remaining bytes zero and a longer one is cut, so the
  // copy stays within both.
  std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
  if (isColorIndexParam(id)) {
    LONG index = static_cast<LONG>(value);
    const auto &table = defaultColorTable();
    if (index >= 0 && static_cast<size_t>(index) < table.size()) return table[index];
    // Outside the table CLR_WHITE gives white, and any other index, negative ones included, gives
    // black.
    return index == CLR_WHITE ? 0xFFFFFF : 0;
  }
  return value & 0xFFFFFF;
}

// Tells the window, and each descendant that inherits the parameter from it, of a change.
void announceChange(HWND hwnd, ULONG id, bool self) {
  WindowPtr w = findWindow(hwnd);
  if (!w) return;
  // The recursion stops here too, since the windows below take the value from this one and see no
  // change.
  if (!self && w->presParams.count(id)) return;  // it has its own
  WinSendMsg(hwnd, WM_PRESPARAMCHANGED, MPFROMLONG(id), MPVOID);
  // Read after the handler has run, so that children it created or destroyed are taken into
  // account.
  std::vector<HWND> children;
  {
    std::lock_guard<std::recursive_mutex> lock(treeLock());
    children = w->children;
  }
  for (HWND child : children) announceChange(child, id, false);
}

}  // namespace

ULONG presColor(HWND hwnd, ULONG id, ULONG indexId, ULONG fallback) {
  std::lock_guard<std::recursive_mutex> lock(treeLock());
  for (WindowPtr w = findWindow(hwnd); w && !isRoot(w->handle); w = findWindow(w->parent)) {
    // At each level id is tried before indexId, but the nearer window wins over the form: an index
    // on the window beats an RGB value on its parent.
    auto it = w->presParams.find(id);
    if (it != w->presParams.end()) return colorValue(it->second, id);
    if (indexId) {
      it = w->presParams.find(indexId);
      if (it != w->presParams.end()) return colorValue(it->second, indexId);
    }
  }
  return fallback;
}

bool hasOwnPresParam(HWND hwnd, ULONG id) {
  WindowPtr w = findWindow(hwnd);
  return w && w->presParams.count(id);
}

std::string presFontName(HWND hwnd) {
  WindowPtr w = holderOf(hwnd, PP_FONTNAMESIZE, true);
  if (!w) return kDefaultFontName;
  const auto &bytes = w->presParams.at(PP_FONTNAMESIZE);
  return std::string(reinterpret_cast<const char *>(bytes.data()),
                     strnlen(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}

}  // namespace pm

using namespace pm;

PMAPI BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) return FALSE;
  BOOL result = FALSE;
  if (runOnOwnerThread(*w, [&] { result = WinSetPresParam(hwnd, id, cbParam, pbParam); }))
    return result;
  // At least one byte is required, which value.back() below relies on.
  if (id == 0 || !pbParam || cbParam == 0 || cbParam > 4096) {
    setError(PMERR_INVALID_PARAMETER, "Presentation parameter without a value");
    return FALSE;
  }
  const auto *bytes = static_cast<const unsigned char *>(pbParam);
  std::vector<unsigned char> value(bytes, bytes + cbParam);
  // A font name without its final zero gets one: "8.Helv" passed with cbParam 6 is stored as 7
  // bytes, and a query with a large enough buffer returns 7.
  if (id == PP_FONTNAMESIZE && value.back() != '\0') value.push_back('\0');
  w->presParams[id] = std::move(value);
  // The new value is already stored, so a handler that queries the parameter during the
  // announcement sees it.
  announceChange(hwnd, id, true);
  invalidateWindowArea(*w);
  return TRUE;
}

PMAPI ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf,
                              PVOID pbBuf, ULONG fs) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w) return 0;
  // A pure-RGB query answers only for a parameter set on the window itself.
  bool inherit = !(fs & (QPF_NOINHERIT | QPF_PURERGBCOLOR));
  std::lock_guard<std::recursive_mutex> lock(treeLock());
  for (WindowPtr cur = w; cur && !isRoot(cur->handle); cur = findWindow(cur->parent)) {
    for (ULONG id : {id1, id2}) {
      if (id == 0) continue;
      auto it = cur->presParams.find(id);
      if (it == cur->presParams.end()) continue;
      // An index form does not end a pure-RGB query; the loop goes on to id2.
      if ((fs & QPF_PURERGBCOLOR) && isColorIndexParam(id)) continue;
      std::vector<unsigned char> value = it->second;
      bool asIndex =
          (id == id1 && (fs & QPF_ID1COLORINDEX)) || (id == id2 && (fs & QPF_ID2COLORINDEX));
      if (asIndex) {
        // Passing an index id makes colorValue look the bytes up in the colour table, whatever id
        // they are stored under.
        ULONG rgb = colorValue(value, PP_FOREGROUNDCOLORINDEX);
        value.assign(reinterpret_cast<unsigned char *>(&rgb),
                     reinterpret_cast<unsigned char *>(&rgb) + sizeof rgb);
      }
      if (pulId) *pulId = id;
      // A short buffer gets the first cbBuf bytes, and the result is that count, not the full
      // length of the value.
      ULONG n = std::min<ULONG>(cbBuf, static_cast<ULONG>(value.size()));
      if (pbBuf && n) std::memcpy(pbBuf, value.data(), n);
      return n;
    }
    if (!inherit) break;
  }
  if (pulId) *pulId = 0;
  return 0;
}

PMAPI BOOL WinRemovePresParam(HWND hwnd, ULONG id) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) return FALSE;
  BOOL result = FALSE;
  if (runOnOwnerThread(*w, [&] { result = WinRemovePresParam(hwnd, id); })) return result;
  // An inherited value counts as not found, because the erase looks at the window itself alone.
  if (w->presParams.erase(id) == 0) {
    setError(PMERR_NOT_FOUND, "The window has no such presentation parameter");
    return FALSE;
  }
  announceChange(hwnd, id, true);
  invalidateWindowArea(*w);
  return TRUE;
}
