// WinMessageBox: a standard window built on the controls: a modal window with a caption strip,
// an icon, the word-wrapped text and a row of buttons.  It can be moved by dragging its body.
// A thread without a message queue (the alarm scheduler) hands the box to the main thread,
// which shows it while the caller waits.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "controls/control.h"
#include "controls/painter.h"
#include "core/dialog.h"
#include "core/errors.h"
#include "core/queue.h"
#include "core/session.h"
#include "core/window.h"
#include "gpi/font.h"
#include "gpi/ps.h"

namespace pm {
namespace {

using controls::beginControlPaint;
using controls::fillRect;
using controls::MessageIcon;
using controls::messageIcon;
using controls::scaled;

// Measures a message, builds a box around it from a static text and push buttons, and runs it as a
// modal dialog until it is answered. WinMessageBox records the request, returns a preset answer if
// there is one, and otherwise has showMessageBox run on the display thread, going through the main
// queue from other threads. showMessageBox computes the layout first, then creates the box,
// attaches a BoxState, adds the controls and last subclasses the box, so messageBoxProc starts
// with complete state. Coordinates run upward from the bottom left.
constexpr const char *kMessageBoxClass = "#messagebox";
constexpr ULONG kCaptionColor = 0x000080;
constexpr ULONG kCaptionText = 0xFFFFFF;

struct ButtonDef {
  ULONG id;
  const char *text;
};

// The low four bits of style pick the set; a value without a case gets a single OK. MB_DEFBUTTON2
// and MB_DEFBUTTON3 count along the order given here, which is also that on screen.
std::vector<ButtonDef> buttonsFor(ULONG style) {
  switch (style & 0x000F) {
    case MB_OKCANCEL:
      return {{MBID_OK, "OK"}, {MBID_CANCEL, "Cancel"}};
    case MB_RETRYCANCEL:
      return {{MBID_RETRY, "~Retry"}, {MBID_CANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{MBID_ABORT, "~Abort"}, {MBID_RETRY, "~Retry"}, {MBID_IGNORE, "~Ignore"}};
    case MB_YESNO:
      return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}};
    case MB_YESNOCANCEL:
      return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}, {MBID_CANCEL, "Cancel"}};
    case MB_CANCEL:
      return {{MBID_CANCEL, "Cancel"}};
    case MB_ENTER:
      return {{MBID_ENTER, "Enter"}};
    case MB_ENTERCANCEL:
      return {{MBID_ENTER, "Enter"}, {MBID_CANCEL, "Cancel"}};
    default:
      return {{MBID_OK, "OK"}};
  }
}

// What the box remembers: its icon, its buttons and the drag in progress.
struct BoxState {
  ULONG icon = 0;
  std::vector<ULONG> buttons;
  LONG captionHeight = 0;
  RECTL iconRect{};
  bool dragging = false;
  POINTL dragFrom{};
};

BoxState *boxState(HWND hwnd) { return static_cast<BoxState *>(windowClassData(hwnd)); }

// The greedy line breaks of text at width, for sizing the box.
std::vector<std::string> wrap(const FontSpec &font, const std::string &text, int width) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Running up to and including size() makes an empty text one empty line, and a line break at the
  // very end adds an empty line that counts towards the height.
  while (start <= text.size()) {
    size_t newline = text.find('\n', start);
    std::string paragraph =
        text.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
    std::string line;
    size_t at = 0;
    while (at <= paragraph.size()) {
      size_t blank = paragraph.find(' ', at);
      std::string word =
          paragraph.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
      std::string candidate = line.empty() ? word : line + " " + word;
      // The whole candidate is measured. With words 40 wide, blanks of 5 and a width of 100, two
      // words take 85 and a third would make 130, so it starts a new line. A word wider than the
      // width stays whole, and the box grows to fit it.
      if (!line.empty() && textWidth(font, toUtf8(candidate)) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      if (blank == std::string::npos) break;
      at = blank + 1;
    }
    lines.push_back(line);
    if (newline == std::string::npos) break;
    start = newline + 1;
  }
  return lines;
}

