// The dialogs the clock window opens from the configuration library: the logo at its opening,
// "A~bout" without time-out, and "Set ~Preferences", whose Accept makes the clock take the new
// local zone at its next tick while Cancel changes nothing.
#include <cstring>

#include "clockfixture.h"
#include "commondata.h"
#include "support/modalsteps.h"

namespace clocktest {
namespace {

using tamzeltest::ModalSteps;

constexpr ULONG kProductInfo = 600;
constexpr ULONG kSetup = 500;

class ClockDialogsTest : public ClockTest {
 protected:
  static HWND topLevel(ULONG id) { return WinWindowFromID(HWND_DESKTOP, id); }
  void command(ULONG id) {
    WinPostMsg(clock_, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  }
};

TEST_F(ClockDialogsTest, TheLogoShowsBeforeTheClockAndClosesAfter4000Ms) {
  programSettings.suppressLogo = 0;
  bool logoFirst = false, logoJustBefore = false;
  ModalSteps steps(hab_, {[&] {
                            logoFirst = WinIsWindowVisible(topLevel(kProductInfo)) &&
                                        !WinIsWindowVisible(topLevel(ID_CLOCKWINDOW));
                            PmClockAdvance(3999);
                            PmProcessPending(hab_);
                            logoJustBefore = WinIsWindowVisible(topLevel(kProductInfo));
                          },
                          [] { PmClockAdvance(1); }});
  open();
  EXPECT_EQ(steps.ran(), 2);
  EXPECT_TRUE(logoFirst);
  EXPECT_TRUE(logoJustBefore) << "the logo closed before 4000 ms";
  EXPECT_EQ(topLevel(kProductInfo), NULLHANDLE);
  EXPECT_TRUE(WinIsWindowVisible(clock_));
}

TEST_F(ClockDialogsTest, AboutShowsTheProductInformationUntilItIsAnswered) {
  open();
  bool openAfterAnHour = false;
  command(IDM_CLOCK_ABOUT);
  ModalSteps steps(hab_, {[&] {
                     PmClockAdvance(3600 * 1000);
                     PmProcessPending(hab_);
                     openAfterAnHour = WinIsWindowVisible(topLevel(kProductInfo));
                     PmInjectKey(VK_ENTER, 0, 0);
                   }});
  PmProcessPending(hab_);
  EXPECT_EQ(steps.ran(), 1);
  EXPECT_TRUE(openAfterAnHour);
  EXPECT_EQ(topLevel(kProductInfo), NULLHANDLE);
  EXPECT_TRUE(WinIsWindowVisible(clock_));
}

// The clock shows EST; the local zone is CET from TZ.  Choosing JST from the table as the local
// zone moves the shown time from 16:06 to 08:06 (EST is 14 hours behind JST) at the next tick.
TEST_F(ClockDialogsTest, AcceptedPreferencesReachTheClockAtItsNextTick) {
  struct Case {
    const char *name;
    ULONG button;
    const char *shownAfter;
    const char *localZoneAfter;
  } cases[] = {{"Accept", DID_OK, " 08:06", "JST"}, {"Cancel", DID_CANCEL, " 16:06", "CET"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    memset(&configEnvironment, 0, sizeof configEnvironment);
    configEnvironment.localZoneSource = LOCAL_ZONE_TZ;
    configEnvironment.suppressLogo = 1;  // configureFrame hands it to the next opening
    programSettings.suppressLogo = 1;
    strcpy(programSettings.nationalSettings.tzAbbrev, "CET");
    strcpy(programSettings.initialZone, "EST");
    open();
    ASSERT_EQ(text(IDC_CLOCK_TIME), " 16:06");
    command(IDM_CLOCK_PREFERENCES);
    ModalSteps steps(
        hab_, {[&] {
          const HWND setup = topLevel(kSetup);
          WinSendDlgItemMsg(setup, 526, BM_CLICK, MPFROMLONG(FALSE), MPVOID);  // "TZ - Table"
          PmProcessPending(hab_);
          WinSendDlgItemMsg(setup, 523, LM_SELECTITEM, MPFROMSHORT(2), MPFROMLONG(TRUE));  // JST
          WinSendDlgItemMsg(setup, c.button, BM_CLICK, MPFROMLONG(FALSE), MPVOID);
        }});
    PmProcessPending(hab_);
    ASSERT_EQ(steps.ran(), 1);
    EXPECT_EQ(topLevel(kSetup), NULLHANDLE);
    advance(1000);
    EXPECT_EQ(text(IDC_CLOCK_TIME), c.shownAfter);
    EXPECT_STREQ(programSettings.nationalSettings.tzAbbrev, c.localZoneAfter);
    WinDestroyWindow(clock_);
    PmProcessPending(hab_);
  }
}

}  // namespace
}  // namespace clocktest
