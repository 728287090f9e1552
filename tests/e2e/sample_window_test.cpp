// The sample program on the test display, watched and driven from outside
// as a person would: xdotool moves and clicks, the window's own pixels are
// read back from the X server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/x_session.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kBackdrop = 0x00406040;
constexpr std::uint32_t kCaption = 0x001E285A;  // RGB(30, 40, 90)
constexpr std::uint32_t kOrange = 0x00F08C14;
constexpr std::uint32_t kPurple = 0x009632C8;
constexpr std::uint32_t kNativeGreen = 0x0020C040;

std::uint32_t Rgb(std::uint32_t pixel) { return pixel & 0x00FFFFFF; }

int Red(std::uint32_t p) { return (p >> 16) & 0xFF; }
int Green(std::uint32_t p) { return (p >> 8) & 0xFF; }
int Blue(std::uint32_t p) { return p & 0xFF; }

bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 6) {
  return std::abs(Red(a) - Red(b)) <= tolerance && std::abs(Green(a) - Green(b)) <= tolerance &&
         std::abs(Blue(a) - Blue(b)) <= tolerance;
}

std::string Num(long v) { return std::to_string(v); }

class SampleWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVE_REQUIRE_TEST_DISPLAY();
    m_x = XSession::Open();
    ASSERT_TRUE(m_x) << "cannot open " << *TestDisplayName();
    m_x->CreateBackdrop(RECT{0, 0, 1920, 1080}, kBackdrop);
    m_app = ChildProcess::Start(QVE_GTK_SAMPLE, {}, {"GDK_BACKEND=x11"});
    ASSERT_TRUE(m_app);
    ASSERT_TRUE(m_app->WaitForLine("ready", 10s));
    auto window = m_x->WaitForTitle("QVE Sample", 10s);
    ASSERT_TRUE(window);
    m_window = *window;
    // Shown once the caption's pixels have arrived.
    ASSERT_TRUE(m_x->WaitFor(
        [&] {
          PixelImage image = m_x->CaptureWindow(m_window);
          return !image.Empty() && image.width == 480 && Near(Rgb(image.At(440, 30)), kCaption, 2);
        },
        5s));
  }

  RECT Geometry() { return m_x->Geometry(m_window).value_or(RECT{}); }

  bool WaitForPixel(int x, int y, std::uint32_t rgb) {
    return m_x->WaitFor([&] { return Near(Rgb(m_x->CaptureWindow(m_window).At(x, y)), rgb); }, 3s);
  }

  void ClickAt(const RECT& geometry, int x, int y) {
    ASSERT_TRUE(RunXdotool({"mousemove", Num(geometry.left + x), Num(geometry.top + y), "click", "1"}));
  }

  std::unique_ptr<XSession> m_x;
  std::unique_ptr<ChildProcess> m_app;
  XWindowId m_window = 0;
};

TEST_F(SampleWindowTest, ShowsOurPixelsInAnRgbaWindowCentredInTheWorkArea) {
  EXPECT_EQ(m_x->Depth(m_window), 32);
  RECT g = Geometry();
  EXPECT_EQ(g.right - g.left, 480);
  EXPECT_EQ(g.bottom - g.top, 320);
  EXPECT_EQ(g.left, (1920 - 480) / 2);
  EXPECT_EQ(g.top, (1080 - 320) / 2);

  PixelImage image = m_x->CaptureWindow(m_window);
  ASSERT_EQ(image.height, 320);
  EXPECT_EQ(image.At(440, 30) >> 24, 0xFFu) << "painted pixels are opaque";
  // The body's gradient runs from (40, 110, 200) under the caption to
  // (10, 30, 80) at the bottom, getting darker all the way.
  EXPECT_TRUE(Near(Rgb(image.At(240, 41)), 0x00286EC8, 8));
  EXPECT_TRUE(Near(Rgb(image.At(240, 318)), 0x000A1E50, 8));
  for (int y = 60; y < 318; y += 20) EXPECT_LE(Blue(image.At(240, y)), Blue(image.At(240, y - 20)));
  // The title is white text on the caption.
  int bright = 0;
  for (int y = 5; y < 35; ++y) {
    for (int x = 16; x < 200; ++x) bright += Red(image.At(x, y)) > 200 && Blue(image.At(x, y)) > 200;
  }
  EXPECT_GT(bright, 30);
  // The native widget shows over its child window, our child over its own.
  EXPECT_TRUE(Near(Rgb(image.At(120, 200)), kNativeGreen));
  EXPECT_TRUE(Near(Rgb(image.At(350, 110)), kOrange));
  SavePng(image, ScreenshotPath("sample_window"));
}

