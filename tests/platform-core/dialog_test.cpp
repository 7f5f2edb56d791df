// A dialog from a template with statics, filled rectangles, a bitmap and buttons, drawn on the
// headless screen and checked pixel by pixel; its keyboard interface.  The test also writes the
// dialog's picture to core-dialog.png in its working directory.
#include <cairo.h>

#include <cstdlib>
#include <vector>

#include "core_fixture.h"
#include "support/modalsteps.h"

namespace {

std::vector<unsigned char> g_png;

// A 16 by 16 picture: green, with a white top-left quarter.
std::vector<unsigned char> makePng() {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16);
  cairo_t *cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0, 1, 0);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 0, 0, 8, 8);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::vector<unsigned char> out;
  cairo_surface_write_to_png_stream(
      s,
      [](void *closure, const unsigned char *data, unsigned int length) {
        auto *v = static_cast<std::vector<unsigned char> *>(closure);
        v->insert(v->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  cairo_surface_destroy(s);
  return out;
}

const PMPRESPARAMDEF kFramePres[] = {{PP_BACKGROUNDCOLOR, 0x5FBF00, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kTextPres[] = {{PP_FOREGROUNDCOLOR, 0xFFFF7F, nullptr},
                                    {PP_BACKGROUNDCOLOR, 0x000000, nullptr},
                                    {PP_FONTNAMESIZE, 0, "12.Times New Roman Bold Italic"},
                                    {0, 0, nullptr}};
const PMPRESPARAMDEF kRedPres[] = {{PP_FOREGROUNDCOLOR, 0xFF0000, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kBluePres[] = {{PP_BACKGROUNDCOLOR, 0x0000FF, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kButtonPres[] = {{PP_FOREGROUNDCOLOR, 0xFFFFFF, nullptr},
                                      {PP_BACKGROUNDCOLOR, 0x7C42BC, nullptr},
                                      {0, 0, nullptr}};

enum : USHORT {
  kText = 10,
  kRed = 11,
  kBlue = 12,
  kPicture = 13,
  kNote = 14,
  kHidden = 15,
  kCancel = DID_CANCEL
};

const PMDLGITEM kItems[] = {
    {0, WC_FRAME, 100, WS_VISIBLE, "Test dialog", 20, 20, 120, 70, kFramePres, nullptr, FCF_BORDER},
    {1, WC_STATIC, kText, WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER, "12:34", 5, 45, 60, 20,
     kTextPres, nullptr, 0},
    {1, WC_STATIC, kRed, WS_VISIBLE | SS_FGNDRECT, "", 70, 45, 20, 20, kRedPres, nullptr, 0},
    {1, WC_STATIC, kBlue, WS_VISIBLE | SS_BKGNDRECT, "", 95, 45, 20, 20, kBluePres, nullptr, 0},
    {1, WC_STATIC, kPicture, WS_VISIBLE | SS_BITMAP, "#1105", 5, 20, 30, 20, nullptr, nullptr, 0},
    {1, WC_STATIC, kNote, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK,
     "A longer note that has to wrap onto lines", 40, 18, 75, 24, nullptr, nullptr, 0},
    {1, WC_BUTTON, DID_OK, WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP, "~OK",
     5, 3, 40, 12, kButtonPres, nullptr, 0},
    {1, WC_BUTTON, kCancel, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, "Cancel", 50, 3, 40, 12,
     nullptr, nullptr, 0},
    {1, WC_STATIC, kHidden, SS_TEXT, "shown later", 95, 3, 20, 12, nullptr, nullptr, 0},
};

// Two radio groups between push buttons: A of three tab stops, B of which only the first is
// one.
enum : USHORT { kA1 = 21, kA2, kA3, kApply = 30, kB1, kB2 };
constexpr ULONG kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
const PMDLGITEM kRadioItems[] = {
    {0, WC_FRAME, 101, WS_VISIBLE, "Radio groups", 20, 20, 120, 90, nullptr, nullptr, FCF_BORDER},
    {1, WC_BUTTON, kA1, kRadio | WS_GROUP | WS_TABSTOP, "A1", 5, 70, 40, 10, nullptr, nullptr, 0},
    {1, WC_BUTTON, kA2, kRadio | WS_TABSTOP, "A2", 5, 60, 40, 10, nullptr, nullptr, 0},
    {1, WC_BUTTON, kA3, kRadio | WS_TABSTOP, "A3", 5, 50, 40, 10, nullptr, nullptr, 0},
    {1, WC_BUTTON, kApply, WS_VISIBLE | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, "Apply", 5, 35, 40,
     12, nullptr, nullptr, 0},
    {1, WC_BUTTON, kB1, kRadio | WS_GROUP | WS_TABSTOP, "B1", 60, 70, 40, 10, nullptr, nullptr, 0},
    {1, WC_BUTTON, kB2, kRadio, "B2", 60, 60, 40, 10, nullptr, nullptr, 0},
    {1, WC_BUTTON, DID_OK, WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP, "OK", 5,
     3, 40, 12, nullptr, nullptr, 0},
    {1, WC_BUTTON, kCancel, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, "Cancel", 50, 3, 40, 12,
     nullptr, nullptr, 0},
};

PMBITMAPDEF g_bitmaps[1];
const PMDLGTEMPLATE kDialogs[] = {{100, kItems, sizeof kItems / sizeof kItems[0]},
                                  {101, kRadioItems, sizeof kRadioItems / sizeof kRadioItems[0]}};
PMRESOURCES g_resources = {kDialogs,  2, nullptr, 0, nullptr, 0,
                           g_bitmaps, 1, nullptr, 0, nullptr, 0};

// Text edges are antialiased; a colour counts when every channel is close.
bool near(ULONG a, ULONG b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
        24)
      return false;
  return true;
}

ULONG g_command = 0;
MRESULT recordingDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND) g_command = SHORT1FROMMP(mp1);
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class DialogTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (g_png.empty()) g_png = makePng();
    g_bitmaps[0] = PMBITMAPDEF{1105, g_png.data(), static_cast<ULONG>(g_png.size())};
    PmRegisterModuleResources(nullptr, &g_resources);
    g_command = 0;
    dlg_ = WinLoadDlg(HWND_DESKTOP, 0, recordingDialogProc, 0, 100, nullptr);
    ASSERT_NE(dlg_, 0u);
    PmProcessPending(hab_);
  }
  void TearDown() override {
    if (WinIsWindow(hab_, dlg_)) WinDestroyWindow(dlg_);
    CoreTest::TearDown();
  }

  // The screen colour at a point of a control, given in its own coordinates.
  ULONG pixelOf(ULONG id, LONG x, LONG y) {
    HWND control = id == 100 ? dlg_ : WinWindowFromID(dlg_, id);
    POINTL p{x, y};
    WinMapWindowPoints(control, HWND_DESKTOP, &p, 1);
    return PmQueryScreenPixel(p.x, p.y);
  }
  ULONG pixelAtCentre(ULONG id) {
    RECTL r;
    WinQueryWindowRect(WinWindowFromID(dlg_, id), &r);
    return pixelOf(id, r.xRight / 2, r.yTop / 2);
  }

  HWND dlg_ = 0;
};

TEST_F(DialogTest, DrawsItsControls) {
  EXPECT_TRUE(PmSaveWindowPng(dlg_, "core-dialog.png"));
  EXPECT_EQ(pixelAtCentre(kRed), 0xFF0000u);
  EXPECT_EQ(pixelAtCentre(kBlue), 0x0000FFu);
  // The picture is stretched over the control: white top-left quarter, green elsewhere.
  RECTL r;
  WinQueryWindowRect(WinWindowFromID(dlg_, kPicture), &r);
  EXPECT_EQ(pixelOf(kPicture, 2, r.yTop - 3), 0xFFFFFFu);
  EXPECT_EQ(pixelOf(kPicture, r.xRight - 3, 2), 0x00FF00u);
  // The frame's background, and its thin black border.
  EXPECT_EQ(pixelOf(100, 0, 0), 0x000000u);
  SWP swp;
  WinQueryWindowPos(dlg_, &swp);
  EXPECT_EQ(pixelOf(100, swp.cx - 1, swp.cy - 1), 0x000000u);
  EXPECT_EQ(pixelOf(100, swp.cx - 4, swp.cy / 2), 0x5FBF00u);
  // The text field: black background at its corner, some yellow text in its middle.
  EXPECT_EQ(pixelOf(kText, 1, 1), 0x000000u);
  WinQueryWindowRect(WinWindowFromID(dlg_, kText), &r);
  int yellow = 0;
  for (LONG x = 0; x < r.xRight; ++x)
    if (near(pixelOf(kText, x, r.yTop / 2), 0xFFFF7F)) ++yellow;
  EXPECT_GT(yellow, 3);
  // The default button keeps its own background colour.
  WinQueryWindowRect(WinWindowFromID(dlg_, DID_OK), &r);
  EXPECT_EQ(pixelOf(DID_OK, 6, 6), 0x7C42BCu);
}

TEST_F(DialogTest, ItemsWithoutVisibleStyleWaitToBeShown) {
  HWND hidden = WinWindowFromID(dlg_, kHidden);
  ASSERT_NE(hidden, 0u);
  EXPECT_FALSE(WinIsWindowVisible(hidden));
  EXPECT_TRUE(WinIsWindowVisible(WinWindowFromID(dlg_, kText)));
  WinShowWindow(hidden, TRUE);
  EXPECT_TRUE(WinIsWindowVisible(hidden));
}

TEST_F(DialogTest, EnterEscapeAndMnemonicsCommandTheDialog) {
  struct Case {
    ULONG focusId;
    ULONG key;
    ULONG ch;
    ULONG command;
  };
  const Case cases[] = {
      {kNote, VK_NEWLINE, 0, DID_OK},     // the default button
      {kCancel, VK_NEWLINE, 0, kCancel},  // the focused push button
      {kNote, VK_ENTER, 0, DID_OK},      {kNote, VK_ESC, 0, DID_CANCEL},
      {kCancel, 0, 'O', DID_OK},  // the mnemonic of "~OK"
  };
  for (const Case &c : cases) {
    if (WinIsWindow(hab_, dlg_)) WinDestroyWindow(dlg_);
    dlg_ = WinLoadDlg(HWND_DESKTOP, 0, recordingDialogProc, 0, 100, nullptr);
    g_command = 0;
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg_, c.focusId));
    PmInjectKey(c.key, c.ch, 0);
    PmProcessPending(hab_);
    EXPECT_EQ(g_command, c.command) << "key " << c.key << " focus " << c.focusId;
    // The dialog's default procedure ends the dialog with the command's id.
    EXPECT_EQ(WinProcessDlg(dlg_), c.command);
  }
}

TEST_F(DialogTest, TabAndShiftTabWalkTheTabStops) {
  HWND ok = WinWindowFromID(dlg_, DID_OK);
  HWND cancel = WinWindowFromID(dlg_, kCancel);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ok);  // the first tab stop
  const struct {
    ULONG vk, flags;
    HWND expect;
  } steps[] = {{VK_TAB, 0, cancel},    {VK_TAB, 0, ok},       {VK_BACKTAB, 0, cancel},
               {VK_TAB, KC_SHIFT, ok}, {VK_RIGHT, 0, cancel}, {VK_LEFT, 0, ok}};
  for (const auto &step : steps) {
    PmInjectKey(step.vk, 0, step.flags);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), step.expect) << "key " << step.vk;
  }
}

