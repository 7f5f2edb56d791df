// The product information window: the logo closes after its time-out on the layer's clock and
// not before; without a time-out it stays until "I Agree" or Enter; "I Disagree" and Escape end
// the process with exit code 9; the window shows the picture, the version line and the notice
// lines through the transparent static subclass, centred on the screen.
#include <cstdio>

#include "configureinterface.h"
#include "dialogfixture.h"
#include "dumpreader.h"

namespace {

constexpr ULONG kProductInfo = 600;
constexpr ULONG kPicture = 605;
constexpr ULONG kVersion = 608;
constexpr ULONG kNoticeIds[] = {604, 605, 606};
constexpr int64_t kSomeMorning = 1700000000000;  // 14 November 2023, in ms since the epoch

class ProductInfoTest : public DialogTest {
 protected:
  // A control on the picture static.
  static HWND onPicture(ULONG id) {
    return WinWindowFromID(WinWindowFromID(topLevel(kProductInfo), kPicture), id);
  }
};

// Each step lets the loop handle what fell due (PmProcessPending) before it looks, since the
// modal loop would otherwise run the next step before the timer.
TEST_F(ProductInfoTest, LogoClosesAfterItsTimeOutOnTheLayersClock) {
  PmClockSet(kSomeMorning);
  bool openBefore = false, openJustBefore = false;
  tamzeltest::ModalSteps steps(hab_, {
                             [&] {
                               openBefore = WinIsWindowVisible(topLevel(kProductInfo));
                               PmClockAdvance(3999);
                               PmProcessPending(hab_);
                               openJustBefore = WinIsWindowVisible(topLevel(kProductInfo));
                             },
                             [&] { PmClockAdvance(1); },
                         });
  EXPECT_EQ(showProductInfoDialog(HWND_DESKTOP, 4000), static_cast<uint32_t>(DID_OK));
  EXPECT_EQ(steps.ran(), 2);
  EXPECT_TRUE(openBefore);
  EXPECT_TRUE(openJustBefore) << "closed before 4000 ms";
  EXPECT_EQ(topLevel(kProductInfo), 0u) << "the window outlives its dialog";
}

struct AnswerCase {
  const char *name;
  int32_t timeout;
  std::function<void()> answer;
};

// Without a time-out the window waits through an hour of the layer's clock for its answer.
TEST_F(ProductInfoTest, WithoutTimeOutStaysUntilAgreed) {
  const AnswerCase cases[] = {
      {"I Agree clicked", 0,
       [] { WinSendMsg(onPicture(DID_OK), BM_CLICK, MPFROMLONG(FALSE), MPVOID); }},
      {"Enter", 0, [] { PmInjectKey(VK_NEWLINE, 0, 0); }},
      {"negative time-out, Enter", -5, [] { PmInjectKey(VK_ENTER, 0, 0); }},
  };
  PmClockSet(kSomeMorning);
  for (const AnswerCase &c : cases) {
    bool openAfterAnHour = false;
    tamzeltest::ModalSteps steps(hab_, {[&] {
                       PmClockAdvance(3600 * 1000);
                       PmProcessPending(hab_);
                       openAfterAnHour = WinIsWindowVisible(topLevel(kProductInfo));
                       c.answer();
                     }});
    EXPECT_EQ(showProductInfoDialog(HWND_DESKTOP, c.timeout), static_cast<uint32_t>(DID_OK))
        << c.name;
    EXPECT_TRUE(openAfterAnHour) << c.name;
  }
}

void answerAndWait(const std::function<void(HAB)> &answer) {
  HAB hab = WinInitialize(0);
  tamzeltest::ModalSteps steps(hab, {[&] { answer(hab); }});
  showProductInfoDialog(HWND_DESKTOP, 0);
  std::fprintf(stderr, "the window closed without ending the program\n");
  std::exit(1);
}

TEST_F(ProductInfoTest, DisagreeingEndsTheProgramWithExitCode9) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(answerAndWait([](HAB) {
                WinSendMsg(onPicture(DID_CANCEL), BM_CLICK, MPFROMLONG(FALSE), MPVOID);
              }),
              ::testing::ExitedWithCode(9), "");
  EXPECT_EXIT(answerAndWait([](HAB) { PmInjectKey(VK_ESC, 0, 0); }), ::testing::ExitedWithCode(9),
              "");
}