TEST_F(SampleWindowTest, RoundedRegionCutsTheCornersForOutputAndInput) {
  RECT g = Geometry();
  auto inside = [](const std::vector<RECT>& rects, int x, int y) {
    for (const RECT& r : rects) {
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    }
    return false;
  };
  for (const auto& shape : {m_x->BoundingShape(m_window), m_x->InputShape(m_window)}) {
    EXPECT_FALSE(inside(shape, 0, 0));
    EXPECT_FALSE(inside(shape, 479, 0));
    EXPECT_FALSE(inside(shape, 0, 319));
    EXPECT_FALSE(inside(shape, 479, 319));
    EXPECT_TRUE(inside(shape, 12, 0));
    EXPECT_TRUE(inside(shape, 0, 12));
    EXPECT_TRUE(inside(shape, 240, 160));
  }
  // On screen the backdrop shows through the cut corners, once a window
  // manager has given its frame the window's shape too.
  PixelImage screen;
  EXPECT_TRUE(m_x->WaitFor(
      [&] {
        screen = m_x->CaptureScreen(g);
        return Rgb(screen.At(0, 0)) == kBackdrop && Rgb(screen.At(479, 319)) == kBackdrop;
      },
      5s))
      << "corners " << Rgb(screen.At(0, 0)) << ", " << Rgb(screen.At(479, 319));
  EXPECT_TRUE(Near(Rgb(screen.At(440, 30)), kCaption, 2));
  SavePng(screen, ScreenshotPath("sample_window_on_screen"));

  // A click in a cut corner is not the window's; one inside is.
  ClickAt(g, 1, 1);
  ClickAt(g, 240, 300);
  auto line = m_app->WaitForLine("click", 3s);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "click main 240 300");
}

TEST_F(SampleWindowTest, ClickReachesTheChildUnderThePointerAndTheNativeWidgetFollowsIt) {
  RECT g = Geometry();
  ClickAt(g, 350, 110);
  auto line = m_app->WaitForLine("click", 3s);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "click target 90 50");  // child client coordinates
  EXPECT_TRUE(WaitForPixel(350, 110, kPurple));

  ASSERT_TRUE(m_app->WaitForLine("native 40 120 200 260", 3s));
  // Moved to (40, 120) and sized 160 x 140: green inside the new rectangle,
  // the parent's own painting where only the old one was.
  EXPECT_TRUE(WaitForPixel(45, 125, kNativeGreen));
  EXPECT_TRUE(WaitForPixel(195, 255, kNativeGreen));
  PixelImage image = m_x->CaptureWindow(m_window);
  EXPECT_FALSE(Near(Rgb(image.At(25, 65)), kNativeGreen));
  EXPECT_FALSE(Near(Rgb(image.At(210, 200)), kNativeGreen));
  SavePng(image, ScreenshotPath("sample_window_after_click"));

  // Back again with the next click.
  ClickAt(g, 350, 110);
  ASSERT_TRUE(m_app->WaitForLine("native 20 60 220 260", 3s));
  EXPECT_TRUE(WaitForPixel(350, 110, kOrange));
  EXPECT_TRUE(WaitForPixel(25, 65, kNativeGreen));
}

TEST_F(SampleWindowTest, DraggingTheCaptionMovesTheWindow) {
  RECT before = Geometry();
  int x = before.left + 300, y = before.top + 20;
  ASSERT_TRUE(RunXdotool({"mousemove", Num(x), Num(y), "mousedown", "1"}));
  for (int step = 1; step <= 10; ++step) {
    ASSERT_TRUE(RunXdotool({"mousemove", Num(x + step * 15), Num(y + step * 8)}));
  }
  ASSERT_TRUE(RunXdotool({"mouseup", "1"}));
  RECT expected{before.left + 150, before.top + 80, before.right + 150, before.bottom + 80};
  EXPECT_TRUE(m_x->WaitFor([&] { return Geometry() == expected; }, 3s))
      << "at " << Geometry().left << "," << Geometry().top;
  // The press on the caption started a move, not a click.
  EXPECT_FALSE(m_app->WaitForLine("click", 200ms));
  PixelImage screen = m_x->CaptureScreen(expected);
  EXPECT_TRUE(Near(Rgb(screen.At(440, 30)), kCaption, 2));
  EXPECT_EQ(Rgb(screen.At(0, 0)), kBackdrop);
}

}  // namespace
