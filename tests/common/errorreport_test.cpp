// Internal error reports with diagnostics off (nothing at all) and on (beep, message box,
// entry in "tamzel.err").
#include "errorreport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "pm/pm.h"
#include "pm/testing.h"
#include "support/testenvironment.h"

namespace {

// What the report's message box showed.
struct ShownBox {
  int count = 0;
  std::string caption;
  std::string message;
  bool hasAbortRetryIgnore = false;
};

// Answers the report's message box (window id 1200) from a helper thread: notes what it shows
// and presses "Ignore" by posting the button's command, as a click would.
class MessageBoxAnswerer {
 public:
  explicit MessageBoxAnswerer(ShownBox *shown)
      : thread_([this, shown] {
          while (!done_) {
            // The box is shown once its text and buttons are in place.
            HWND box = WinWindowFromID(HWND_DESKTOP, 1200);
            if (box != NULLHANDLE && WinIsWindowVisible(box)) {
              ++shown->count;
              shown->caption = windowText(box);
              shown->message = windowText(WinWindowFromID(box, 0xFFFE));
              shown->hasAbortRetryIgnore = WinWindowFromID(box, MBID_ABORT) != NULLHANDLE &&
                                           WinWindowFromID(box, MBID_RETRY) != NULLHANDLE &&
                                           WinWindowFromID(box, MBID_IGNORE) != NULLHANDLE;
              WinPostMsg(box, WM_COMMAND, MPFROMSHORT(MBID_IGNORE),
                         MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
              while (!done_ && WinIsWindow(0, box)) std::this_thread::yield();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
        }) {}
  ~MessageBoxAnswerer() {
    done_ = true;
    thread_.join();
  }

 private:
  static std::string windowText(HWND window) {
    char text[8192] = {};
    WinQueryWindowText(window, sizeof text, text);
    return text;
  }

  std::atomic<bool> done_{false};
  std::thread thread_;
};

class ErrorReport : public testing::Test {
 protected:
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    folder_ = testFolder().file(testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
    std::filesystem::remove(testFolder().file("beep.log"));
  }
  void TearDown() override {
    setDiagnostics(0);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    std::filesystem::current_path(testFolder().path());
  }

  void report(const char *message, const char *module, LONG line) {
    MessageBoxAnswerer answerer(&shown_);
    reportInternalError(hab_, message, module, line);
  }

  // Reading the thread's error information uses it up.
  void clearErrorInformation() {
    if (PERRINFO info = WinGetErrorInfo(hab_)) WinFreeErrorInfo(info);
    WinGetLastError(hab_);
  }

  // Makes the window system record an error for this thread.
  void failAWindowCall() { ASSERT_FALSE(WinSetWindowText(0x7fff0000, "x")); }

  std::string errorFile() {
    return testFolder().read(std::string(folder_.filename()) + "/tamzel.err");
  }

  HAB hab_ = 0;
  HMQ hmq_ = 0;
  ShownBox shown_;
  std::filesystem::path folder_;
};

TEST_F(ErrorReport, WithDiagnosticsOffNothingHappens) {
  failAWindowCall();
  report("WinLoadDlg failed", "tamzel", 426);
  setDiagnostics(1);
  setDiagnostics(0);
  report("again", "tamzel", 1);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "tamzel.err"));
  EXPECT_EQ(testFolder().read("beep.log"), "");
  EXPECT_EQ(shown_.count, 0);
}

TEST_F(ErrorReport, WithoutErrorInformationTheCaptionNamesModuleAndLine) {
  setDiagnostics(1);
  clearErrorInformation();
  report("No window data supplied", "smartwin", 88);
  EXPECT_EQ(errorFile(), "Internal Error in module smartwin line 88No window data supplied");
  EXPECT_EQ(testFolder().read("beep.log"), "100 10\n");
  EXPECT_EQ(shown_.count, 1);
  EXPECT_EQ(shown_.caption, "Internal Error in module smartwin line 88");
  EXPECT_EQ(shown_.message, "No window data supplied");
  EXPECT_TRUE(shown_.hasAbortRetryIgnore);
}

TEST_F(ErrorReport, TheCaptionCarriesTheWindowSystemsMessage) {
  setDiagnostics(1);
  failAWindowCall();
  PERRINFO info = WinGetErrorInfo(hab_);
  ASSERT_NE(info, nullptr);
  const std::string text = info->apszMessages[0];
  WinFreeErrorInfo(info);
  failAWindowCall();
  report("WinLoadDlg failed", "tamzel", 426);
  EXPECT_EQ(errorFile(), "Internal Error " + text + " in module tamzel line 426WinLoadDlg failed");
}

TEST_F(ErrorReport, TwoReportsLeaveOneUnbrokenText) {
  setDiagnostics(1);
  clearErrorInformation();
  report("first", "a", 1);
  report("second", "b", -2);
  EXPECT_EQ(errorFile(),
            "Internal Error in module a line 1firstInternal Error in module b line -2second");
  EXPECT_EQ(testFolder().read("beep.log"), "100 10\n100 10\n");
  EXPECT_EQ(shown_.count, 2);
}

TEST_F(ErrorReport, LongTextsAreReportedWhole) {
  setDiagnostics(1);
  clearErrorInformation();
  const std::string module(600, 'm');
  const std::string message(600, 'x');
  report(message.c_str(), module.c_str(), 7);
  EXPECT_EQ(errorFile(), "Internal Error in module " + module + " line 7" + message);
}

TEST_F(ErrorReport, AnErrorFileThatCannotBeOpenedStillLetsTheReportReturn) {
  setDiagnostics(1);
  // A folder in the place of the file cannot be opened for appending, not even by root.
  std::filesystem::create_directory(folder_ / "tamzel.err");
  report("lost", "configureinterface", 3);
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "tamzel.err"));
  EXPECT_EQ(testFolder().read("beep.log"), "100 10\n");
  EXPECT_EQ(shown_.count, 1);
}

// A FIFO in the place of the file is not waited for: the report returns, and nothing is
// written into it.
TEST_F(ErrorReport, AFifoInThePlaceOfTheErrorFileDoesNotHoldTheReport) {
  setDiagnostics(1);
  const std::string fifo = (folder_ / "tamzel.err").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> returned{false};
  std::atomic<bool> rescued{false};
  // A report still held after ten seconds waits for a reader of the FIFO: one comes, so that
  // the test can end.
  std::thread rescuer([&] {
    for (int i = 0; i < 2000 && !returned; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (returned) return;
    rescued = true;
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    close(reader);
  });
  report("lost", "playtune", 93);
  returned = true;
  rescuer.join();
  EXPECT_FALSE(rescued);
  EXPECT_EQ(testFolder().read("beep.log"), "100 10\n");
  EXPECT_EQ(shown_.count, 1);
}

}  // namespace
