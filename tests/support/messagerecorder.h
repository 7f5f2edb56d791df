// Message-sequence tests: a recorder that test window procedures call with what they receive,
// and a comparison with a table of expected messages that prints the whole actual sequence on a
// mismatch.
//
//   MessageRecorder recorder;                 // one per test
//   MRESULT proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
//     if (msg >= WM_USER) recorder.record(hwnd, msg, mp1, mp2);
//     ...
//   }
//   EXPECT_TRUE(recorder.matches({{7, WM_USER + 1, kPosted}, {7, WM_USER + 2, kSent | kMp1, 5}}));
//
// A message counts as posted when WinDispatchMsg handed it to the procedure (a post, an input
// event or a timer taken from the queue, whoever runs the loop), and as sent otherwise
// (WinSendMsg, or the layer calling the procedure itself).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "pm/pm.h"
#include "pm/testing.h"

namespace tamzeltest {

// Flags of an expected message.  Without kSent or kPosted either way is fine; without kMp1 or
// kMp2 that parameter is not compared.
enum MessageFlags : unsigned {
  kSent = 1u << 0,
  kPosted = 1u << 1,
  kMp1 = 1u << 2,
  kMp2 = 1u << 3,
  kOptional = 1u << 4,  // may be missing from the actual sequence
};

struct ExpectedMessage {
  USHORT id;  // the window's id (QWS_ID)
  ULONG msg;
  unsigned flags = 0;
  uintptr_t mp1 = 0;
  uintptr_t mp2 = 0;
};

struct RecordedMessage {
  HWND hwnd;
  USHORT id;
  ULONG msg;
  uintptr_t mp1;
  uintptr_t mp2;
  bool posted;
};

// "WM_BUTTON1DOWN", "WM_USER+3" or the number in hexadecimal.
inline std::string messageName(ULONG msg) {
  struct Name {
    ULONG msg;
    const char *name;
  };
#define TAMZELTEST_NAME(m) \
  { m, #m }
  static const Name kNames[] = {
      TAMZELTEST_NAME(WM_NULL),
      TAMZELTEST_NAME(WM_CREATE),
      TAMZELTEST_NAME(WM_DESTROY),
      TAMZELTEST_NAME(WM_ENABLE),
      TAMZELTEST_NAME(WM_SHOW),
      TAMZELTEST_NAME(WM_MOVE),
      TAMZELTEST_NAME(WM_SIZE),
      TAMZELTEST_NAME(WM_ADJUSTWINDOWPOS),
      TAMZELTEST_NAME(WM_SETWINDOWPARAMS),
      TAMZELTEST_NAME(WM_QUERYWINDOWPARAMS),
      TAMZELTEST_NAME(WM_ACTIVATE),
      TAMZELTEST_NAME(WM_SETFOCUS),
      TAMZELTEST_NAME(WM_COMMAND),
      TAMZELTEST_NAME(WM_SYSCOMMAND),
      TAMZELTEST_NAME(WM_HELP),
      TAMZELTEST_NAME(WM_PAINT),
      TAMZELTEST_NAME(WM_TIMER),
      TAMZELTEST_NAME(WM_CLOSE),
      TAMZELTEST_NAME(WM_QUIT),
      TAMZELTEST_NAME(WM_CONTROL),
      TAMZELTEST_NAME(WM_VSCROLL),
      TAMZELTEST_NAME(WM_HSCROLL),
      TAMZELTEST_NAME(WM_MENUSELECT),
      TAMZELTEST_NAME(WM_MENUEND),
      TAMZELTEST_NAME(WM_INITDLG),
      TAMZELTEST_NAME(WM_ERASEBACKGROUND),
      TAMZELTEST_NAME(WM_PRESPARAMCHANGED),
      TAMZELTEST_NAME(WM_MOUSEMOVE),
      TAMZELTEST_NAME(WM_BUTTON1DOWN),
      TAMZELTEST_NAME(WM_BUTTON1UP),
      TAMZELTEST_NAME(WM_BUTTON1DBLCLK),
      TAMZELTEST_NAME(WM_BUTTON2DOWN),
      TAMZELTEST_NAME(WM_BUTTON2UP),
      TAMZELTEST_NAME(WM_BUTTON2DBLCLK),
      TAMZELTEST_NAME(WM_CHAR),
      TAMZELTEST_NAME(WM_CAPTURECHANGED),
  };
#undef TAMZELTEST_NAME
  for (const Name &n : kNames)
    if (n.msg == msg) return n.name;
  if (msg >= WM_USER) return "WM_USER+" + std::to_string(msg - WM_USER);
  std::ostringstream hex;
  hex << "0x" << std::hex << msg;
  return hex.str();
}

class MessageRecorder {
 public:
  MessageRecorder() { PmSetDispatchHook(&noteDispatch); }
  MessageRecorder(const MessageRecorder &) = delete;
  MessageRecorder &operator=(const MessageRecorder &) = delete;

  // Called by a test window procedure with the message it received.
  void record(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const auto p1 = reinterpret_cast<uintptr_t>(mp1), p2 = reinterpret_cast<uintptr_t>(mp2);
    Dispatch &d = dispatching();
    // The first procedure to see the dispatched message receives it from the queue; anything
    // it sends on, even the same message, is sent.
    const bool posted = d.pending && d.hwnd == hwnd && d.msg == msg && d.mp1 == p1 && d.mp2 == p2;
    if (posted) d.pending = false;
    const USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(RecordedMessage{hwnd, id, msg, p1, p2, posted});
  }

  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.clear();
  }

  std::vector<RecordedMessage> messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

  bool empty() const { return messages().empty(); }
  size_t size() const { return messages().size(); }

  // Whether the recorded messages follow the table: each expected message in its turn, optional
  // ones may be left out, nothing more.  On a mismatch the result names the first difference
  // and lists both sequences.
  testing::AssertionResult matches(const std::vector<ExpectedMessage> &expected) const {
    const std::vector<RecordedMessage> actual = messages();
    size_t e = 0, a = 0;
    std::string difference;
    while (e < expected.size() && a < actual.size()) {
      if (fits(expected[e], actual[a])) {
        ++e;
        ++a;
      } else if (expected[e].flags & kOptional) {
        ++e;
      } else {
        difference = "entry " + std::to_string(a) + " is " + describe(actual[a]) + ", expected " +
                     describe(expected[e]);
        break;
      }
    }
    while (difference.empty() && e < expected.size() && (expected[e].flags & kOptional)) ++e;
    if (difference.empty() && e < expected.size())
      difference = "missing " + describe(expected[e]) + " after entry " + std::to_string(a);
    if (difference.empty() && a < actual.size())
      difference = "unexpected " + describe(actual[a]) + " at entry " + std::to_string(a);
    if (difference.empty()) return testing::AssertionSuccess();
    std::ostringstream out;
    out << "the message sequence differs: " << difference << "\n  expected:";
    for (const ExpectedMessage &m : expected) out << "\n    " << describe(m);
    out << "\n  actual:";
    for (size_t i = 0; i < actual.size(); ++i) out << "\n    " << i << ": " << describe(actual[i]);
    return testing::AssertionFailure() << out.str();
  }

  static std::string describe(const RecordedMessage &m) {
    std::ostringstream out;
    out << "{id " << m.id << ", " << messageName(m.msg) << ", " << (m.posted ? "posted" : "sent")
        << ", mp1 0x" << std::hex << m.mp1 << ", mp2 0x" << m.mp2 << "}";
    return out.str();
  }

  static std::string describe(const ExpectedMessage &m) {
    std::ostringstream out;
    out << "{id " << m.id << ", " << messageName(m.msg);
    if (m.flags & kSent) out << ", sent";
    if (m.flags & kPosted) out << ", posted";
    if (m.flags & kMp1) out << ", mp1 0x" << std::hex << m.mp1 << std::dec;
    if (m.flags & kMp2) out << ", mp2 0x" << std::hex << m.mp2 << std::dec;
    if (m.flags & kOptional) out << ", optional";
    return out.str() + "}";
  }

 private:
  // The message WinDispatchMsg is about to hand over on this thread, until a procedure takes it.
  struct Dispatch {
    bool pending = false;
    HWND hwnd = 0;
    ULONG msg = 0;
    uintptr_t mp1 = 0, mp2 = 0;
  };
  static Dispatch &dispatching() {
    thread_local Dispatch d;
    return d;
  }
  // A dispatch that ends (or one nested in it) leaves nothing pending, so a message that no
  // recording procedure took cannot later pass a send of the same message for a post.
  static void noteDispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, BOOL done) {
    dispatching() = Dispatch{!done, hwnd, msg, reinterpret_cast<uintptr_t>(mp1),
                             reinterpret_cast<uintptr_t>(mp2)};
  }

  static bool fits(const ExpectedMessage &e, const RecordedMessage &a) {
    if (e.id != a.id || e.msg != a.msg) return false;
    if ((e.flags & kSent) && a.posted) return false;
    if ((e.flags & kPosted) && !a.posted) return false;
    if ((e.flags & kMp1) && e.mp1 != a.mp1) return false;
    if ((e.flags & kMp2) && e.mp2 != a.mp2) return false;
    return true;
  }

  mutable std::mutex mutex_;
  std::vector<RecordedMessage> seen_;
};

}  // namespace tamzeltest