void drawIcon(HPS hps, const RECTL &r, ULONG icon) {
  if (icon == MB_NOICON) return;
  messageIcon(hps, r,
              icon == MB_ICONEXCLAMATION ? MessageIcon::kWarning
              : icon == MB_ICONHAND      ? MessageIcon::kError
              : icon == MB_ICONQUESTION  ? MessageIcon::kQuestion
              : icon == MB_ICONASTERISK  ? MessageIcon::kInformation
                                         : MessageIcon::kNote);
}

MRESULT messageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  BoxState *s = boxState(hwnd);
  switch (msg) {
    case WM_PAINT: {
      MRESULT r = WinDefDlgProc(hwnd, msg, mp1, mp2);
      if (!s) return r;
      RECTL rect;
      HPS hps = beginControlPaint(hwnd, &rect);
      RECTL caption{2, rect.yTop - 2 - s->captionHeight, rect.xRight - 2, rect.yTop - 2};
      fillRect(hps, caption, kCaptionColor);
      std::string title(WinQueryWindowTextLength(hwnd) + 1, '\0');
      WinQueryWindowText(hwnd, static_cast<LONG>(title.size()), title.data());
      RECTL textRect = inset(caption, scaled(4));
      WinDrawText(hps, -1, title.c_str(), &textRect, static_cast<LONG>(kCaptionText), 0,
                  DT_LEFT | DT_VCENTER);
      drawIcon(hps, s->iconRect, s->icon);
      WinEndPaint(hps);
      return 0;
    }
    case WM_COMMAND: {
      ULONG id = SHORT1FROMMP(mp1);
      if (!s) return 0;
      bool isButton = std::find(s->buttons.begin(), s->buttons.end(), id) != s->buttons.end();
      // Escape (DID_CANCEL) answers Cancel when there is one, or the only button.
      if (!isButton && id == DID_CANCEL) {
        // With several buttons and no Cancel, as in a Yes/No box, Escape is ignored and the user
        // has to choose.
        if (s->buttons.size() == 1) {
          id = s->buttons.front();
          isButton = true;
        }
      }
      if (isButton && id != MBID_HELP) WinDismissDlg(hwnd, id);
      return 0;
    }
    case WM_BUTTON1DOWN:
      if (s) {
        s->dragging = true;
        // Taken in desktop coordinates, because positions relative to the box would shift as the
        // box itself moves.
        WinQueryPointerPos(HWND_DESKTOP, &s->dragFrom);
        WinSetCapture(HWND_DESKTOP, hwnd);
      }
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      if (s && s->dragging && WinQueryCapture(HWND_DESKTOP) == hwnd) {
        POINTL now;
        WinQueryPointerPos(HWND_DESKTOP, &now);
        SWP swp;
        WinQueryWindowPos(hwnd, &swp);
        WinSetWindowPos(hwnd, 0, swp.x + now.x - s->dragFrom.x, swp.y + now.y - s->dragFrom.y, 0, 0,
                        SWP_MOVE);
        // The box has already moved this far, so the next step counts from here: 100 to 110 moves
        // it by 10, then 110 to 115 by 5 more.
        s->dragFrom = now;
      }
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP:
      if (s && s->dragging) {
        s->dragging = false;
        WinSetCapture(HWND_DESKTOP, 0);
      }
      return MRFROMLONG(TRUE);
    case WM_DESTROY:
      // Frees the BoxState that showMessageBox allocated. The pointer is then cleared so that
      // later messages find no state, which is why the other cases test s.
      delete s;
      setWindowClassData(hwnd, nullptr);
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

// The class only carries the frame's look; the box's behaviour is messageBoxProc.
MRESULT messageBoxClassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  static PFNWP frame = nullptr;
  if (!frame) {
    if (auto cls = findClass(WC_FRAME)) frame = cls->proc;
  }
  return frame ? frame(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

ULONG showMessageBox(HWND owner, PCSZ text, PCSZ caption, ULONG idWindow, ULONG style) {
  static std::once_flag registered;
  std::call_once(registered, [] {
    WinRegisterClass(0, kMessageBoxClass, messageBoxClassProc, 0, sizeof(void *));
  });
  const double scale = displayScale();
  const FontSpec font = parseFontName(kDefaultFontName, scale);
  const FontPixels px = fontPixels(font);
  const LONG margin = scaled(10);
  const LONG iconSize = (style & 0xF0) ? scaled(32) : 0;
  const LONG captionHeight = px.height + scaled(6);
  const SIZEL screen = screenSize();
  const std::string message = text ? text : "";
  const std::vector<ButtonDef> defs = [&] {
    auto d = buttonsFor(style);
    if (style & MB_HELP) d.push_back({MBID_HELP, "Help"});
    return d;
  }();

  LONG maxText = std::min<LONG>(screen.cx / 2, scaled(360));
  std::vector<std::string> lines = wrap(font, message, maxText);
  LONG textWidthPx = 0;
  for (const std::string &l : lines)
    textWidthPx = std::max<LONG>(textWidthPx, textWidth(font, toUtf8(l)));
  // At least the icon's height, so that a single line of text does not leave the icon running into
  // the buttons.
  LONG textHeight = std::max<LONG>(iconSize, px.height * static_cast<LONG>(lines.size()));
  LONG buttonHeight = px.height + scaled(10);
  LONG buttonWidth = scaled(64);
  for (const ButtonDef &b : defs)
    buttonWidth = std::max<LONG>(buttonWidth, textWidth(font, b.text) + scaled(20));
  LONG gap = scaled(8);
  LONG buttonsWidth =
      static_cast<LONG>(defs.size()) * buttonWidth + static_cast<LONG>(defs.size() - 1) * gap;
  LONG contentWidth =
      std::max<LONG>(textWidthPx + (iconSize ? iconSize + margin : 0), buttonsWidth);
  LONG cx = std::max<LONG>(contentWidth + 2 * margin + 4,
                           textWidth(font, caption ? caption : "") + 2 * margin);
  // Border, caption, text, buttons and the margins between them. With a font height of 16, no
  // enlargement by scaling and two lines without an icon, this is 2 + 22 + 10 + 32 + 10 + 26 + 10
  // + 2 = 114.
  LONG cy = 2 + captionHeight + margin + textHeight + margin + buttonHeight + margin + 2;
  LONG x = (screen.cx - cx) / 2, y = (screen.cy - cy) / 2;

  // Created without WS_VISIBLE, so the box appears at WinShowWindow, once its controls exist.
  HWND box =
      WinCreateWindow(HWND_DESKTOP, kMessageBoxClass, caption ? caption : "Error", FS_DLGBORDER, x,
                      y, cx, cy, owner, HWND_TOP, idWindow, nullptr, nullptr);
  if (!box) return MBID_ERROR;
  WindowPtr w = findWindow(box);
  w->dialog = std::make_unique<DialogState>();
  // Taken before WinSubclassWindow replaces the procedure, so it holds messageBoxClassProc; read
  // later it would be messageBoxProc itself.
  w->dialog->frameProc = w->proc;
  auto *state = new BoxState();
  state->icon = style & 0xF0;
  state->captionHeight = captionHeight;
  LONG textTop = cy - 2 - captionHeight - margin;
  LONG textLeft = margin + 2;
  if (iconSize) {
    state->iconRect = RECTL{textLeft, textTop - iconSize, textLeft + iconSize, textTop};
    textLeft += iconSize + margin;
  }
  setWindowClassData(box, state);
  // The width left here is at least that of the widest line measured, so the control has room for
  // the breaks wrap chose. HWND_BOTTOM, here and for the buttons, keeps the z-order in order of
  // creation.
  WinCreateWindow(box, WC_STATIC, message.c_str(),
                  WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK, textLeft,
                  textTop - textHeight, cx - textLeft - margin - 2, textHeight, box, HWND_BOTTOM,
                  0xFFFE, nullptr, nullptr);
  ULONG defIndex = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
  // A default beyond the last button falls back to the first: MB_DEFBUTTON3 on a Yes/No box makes
  // Yes the default.
  if (defIndex >= defs.size()) defIndex = 0;
  LONG bx = (cx - buttonsWidth) / 2;
  HWND defaultButton = 0;
  for (size_t i = 0; i < defs.size(); ++i) {
    ULONG bstyle = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == 0 ? WS_GROUP : 0);
    if (i == defIndex) bstyle |= BS_DEFAULT;
    if (defs[i].id == MBID_HELP) bstyle |= BS_HELP;
    HWND b = WinCreateWindow(
        box, WC_BUTTON, defs[i].text, bstyle, bx + static_cast<LONG>(i) * (buttonWidth + gap),
        margin + 2, buttonWidth, buttonHeight, box, HWND_BOTTOM, defs[i].id, nullptr, nullptr);
    if (i == defIndex) defaultButton = b;
    state->buttons.push_back(defs[i].id);
  }
  WinSubclassWindow(box, messageBoxProc);
  WinShowWindow(box, TRUE);
  WinSetFocus(HWND_DESKTOP, defaultButton ? defaultButton : box);
  ULONG result = WinProcessDlg(box);
  // The box may already be gone by now, hence the check. Destroying it frees state, which must not
  // be used after this.
  if (findWindow(box)) WinDestroyWindow(box);
  return result == DID_ERROR ? MBID_ERROR : result;
}

// The test hook's answer and the last box asked for.
std::mutex g_lastMutex;
// 0 stands for no preset answer. It is atomic because WinMessageBox reads it without taking
// g_lastMutex.
std::atomic<ULONG> g_autoAnswer{0};
bool g_haveLast = false;
std::string g_lastCaption, g_lastText;

// Copies the strings, so they can be queried after the caller's own are gone. A null caption is
// kept as the title the box would show.
void rememberBox(PCSZ caption, PCSZ text) {
  std::lock_guard<std::mutex> lock(g_lastMutex);
  g_haveLast = true;
  g_lastCaption = caption ? caption : "Error";
  g_lastText = text ? text : "";
}

// Cuts what does not fit and ends with a zero byte: "Message" into 5 bytes gives "Mess". A null or
// zero-sized buffer is passed over, so a caller can ask for one string alone.
void copyOut(const std::string &from, PCHAR to, ULONG size) {
  if (!to || size == 0) return;
  size_t n = std::min<size_t>(from.size(), size - 1);
  std::memcpy(to, from.data(), n);
  to[n] = '\0';
}

}  // namespace
}  // namespace pm

