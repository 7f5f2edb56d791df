// The error state belongs to the call that failed: every call clears it when it starts, a
// failing call records its own, and the layer's calls inside a call do not lose it.
#include <functional>

#include "core_fixture.h"

namespace {

MRESULT refusingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return MRFROMLONG(TRUE);  // refuses its creation
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT callingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) {
    // A procedure's own calls: a failure, then a call that succeeds.
    WinQueryWindowRect(0x7777, nullptr);
    WinQueryWindowULong(hwnd, QWL_STYLE);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The message of the calling thread's error information, or "" when there is none.
std::string errorText(HAB hab) {
  PERRINFO info = WinGetErrorInfo(hab);
  if (!info) return "";
  std::string text = info->apszMessages[0];
  WinFreeErrorInfo(info);
  return text;
}

TEST_F(CoreTest, TheErrorStateDescribesTheLatestCall) {
  ASSERT_TRUE(WinRegisterClass(hab_, "CoreRefusing", refusingProc, 0, sizeof(void *)));
  ASSERT_TRUE(WinRegisterClass(hab_, "CoreCalling", callingProc, 0, sizeof(void *)));
  HWND object = WinCreateWindow(HWND_OBJECT, "CoreCalling", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 3,
                                nullptr, nullptr);
  struct Case {
    const char *name;
    std::function<void()> calls;
    std::string text;  // the error information afterwards
  };
  const Case cases[] = {
      {"a failing call", [] { WinQueryWindowPos(0x5555, nullptr); },
       "Invalid window handle 0x5555"},
      {"a success after a failure",
       [object] {
         WinQueryWindowPos(0x5555, nullptr);
         WinQueryWindowText(object, 0, nullptr);  // fails: no buffer
         WinIsWindow(0, object);
       },
       ""},
      // WM_CREATE refuses; the layer then destroys the window itself, which must not clear it.
      {"a failure inside the layer's own calls",
       [] {
         WinCreateWindow(HWND_OBJECT, "CoreRefusing", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 4, nullptr,
                         nullptr);
       },
       "The window refused its creation"},
      // A procedure's calls start afresh: its last call succeeded.
      {"a window procedure's calls", [object] { WinSendMsg(object, WM_USER, MPVOID, MPVOID); }, ""},
  };
  for (const Case &c : cases) {
    WinQueryWindowPos(0x6666, nullptr);  // an older error that no later call may show
    c.calls();
    EXPECT_EQ(errorText(hab_), c.text) << c.name;
  }
  // WinGetLastError hands the error out once.
  WinQueryWindowPos(0x5555, nullptr);
  EXPECT_EQ(WinGetLastError(hab_), static_cast<ERRORID>(PMERR_INVALID_HWND));
  EXPECT_EQ(WinGetLastError(hab_), static_cast<ERRORID>(PMERR_OK));
  EXPECT_EQ(errorText(hab_), "");
  WinDestroyWindow(object);
}

}  // namespace
