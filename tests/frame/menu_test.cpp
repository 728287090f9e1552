// The skinned popup menu: conversion, measuring, drawing, and the hook that
// frames the menu windows while menu objects live.
#include "frame/menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "frame/menu_wnd_hook.h"
#include "platform/gdi/dc.h"
#include "platform/headless/headless_backend.h"
#include "platform/framework/wnd.h"
#include "platform/gdi/system_colors.h"
#include "resource_ids.h"
#include "services/resources.h"
#include "skin/menu_skin.h"
#include "skin/skin_element.h"

namespace {

// Solid colours for every element, so that each shows by its pixels.
constexpr COLORREF kBack = RGB(10, 10, 10);
constexpr COLORREF kLeft = RGB(200, 0, 0);
constexpr COLORREF kSelected = RGB(0, 200, 0);
constexpr COLORREF kCheck = RGB(0, 0, 200);
constexpr COLORREF kArrow = RGB(200, 0, 200);
constexpr COLORREF kSeparator = RGB(1, 2, 3);
constexpr COLORREF kText = RGB(250, 250, 250);
constexpr COLORREF kSelectText = RGB(255, 128, 0);
constexpr COLORREF kGrayText = RGB(90, 90, 255);
constexpr COLORREF kDisableText = RGB(255, 90, 90);

std::u16string ColourSkin(int itemHeight, const char16_t* border = u"3,3,3,3") {
  const std::string height = std::to_string(itemHeight);
  return std::u16string(u"<QVEMenuSkin><SkinElements border-style='rect' border='") + border +
         u"' backcolor='RGB(10,10,10)'><ClientElements>"
         u"<Element id='201' affected-style='normal'><Backgrounds><Background affected-style='normal' style='color' color='RGB(200,0,0)'/></Backgrounds></Element>"
         u"<Element id='203' affected-style='normal'><Backgrounds><Background affected-style='normal' style='color' color='RGB(0,200,0)'/></Backgrounds></Element>"
         u"<Element id='204' affected-style='two-state'><Backgrounds>"
         u"<Background affected-style='normal' style='color' color='RGB(0,0,200)'/></Backgrounds></Element>"
         u"<Element id='205' affected-style='two-state'><Backgrounds>"
         u"<Background affected-style='normal' style='color' color='RGB(200,0,200)'/></Backgrounds></Element>"
         u"</ClientElements></SkinElements>"
         u"<MenuItems leftareawidth='20' menuitemheight='" +
         std::u16string(height.begin(), height.end()) +
         u"' sepatatorheight='13' indent='8' sepindent='2' sepatatorcolor='RGB(1,2,3)' textcolor='RGB(250,250,250)'"
         u" selecttextcolor='RGB(255,128,0)' graytextcolor='RGB(90,90,255)' disabletextcolor='RGB(255,90,90)'/>"
         u"</QVEMenuSkin>";
}

class SkinnedMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<HeadlessBackend>();
    m_screen = backend.get();
    InstallWindowBackend(std::move(backend));
    ASSERT_TRUE(m_skin.LoadSkinText(ColourSkin(28)));
  }
  void TearDown() override { InstallWindowBackend(std::make_unique<HeadlessBackend>()); }

  // The assist menu's shape: a popup of three commands, a separator and a
  // sub-menu.
  static HMENU BuildMenu() {
    HMENU root = CreateMenu();
    HMENU popup = CreatePopupMenu();
    HMENU more = CreatePopupMenu();
    AppendMenuW(more, MF_STRING, 32800, u"内");
    AppendMenuW(popup, MF_STRING, 32791, u"刷新");
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(popup, MF_STRING | MF_GRAYED, 32792, u"清理缓存");
    AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(more), u"更多");
    AppendMenuW(root, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"辅助功能");
    return root;
  }

  // The program's own menu skin, with its images.
  static void LoadProgramSkin(CQVEMenuSkin& skin) {
    std::u16string text;
    ASSERT_TRUE(LoadResourceText(ResourceId::kMenuSkin, u"RCXML", text));
    ASSERT_TRUE(skin.LoadSkinText(text));
  }

  HeadlessBackend* m_screen = nullptr;
  CQVEMenuSkin m_skin;
};

UINT TypeOf(HMENU menu, int position, ULONG_PTR* data = nullptr) {
  MENUITEMINFOW info;
  info.fMask = MIIM_FTYPE | MIIM_DATA;
  GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
  if (data) *data = info.dwItemData;
  return info.fType;
}

