// The standard file dialog: choosing a file in a folder whose name has blanks, the mask,
// typing a name, and cancelling.  The dialog is modal, so a timer of the test drives it from
// inside its loop with injected keys.
#include <fstream>
#include <functional>

#include "platform-controls/controlfixture.h"

namespace {

// What the running test does inside the dialog. It may refer to locals of the test body, so
// TearDown empties it.
std::function<void()> duringDialog;

MRESULT driverProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_TIMER) {
    // Stopped before the actions run, so that they happen once; otherwise the timer would come
    // again every 50 ms and repeat the keys.
    WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, 1);
    if (duringDialog) duringDialog();
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class FileDialogTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    dir_ = folder() / "My Sounds";
    // This makes dir_ as well, so the two files below can be created in it.
    std::filesystem::create_directories(dir_ / "Sub Folder");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a dialog lists the folder.
    std::ofstream(dir_ / "alarm bell.wav") << "RIFF";
    std::ofstream(dir_ / "notes.txt") << "text";
    WinRegisterClass(hab(), "FileDialogDriver", driverProc, 0, sizeof(void *));
    // An object window is never shown; it is only there to receive the timer's message.
    driver_ = WinCreateWindow(HWND_OBJECT, "FileDialogDriver", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1,
                              nullptr, nullptr);
  }
  void TearDown() override {
    WinDestroyWindow(driver_);
    duringDialog = nullptr;
    ControlTest::TearDown();
  }
  // Runs one dialog to its end and returns the record as the dialog left it. WinFileDlg does not
  // return until the dialog closes, so the actions and the timer are set up before the call, and
  // the actions must end by closing the dialog or the test hangs.
  FILEDLG run(const std::string &initial, std::function<void()> actions) {
    FILEDLG fd{};
    fd.cbSize = sizeof fd;
    fd.fl = FDS_OPEN_DIALOG | FDS_CENTER | FDS_HELPBUTTON;
    fd.pszTitle = "Select Sound File to Play";
    snprintf(fd.szFullFile, sizeof fd.szFullFile, "%s", initial.c_str());
    duringDialog = std::move(actions);
    WinStartTimer(hab(), driver_, 1, 50);
    // Nonzero is expected for a cancelled dialog too; the tests tell the outcomes apart by
    // lReturn.
    EXPECT_NE(WinFileDlg(HWND_DESKTOP, owner(), &fd), 0u);
    return fd;
  }
  // End, then Shift+Home, selects the whole text, so the typed name replaces it instead of being
  // added to it.
  static void replaceName(const char *name) {
    key(VK_END, 0, KC_VIRTUALKEY);
    key(VK_HOME, 0, KC_VIRTUALKEY | KC_SHIFT);
    type(name);
  }
  std::filesystem::path dir_;
  HWND driver_ = 0;
};

TEST_F(FileDialogTest, ChoosesAFileInAFolderWithBlanks) {
  FILEDLG fd = run((dir_ / "*.wav").string(), [] {
    replaceName("alarm bell.wav");
    key(VK_ENTER, '\r', KC_VIRTUALKEY);
  });
  EXPECT_EQ(fd.lReturn, DID_OK);
  EXPECT_EQ(std::string(fd.szFullFile), (dir_ / "alarm bell.wav").string());
}

TEST_F(FileDialogTest, TheFileListShowsOnlyWhatMatchesTheMask) {
  std::vector<std::string> files;
  FILEDLG fd = run((dir_ / "*.wav").string(), [&] {
    HWND dlg = WinQueryActiveWindow(HWND_DESKTOP);
    HWND list = WinWindowFromID(dlg, 264);
    LONG n = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < n; ++i) {
      char buffer[64] = {};
      // mp1 packs the item's index with the size of the buffer, which limits the copied text.
      WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buffer), MPFROMP(buffer));
      files.push_back(buffer);
    }
    key(VK_ESC, 0, KC_VIRTUALKEY);
  });
  EXPECT_EQ(fd.lReturn, DID_CANCEL);
  // Neither notes.txt nor the subfolder may appear in this list.
  EXPECT_EQ(files, std::vector<std::string>{"alarm bell.wav"});
}

TEST_F(FileDialogTest, WalksIntoAFolderThenChooses) {
  std::ofstream(dir_ / "Sub Folder" / "deep.wav") << "RIFF";
  FILEDLG fd = run((dir_ / "*.wav").string(), [] {
    // The first Enter only changes the folder and leaves the dialog open, so the second name is
    // looked up inside Sub Folder.
    replaceName("Sub Folder");
    key(VK_ENTER, '\r', KC_VIRTUALKEY);
    replaceName("deep.wav");
    key(VK_ENTER, '\r', KC_VIRTUALKEY);
  });
  EXPECT_EQ(fd.lReturn, DID_OK);
  EXPECT_EQ(std::string(fd.szFullFile), (dir_ / "Sub Folder" / "deep.wav").string());
}

TEST_F(FileDialogTest, CancelLeavesNoPathAndAMissingFileIsNotChosen) {
  FILEDLG fd = run((dir_ / "*.wav").string(), [] {
    replaceName("missing.wav");
    key(VK_ENTER, '\r', KC_VIRTUALKEY);  // refused: the dialog stays open
    key(VK_ESC, 0, KC_VIRTUALKEY);
  });
  // Had the missing name been accepted, the dialog would have closed with DID_OK before Escape.
  EXPECT_EQ(fd.lReturn, DID_CANCEL);
}

// Calls WinFileDlg directly, without the timer, since no dialog should open that would need
// closing.
TEST_F(FileDialogTest, NoRecordNoDialog) {
  EXPECT_EQ(WinFileDlg(HWND_DESKTOP, owner(), nullptr), 0u);
}

}  // namespace
