// Storing and restoring a window's position, size and presentation parameters.
#include "core_fixture.h"

namespace {

class WindowPosTest : public CoreTest {
 protected:
  // The size is fixed at 120 by 80, which the off-screen test counts on when it works out where
  // the window must land.
  HWND frame(LONG x, LONG y) {
    return WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, x, y, 120, 80, 0, HWND_TOP, 1,
                           nullptr, nullptr);
  }
};

TEST_F(WindowPosTest, RoundTripWithPresentationParameters) {
  HWND a = frame(10, 20);
  ULONG rgb = 0x336699;
  WinSetPresParam(a, PP_BACKGROUNDCOLOR, sizeof rgb, &rgb);
  // The new place and size differ from those either window was created with, so the values read
  // from b below can only have come through the store.
  WinSetWindowPos(a, 0, 300, 200, 150, 90, SWP_MOVE | SWP_SIZE);
  ASSERT_TRUE(WinStoreWindowPos("Tamzel", "TamzelEST", a));
  HWND b = frame(0, 0);
  ASSERT_TRUE(WinRestoreWindowPos("Tamzel", "TamzelEST", b));
  SWP swp;
  WinQueryWindowPos(b, &swp);
  EXPECT_EQ(swp.x, 300);
  EXPECT_EQ(swp.y, 200);
  EXPECT_EQ(swp.cx, 150);
  EXPECT_EQ(swp.cy, 90);
  ULONG got = 0;
  // QPF_NOINHERIT asks for the window's own parameter, so a colour from an owner cannot pass the
  // test. The result is the value's length, 4 bytes for a ULONG.
  EXPECT_EQ(WinQueryPresParam(b, PP_BACKGROUNDCOLOR, 0, nullptr, sizeof got, &got, QPF_NOINHERIT),
            4u);
  EXPECT_EQ(got, rgb);
  EXPECT_FALSE(WinRestoreWindowPos("Tamzel", "NoSuchKey", b));
  WinDestroyWindow(a);
  WinDestroyWindow(b);
}

// A parameter of length 0 is read as nothing: it copied 0 bytes to no place, which the
// sanitizer build refused.  The window still takes the stored place and size.
TEST_F(WindowPosTest, AnEmptyPresentationParameterIsSkipped) {
  HWND w = frame(10, 20);
  // The explicit length 6 keeps the zero byte, at which a plain C string would end.
  std::string record("TZWP\x01\x00", 6);
  // The four values are x, y, cx and cy, 4 bytes each in the machine's own byte order. With the 6
  // bytes before them and the 10 after, the record has 32 bytes.
  for (uint32_t value : {5u, 6u, 100u, 50u}) record.append(reinterpret_cast<char *>(&value), 4);
  record.append("\x01\x00", 2);                       // one parameter,
  record.append("\x0f\x00\x00\x00", 4);               // id 15,
  record.append(std::string("\x00\x00\x00\x00", 4));  // length 0
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tamzel", "Empty", record.data(),
                                  static_cast<ULONG>(record.size())));
  ASSERT_TRUE(WinRestoreWindowPos("Tamzel", "Empty", w));
  SWP swp;
  WinQueryWindowPos(w, &swp);
  EXPECT_EQ(swp.x, 5);
  EXPECT_EQ(swp.y, 6);
  EXPECT_EQ(swp.cx, 100);
  EXPECT_EQ(swp.cy, 50);
  EXPECT_EQ(WinQueryPresParam(w, 15, 0, nullptr, 0, nullptr, QPF_NOINHERIT), 0u);
  WinDestroyWindow(w);
}

TEST_F(WindowPosTest, DamagedRecordsAreIgnored) {
  HWND w = frame(10, 20);
  // The last record has 16 bytes: its start is right, but it ends inside the four values, which
  // reach to byte 22.
  const std::vector<std::string> bad = {"", "TZWP", "XXXX\x01\x00" + std::string(24, '\0'),
                                        std::string("TZWP\x01\x00", 6) + std::string(10, '\0')};
  for (const std::string &record : bad) {
    PrfWriteProfileData(HINI_USERPROFILE, "Tamzel", "Broken", record.data(),
                        static_cast<ULONG>(record.size()));
    EXPECT_FALSE(WinRestoreWindowPos("Tamzel", "Broken", w)) << record.size();
    SWP swp;
    WinQueryWindowPos(w, &swp);
    // A refused record must leave the window where it was created, not half moved.
    EXPECT_EQ(swp.x, 10);
    EXPECT_EQ(swp.y, 20);
  }
  WinDestroyWindow(w);
}

TEST_F(WindowPosTest, PositionOffTheScreenComesBackOnIt) {
  HWND a = frame(10, 20);
  // SWP_MOVE alone leaves the size at 120 by 80; the two zeros are not used.
  WinSetWindowPos(a, 0, 5000, -400, 0, 0, SWP_MOVE);
  ASSERT_TRUE(WinStoreWindowPos("Tamzel", "Away", a));
  ASSERT_TRUE(WinRestoreWindowPos("Tamzel", "Away", a));
  SWP swp;
  WinQueryWindowPos(a, &swp);
  // 904 is the largest x at which a window 120 wide still fits a screen 1024 wide, and y comes up
  // from -400 to 0.
  EXPECT_EQ(swp.x, 1024 - 120);
  EXPECT_EQ(swp.y, 0);
  WinDestroyWindow(a);
}

}  // namespace

namespace {

// The position is stored while the window is visible and restored after it was hidden, so a
// restore that also showed the window would fail here.
TEST_F(CoreTest, RestoringAHiddenWindowKeepsItHidden) {
  HWND w = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 10, 10, 50, 50, 0, HWND_TOP, 1,
                           nullptr, nullptr);
  ASSERT_TRUE(WinStoreWindowPos("Tamzel", "Explanation150", w));
  WinShowWindow(w, FALSE);
  ASSERT_TRUE(WinRestoreWindowPos("Tamzel", "Explanation150", w));
  EXPECT_FALSE(WinIsWindowVisible(w));
  WinDestroyWindow(w);
}

}  // namespace
