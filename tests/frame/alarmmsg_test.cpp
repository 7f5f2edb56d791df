// The alarm message window: its text over the picture, centred, closed by every command, and
// modal with a second window on top of the first.
#include "alarmmsg.h"

#include <gtest/gtest.h>

#include <string>

#include "alarmmsgresources.h"
#include "commondata.h"
#include "errorreport.h"
#include "pm/pm.h"
#include "pm/testing.h"
#include "programrc.h"
#include "support/sessiontest.h"

namespace {

const PMDLGTEMPLATE kDialogs[] = {alarmMessageTemplate};
const PMBITMAPDEF kBitmaps[] = {{ID_BMP_ALARMSKY, alarmpicture_sky, alarmpicture_sky_size}};
const PMRESOURCES kProgram = {kDialogs, 1, nullptr, 0, nullptr, 0,
                              kBitmaps, 1, nullptr, 0, nullptr, 0};
const PMRESOURCES kNoResources = {};

constexpr ULONG kUmOpen = WM_USER + 10;   // to the driver: open a message window, mp1 = text
constexpr ULONG kUmCheck = WM_USER + 11;  // to the driver: look at the open windows

HWND messageControl(HWND window) {
  return WinWindowFromID(WinWindowFromID(window, IDC_ALARM_PICTURE), IDC_ALARM_MESSAGE);
}

std::string textOf(HWND control) {
  char text[128] = "";
  WinQueryWindowText(control, sizeof text, text);
  return text;
}

class AlarmMessage : public tamzeltest::SessionTest {
 protected:
  AlarmMessage() : SessionTest({"alarmmsg", true}) {}

  void SetUp() override {
    PmRegisterModuleResources(nullptr, &kProgram);
    SessionTest::SetUp();
    PmSetMessageBoxAnswer(MBID_IGNORE);
  }
  void TearDown() override {
    setDiagnostics(0);
    PmSetMessageBoxAnswer(0);
    SessionTest::TearDown();
  }

  HWND open(const char *text) {
    return WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, alarmMessageDlgProc, NULLHANDLE, ID_ALARMMESSAGE,
                      const_cast<char *>(text));
  }
};

TEST_F(AlarmMessage, ShowsTheMessageOverThePictureCentredOnTheScreen) {
  const char *text = "Time for the dentist";
  HWND window = open(text);
  ASSERT_NE(window, NULLHANDLE);
  EXPECT_EQ(WinQueryWindowPtr(window, QWL_USER), text);
  HWND message = messageControl(window);
  ASSERT_NE(message, NULLHANDLE);
  EXPECT_EQ(textOf(message), text);
  EXPECT_EQ(WinQueryWindowUShort(message, QWS_ID), IDC_ALARM_MESSAGE);
  EXPECT_NE(WinQueryWindowPtr(message, QWL_USER), nullptr);  // the replaced procedure

  SWP swp{};
  WinQueryWindowPos(window, &swp);
  EXPECT_EQ(swp.x, (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx) / 2);
  EXPECT_EQ(swp.y, (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy) / 2);

  // The picture shows around the text: sky blue, not the frame's plain colour.
  WinShowWindow(window, TRUE);
  PmProcessPending(hab_);
  ASSERT_TRUE(PmSaveWindowPng(window, folder_.file("message.png").c_str()));
  if (const char *keep = getenv("ALARMTEST_SHOT")) PmSaveWindowPng(window, keep);
  ULONG sky = PmQueryScreenPixel(swp.x + swp.cx / 8, swp.y + swp.cy - 6);
  EXPECT_GT(sky & 0xFF, (sky >> 16) & 0xFF) << std::hex << sky;  // more blue than red
  WinDestroyWindow(window);
}

// An alarm has to reach a user who is elsewhere: the window asks to stand above the other
// windows and for attention, and is in the task list under its title while it is open.
TEST_F(AlarmMessage, AsksForAttentionAndHasATaskListEntryWhileOpen) {
  HWND window = open("Call Tokyo");
  ASSERT_NE(window, NULLHANDLE);
  EXPECT_EQ(PmQueryWindowHints(window), ULONG{PMWH_ABOVE | PMWH_ATTENTION});
  char title[64] = "";
  ASSERT_TRUE(PmQuerySwitchEntry(window, title, sizeof title));
  EXPECT_STREQ(title, "Alarm Message");
  WinDestroyWindow(window);
}