TEST_F(SkinnedMenu, ConversionMakesEveryItemOwnerDrawnWithItsRecord) {
  CQVEMenu menu(&m_skin);
  HMENU root = BuildMenu();
  ASSERT_TRUE(menu.Attach(root));
  menu.ConvertMenu(root);
  EXPECT_EQ(CQVEMenu::LiveCount(), 3) << "the menu and its two sub-menus";

  ASSERT_EQ(menu.Items().size(), 1u);
  const CQVEMenuItem& top = *menu.Items()[0];
  EXPECT_EQ(top.kind, 0);
  ASSERT_NE(top.subMenu, nullptr);
  HMENU popup = GetSubMenu(root, 0);
  EXPECT_EQ(top.subMenu->GetSafeHmenu(), popup);
  ULONG_PTR data = 0;
  EXPECT_EQ(TypeOf(root, 0, &data), MFT_OWNERDRAW);
  EXPECT_EQ(data, reinterpret_cast<ULONG_PTR>(&top));

  const auto& items = top.subMenu->Items();
  ASSERT_EQ(items.size(), 4u);
  const UINT ids[] = {32791, 0, 32792};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items[static_cast<std::size_t>(i)]->id, ids[i]);
    EXPECT_EQ(items[static_cast<std::size_t>(i)]->kind, -1);
    EXPECT_EQ(items[static_cast<std::size_t>(i)]->subMenu, nullptr);
    EXPECT_EQ(TypeOf(popup, i, &data) & MFT_OWNERDRAW, MFT_OWNERDRAW);
    EXPECT_EQ(data, reinterpret_cast<ULONG_PTR>(items[static_cast<std::size_t>(i)].get()));
  }
  EXPECT_EQ(TypeOf(popup, 1), MFT_SEPARATOR | MFT_OWNERDRAW) << "a separator stays one";
  EXPECT_EQ(items[3]->kind, 0);
  ASSERT_NE(items[3]->subMenu, nullptr);
  EXPECT_EQ(items[3]->subMenu->Items().size(), 1u);
  EXPECT_TRUE(GetMenuState(popup, 32792, MF_BYCOMMAND) & MF_GRAYED) << "the state stays";
  char16_t text[16];
  GetMenuStringW(popup, 32791, text, 16, MF_BYCOMMAND);
  EXPECT_EQ(std::u16string(text), u"刷新") << "the text stays";
}

TEST_F(SkinnedMenu, LoadSkinnedMenuConvertsTheAssistMenu) {
  CQVEMenu menu(&m_skin);
  ASSERT_TRUE(menu.LoadSkinnedMenu());
  ASSERT_EQ(menu.Items().size(), 1u);
  CMenu* assist = menu.GetSubMenu(0);
  ASSERT_NE(assist, nullptr);
  ASSERT_EQ(assist->GetMenuItemCount(), 3u);
  for (UINT id : {32791u, 32792u, 32794u}) EXPECT_TRUE(GetMenuState(*assist, id, MF_BYCOMMAND) & MF_OWNERDRAW);
  HMENU first = menu.GetSafeHmenu();
  ASSERT_TRUE(menu.LoadSkinnedMenu()) << "a second load replaces the menu";
  EXPECT_FALSE(IsMenu(first));
  EXPECT_EQ(menu.Items().size(), 1u);
  EXPECT_EQ(CQVEMenu::LiveCount(), 2);
}

TEST_F(SkinnedMenu, MeasuringUsesTheSkinMetricsAndTheSystemMinimum) {
  CQVEMenuSkin low;
  ASSERT_TRUE(low.LoadSkinText(ColourSkin(10)));
  struct Case {
    CQVEMenuSkin* skin;
    UINT id;
    UINT height;
  } cases[] = {
      {&m_skin, 32791, 28},
      {&m_skin, 0, 13},
      {&low, 32791, static_cast<UINT>(GetSystemMetrics(SM_CYMENU))},
      {&low, 0, 13},
  };
  for (const Case& c : cases) {
    CQVEMenu menu(c.skin);
    HMENU root = BuildMenu();
    menu.Attach(root);
    menu.ConvertMenu(root);
    CQVEMenu& popup = *menu.Items()[0]->subMenu;
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_MENU;
    mis.itemID = c.id;
    popup.MeasureItem(&mis);
    EXPECT_EQ(mis.itemHeight, c.height) << c.id;
    if (c.id == 0)
      EXPECT_EQ(mis.itemWidth, 20u + 2 * 8) << "a separator has no text";
    else
      EXPECT_GT(mis.itemWidth, 20u + 2 * 8 + 10) << "the text widens the item";
  }
}

