// Window records: handles, the tree, words, texts, positions and presentation parameters.
#include <cstring>

#include "core_fixture.h"

namespace {

// Creates small window trees and checks what the window calls report about them: handles, order,
// words, text, geometry, inherited parameters and the window list. Two window procedures note one
// kind of message each and pass everything on to the default procedure, so the tests can compare
// the order of delivery by window id. The recorders are globals because a window procedure gets no
// test object; they outlive a test and must be cleared before the messages that count.
MessageRecorder g_destroyed;

MRESULT plainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_DESTROY) g_destroyed.record(hwnd, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class WindowsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    g_destroyed.clear();
    // The 16 bytes of window words set the limit that the window word test runs into.
    ASSERT_TRUE(WinRegisterClass(hab_, "CorePlain", plainProc, 0, 16));
  }
  // Each new window goes in at HWND_TOP, so among siblings the newest comes first; the tests of
  // destruction and tree order depend on this.
  HWND create(HWND parent, ULONG id, LONG x = 0, LONG y = 0, LONG cx = 10, LONG cy = 10) {
    return WinCreateWindow(parent, "CorePlain", "", WS_VISIBLE, x, y, cx, cy, 0, HWND_TOP, id,
                           nullptr, nullptr);
  }
};

TEST_F(WindowsTest, StaleAndNullHandlesFailWithErrorInformation) {
  HWND w = create(HWND_OBJECT, 1);
  ASSERT_TRUE(WinDestroyWindow(w));
  // Three kinds of bad handle: one that was valid until just now, the null handle, and a number
  // that was not obtained from any create call.
  const HWND bad[] = {w, 0, 0x12345678};
  for (HWND h : bad) {
    EXPECT_FALSE(WinSetWindowText(h, "x")) << h;
    EXPECT_EQ(WinGetLastError(hab_), static_cast<ERRORID>(PMERR_INVALID_HWND)) << h;
    EXPECT_EQ(WinSendMsg(h, WM_USER, MPVOID, MPVOID), nullptr);
    // Posting to a null handle is left out because in Presentation Manager that addresses the
    // calling thread's own queue and is no error.
    if (h) {
      EXPECT_FALSE(WinPostMsg(h, WM_USER, MPVOID, MPVOID));
    }
    PERRINFO info = WinGetErrorInfo(hab_);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->idError, static_cast<ERRORID>(PMERR_INVALID_HWND));
    ASSERT_EQ(info->cMessages, 1u);
    EXPECT_NE(std::strstr(info->apszMessages[0], "Invalid window handle"), nullptr);
    EXPECT_TRUE(WinFreeErrorInfo(info));
  }
  EXPECT_FALSE(WinIsWindow(hab_, w));
  // A new window in the freed slot does not answer to the old handle.
  HWND again = create(HWND_OBJECT, 2);
  EXPECT_NE(again, w);
  EXPECT_FALSE(WinIsWindow(hab_, w));
  // The address of a local variable was not handed out by WinGetErrorInfo, so freeing it must be
  // refused rather than tried.
  EXPECT_FALSE(WinFreeErrorInfo(reinterpret_cast<PERRINFO>(&again)));
}

TEST_F(WindowsTest, DestroyingAParentDestroysItsChildrenParentFirst) {
  HWND parent = create(HWND_OBJECT, 1);
  HWND child = create(parent, 2);
  HWND grandChild = create(child, 3);
  create(parent, 4);
  ASSERT_TRUE(WinDestroyWindow(parent));
  // Each window comes before its own children, and siblings go from the top down: 4 was created
  // after 2 and lies above it, so the order is 1, 4, 2, then 3, the child of 2.
  EXPECT_TRUE(
      g_destroyed.matches({{1, WM_DESTROY}, {4, WM_DESTROY}, {2, WM_DESTROY}, {3, WM_DESTROY}}));
  EXPECT_FALSE(WinIsWindow(hab_, grandChild));
}

TEST_F(WindowsTest, TreeQueriesFollowZOrderAndIds) {
  HWND parent = create(HWND_OBJECT, 1);
  HWND a = create(parent, 10);
  HWND b = create(parent, 20);
  EXPECT_EQ(WinQueryWindow(a, QW_PARENT), parent);
  EXPECT_EQ(WinQueryWindow(parent, QW_TOP), b);  // the newest on top
  EXPECT_EQ(WinQueryWindow(b, QW_NEXT), a);
  EXPECT_EQ(WinQueryWindow(a, QW_PREV), b);
  EXPECT_EQ(WinWindowFromID(parent, 10), a);
  EXPECT_EQ(WinWindowFromID(parent, 99), 0u);
  // Moving a to the top reverses the order checked above; SWP_ZORDER alone leaves the zeros for
  // place and size unused.
  EXPECT_TRUE(WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER));
  EXPECT_EQ(WinQueryWindow(parent, QW_TOP), a);
  char cls[32];
  ASSERT_TRUE(WinQueryClassName(a, sizeof cls, cls));
  EXPECT_STREQ(cls, "CorePlain");
  WinDestroyWindow(parent);
}