using namespace pm;

PMAPI void PmSetMessageBoxAnswer(ULONG mbid) { g_autoAnswer = mbid; }

// FALSE, with the buffers untouched, until a box has been asked for. One lock over both copies
// keeps caption and text from the same box.
PMAPI BOOL PmQueryLastMessageBox(PCHAR pszCaption, ULONG cbCaption, PCHAR pszText, ULONG cbText) {
  std::lock_guard<std::mutex> lock(g_lastMutex);
  if (!g_haveLast) return FALSE;
  copyOut(g_lastCaption, pszCaption, cbCaption);
  copyOut(g_lastText, pszText, cbText);
  return TRUE;
}

PMAPI ULONG WinMessageBox(HWND, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                          ULONG flStyle) {
  ApiCall call;
  // Comes before the preset answer, so a box that is never shown can still be queried.
  rememberBox(pszCaption, pszText);
  if (ULONG answer = g_autoAnswer) return answer;
  if (onDisplayThread()) return showMessageBox(hwndOwner, pszText, pszCaption, idWindow, flStyle);
  // Windows on the screen are the display thread's: the caller waits while it shows the box.
  std::shared_ptr<Queue> main = mainQueue();
  // Without a main queue nothing can show the box, so the message goes to stderr and the caller
  // gets an error.
  if (!main) {
    std::fprintf(stderr, "%s: %s\n", pszCaption ? pszCaption : "Message", pszText ? pszText : "");
    setError(PMERR_NO_MSG_QUEUE, "No thread shows windows yet");
    return MBID_ERROR;
  }
  std::string text = pszText ? pszText : "";
  std::string caption = pszCaption ? pszCaption : "Error";
  ULONG result = MBID_ERROR;
  bool ran = callOnQueueThread(main, [&] {
    // Checked on the display thread just before showing, as the owner may have been destroyed
    // while the request waited.
    HWND owner = findWindow(hwndOwner) ? hwndOwner : 0;
    result = showMessageBox(owner, text.c_str(), caption.c_str(), idWindow, flStyle);
  });
  return ran ? result : MBID_ERROR;
}