// One item drawn into a memory surface of its size.
class ItemCanvas {
 public:
  ItemCanvas(int width, int height) : m_rect{0, 0, width, height} {
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateCompatibleBitmap(m_dc, width, height);
    m_old = SelectObject(m_dc, m_bitmap);
  }
  ~ItemCanvas() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  void Draw(CQVEMenu& menu, UINT id, UINT state) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_MENU;
    dis.itemID = id;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = reinterpret_cast<HWND>(menu.GetSafeHmenu());
    dis.hDC = m_dc;
    dis.rcItem = m_rect;
    menu.DrawItem(&dis);
    RECT box{};
    m_clippedAway = GetClipBox(m_dc, &box) == NULLREGION;
    // The item leaves itself clipped away; read what it drew.
    SelectClipRgn(m_dc, nullptr);
  }
  bool ClippedAway() const { return m_clippedAway; }
  COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }
  // Some pixel has nearly this colour: text edges are blended, and small
  // glyphs may have no pixel of full cover.
  bool Shows(COLORREF color) const {
    auto near = [](int a, int b) { return a - b <= 16 && b - a <= 16; };
    for (int y = 0; y < m_rect.bottom; ++y)
      for (int x = 0; x < m_rect.right; ++x) {
        const COLORREF p = GetPixel(m_dc, x, y);
        if (near(GetRValue(p), GetRValue(color)) && near(GetGValue(p), GetGValue(color)) &&
            near(GetBValue(p), GetBValue(color)))
          return true;
      }
    return false;
  }
  HDC dc() const { return m_dc; }

 private:
  RECT m_rect;
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
  bool m_clippedAway = false;
};

class SkinnedDrawing : public SkinnedMenu {
 protected:
  void SetUp() override {
    SkinnedMenu::SetUp();
    m_menu = std::make_unique<CQVEMenu>(&m_skin);
    HMENU root = BuildMenu();
    m_menu->Attach(root);
    m_menu->ConvertMenu(root);
  }
  CQVEMenu& Popup() { return *m_menu->Items()[0]->subMenu; }
  std::unique_ptr<CQVEMenu> m_menu;
};

TEST_F(SkinnedDrawing, ASelectedItemShowsTheSelectionOverItsWholeRectangle) {
  ItemCanvas canvas(120, 28);
  canvas.Draw(Popup(), 32791, ODS_SELECTED);
  EXPECT_TRUE(canvas.ClippedAway()) << "nothing may draw over the item after it";
  EXPECT_EQ(canvas.At(2, 14), kSelected) << "the left area too";
  EXPECT_EQ(canvas.At(118, 2), kSelected);
  EXPECT_TRUE(canvas.Shows(kSelectText));
  EXPECT_FALSE(canvas.Shows(kText));

  ItemCanvas plain(120, 28);
  plain.Draw(Popup(), 32791, 0);
  EXPECT_EQ(plain.At(2, 14), kLeft);
  EXPECT_EQ(plain.At(118, 2), kBack);
  EXPECT_TRUE(plain.Shows(kText));
}

std::vector<COLORREF> Pixels(const ItemCanvas& canvas, const RECT& r) {
  std::vector<COLORREF> out;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) out.push_back(canvas.At(x, y));
  return out;
}

TEST_F(SkinnedDrawing, ACheckedItemShowsTheCheckMark) {
  ItemCanvas canvas(120, 28);
  canvas.Draw(Popup(), 32791, ODS_CHECKED);
  // The mark is 14 x 14, centred in the 20-pixel left area.
  EXPECT_EQ(canvas.At(10, 14), kCheck);
  EXPECT_EQ(canvas.At(3, 7), kCheck);
  EXPECT_EQ(canvas.At(2, 6), kLeft) << "outside the 14 x 14 square";
}