TEST_F(WindowsTest, WindowWordsAndTexts) {
  HWND w = create(HWND_OBJECT, 5);
  int value = 0;
  EXPECT_TRUE(WinSetWindowPtr(w, QWL_USER, &value));
  EXPECT_EQ(WinQueryWindowPtr(w, QWL_USER), &value);
  EXPECT_TRUE(WinSetWindowULong(w, 8, 0xDEADBEEF));
  EXPECT_EQ(WinQueryWindowULong(w, 8), 0xDEADBEEFu);
  // A ULONG takes four bytes, so offset 14 would reach byte 18, while the one at offset 8 ends at
  // 12 and fits.
  EXPECT_FALSE(WinSetWindowULong(w, 14, 1));  // past the 16 bytes of the class
  EXPECT_EQ(WinGetLastError(hab_), static_cast<ERRORID>(PMERR_PARAMETER_OUT_OF_RANGE));
  EXPECT_EQ(WinQueryWindowUShort(w, QWS_ID), 5);
  EXPECT_TRUE(WinSetWindowText(w, "Hello, world"));
  // Six bytes leave room for "Hello" and the terminator. The length query further down still gives
  // the full 12, so the cut affects the copy and not the window's text.
  char buffer[6];
  EXPECT_EQ(WinQueryWindowText(w, sizeof buffer, buffer), 5);
  EXPECT_STREQ(buffer, "Hello");
  EXPECT_EQ(WinQueryWindowTextLength(w), 12);
  WinDestroyWindow(w);
}

TEST_F(WindowsTest, PositionsAndMappedPoints) {
  HWND top = WinCreateWindow(HWND_DESKTOP, "CorePlain", "", WS_VISIBLE, 100, 200, 300, 150, 0,
                             HWND_TOP, 1, nullptr, nullptr);
  HWND child = create(top, 2, 10, 20, 50, 40);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(child, &swp));
  EXPECT_EQ(swp.x, 10);
  EXPECT_EQ(swp.cy, 40);
  POINTL p{1, 2};
  ASSERT_TRUE(WinMapWindowPoints(child, HWND_DESKTOP, &p, 1));
  // The child's origin is at 100 + 10, 200 + 20 on the desktop, and the point adds 1, 2 to that:
  // 111, 222.
  EXPECT_EQ(p.x, 111);
  EXPECT_EQ(p.y, 222);
  // The child covers x 110 to 160 and y 220 to 260 on the desktop. TRUE asks for the descendant
  // under the point; the top-level window contains it too.
  POINTL at{115, 225};
  EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &at, TRUE), child);
  ASSERT_TRUE(WinSetWindowPos(child, 0, 0, 0, 60, 70, SWP_SIZE));
  RECTL r;
  WinQueryWindowRect(child, &r);
  // The window rectangle is in the window's own coordinates, from 0,0, so its right and top edges
  // equal the new width and height.
  EXPECT_EQ(r.xRight, 60);
  EXPECT_EQ(r.yTop, 70);
  EXPECT_TRUE(WinIsWindowVisible(child));
  WinShowWindow(top, FALSE);
  // The child keeps its own WS_VISIBLE, but a hidden parent makes it count as not visible.
  EXPECT_FALSE(WinIsWindowVisible(child));
  WinDestroyWindow(top);
}

