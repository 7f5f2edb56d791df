// The clock window's side of the alarms: its alarm command (the alarm button and the menu
// item) opens the alarm setup over the clock and then hands the alarms to the scheduler,
// whatever the answer; UM_ALARM opens the alarm message window with the alarm's text, and a
// second alarm opens a second window on top of the first.
#include <cstring>
#include <string>

#include "alarmmsg.h"
#include "alarmscheduler.h"
#include "frame/clockfixture.h"
#include "quicksetupinterface.h"
#include "support/modalsteps.h"

namespace {

using clocktest::ClockTest;
using tamzeltest::ModalSteps;

constexpr ULONG kAlarmSetup = 650;

std::string messageOf(HWND window) {
  return ClockTest::textOf(
      WinWindowFromID(WinWindowFromID(window, IDC_ALARM_PICTURE), IDC_ALARM_MESSAGE));
}

class ClockAlarmTest : public ClockTest {
 protected:
  void SetUp() override {
    ClockTest::SetUp();
    initAlarmScheduler();
    open();
  }

  // Runs the steps in the loop of the modal window that the posted message opens.
  void runModal(ULONG message, MPARAM mp1, MPARAM mp2, std::deque<ModalSteps::Step> steps) {
    WinPostMsg(clock_, message, mp1, mp2);
    ModalSteps driver(hab_, std::move(steps));
    PmProcessPending(hab_);
  }
};

TEST_F(ClockAlarmTest, TheAlarmCommandOpensTheAlarmSetupThenTheSchedulerTakesTheAlarms) {
  AlarmControl stored{};
  stored[1].alarmTime = 7 * 3600000;
  stored[1].alarmMode = ALARM_DAILY;
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tamzel", "AlarmData", stored, sizeof stored));
  installQuickSetupSubsystem("Tamzel");
  for (USHORT source : {CMDSRC_PUSHBUTTON, CMDSRC_MENU}) {
    std::memset(schedulerAlarms, 0, sizeof schedulerAlarms);
    HWND owner = NULLHANDLE;
    runModal(WM_COMMAND, MPFROMSHORT(IDC_CLOCK_ALARMBUTTON), MPFROM2SHORT(source, TRUE), {[&] {
               const HWND dialog = WinWindowFromID(HWND_DESKTOP, kAlarmSetup);
               owner = WinQueryWindow(dialog, QW_OWNER);
               WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPVOID);
             }});
    EXPECT_EQ(owner, clock_) << source;
    EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, kAlarmSetup), NULLHANDLE) << source;
    // Cancel too: the scheduler's copy is the table as the dialog left it.
    EXPECT_EQ(std::memcmp(schedulerAlarms, glbAlarmCntl, sizeof schedulerAlarms), 0) << source;
    EXPECT_EQ(schedulerAlarms[1].alarmMode, ALARM_DAILY) << source;
    ULONG posts = 0;
    DosQueryEventSem(hevAlarmsOn, &posts);
    EXPECT_GT(posts, 0u) << source;
  }
}

TEST_F(ClockAlarmTest, AnAlarmOpensItsMessageWindowAndASecondOneOpensOnTop) {
  static const char first[] = "Time to get up!", second[] = "Call home";
  std::string firstShown, secondShown, leftShown;
  HWND firstWindow = NULLHANDLE;
  runModal(UM_ALARM, MPFROMP(first), MPVOID,
           {[&] {
              firstWindow = WinQueryActiveWindow(HWND_DESKTOP);
              firstShown = messageOf(firstWindow);
              WinPostMsg(clock_, UM_ALARM, MPFROMP(second), MPVOID);
            },
            [&] {
              secondShown = messageOf(WinQueryActiveWindow(HWND_DESKTOP));
              PmInjectKey(VK_NEWLINE, 0, 0);
            },
            [&] {
              // The first window is active again and takes the keyboard without a click.
              leftShown = messageOf(WinQueryActiveWindow(HWND_DESKTOP));
              PmInjectKey(VK_ESC, 0, 0);
            }});
  EXPECT_EQ(firstShown, first);
  EXPECT_EQ(secondShown, second);
  EXPECT_EQ(leftShown, first);
  EXPECT_TRUE(WinIsWindowEnabled(clock_));
}

}  // namespace