// Hover images need image backgrounds: the program's own menu skin.
TEST_F(SkinnedDrawing, ACheckedSelectedItemShowsTheHoverImageOfTheCheckMark) {
  CQVEMenuSkin program;
  ASSERT_NO_FATAL_FAILURE(LoadProgramSkin(program));
  CQVEMenu menu(&program);
  HMENU root = BuildMenu();
  menu.Attach(root);
  menu.ConvertMenu(root);
  const RECT item{0, 0, 120, 28};
  const RECT check{3, 7, 17, 21};
  auto reference = [&](ItemCanvas& canvas, DWORD state) {
    CDC* dc = CDC::FromHandle(canvas.dc());
    DrawSkinElement(program.GetSkinElement(203), SKIN_STATE_NORMAL, dc, 0, item, nullptr);
    DrawSkinElement(program.GetSkinElement(204), state, dc, 0, check, nullptr);
  };
  ItemCanvas hover(120, 28), normal(120, 28), drawn(120, 28);
  reference(hover, SKIN_STATE_HOVER);
  reference(normal, SKIN_STATE_NORMAL);
  ASSERT_NE(Pixels(hover, check), Pixels(normal, check)) << "the two images differ";
  drawn.Draw(*menu.Items()[0]->subMenu, 32791, ODS_CHECKED | ODS_SELECTED);
  EXPECT_EQ(Pixels(drawn, check), Pixels(hover, check));
}

TEST_F(SkinnedDrawing, DisabledAndGrayedItemsKeepThePlainLeftAreaAndTheirColours) {
  ItemCanvas disabled(120, 28);
  disabled.Draw(Popup(), 32792, ODS_SELECTED | ODS_DISABLED | ODS_GRAYED);
  EXPECT_EQ(disabled.At(2, 14), kLeft) << "no selection on a disabled item";
  EXPECT_EQ(disabled.At(118, 2), kBack);
  EXPECT_TRUE(disabled.Shows(kDisableText));
  EXPECT_FALSE(disabled.Shows(kSelectText));

  ItemCanvas grayed(120, 28);
  grayed.Draw(Popup(), 32792, ODS_GRAYED);
  EXPECT_TRUE(grayed.Shows(kGrayText));
  EXPECT_FALSE(grayed.Shows(kText));
}

TEST_F(SkinnedDrawing, TheSeparatorLineStartsTwoPixelsRightOfTheLeftArea) {
  ItemCanvas canvas(120, 13);
  canvas.Draw(Popup(), 0, 0);
  const int y = 13 / 2;
  EXPECT_EQ(canvas.At(20 + 1, y), kBack);
  EXPECT_EQ(canvas.At(20 + 2, y), kSeparator);
  EXPECT_EQ(canvas.At(119, y), kSeparator);
  EXPECT_EQ(canvas.At(60, y - 1), kBack);
  EXPECT_EQ(canvas.At(60, y + 1), kBack);
  EXPECT_EQ(canvas.At(5, y), kLeft);
}

TEST_F(SkinnedDrawing, WithoutASkinNothingIsMeasuredOrDrawn) {
  CQVEMenu bare(nullptr);
  HMENU root = BuildMenu();
  bare.Attach(root);
  bare.ConvertMenu(root);
  MEASUREITEMSTRUCT mis;
  mis.itemID = 32791;
  mis.itemWidth = 7;
  bare.Items()[0]->subMenu->MeasureItem(&mis);
  EXPECT_EQ(mis.itemWidth, 7u);
  ItemCanvas canvas(40, 20);
  const RECT all{0, 0, 40, 20};
  FillRect(canvas.dc(), &all, GetSysColorBrush(COLOR_WINDOW));
  canvas.Draw(*bare.Items()[0]->subMenu, 32791, ODS_SELECTED);
  EXPECT_EQ(canvas.At(5, 5), GetSysColor(COLOR_WINDOW));
}

// A menu tracked from a framework window, with steps run inside its loop.
class SkinnedTracking : public SkinnedDrawing {
 protected:
  void SetUp() override {
    SkinnedDrawing::SetUp();
    ASSERT_TRUE(m_owner.CreateEx(0, nullptr, u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  }
  void TearDown() override {
    m_owner.DestroyWindow();
    m_menu.reset();
    SkinnedDrawing::TearDown();
  }
  UINT Track(HMENU menu, std::vector<std::function<void()>> steps, POINT at = {150, 150}) {
    for (auto& step : steps) m_screen->RunWhenIdle(std::move(step));
    return static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, m_owner, nullptr));
  }
  static HWND MenuWindow() { return GetCapture(); }
  std::function<void()> Key(UINT vk) {
    return [this, vk] { m_screen->TypeKey(vk); };
  }
  CWnd m_owner;
};