TEST_F(DialogTest, ClickOnAButtonCommandsTheDialog) {
  HWND cancel = WinWindowFromID(dlg_, kCancel);
  POINTL p{5, 5};
  WinMapWindowPoints(cancel, HWND_DESKTOP, &p, 1);
  PmInjectMouse(p.x, p.y, 1, PM_MOUSE_DOWN);
  EXPECT_TRUE(WinSendMsg(cancel, BM_QUERYHILITE, MPVOID, MPVOID));
  // Released outside the button: no command.
  PmInjectMouse(p.x + 200, p.y, 1, PM_MOUSE_MOVE);
  PmInjectMouse(p.x + 200, p.y, 1, PM_MOUSE_UP);
  PmProcessPending(hab_);
  EXPECT_EQ(g_command, 0u);
  PmInjectClick(p.x, p.y, 1);
  PmProcessPending(hab_);
  EXPECT_EQ(g_command, static_cast<ULONG>(DID_CANCEL));
}

// The procedure checks A2 while the dialog is set up, as programs show their settings.
MRESULT radioDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) WinSendDlgItemMsg(hwnd, kA2, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class RadioDialogTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    PmRegisterModuleResources(nullptr, &g_resources);
    dlg_ = WinLoadDlg(HWND_DESKTOP, 0, radioDialogProc, 0, 101, nullptr);
    ASSERT_NE(dlg_, 0u);
    PmProcessPending(hab_);
  }
  void TearDown() override {
    if (WinIsWindow(hab_, dlg_)) WinDestroyWindow(dlg_);
    CoreTest::TearDown();
  }
  USHORT focusId() { return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); }
  bool checked(USHORT id) {
    return LONGFROMMR(WinSendDlgItemMsg(dlg_, id, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
  }

  HWND dlg_ = 0;
};

// A radio group is one tab stop, entered at its checked button, or at its first tab stop when
// none is checked or the checked one is disabled; the arrows move and check inside it.
TEST_F(RadioDialogTest, TabEntersARadioGroupOnceAtItsCheckedButton) {
  EXPECT_EQ(focusId(), kA2) << "the dialog starts at the checked button of its first stop";
  const struct {
    ULONG vk, flags;
    USHORT expect;
  } steps[] = {{VK_TAB, 0, kApply},      {VK_TAB, 0, kB1},     {VK_TAB, 0, DID_OK},
               {VK_TAB, 0, kCancel},     {VK_TAB, 0, kA2},     {VK_DOWN, 0, kA3},
               {VK_BACKTAB, 0, kCancel}, {VK_TAB, 0, kA3},     {VK_TAB, KC_SHIFT, kCancel},
               {VK_BACKTAB, 0, DID_OK},  {VK_BACKTAB, 0, kB1}, {VK_DOWN, 0, kB2},
               {VK_TAB, 0, DID_OK},      {VK_BACKTAB, 0, kB2}, {VK_BACKTAB, 0, kApply},
               {VK_BACKTAB, 0, kA3}};
  for (const auto &step : steps) {
    PmInjectKey(step.vk, 0, step.flags);
    EXPECT_EQ(focusId(), step.expect) << "key " << step.vk << " to " << step.expect;
  }
  EXPECT_TRUE(checked(kA3));
  EXPECT_FALSE(checked(kA2));
  EXPECT_TRUE(checked(kB2));
  // The checked button disabled: the group is entered at its first tab stop.
  WinEnableWindow(WinWindowFromID(dlg_, kA3), FALSE);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg_, kCancel));
  PmInjectKey(VK_TAB, 0, 0);
  EXPECT_EQ(focusId(), kA1);
}

