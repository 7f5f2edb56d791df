// The fixture of the control tests: the folder of the test process for profiles and the beep
// log, the session with a message queue for each test, and a visible top-level owner window
// that records the notifications (WM_CONTROL) and commands (WM_COMMAND) its controls send.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pm/pm.h"
#include "pm/testing.h"
#include "support/sessiontest.h"

struct Notice {
  USHORT id;
  USHORT code;
  ULONG mp2;
};

class ControlTest : public tamzeltest::SessionTest {
 public:
  static inline std::vector<Notice> notices;
  static inline std::vector<USHORT> commands;
  static inline std::vector<USHORT> commandSources;
  static inline std::vector<USHORT> ownerKeys;  // virtual keys that reached the owner

 protected:
  // One folder for the whole program: the session, made once, keeps the profiles it opened.
  static void SetUpTestSuite() { tamzeltest::PrivateFolder::ofProcess(); }

  void SetUp() override {
    SessionTest::SetUp();
    anchor_ = hab_;
    WinRegisterClass(hab_, "ControlTestOwner", ownerProc, 0, sizeof(void *));
    notices.clear();
    commands.clear();
    commandSources.clear();
    ownerKeys.clear();
    owner_ = WinCreateWindow(HWND_DESKTOP, "ControlTestOwner", "owner", WS_VISIBLE, 100, 100, 500,
                             400, 0, HWND_TOP, 4242, nullptr, nullptr);
    ASSERT_NE(owner_, 0u);
    WinSetActiveWindow(HWND_DESKTOP, owner_);
  }

  void TearDown() override {
    WinDestroyWindow(owner_);
    pump();
    SessionTest::TearDown();
  }

  HWND create(PCSZ cls, ULONG style, LONG x, LONG y, LONG cx, LONG cy, void *ctlData = nullptr,
              PCSZ text = "", USHORT id = 10) {
    // Added at the bottom of the z-order, as dialog items are, so that QW_NEXT walks the
    // windows in creation order.
    HWND hwnd = WinCreateWindow(owner_, cls, text, WS_VISIBLE | style, x, y, cx, cy, owner_,
                                HWND_BOTTOM, id, ctlData, nullptr);
    pump();
    return hwnd;
  }

  static void pump() {
    for (int i = 0; i < 10 && PmProcessPending(anchor_) > 0; ++i) {
    }
  }

  static POINTL onScreen(HWND hwnd, LONG x, LONG y) {
    POINTL p{x, y};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return p;
  }

  static void click(HWND hwnd, LONG x, LONG y, ULONG button = 1) {
    POINTL p = onScreen(hwnd, x, y);
    PmInjectClick(p.x, p.y, button);
    pump();
  }

  static void key(ULONG vk, ULONG ch = 0, ULONG fl = 0) {
    PmInjectKey(vk, ch, fl);
    pump();
  }

  static void type(PCSZ utf8) {
    PmInjectText(utf8);
    pump();
  }

  static std::string text(HWND hwnd) {
    char buffer[512] = {};
    WinQueryWindowText(hwnd, sizeof buffer, buffer);
    return buffer;
  }

  static bool noticed(USHORT code) {
    for (const Notice &n : notices)
      if (n.code == code) return true;
    return false;
  }

  static int countNotices(USHORT code) {
    int n = 0;
    for (const Notice &notice : notices) n += notice.code == code;
    return n;
  }

  static bool ownerGotKey(USHORT vk) {
    return std::find(ownerKeys.begin(), ownerKeys.end(), vk) != ownerKeys.end();
  }

  static RECTL rectOf(HWND hwnd) {
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    return r;
  }

  HWND owner() const { return owner_; }
  static HAB hab() { return anchor_; }
  static const std::filesystem::path &folder() {
    return tamzeltest::PrivateFolder::ofProcess().path();
  }

 private:
  static MRESULT ownerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
      case WM_CONTROL:
        notices.push_back(Notice{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), ULONGFROMMP(mp2)});
        return 0;
      case WM_COMMAND:
        commands.push_back(SHORT1FROMMP(mp1));
        commandSources.push_back(SHORT1FROMMP(mp2));
        return 0;
      case WM_CHAR:
        if (!(SHORT1FROMMP(mp1) & KC_KEYUP) && (SHORT1FROMMP(mp1) & KC_VIRTUALKEY))
          ownerKeys.push_back(SHORT2FROMMP(mp2));
        return MRFROMLONG(TRUE);
      default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
  }

  // The session's anchor block, the same for every test, for the helpers that the tests'
  // window procedures call.
  static inline HAB anchor_ = NULLHANDLE;
  HWND owner_ = 0;
};