TEST_F(SkinnedTracking, TheHookSubclassesTheMenuWindowAndFramesItWithTheSkin) {
  m_screen->MoveMouse({100, 100});
  HWND seen = nullptr;
  RECT window{}, client{}, region{};
  LONG style = 0, exStyle = 0;
  Track(Popup(), {[&] {
                    seen = MenuWindow();
                    ASSERT_NE(CMenuWndHook::FindHook(seen), nullptr);
                    EXPECT_NE(GetPropW(seen, u"qvemenu_proc"), nullptr);
                    EXPECT_EQ(GetWindowLongPtrW(seen, GWLP_WNDPROC),
                              reinterpret_cast<LONG_PTR>(CMenuWndHook::WindowProc));
                    style = GetWindowLongW(seen, GWL_STYLE);
                    exStyle = GetWindowLongW(seen, GWL_EXSTYLE);
                    GetWindowRect(seen, &window);
                    GetClientRect(seen, &client);
                    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
                    EXPECT_NE(GetWindowRgn(seen, rgn), RGN_ERROR);
                    GetRgnBox(rgn, &region);
                    DeleteObject(rgn);
                  },
                  Key(VK_ESCAPE)});
  EXPECT_FALSE(style & WS_BORDER);
  EXPECT_FALSE(exStyle & (WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
  EXPECT_EQ(window.left, 150) << "the pointer lies left of the menu: no shift";
  EXPECT_EQ((window.right - window.left) - client.right, 3 + 3) << "the skin's border, not the system frame";
  EXPECT_EQ(region.right, window.right - window.left);
  EXPECT_EQ(region.bottom, window.bottom - window.top);
  EXPECT_EQ(client.bottom, 28 + 13 + 28 + 28) << "the measured items";
  EXPECT_EQ(CMenuWndHook::FindHook(seen), nullptr) << "the subclass goes with the window";
}

TEST_F(SkinnedTracking, WindowPosChangingGrowsByTheBorderAndShiftsAMenuLeftOfThePointer) {
  CQVEMenuSkin wide;
  ASSERT_TRUE(wide.LoadSkinText(ColourSkin(28, u"5,4,3,2")));
  CQVEMenu menu(&wide);
  HMENU root = BuildMenu();
  menu.Attach(root);
  menu.ConvertMenu(root);
  m_screen->MoveMouse({300, 300});
  RECT window{}, client{};
  Track(*menu.Items()[0]->subMenu, {[&] {
                                      GetWindowRect(MenuWindow(), &window);
                                      GetClientRect(MenuWindow(), &client);
                                    },
                                    Key(VK_ESCAPE)});
  EXPECT_EQ(window.left, 152) << "2 pixels right of where it was put";
  EXPECT_EQ(window.right - window.left, client.right + 5 + 3);
  EXPECT_EQ(window.bottom - window.top, client.bottom + 4 + 2);
}

TEST_F(SkinnedTracking, HidingTheMenuWindowRemovesItsSubclass) {
  bool hookedBefore = false;
  HWND seen = nullptr;
  Track(Popup(), {[&] {
                    seen = MenuWindow();
                    hookedBefore = CMenuWndHook::FindHook(seen) != nullptr;
                    ShowWindow(seen, SW_HIDE);
                    EXPECT_EQ(CMenuWndHook::FindHook(seen), nullptr);
                    EXPECT_EQ(GetPropW(seen, u"qvemenu_proc"), nullptr);
                    EXPECT_NE(GetWindowLongPtrW(seen, GWLP_WNDPROC),
                              reinterpret_cast<LONG_PTR>(CMenuWndHook::WindowProc));
                  },
                  Key(VK_ESCAPE)});
  EXPECT_TRUE(hookedBefore);
}

TEST_F(SkinnedTracking, KeysChooseOrDismissAndAClickOutsideDismisses) {
  EXPECT_EQ(Track(Popup(), {Key(VK_DOWN), Key(VK_RETURN)}), 32791u);
  EXPECT_EQ(Track(Popup(), {Key(VK_DOWN), Key(VK_ESCAPE)}), 0u);
  EXPECT_EQ(Track(Popup(), {[&] { m_screen->Click({700, 500}); }}), 0u);
  EXPECT_EQ(Track(Popup(), {Key(VK_UP), Key(VK_RIGHT), Key(VK_RETURN)}), 32800u) << "through the sub-menu";
  EXPECT_EQ(m_screen->Grab(), nullptr);
}

TEST_F(SkinnedTracking, TheSubMenuArrowIsDrawnOnce) {
  std::vector<std::uint32_t> band;
  int rowY = 0;
  Track(Popup(), {Key(VK_UP), [&] {
                    HWND hwnd = MenuWindow();
                    RECT client;
                    GetClientRect(hwnd, &client);
                    // The sub-menu item is the last one; border 3.
                    rowY = 3 + 28 + 13 + 28 + 14;
                    for (int x = 3 + client.right - 24; x < 3 + client.right; ++x)
                      band.push_back(m_screen->PixelAt(hwnd, x, rowY));
                  },
                  Key(VK_ESCAPE)});
  ASSERT_FALSE(band.empty());
  const std::uint32_t arrow = 0xFF000000u | (GetRValue(kArrow) << 16) | (GetGValue(kArrow) << 8) | GetBValue(kArrow);
  const std::uint32_t selected = 0xFF000000u | (GetRValue(kSelected) << 16) | (GetGValue(kSelected) << 8) |
                                 GetBValue(kSelected);
  int arrowPixels = 0;
  for (std::uint32_t p : band) {
    EXPECT_TRUE(p == arrow || p == selected) << std::hex << p << ": only the skin's arrow over the selection";
    if (p == arrow) ++arrowPixels;
  }
  EXPECT_EQ(arrowPixels, 14);
}

TEST_F(SkinnedTracking, PrintingDrawsWhatTheScreenShows) {
  CQVEMenuSkin program;
  ASSERT_NO_FATAL_FAILURE(LoadProgramSkin(program));
  CQVEMenu menu(&program);
  ASSERT_TRUE(menu.LoadSkinnedMenu());
  std::vector<std::uint32_t> shown, printed;
  LRESULT result = 0;
  Track(*menu.GetSubMenu(0), {Key(VK_DOWN), [&] {
                                HWND hwnd = MenuWindow();
                                RECT r;
                                GetWindowRect(hwnd, &r);
                                const int w = r.right - r.left;
                                const int h = r.bottom - r.top;
                                ItemCanvas canvas(w, h);
                                result = SendMessageW(hwnd, WM_PRINT, reinterpret_cast<WPARAM>(canvas.dc()),
                                                      PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
                                for (POINT p : {POINT{0, h / 2}, POINT{1, 1}, POINT{w - 1, h - 1}, POINT{w - 6, 7},
                                                POINT{w - 6, 3 + 28 + 4}, POINT{12, 3 + 28 * 2 + 14}}) {
                                  shown.push_back(m_screen->PixelAt(hwnd, p.x, p.y) & 0xFFFFFF);
                                  printed.push_back(canvas.At(p.x, p.y));
                                }
                              },
                              Key(VK_ESCAPE)});
  EXPECT_EQ(result, 0) << "the answer of WM_PRINTCLIENT, sent last";
  ASSERT_EQ(shown.size(), printed.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::uint32_t s = shown[i];
    const COLORREF p = printed[i];
    EXPECT_EQ(RGB((s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF), p) << "point " << i;
  }
}

TEST_F(SkinnedTracking, AMenuOpenedAfterTheLastMenuObjectWentIsNotSkinned) {
  m_menu.reset();
  EXPECT_EQ(CQVEMenu::LiveCount(), 0);
  EXPECT_FALSE(CMenuWndHook::IsHookInstalled());
  EXPECT_EQ(CMenuWndHook::CurrentSkin(), nullptr);
  HMENU plain = CreatePopupMenu();
  AppendMenuW(plain, MF_STRING, 5, u"plain");
  LONG style = 0;
  HANDLE property = reinterpret_cast<HANDLE>(1);
  Track(plain, {[&] {
                  style = GetWindowLongW(MenuWindow(), GWL_STYLE);
                  property = GetPropW(MenuWindow(), u"qvemenu_proc");
                },
                Key(VK_ESCAPE)});
  EXPECT_TRUE(style & WS_BORDER) << "the system frame stays";
  EXPECT_EQ(property, nullptr);
  DestroyMenu(plain);
}

}  // namespace
