// The window-tree dump: every window of the process as one JSON object, for bug reports and
// end-to-end tests.  SIGUSR1 only sets a flag and wakes the main thread's idle wait; the loop
// then walks the tree and replaces the file atomically (a temporary file renamed into place),
// so a reader never sees half a dump.
#include "core/windowdump.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "core/window.h"
#include "pm/windowdump.h"

namespace pm {
namespace {

// What the signal handler touches: lock-free atomics and a write to an eventfd.
std::atomic<bool> g_requested{false};
std::atomic<int> g_wakeFd{-1};

std::mutex g_pathMutex;
std::string g_path;  // empty while the dump is off

void onDumpSignal(int) {
  const int saved = errno;
  g_requested.store(true);
  const int fd = g_wakeFd.load();
  if (fd >= 0) {
    const uint64_t one = 1;
    ssize_t n = write(fd, &one, sizeof one);
    (void)n;  // a full counter already wakes the loop
  }
  errno = saved;
}

// Roots are not windows of the program: the desktop is 0, as for "no window".
unsigned long handleNumber(HWND hwnd) {
  return hwnd == HWND_DESKTOP ? 0 : static_cast<unsigned long>(hwnd);
}

// Built-in classes ("#static") by the name programs know them by ("WC_STATIC").
std::string className(const Window &w) {
  if (!w.cls) return "";
  const std::string &name = w.cls->name;
  if (name.empty() || name[0] != '#') return name;
  std::string out = "WC_";
  for (size_t i = 1; i < name.size(); ++i)
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  return out;
}

void appendJsonString(std::string &out, const std::string &utf8) {
  out += '"';
  for (const char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// The window's own colour (RGB or index form), not one inherited from its parents.
void appendOwnColour(std::string &out, HWND hwnd, ULONG id, ULONG indexId) {
  ULONG rgb = 0;
  if (WinQueryPresParam(hwnd, id, indexId, nullptr, sizeof rgb, &rgb,
                        QPF_NOINHERIT | QPF_ID2COLORINDEX) != sizeof rgb) {
    out += "null";
    return;
  }
  char text[16];
  std::snprintf(text, sizeof text, "\"#%06X\"", static_cast<unsigned>(rgb & 0xFFFFFF));
  out += text;
}

bool isClass(const Window &w, const char *name) { return w.cls && w.cls->name == name; }

// What a user sees of a choice or a list beyond its text: a check box's or radio button's
// state, a list box's items and its selected item.
void appendControlState(std::string &out, HWND hwnd, const Window &w) {
  const ULONG kind = w.style & BS_PRIMARYSTYLES;
  if (isClass(w, WC_BUTTON) && kind != BS_PUSHBUTTON && kind != BS_USERBUTTON) {
    char text[32];
    std::snprintf(text, sizeof text, ", \"checked\": %ld",
                  static_cast<long>(LONGFROMMR(WinSendMsg(hwnd, BM_QUERYCHECK, MPVOID, MPVOID))));
    out += text;
    return;
  }
  if (!isClass(w, WC_LISTBOX)) return;
  const LONG count = LONGFROMMR(WinSendMsg(hwnd, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
  out += ", \"items\": [";
  for (LONG i = 0; i < count; ++i) {
    const LONG length =
        LONGFROMMR(WinSendMsg(hwnd, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(i), MPVOID));
    std::string item(static_cast<size_t>(std::max<LONG>(length, 0)) + 1, '\0');
    const LONG got = LONGFROMMR(
        WinSendMsg(hwnd, LM_QUERYITEMTEXT,
                   MPFROM2SHORT(i, static_cast<SHORT>(std::min<size_t>(item.size(), 0x7FFF))),
                   MPFROMP(item.data())));
    item.resize(static_cast<size_t>(std::clamp<LONG>(got, 0, static_cast<LONG>(item.size()))));
    if (i > 0) out += ", ";
    appendJsonString(out, toUtf8(item));
  }
  char text[32];
  std::snprintf(text, sizeof text, "], \"selected\": %ld",
                static_cast<long>(LONGFROMMR(
                    WinSendMsg(hwnd, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID))));
  out += text;
}

// Every window under the two roots, each before its children, siblings topmost first (the
// order of a template's items).
std::vector<HWND> windowsInTreeOrder() {
  std::vector<HWND> order;
  std::lock_guard<std::recursive_mutex> lock(treeLock());
  std::vector<HWND> stack{HWND_OBJECT, HWND_DESKTOP};
  while (!stack.empty()) {
    const HWND hwnd = stack.back();
    stack.pop_back();
    WindowPtr w = findWindow(hwnd);
    if (!w || w->destroying) continue;
    if (!isRoot(hwnd)) order.push_back(hwnd);
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
  }
  return order;
}

void appendWindow(std::string &out, HWND hwnd, const Window &w, HWND focus, bool showing) {
  const LONG length = WinQueryWindowTextLength(hwnd);
  std::string text(static_cast<size_t>(std::max<LONG>(length, 0)) + 1, '\0');
  text.resize(static_cast<size_t>(
      std::max<LONG>(WinQueryWindowText(hwnd, static_cast<LONG>(text.size()), text.data()), 0)));
  const POINTL origin = originOnDesktop(w);

  char numbers[256];
  std::snprintf(numbers, sizeof numbers, "{\"hwnd\": %lu, \"parent\": %lu, \"owner\": %lu, ",
                handleNumber(hwnd), handleNumber(w.parent), handleNumber(w.owner));
  out += numbers;
  out += "\"class\": ";
  appendJsonString(out, toUtf8(className(w)));
  std::snprintf(numbers, sizeof numbers,
                ", \"id\": %lu, \"text\": ", static_cast<unsigned long>(w.id));
  out += numbers;
  appendJsonString(out, toUtf8(text));
  std::snprintf(numbers, sizeof numbers,
                ", \"x\": %ld, \"y\": %ld, \"cx\": %ld, \"cy\": %ld, \"visible\": %s, "
                "\"showing\": %s, \"enabled\": %s, \"focus\": %s, \"fg\": ",
                static_cast<long>(origin.x), static_cast<long>(origin.y), static_cast<long>(w.cx),
                static_cast<long>(w.cy), (w.style & WS_VISIBLE) ? "true" : "false",
                showing ? "true" : "false", WinIsWindowEnabled(hwnd) ? "true" : "false",
                hwnd == focus ? "true" : "false");
  out += numbers;
  appendOwnColour(out, hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX);
  out += ", \"bg\": ";
  appendOwnColour(out, hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX);
  appendControlState(out, hwnd, w);
  out += '}';
}

std::string buildDump() {
  std::string out = "{\"windows\": [";
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  bool first = true;
  // Whether each window is showing, from one look of the backend at all top-level windows:
  // asking it window by window would cost the square of their number.
  const std::vector<HWND> order = windowsInTreeOrder();
  const std::vector<bool> showing = windowsShowing(order);
  for (size_t i = 0; i < order.size(); ++i) {
    WindowPtr w = findWindow(order[i]);
    if (!w || w->destroying) continue;  // gone while an earlier window answered its text
    out += first ? "\n  " : ",\n  ";
    first = false;
    appendWindow(out, order[i], *w, focus, showing[i]);
  }
  out += "\n]}\n";
  return out;
}

bool writeAll(int fd, const std::string &data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A temporary file beside the target, renamed over it once it is complete.
bool replaceFile(const std::string &path, const std::string &data) {
  std::string temp = path + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = writeAll(fd, data);
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

std::string dumpPath() {
  std::lock_guard<std::mutex> lock(g_pathMutex);
  return g_path;
}

}  // namespace

int windowDumpWakeFd() { return g_wakeFd.load(); }

void serviceWindowDump() {
  if (!g_requested.load()) return;
  // Quiet the descriptor before taking the flag: a signal in between leaves both set, and
  // the dump written now already shows the tree as that signal found it.
  const int fd = g_wakeFd.load();
  uint64_t count;
  if (fd >= 0) {
    ssize_t n = read(fd, &count, sizeof count);
    (void)n;
  }
  if (!g_requested.exchange(false)) return;
  const std::string path = dumpPath();
  if (path.empty()) return;
  if (!PmWriteWindowDump(path.c_str()))
    std::fprintf(stderr, "window dump to %s failed: %s\n", path.c_str(), std::strerror(errno));
}

}  // namespace pm

using namespace pm;

PMAPI BOOL PmEnableWindowDump(void) {
  const char *path = std::getenv("TAMZEL_DUMP");
  const bool on = path != nullptr && path[0] != '\0';
  {
    std::lock_guard<std::mutex> lock(g_pathMutex);
    g_path = on ? path : "";
  }
  if (!on) {
    signal(SIGUSR1, SIG_DFL);
    return FALSE;
  }
  if (g_wakeFd.load() < 0) {
    const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) return FALSE;
    g_wakeFd.store(fd);
  }
  struct sigaction action {};
  action.sa_handler = onDumpSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(SIGUSR1, &action, nullptr) == 0 ? TRUE : FALSE;
}

PMAPI BOOL PmWriteWindowDump(PCSZ pszPath) {
  if (pszPath == nullptr || pszPath[0] == '\0') return FALSE;
  return replaceFile(pszPath, buildDump()) ? TRUE : FALSE;
}
