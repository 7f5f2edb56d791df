// A change of "PM_National" by another process reaches every frame window of the program as
// PL_ALTERED, through the window core's broadcast.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "pm/pm.h"
#include "support/privatefolder.h"

using tamzeltest::PrivateFolder;

extern char **environ;

namespace {

std::vector<HWND> altered;
PFNWP frameProcedure = nullptr;

MRESULT recordAltered(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == PL_ALTERED) altered.push_back(hwnd);
  return frameProcedure(hwnd, msg, mp1, mp2);
}

HWND createFrame(ULONG id) {
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 100, 80, 0, HWND_TOP, id,
                               nullptr, nullptr);
  frameProcedure = WinSubclassWindow(frame, recordAltered);
  return frame;
}

}  // namespace

TEST(NationalFrames, AChangeByAnotherProcessReachesEveryFrame) {
  PrivateFolder folder;
  setenv("LC_ALL", "C", 1);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_NE(hmq, 0u);
  HWND first = createFrame(1), second = createFrame(2);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  char text[4];
  PrfQueryProfileString(HINI_PROFILE, "PM_National", "sTime", ":", text, sizeof text);

  const char *argv[] = {PROFILE_WRITER, "set", "PM_National", "sTime", ".", nullptr};
  pid_t writer = 0;
  ASSERT_EQ(
      posix_spawn(&writer, PROFILE_WRITER, nullptr, nullptr, const_cast<char **>(argv), environ),
      0);
  int status = 0;
  waitpid(writer, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // The message loop ends when both frames have heard, or at a generous guard timer.
  WinStartTimer(hab, first, 1, 20000);
  QMSG msg;
  while (altered.size() < 2 && WinGetMsg(hab, &msg, 0, 0, 0) && msg.msg != WM_TIMER) {
    WinDispatchMsg(hab, &msg);
  }
  EXPECT_THAT(altered, testing::UnorderedElementsAre(first, second));
  WinDestroyWindow(first);
  WinDestroyWindow(second);
  WinDestroyMsgQueue(hmq);
}