// A modal dialog that ends gives the activation and the keyboard back to the window that was
// active before it: its owner's window, or the dialog below it when one dialog opens another
// (owned by the first, as a file dialog is, or by the same owner, as a second alarm message).
class ModalEndTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    PmRegisterModuleResources(nullptr, &g_resources);
    g_command = 0;
    owner_ = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "owner", WS_VISIBLE, 300, 300, 100, 60, 0,
                             HWND_TOP, 7, nullptr, nullptr);
    ownerButton_ = WinCreateWindow(owner_, WC_BUTTON, "Alarm", WS_VISIBLE | BS_PUSHBUTTON, 5, 5, 40,
                                   20, owner_, HWND_TOP, 8, nullptr, nullptr);
    ASSERT_NE(ownerButton_, 0u);
    WinSetFocus(HWND_DESKTOP, ownerButton_);
  }
  void TearDown() override {
    WinDestroyWindow(owner_);
    CoreTest::TearDown();
  }

  HWND owner_ = 0, ownerButton_ = 0;
};

TEST_F(ModalEndTest, TheOwnerIsActiveAgainWithItsFocus) {
  HWND dialog = WinLoadDlg(HWND_DESKTOP, owner_, recordingDialogProc, 0, 100, nullptr);
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dialog);
  PmQueueKey(VK_ESC, 0, 0);
  EXPECT_EQ(WinProcessDlg(dialog), static_cast<ULONG>(DID_CANCEL));
  WinDestroyWindow(dialog);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner_);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ownerButton_);
}