TEST_F(WindowsTest, PresentationParametersInheritUnlessPure) {
  HWND parent = create(HWND_OBJECT, 1);
  HWND child = create(parent, 2);
  ULONG red = 0xFF0000;
  const char font[] = "10.Times New Roman Bold Italic";
  ASSERT_TRUE(WinSetPresParam(parent, PP_FOREGROUNDCOLOR, sizeof red, &red));
  ASSERT_TRUE(WinSetPresParam(parent, PP_FONTNAMESIZE, sizeof font, const_cast<char *>(font)));
  struct Case {
    HWND hwnd;
    ULONG id;
    ULONG flags;
    ULONG expectBytes;
  };
  // The parent alone holds values, so a child's result shows whether a flag stops the search
  // upwards. QPF_PURERGBCOLOR gives nothing for the inherited colour but 4 bytes for the parent's
  // own. The font size counts the terminator, and a parameter set nowhere gives 0.
  const Case cases[] = {
      {child, PP_FOREGROUNDCOLOR, 0, 4},
      {child, PP_FOREGROUNDCOLOR, QPF_NOINHERIT, 0},
      {child, PP_FOREGROUNDCOLOR, QPF_PURERGBCOLOR, 0},
      {parent, PP_FOREGROUNDCOLOR, QPF_PURERGBCOLOR, 4},
      {child, PP_FONTNAMESIZE, 0, sizeof font},
      {child, PP_BACKGROUNDCOLOR, 0, 0},
  };
  for (const Case &c : cases) {
    char buffer[64] = {};
    ULONG found = 0;
    EXPECT_EQ(WinQueryPresParam(c.hwnd, c.id, 0, &found, sizeof buffer, buffer, c.flags),
              c.expectBytes)
        << "id " << c.id << " flags " << c.flags;
    if (c.expectBytes) {
      EXPECT_EQ(found, c.id);
    }
  }
  ULONG got = 0;
  WinQueryPresParam(child, PP_FOREGROUNDCOLOR, 0, nullptr, sizeof got, &got, 0);
  EXPECT_EQ(got, red);
  EXPECT_TRUE(WinRemovePresParam(parent, PP_FOREGROUNDCOLOR));
  // The child held no copy of the colour: once the parent's is gone, it finds none.
  EXPECT_EQ(WinQueryPresParam(child, PP_FOREGROUNDCOLOR, 0, nullptr, sizeof got, &got, 0), 0u);
  WinDestroyWindow(parent);
}

TEST_F(WindowsTest, SystemValues) {
  // The headless screen has a fixed size, which tests that place windows at or beyond its edges
  // can count on.
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 768);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME), 500);
  EXPECT_STREQ(PmBackendName(), "headless");
}

}  // namespace

namespace {

MessageRecorder g_changes;
MRESULT changeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PRESPARAMCHANGED) g_changes.record(hwnd, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(CoreTest, ParameterChangesReachTheWindowsThatInheritThem) {
  ASSERT_TRUE(WinRegisterClass(hab_, "CoreChange", changeProc, 0, sizeof(void *)));
  // HWND_BOTTOM puts each new sibling below the earlier ones, so window 2 stays above window 3.
  auto make = [](HWND parent, ULONG id) {
    return WinCreateWindow(parent, "CoreChange", "", 0, 0, 0, 10, 10, 0, HWND_BOTTOM, id, nullptr,
                           nullptr);
  };
  HWND top = make(HWND_OBJECT, 1);
  make(top, 2);  // inherits from 1
  HWND own = make(top, 3);
  make(own, 4);  // inherits from 3, which has its own
  ULONG blue = 0x0000FF, red = 0xFF0000;
  WinSetPresParam(own, PP_FOREGROUNDCOLOR, sizeof blue, &blue);
  // Setting the colour on window 3 may already have recorded changes; they are dropped so that
  // only the change at the top counts.
  g_changes.clear();
  WinSetPresParam(top, PP_FOREGROUNDCOLOR, sizeof red, &red);
  // Window 3 has a colour of its own, so the change at the top alters nothing for it or for window
  // 4 beneath it, and neither is told.
  EXPECT_TRUE(g_changes.matches({{1, WM_PRESPARAMCHANGED, kMp1, PP_FOREGROUNDCOLOR},
                                 {2, WM_PRESPARAMCHANGED, kMp1, PP_FOREGROUNDCOLOR}}));
  WinDestroyWindow(top);
}

}  // namespace

namespace {

TEST_F(CoreTest, WindowListEntryCarriesTheTitle) {
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, 10, 10, 0, HWND_TOP, 1,
                               nullptr, nullptr);
  char title[16];
  // A window does not join the list by being created; it needs the explicit call below.
  EXPECT_FALSE(PmQuerySwitchEntry(frame, title, sizeof title));
  SWCNTRL entry{};
  entry.hwnd = frame;
  std::snprintf(entry.szSwtitle, sizeof entry.szSwtitle, "%s", "Tamzel World Time");
  HSWITCH sw = WinAddSwitchEntry(&entry);
  ASSERT_NE(sw, 0u);
  ASSERT_TRUE(PmQuerySwitchEntry(frame, title, sizeof title));
  // The 16-byte buffer takes 15 characters and the terminator, which cuts "Tamzel World Time"
  // after "Ti".
  EXPECT_STREQ(title, "Tamzel World Ti");
  // Here 0 means success, unlike the add call, where 0 is the failed handle.
  EXPECT_EQ(WinRemoveSwitchEntry(sw), 0u);
  EXPECT_FALSE(PmQuerySwitchEntry(frame, title, sizeof title));
  // Only top-level windows join the list.
  HWND child =
      WinCreateWindow(frame, WC_STATIC, "", 0, 0, 0, 1, 1, 0, HWND_TOP, 2, nullptr, nullptr);
  entry.hwnd = child;
  EXPECT_EQ(WinAddSwitchEntry(&entry), 0u);
  WinDestroyWindow(frame);
}

}  // namespace
