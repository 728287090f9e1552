// The program's windows drawn from their frame descriptions on the headless
// screen: checks of the pixels that matter, and PNG renders written to
// <build>/renders/ to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "components/component.h"
#include "frame/message_box.h"
#include "frame/wnd.h"
#include "platform/gdi/image.h"
#include "platform/headless/headless_backend.h"
#include "resource_ids.h"
#include "services/resources.h"
#include "skin/skin.h"

namespace {

constexpr COLORREF kCaption = RGB(30, 35, 48);
constexpr COLORREF kOutline = RGB(62, 70, 92);

// COLORREF keeps red in its lowest byte, while screen pixels are ARGB with red in bits 16 to 23.
// RGB(30, 35, 48) becomes 0xFF1E2330, fully opaque.
std::uint32_t Opaque(COLORREF c) {
  return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// Sum of the three channels, 0 to 765, with alpha ignored. The caption colour gives 30 + 35 + 48 =
// 113.
int Brightness(std::uint32_t argb) {
  return static_cast<int>(((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF));
}

class RenderTest : public ::testing::Test {
 protected:
  explicit RenderTest(int deviceScale = 1) {
    HeadlessBackend::Settings settings;
    settings.deviceScale = deviceScale;
    auto backend = std::make_unique<HeadlessBackend>(settings);
    screen = backend.get();
    InstallWindowBackend(std::move(backend));
    std::u16string text;
    EXPECT_TRUE(LoadResourceText(ResourceId::kAppSkin, u"RCXMLWEBSKIN", text));
    EXPECT_TRUE(appSkin.LoadSkinText(text));
  }
  ~RenderTest() override {
    if (wnd.GetSafeHwnd()) wnd.DestroyWindow();
  }

  // Loads frame `number` and opens it centred on the screen with its own
  // size (or the given one).
  void Open(int number, const char16_t* type, DWORD style, const char16_t* title, int width = 0,
            int height = 0) {
    std::u16string text;
    ASSERT_TRUE(LoadResourceText(number, type, text));
    ASSERT_TRUE(wnd.GetWndBase().LoadFrame(text, &appSkin));
    // m_width and m_height are read after LoadFrame because they come from the frame description.
    // A 760 x 460 frame on the 1920 x 1080 screen lands at 580, 310.
    const int w = width ? width : wnd.GetWndBase().m_width;
    const int h = height ? height : wnd.GetWndBase().m_height;
    ASSERT_TRUE(wnd.CreateEx(0, u"QveRenderWnd", title, style, (1920 - w) / 2, (1080 - h) / 2, w, h,
                             nullptr, nullptr));
    // Queued work has to run before a test reads pixels or component positions.
    screen->ProcessPending();
  }

  // Coordinates count from the window's own top left corner: in a window 960 wide, x runs from 0
  // to 959.
  std::uint32_t Pixel(int x, int y) const { return screen->PixelAt(wnd.GetSafeHwnd(), x, y); }

  // The result is in screen coordinates, as MoveMouse expects, hence the ClientToScreen step. An
  // unknown id is recorded as a failure and yields the client origin; ASSERT cannot be used in a
  // function that returns a value.
  POINT Centre(int id) const {
    CQVEComponent* c = wnd.GetWndBase().FindComponent(id);
    EXPECT_NE(c, nullptr) << id;
    RECT r{};
    if (c) c->GetWindowRect(&r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(wnd.GetSafeHwnd(), &p);
    return p;
  }

  // Left in the window's coordinates, ready for Pixel. An unknown id records a failure and gives
  // an empty rectangle.
  RECT ComponentRect(int id) const {
    RECT r{};
    CQVEComponent* c = wnd.GetWndBase().FindComponent(id);
    EXPECT_NE(c, nullptr) << id;
    if (c) c->GetWindowRect(&r);
    return r;
  }

  // Pixels brighter than the caption bar in a band: text or glyphs.
  int BrightPixels(int left, int top, int right, int bottom) const {
    int n = 0;
    // Right and bottom are exclusive. The limit of 480 is an average of 160 per channel, far above
    // the caption bar's 113, so only light text and glyphs are counted.
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += Brightness(Pixel(x, y)) > 3 * 160;
    return n;
  }

  void Save(const std::string& name) const {
    const std::string dir = std::string(QVE_BINARY_DIR) + "/renders";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(screen->SavePng(wnd.GetSafeHwnd(), dir + "/" + name));
  }

  HeadlessBackend* screen = nullptr;
  // Declared before wnd, and so destroyed after it: the window's frame was given this skin's
  // address.
  CQVESkin appSkin;
  CQVEWnd wnd;
};

TEST_F(RenderTest, Launcher) {
  Open(153, u"RCXML", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE, u"星海远征");
  RECT r;
  GetWindowRect(wnd.GetSafeHwnd(), &r);
  EXPECT_EQ(r.right - r.left, 760);
  EXPECT_EQ(r.bottom - r.top, 460);
  // Drawn with per-pixel alpha: see-through above the artwork's body, opaque on it.
  EXPECT_EQ(Pixel(600, 5) >> 24, 0u);
  // Shifting by 24 leaves just the alpha byte, so these checks hold whatever colours the artwork
  // has.
  EXPECT_EQ(Pixel(380, 300) >> 24, 0xFFu);
  EXPECT_EQ(Pixel(100, 450) >> 24, 0xFFu);
  Save("launcher.png");

  // Hovering a platform button lights it up; the caption buttons answer too.
  const POINT topUp = Centre(3003);
  const RECT button = ComponentRect(3003);
  // The same point is read before and after the pointer moves, close to the button's left edge
  // rather than at its centre. The before value must be taken while the mouse is still elsewhere.
  const std::uint32_t normal = Pixel(button.left + 4, button.top + 12);
  screen->MoveMouse(topUp);
  const std::uint32_t hover = Pixel(button.left + 4, button.top + 12);
  EXPECT_GT(Brightness(hover), Brightness(normal) + 150);
  const RECT close = ComponentRect(0xF060);
  screen->MoveMouse(Centre(0xF060));
  EXPECT_GT(GetRValue(RGB((Pixel(close.left + 3, close.top + 3) >> 16) & 0xFF, 0, 0)), 200);
  Save("launcher_hover.png");
}

class RenderTestAtScaleTwo : public RenderTest {
 protected:
  RenderTestAtScaleTwo() : RenderTest(2) {}
};

// The pixels of a PNG resource at `scale`, decoded as they are stored.
std::vector<std::uint32_t> ArtPixels(int number, int scale, int* width) {
  const ResourceEntry* entry = FindResourceData(u"PNG", number, scale);
  CImage art;
  if (!entry || !art.LoadFromMemory(entry->data, entry->size)) return {};
  *width = art.GetWidth();
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < art.GetHeight(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(art.GetPixelAddress(0, y));
    pixels.insert(pixels.end(), row, row + art.GetWidth());
  }
  return pixels;
}

// The logical pixels of the launcher that take clicks, against those its
// 1x art shows in.
int ClicksOffTheArt(HWND launcher) {
  int width = 0;
  const std::vector<std::uint32_t> art = ArtPixels(148, 1, &width);
  EXPECT_EQ(width, 760);
  RECT r;
  GetWindowRect(launcher, &r);
  int wrong = 0;
  for (int y = 0; y < 460; ++y) {
    for (int x = 0; x < 760; ++x) {
      const HWND hit = WindowFromPoint({r.left + x, r.top + y});
      const bool takes = hit == launcher || IsChild(launcher, hit);
      wrong += takes != ((art[y * 760 + x] >> 24) != 0);
    }
  }
  return wrong;
}

TEST_F(RenderTest, TheLauncherTakesClicksWhereItsArtShows) {
  Open(153, u"RCXML", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE, u"星海远征");
  EXPECT_EQ(ClicksOffTheArt(wnd.GetSafeHwnd()), 0);
}

// At scale 2 the launcher shows its art's @2x pixels one to one (the title
// and the header band, where nothing is drawn over the art), and takes
// clicks in the same logical pixels as at scale 1.
TEST_F(RenderTestAtScaleTwo, TheLauncherShowsItsDenserArtAndTakesClicksWhereItDid) {
  Open(153, u"RCXML", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE, u"星海远征");
  int width = 0;
  const std::vector<std::uint32_t> dense = ArtPixels(148, 2, &width);
  ASSERT_EQ(width, 1520);
  const HWND hwnd = wnd.GetSafeHwnd();
  int unequal = 0;
  for (int y = 60; y < 240; ++y)
    for (int x = 360; x < 840; ++x) unequal += screen->DevicePixelAt(hwnd, x, y) != dense[y * width + x];
  EXPECT_EQ(unequal, 0);
  EXPECT_EQ(ClicksOffTheArt(hwnd), 0);
  Save("launcher@2x.png");
}

TEST_F(RenderTest, GameWindowAt960By700) {
  Open(142, u"RCSMLWEB", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_THICKFRAME | WS_SYSMENU |
                             WS_VISIBLE,
       u"星海远征 - 双线一区");
  EXPECT_EQ(Pixel(600, 3), Opaque(kCaption)) << "caption bar above the platform buttons";
  EXPECT_EQ(Pixel(0, 300), Opaque(kOutline)) << "window outline";
  EXPECT_EQ(Pixel(959, 300), Opaque(kOutline));
  EXPECT_EQ(Pixel(480, 400), Opaque(RGB(16, 18, 26))) << "client area behind the page";
  EXPECT_GT(BrightPixels(32, 6, 240, 30), 40) << "the title in white";
  // The platform buttons have consecutive ids, and the id in the message tells which caption
  // failed to draw.
  for (int id = 3001; id <= 3005; ++id) {
    const RECT b = ComponentRect(id);
    EXPECT_GT(BrightPixels(b.left, b.top, b.right, b.bottom), 20) << "caption of " << id;
  }
  // A block 96 pixels wide that ends exactly at the window's right edge, 960. The maximised test
  // looks for the same width at the new edge.
  EXPECT_EQ(ComponentRect(0xFFFE), (RECT{864, 0, 960, 32}));
  Save("game_window.png");

  screen->MoveMouse(Centre(3003));
  const RECT topUp = ComponentRect(3003);
  // Blue is compared with red instead of a fixed colour, so the check survives small changes of
  // shade but not a button left in its normal look.
  const std::uint32_t hover = Pixel(topUp.left + 3, topUp.top + 10);
  EXPECT_GT((hover & 0xFF), ((hover >> 16) & 0xFF) + 100) << "hovered buttons turn blue";
  screen->MoveMouse(Centre(0xF060));
  const RECT close = ComponentRect(0xF060);
  EXPECT_GT((Pixel(close.left + 3, close.top + 3) >> 16) & 0xFF, 200u) << "close turns red";
  Save("game_window_hover.png");
}

TEST_F(RenderTest, GameWindowMaximised) {
  Open(142, u"RCSMLWEB", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_THICKFRAME | WS_SYSMENU |
                             WS_VISIBLE,
       u"星海远征 - 双线一区");
  ShowWindow(wnd.GetSafeHwnd(), SW_MAXIMIZE);
  // The new size has to be processed before positions are read, or the components would still be
  // where the smaller window had them.
  screen->ProcessPending();
  RECT r;
  GetWindowRect(wnd.GetSafeHwnd(), &r);
  // The screen is 1080 high but the window stops at 1040, so a maximised window leaves the bottom
  // 40 pixels free.
  EXPECT_EQ(r, (RECT{0, 0, 1920, 1040}));
  // The caption bar, the platform buttons and the caption buttons follow
  // the right edge; the title stays at the left.
  EXPECT_EQ(Pixel(1500, 3), Opaque(kCaption));
  EXPECT_EQ(ComponentRect(0xFFFE), (RECT{1824, 0, 1920, 32}));
  // 340 pixels wide, ending 116 pixels short of the right edge, which leaves room for the 96 pixel
  // caption button block from 1824 on.
  EXPECT_EQ(ComponentRect(3000), (RECT{1464, 0, 1804, 35}));
  // One pixel short of the window's right and bottom, where the skin's one-pixel outline runs.
  EXPECT_EQ(ComponentRect(0xFFFF).right, 1919);
  EXPECT_EQ(ComponentRect(0xFFFF).bottom, 1039);
  // The same band as in the 960 pixel window, which shows that the title did not move with the
  // right edge.
  EXPECT_GT(BrightPixels(32, 6, 240, 30), 40);
  Save("game_window_maximised.png");
}

TEST_F(RenderTest, MessageBoxes) {
  const struct {
    UINT type;
    const char16_t* text;
    int buttons;
    const char* file;
  } cases[] = {
      {MB_OK | MB_ICONINFORMATION, u"充值已到账。", 1, "message_box_ok.png"},
      {MB_OKCANCEL | MB_ICONQUESTION, u"确定要刷新游戏页面吗？", 2, "message_box_okcancel.png"},
      {MB_YESNOCANCEL | MB_ICONEXCLAMATION, u"确定要切换账号吗？\r\n未保存的设置将会丢失。", 3,
       "message_box_yesnocancel.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    CQVEMessageBox box;
    ASSERT_TRUE(box.LoadMessageFrame(&appSkin));
    box.m_caption = u"星海远征";
    box.m_text.assign(c.text);
    box.m_type = c.type;
    int shownButtons = 0;
    // The box runs its own modal loop; the step runs inside it once the box is up.
    screen->RunWhenIdle([&] {
      HWND hwnd = box.GetSafeHwnd();
      CQVEWndBase& base = box.GetWndBase();
      RECT client;
      GetClientRect(hwnd, &client);
      auto pixel = [&](int x, int y) { return screen->PixelAt(hwnd, x, y); };
      EXPECT_EQ(pixel(client.right / 2, 4), Opaque(kCaption));
      EXPECT_EQ(pixel(client.right - 4, 40), Opaque(RGB(56, 56, 56)));
      for (int id : {1, 2, 3, 4, 5, 6, 7, 10, 11}) {
        CQVEComponent* button = base.FindComponent(id);
        if (button == nullptr || !button->IsVisible()) continue;
        ++shownButtons;
        RECT r;
        button->GetWindowRect(&r);
        int bright = 0;
        for (int y = r.top; y < r.bottom; ++y)
          for (int x = r.left; x < r.right; ++x) bright += Brightness(pixel(x, y)) > 3 * 160;
        EXPECT_GT(bright, 10) << "caption of button " << id;
      }
      // The icon cell is drawn where the skin puts it, left of the text.
      RECT label;
      base.FindComponent(0xE002)->GetWindowRect(&label);
      int coloured = 0;
      for (int y = label.top; y < label.top + 41; ++y)
        for (int x = label.left; x < label.left + 40; ++x) coloured += pixel(x, y) != Opaque(RGB(56, 56, 56));
      EXPECT_GT(coloured, 200) << "the icon";
      const std::string dir = std::string(QVE_BINARY_DIR) + "/renders";
      std::filesystem::create_directories(dir);
      EXPECT_TRUE(screen->SavePng(hwnd, dir + "/" + c.file));
      RECT last;
      base.FindComponent(c.type & 0xF ? IDCANCEL : IDOK)->GetWindowRect(&last);
      POINT p{(last.left + last.right) / 2, (last.top + last.bottom) / 2};
      ClientToScreen(hwnd, &p);
      // Queued as real input, so the box's own loop takes the click.
      BackendEvents::MouseMove(p);
      BackendEvents::MouseButton(MouseButton::Left, true, p);
      BackendEvents::MouseButton(MouseButton::Left, false, p);
    });
    const int answer = box.DoModal(nullptr, box.m_caption.c_str(), -1, -1, MLF_SHOWONIDLE);
    EXPECT_EQ(shownButtons, c.buttons);
    EXPECT_EQ(answer, c.type & 0xF ? IDCANCEL : IDOK);
  }
}

}  // namespace