TEST_F(ProductInfoTest, ShowsThePictureAndItsTextsCentredOnTheScreen) {
  const std::string dumpFile = folder_.file("windows.json").string();
  tamzeltest::ModalSteps steps(
      hab_,
      {
          [&] {
            PmWriteWindowDump(dumpFile.c_str());
            const HWND dialog = topLevel(kProductInfo);
            const HWND picture = WinWindowFromID(dialog, kPicture);
            EXPECT_EQ(WinQueryWindowULong(picture, QWL_STYLE) & 0x1F,
                      static_cast<ULONG>(SS_BITMAP));
            EXPECT_NE(WinSendMsg(picture, SM_QUERYHANDLE, MPVOID, MPVOID), nullptr);
            // Each text is subclassed, its static procedure in word 0.
            const PFNWP staticProc =
                reinterpret_cast<PFNWP>(WinQueryWindowPtr(onPicture(621), QWP_PFNWP));
            for (ULONG id : {604UL, 605UL, 606UL, 608UL}) {
              const HWND text = onPicture(id);
              ASSERT_NE(text, 0u) << id;
              EXPECT_NE(WinQueryWindowPtr(text, QWP_PFNWP), reinterpret_cast<PVOID>(staticProc))
                  << id;
              EXPECT_EQ(WinQueryWindowPtr(text, QWL_USER), reinterpret_cast<PVOID>(staticProc))
                  << id;
            }
            // The texts are drawn in black on the picture.
            for (ULONG id : kNoticeIds) {
              SWP swp;
              WinQueryWindowPos(onPicture(id), &swp);
              POINTL origin{0, 0};
              WinMapWindowPoints(onPicture(id), HWND_DESKTOP, &origin, 1);
              int dark = 0;
              for (LONG x = 0; x < swp.cx; ++x)
                for (LONG y = 0; y < swp.cy; ++y)
                  if (PmQueryScreenPixel(origin.x + x, origin.y + y) < 0x303030) ++dark;
              EXPECT_GT(dark, 20) << "no text drawn in " << id;
            }
            PmInjectKey(VK_ENTER, 0, 0);
          },
      });
  ASSERT_EQ(showProductInfoDialog(HWND_DESKTOP, 0), static_cast<uint32_t>(DID_OK));

  auto dump = windowdump::readDump(dumpFile);
  ASSERT_TRUE(dump.has_value());
  auto frame = windowdump::findWindow(*dump, kProductInfo, "WC_FRAME");
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ((*frame)["text"], "Product Information");
  EXPECT_EQ((*frame)["bg"], "#7FBFFF");
  const int cx = (*frame)["cx"], cy = (*frame)["cy"];
  EXPECT_EQ((*frame)["x"], (1024 - cx) / 2);
  EXPECT_EQ((*frame)["y"], (768 - cy) / 2);
  EXPECT_EQ((*windowdump::findWindow(*dump, kVersion))["text"], "Version: C 2.0");
  auto agree = windowdump::findWindow(*dump, DID_OK, "WC_BUTTON");
  auto disagree = windowdump::findWindow(*dump, DID_CANCEL, "WC_BUTTON");
  ASSERT_TRUE(agree && disagree);
  EXPECT_EQ((*agree)["text"], "I Agree");
  EXPECT_EQ((*disagree)["text"], "I Disagree");
  for (const auto *button : {&*agree, &*disagree}) {
    EXPECT_EQ((*button)["fg"], "#FFFFFF");
    EXPECT_EQ((*button)["bg"], "#007FFF");
  }
  // The three notice lines say something, each on one line of its own.
  int notices = 0;
  for (const auto &w : (*dump)["windows"]) {
    const unsigned long id = w["id"];
    if ((id == 604 || id == 606 || (id == 605 && w["parent"] != (*frame)["hwnd"])) &&
        !w["text"].get<std::string>().empty())
      ++notices;
  }
  EXPECT_EQ(notices, 3);
}

}  // namespace