TEST_F(AlarmMessage, EveryCommandClosesWithResultOne) {
  for (ULONG command : {ULONG{DID_OK}, ULONG{DID_CANCEL}, ULONG{4711}}) {
    HWND window = open("close me");
    ASSERT_NE(window, NULLHANDLE);
    WinPostMsg(window, WM_COMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
    EXPECT_EQ(WinProcessDlg(window), 1u);
    WinDestroyWindow(window);
  }
}

std::string fontOf(HWND control) {
  char font[64] = {};
  ULONG found = 0;
  WinQueryPresParam(control, PP_FONTNAMESIZE, 0, &found, sizeof font - 1, font, QPF_NOINHERIT);
  return font;
}

LONG textWidth(HWND control) {
  const std::string text = textOf(control);
  HPS hps = WinGetPS(control);
  POINTL box[TXTBOX_COUNT] = {};
  GpiQueryTextBox(hps, static_cast<LONG>(text.size()), text.c_str(), TXTBOX_COUNT, box);
  WinReleasePS(hps);
  return box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x;
}

// A message as long as its field (65 characters) is drawn whole on its one line, in a smaller
// size of the face; one that fits keeps the template's size.
TEST_F(AlarmMessage, ALongMessageIsDrawnWholeInASmallerSize) {
  const std::string full = "Take the 5:45 train to the airport, gate B, and call Mr. Smith!!";
  ASSERT_EQ(full.size() + 1, sizeof(AlarmEntry::alarmMessage) - 1);
  const std::string longest = full + "?";
  HWND window = open(longest.c_str());
  ASSERT_NE(window, NULLHANDLE);
  const HWND message = messageControl(window);
  SWP swp{};
  WinQueryWindowPos(message, &swp);
  EXPECT_LE(textWidth(message), swp.cx);
  EXPECT_NE(fontOf(message), "14.Times New Roman Bold Italic");
  EXPECT_NE(fontOf(message).find(".Times New Roman Bold Italic"), std::string::npos);
  WinDestroyWindow(window);
  window = open("Time to get up!");
  EXPECT_EQ(fontOf(messageControl(window)), "14.Times New Roman Bold Italic");
  WinDestroyWindow(window);
}

TEST_F(AlarmMessage, AnEmptyOrMissingMessageShowsNoText) {
  setDiagnostics(1);
  HWND empty = open("");
  EXPECT_EQ(textOf(messageControl(empty)), "");
  WinDestroyWindow(empty);
  EXPECT_EQ(folder_.read("tamzel.err"), "");
  HWND none = open(nullptr);
  ASSERT_NE(none, NULLHANDLE);
  EXPECT_EQ(textOf(messageControl(none)), "");
  WinDestroyWindow(none);
  EXPECT_NE(folder_.read("tamzel.err").find("No message supplied"), std::string::npos);
}

TEST_F(AlarmMessage, WithoutItsTemplateItAnswersDidError) {
  setDiagnostics(1);
  PmRegisterModuleResources(nullptr, &kNoResources);
  EXPECT_EQ(showAlarmMessage(HWND_DESKTOP, "lost"), DID_ERROR);
  EXPECT_NE(folder_.read("tamzel.err").find("WinLoadDlg for alarm msg dlg failed"),
            std::string::npos);
}

// The stand-in clock window: opens message windows when asked, as the clock does for
// UM_ALARM, and records what it saw while they were open.
struct Driver {
  static inline std::vector<std::string> seen;  // the active window's message at each check
  static inline std::vector<USHORT> results;
  static MRESULT proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == kUmOpen) {
      results.push_back(showAlarmMessage(hwnd, static_cast<const char *>(PVOIDFROMMP(mp1))));
      // The second window has closed inside the first one's loop: now close the first.
      if (results.size() == 1) WinPostMsg(hwnd, kUmCheck, MPFROMLONG(VK_ESC), MPVOID);
      return nullptr;
    }
    if (msg == kUmCheck) {
      // A user clicks on the window left open to get back to it; the layer's headless
      // backend gives the activation back to no window when a modal one closes.
      if (WinQueryActiveWindow(HWND_DESKTOP) == NULLHANDLE) {
        PmInjectClick(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) / 2,
                      WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) / 2, 1);
        PmProcessPending(WinQueryAnchorBlock(hwnd));
      }
      seen.push_back(textOf(messageControl(WinQueryActiveWindow(HWND_DESKTOP))));
      PmInjectKey(ULONGFROMMP(mp1), 0, 0);
      return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
};

TEST_F(AlarmMessage, ASecondAlarmOpensASecondWindowOnTopOfTheFirst) {
  WinRegisterClass(hab_, "alarmtest.driver", Driver::proc, 0, 0);
  HWND driver = WinCreateWindow(HWND_OBJECT, "alarmtest.driver", "", 0, 0, 0, 0, 0, NULLHANDLE,
                                HWND_BOTTOM, 1, nullptr, nullptr);
  Driver::seen.clear();
  Driver::results.clear();
  // Posted in this order, they are taken in the modal loops: the first window opens, the
  // second opens on top of it and Enter closes it; then Escape closes the first.
  WinPostMsg(driver, kUmOpen, MPFROMP("first alarm"), MPVOID);
  WinPostMsg(driver, kUmOpen, MPFROMP("second alarm"), MPVOID);
  WinPostMsg(driver, kUmCheck, MPFROMLONG(VK_ENTER), MPVOID);
  PmProcessPending(hab_);
  ASSERT_EQ(Driver::results.size(), 2u);
  EXPECT_EQ(Driver::results[0], 1);
  EXPECT_EQ(Driver::results[1], 1);
  ASSERT_EQ(Driver::seen.size(), 2u);
  EXPECT_EQ(Driver::seen[0], "second alarm");  // on top of the first
  EXPECT_EQ(Driver::seen[1], "first alarm");   // left when the second has closed
  WinDestroyWindow(driver);
}

}  // namespace
