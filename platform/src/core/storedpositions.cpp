// WinStoreWindowPos and WinRestoreWindowPos: a window's position, size and presentation
// parameters under an application and key of the user profile, in a small versioned binary
// record:
//
//   "TZWP", version (u16), x, y, cx, cy (i32), count (u16),
//   then count times: id (u32), length (u32), bytes
//
// all little-endian.  A record that does not read back exactly is ignored.  Visibility is not
// part of it: a window restored while it is hidden stays hidden.
#include <cstring>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/paint.h"
#include "core/session.h"
#include "core/window.h"
#include "pm/profile.h"

namespace pm {
namespace {

constexpr char kMagic[4] = {'T', 'Z', 'W', 'P'};
constexpr uint16_t kVersion = 1;
constexpr uint32_t kMaxParamSize = 4096;

class Writer {
 public:
  void bytes(const void *p, size_t n) {
    const auto *b = static_cast<const unsigned char *>(p);
    out_.insert(out_.end(), b, b + n);
  }
  void u16(uint16_t v) {
    for (int i = 0; i < 2; ++i) out_.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  const std::vector<unsigned char> &data() const { return out_; }

 private:
  std::vector<unsigned char> out_;
};

class Reader {
 public:
  Reader(const unsigned char *p, size_t n) : p_(p), n_(n) {}
  // Zero bytes are read into no place: an empty parameter's buffer has none.
  bool bytes(void *out, size_t n) {
    if (n > n_ - at_) return false;
    if (n == 0) return true;
    std::memcpy(out, p_ + at_, n);
    at_ += n;
    return true;
  }
  bool u16(uint16_t *v) {
    unsigned char b[2];
    if (!bytes(b, 2)) return false;
    *v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool u32(uint32_t *v) {
    unsigned char b[4];
    if (!bytes(b, 4)) return false;
    *v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return true;
  }
  bool done() const { return at_ == n_; }

 private:
  const unsigned char *p_;
  size_t n_;
  size_t at_ = 0;
};

}  // namespace
}  // namespace pm

using namespace pm;

PMAPI BOOL WinStoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) return FALSE;
  if (!pszAppName || !pszKeyName || !*pszAppName || !*pszKeyName) {
    setError(PMERR_INVALID_PARAMETER, "Window position needs an application and a key name");
    return FALSE;
  }
  Writer out;
  out.bytes(kMagic, sizeof kMagic);
  out.u16(kVersion);
  out.u32(static_cast<uint32_t>(w->x));
  out.u32(static_cast<uint32_t>(w->y));
  out.u32(static_cast<uint32_t>(w->cx));
  out.u32(static_cast<uint32_t>(w->cy));
  out.u16(static_cast<uint16_t>(w->presParams.size()));
  for (const auto &[id, value] : w->presParams) {
    out.u32(id);
    out.u32(static_cast<uint32_t>(value.size()));
    out.bytes(value.data(), value.size());
  }
  const auto &data = out.data();
  if (!PrfWriteProfileData(HINI_USERPROFILE, pszAppName, pszKeyName, data.data(),
                           static_cast<ULONG>(data.size()))) {
    // The profile's own reason goes with it.
    setError(PMERR_INI_WRITE_FAILED,
             ("The window position could not be written: " + threadError().message).c_str());
    return FALSE;
  }
  return TRUE;
}

PMAPI BOOL WinRestoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) return FALSE;
  if (!pszAppName || !pszKeyName) {
    setError(PMERR_INVALID_PARAMETER, "Window position needs an application and a key name");
    return FALSE;
  }
  ULONG size = 0;
  if (!PrfQueryProfileSize(HINI_USERPROFILE, pszAppName, pszKeyName, &size) || size == 0 ||
      size > 1 << 20) {
    setError(PMERR_NOT_FOUND, "No stored window position");
    return FALSE;
  }
  std::vector<unsigned char> data(size);
  if (!PrfQueryProfileData(HINI_USERPROFILE, pszAppName, pszKeyName, data.data(), &size)) {
    setError(PMERR_NOT_FOUND, "No stored window position");
    return FALSE;
  }
  Reader in(data.data(), size);
  char magic[4];
  uint16_t version = 0, count = 0;
  uint32_t x, y, cx, cy;
  bool ok = in.bytes(magic, 4) && std::memcmp(magic, kMagic, 4) == 0 && in.u16(&version) &&
            version == kVersion && in.u32(&x) && in.u32(&y) && in.u32(&cx) && in.u32(&cy) &&
            in.u16(&count);
  std::vector<std::pair<ULONG, std::vector<unsigned char>>> params;
  for (uint16_t i = 0; ok && i < count; ++i) {
    uint32_t id = 0, length = 0;
    ok = in.u32(&id) && in.u32(&length) && length <= kMaxParamSize;
    if (!ok) break;
    std::vector<unsigned char> value(length);
    ok = in.bytes(value.data(), length);
    params.emplace_back(id, std::move(value));
  }
  LONG width = static_cast<LONG>(cx), height = static_cast<LONG>(cy);
  if (!ok || !in.done() || width < 0 || height < 0 || width > 32767 || height > 32767) {
    setError(PMERR_INVALID_PARAMETER, "The stored window position is damaged");
    return FALSE;
  }
  LONG left = static_cast<LONG>(x), bottom = static_cast<LONG>(y);
  // A top-level window stays reachable on a smaller screen than the one it was stored on.
  if (w->native) {
    SIZEL screen = screenSize();
    left = std::max<LONG>(0, std::min<LONG>(left, screen.cx - std::min<LONG>(width, screen.cx)));
    bottom =
        std::max<LONG>(0, std::min<LONG>(bottom, screen.cy - std::min<LONG>(height, screen.cy)));
  }
  for (auto &[id, value] : params) {
    if (id == 0 || value.empty()) continue;
    w->presParams[id] = std::move(value);
  }
  WinSetWindowPos(hwnd, 0, left, bottom, width, height, SWP_MOVE | SWP_SIZE);
  invalidateWindowArea(*w);
  return TRUE;
}