TEST_F(ModalEndTest, TheDialogBelowANestedOneIsActiveAgainAndTakesEnter) {
  for (bool ownedByFirst : {true, false}) {
    SCOPED_TRACE(ownedByFirst ? "second owned by the first" : "both owned by the owner");
    HWND first = WinLoadDlg(HWND_DESKTOP, owner_, recordingDialogProc, 0, 100, nullptr);
    ASSERT_NE(first, 0u);
    const HWND firstOk = WinWindowFromID(first, DID_OK);
    HWND firstActive = 0, firstFocus = 0;
    tamzeltest::ModalSteps steps(hab_, {[&] {
                                   HWND second =
                                       WinLoadDlg(HWND_DESKTOP, ownedByFirst ? first : owner_,
                                                  recordingDialogProc, 0, 100, nullptr);
                                   PmQueueKey(VK_ESC, 0, 0);
                                   WinProcessDlg(second);
                                   WinDestroyWindow(second);
                                   firstActive = WinQueryActiveWindow(HWND_DESKTOP);
                                   firstFocus = WinQueryFocus(HWND_DESKTOP);
                                   g_command = 0;
                                   // Enter without a click: the first dialog's OK.
                                   PmInjectKey(VK_NEWLINE, 0, 0);
                                 }});
    EXPECT_EQ(WinProcessDlg(first), static_cast<ULONG>(DID_OK));
    EXPECT_EQ(g_command, static_cast<ULONG>(DID_OK));
    WinDestroyWindow(first);
    EXPECT_EQ(firstActive, first);
    EXPECT_EQ(firstFocus, firstOk);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner_);
    EXPECT_TRUE(WinIsWindowEnabled(owner_));
  }
}

}  // namespace
