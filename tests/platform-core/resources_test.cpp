// Resources found through a library's module handle.
#include "core_fixture.h"

// Loads strings and a dialog from another library through the module handle that its name yields,
// and checks a shortened string, a missing string and a missing template.
extern "C" int tamzelCoreTestResourcesLinked(void);

namespace {

TEST_F(CoreTest, StringsAndDialogsOfALibraryModule) {
  ASSERT_EQ(tamzelCoreTestResourcesLinked(), 1);
  HMODULE mod = 0;
  // The library registers its name in lower case, so this lookup succeeds only if case is ignored.
  ASSERT_EQ(DosQueryModuleHandle("TamzelCoreTestRes", &mod), static_cast<APIRET>(NO_ERROR));
  char text[64];
  EXPECT_EQ(WinLoadString(hab_, mod, 1, sizeof text, text), 16);
  EXPECT_STREQ(text, "from the library");
  // Seven bytes hold six characters and the terminator, so "second string" is cut to "second"; the
  // count leaves the terminator out.
  EXPECT_EQ(WinLoadString(hab_, mod, 2, 7, text), 6);
  EXPECT_STREQ(text, "second");
  EXPECT_EQ(WinLoadString(hab_, mod, 3, sizeof text, text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(WinGetLastError(hab_), static_cast<ERRORID>(PMERR_RESOURCE_NOT_FOUND));

  HWND dlg = WinLoadDlg(HWND_DESKTOP, 0, nullptr, mod, 500, nullptr);
  ASSERT_NE(dlg, 0u);
  HWND label = WinWindowFromID(dlg, 501);
  ASSERT_NE(label, 0u);
  EXPECT_EQ(WinQueryWindowTextLength(label), 5);
  EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, 0, nullptr, mod, 404, nullptr), 0u);
  EXPECT_EQ(WinGetLastError(hab_), static_cast<ERRORID>(PMERR_RESOURCE_NOT_FOUND));
  WinDestroyWindow(dlg);
}

}  // namespace
