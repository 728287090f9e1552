// The program's frame descriptions read with the program's frame reader:
// window settings, and for every component the windows rely on its place in
// the tree, class, bound, visibility, tip and text.
#include <gtest/gtest.h>

#include <string>

#include "components/component.h"
#include "frame/wnd_base.h"
#include "platform/base/text.h"
#include "platform/gdi/font.h"
#include "platform/gdi/image.h"
#include "resource_ids.h"
#include "services/resources.h"
#include "skin/frame_image.h"
#include "skin/skin.h"
#include "skin/skin_element.h"

namespace {

// Ids in the tables start at 0, which the login view's panel really uses, so the marker for "no
// component" has to be negative.
constexpr int kTopLevel = -2;  // owner: the window itself

// One expected component, compared field by field in ExpectRows. The bound is the declared one,
// relative to the owner: button 3002 at left 78 inside panel 3000 at left 430 stands at 508 in the
// launcher window.
struct Row {
  int id;
  int owner;  // id of the declaring component, or kTopLevel
  const char* cls;
  RECT bound;
  bool visible;
  // Null is compared as an empty title, so a row without a tip fails if the component has one.
  const char16_t* tip;   // tooltip title, or null for none
  // Null skips the comparison, unlike the tip: such a row says nothing about the component's text.
  const char16_t* text;  // text-area text, or null for none
};

// Negative edges count back from the owner's far side, with -1 as the far edge itself, so this
// bound fills its owner at whatever size it has.
constexpr RECT kClient{0, 0, -1, -1};

class FrameTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The skin is loaded a single time and shared, so
  // a test must not change it.
  static void SetUpTestSuite() {
    appSkin = new CQVESkin;
    std::u16string text;
    ASSERT_TRUE(LoadResourceText(ResourceId::kAppSkin, u"RCXMLWEBSKIN", text));
    ASSERT_TRUE(appSkin->LoadSkinText(text));
  }
  static void TearDownTestSuite() {
    delete appSkin;
    appSkin = nullptr;
  }

  // The default argument is evaluated at each call, so it picks up the skin that SetUpTestSuite
  // has loaded by then. A failed ASSERT here returns from this helper only; the calling test
  // carries on with a window that was not filled.
  void Load(int number, const char16_t* type, CQVESkin* skin = appSkin) {
    std::u16string text;
    ASSERT_TRUE(LoadResourceText(number, type, text));
    ASSERT_TRUE(base.LoadFrame(text, skin));
  }

  // A missing id records a failure but does not stop the test, and null is still returned. Callers
  // that go on to use the component need their own check, as ExpectRows and ExpectColour have.
  CQVEComponent* Find(int id) const {
    CQVEComponent* c = base.FindComponent(id);
    EXPECT_NE(c, nullptr) << "component " << id;
    return c;
  }

  // Design size, minimum size and caption height of the window.
  void ExpectWindow(int width, int height, int minWidth, int minHeight, int captionHeight) const {
    EXPECT_EQ(base.m_width, width);
    EXPECT_EQ(base.m_height, height);
    EXPECT_EQ(base.m_minWidth, minWidth);
    EXPECT_EQ(base.m_minHeight, minHeight);
    EXPECT_EQ(base.m_captionHeight, captionHeight);
  }

  // Checks just the components listed; one that the frame declares beyond them goes unnoticed
  // here. A missing component is skipped after its failure is recorded, so the remaining rows are
  // still compared.
  void ExpectRows(std::initializer_list<Row> rows) const {
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << "component " << row.id);
      CQVEComponent* c = Find(row.id);
      if (c == nullptr) continue;
      // Owners are compared by identity. The window and a component are different classes, so both
      // are brought to their common CObject base. An owner id that the frame lacks gives null and
      // fails the comparison for a component that has an owner.
      const CObject* owner = row.owner == kTopLevel ? static_cast<const CObject*>(&base)
                                                    : base.FindComponent(row.owner);
      EXPECT_EQ(c->GetOwner(), owner);
      EXPECT_STREQ(c->GetRuntimeClass()->m_lpszClassName, row.cls);
      EXPECT_EQ(c->m_bound.left, row.bound.left);
      EXPECT_EQ(c->m_bound.top, row.bound.top);
      EXPECT_EQ(c->m_bound.right, row.bound.right);
      EXPECT_EQ(c->m_bound.bottom, row.bound.bottom);
      EXPECT_EQ(c->IsVisible() != FALSE, row.visible);
      EXPECT_EQ(c->m_tip.title.text, row.tip ? row.tip : u"");
      if (row.text) {
        EXPECT_EQ(c->m_text, row.text);
      }
    }
  }

  // The component draws its own colour fill in its normal state.
  void ExpectColour(int id, COLORREF colour) const {
    CQVEComponent* c = Find(id);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->m_skinElement, nullptr) << id;
    const SkinBackground* b = SelectBackground(c->m_skinElement.get(), SKIN_STATE_NORMAL);
    ASSERT_NE(b, nullptr) << id;
    EXPECT_EQ(b->style, SKIN_BACK_COLOR) << id;
    // For a colour fill the background's bound is no rectangle: its left field carries the
    // COLORREF. RGB(30, 35, 48) is stored with red in the low byte, as 0x0030231E.
    EXPECT_EQ(static_cast<COLORREF>(b->bound.left), colour) << id;
  }

  // A button draws a loaded image in each of the states its style word has.
  void ExpectImageStates(int id, DWORD style) const {
    // The expected style is the low byte of the component's style word, and it also decides which
    // states are looked at. With 0x7 the state whose bit is 0x8 is skipped. The extra 0x10 in
    // maximise's 0x17 is covered by its own checks in GameWindowCaptionBar.
    CQVEComponent* c = Find(id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_style & 0xFF, style) << id;
    // A button may carry its picture in a foreground image or in its skin element. The foreground
    // image is taken first, and once it is present its element must exist, since there is no
    // falling back to the other.
    const CQVESkinElement* e = c->m_foreImage ? c->m_foreImage->m_element.get() : c->m_skinElement.get();
    ASSERT_NE(e, nullptr) << id;
    for (DWORD s : {SKIN_STATE_NORMAL, SKIN_STATE_HOVER, SKIN_STATE_PRESS, SKIN_STATE_DISABLE}) {
      if ((style & s) == 0) continue;
      const SkinBackground* b = SelectBackground(e, s);
      ASSERT_NE(b, nullptr) << id;
      EXPECT_TRUE(b->HasLoadedImage()) << id << " state " << s;
      // Hover, press and disable show their own cells, not the normal one.
      if (s != SKIN_STATE_NORMAL) {
        // Both calls return pointers into the same element, so equal pointers mean that the state
        // has no background of its own and resolved to the normal one.
        EXPECT_NE(b, SelectBackground(e, SKIN_STATE_NORMAL)) << id;
      }
    }
  }

  // Owned by the suite, from SetUpTestSuite to TearDownTestSuite; windows only borrow it.
  static CQVESkin* appSkin;
  // GoogleTest builds a new fixture for each test, so each starts with an unloaded window. That
  // window is destroyed with the fixture, before TearDownTestSuite deletes the skin it may point
  // to.
  CQVEWndBase base{nullptr};
};

CQVESkin* FrameTest::appSkin = nullptr;

TEST_F(FrameTest, LauncherWindowAndComponents) {
  Load(ResourceId::kLauncherFrame, u"RCXML");
  // The caption height equals the window height, and the top bar 0xFFF0 spans the same 760 x 460,
  // so the launcher is caption all over.
  ExpectWindow(760, 460, 760, 460, 460);
  EXPECT_FALSE(base.m_borderVisible);
  EXPECT_EQ(base.m_resizeBorder.cx, 6);
  EXPECT_EQ(base.m_resizeBorder.cy, 6);
  EXPECT_EQ(base.m_layeredMode, 2);
  EXPECT_EQ(base.m_layerAlpha, 255);
  EXPECT_EQ(base.m_backColor, CLR_NONE);
  EXPECT_EQ(base.m_skin, appSkin);
  EXPECT_EQ(base.m_ownSkin, nullptr) << "the application's skin is borrowed";
  EXPECT_TRUE(base.m_borderShadowSetting.empty());
  EXPECT_EQ(base.GetTopBar(), base.FindComponent(0xFFF0));

  // The four link buttons are 68 wide with gaps of 10, giving lefts of 0, 78, 156 and 234. Close
  // and minimise, 32 wide each, exactly fill the 64 wide panel 0xFFFE.
  ExpectRows({
      {0xFFF0, kTopLevel, "CQVEPanel", {0, 0, 760, 460}, true, nullptr, nullptr},
      {2000, 0xFFF0, "CQVEPanel", {0, 0, 760, 140}, true, nullptr, nullptr},
      {0xF0C0, 0xFFF0, "CQVELabel", {12, 44, 28, 60}, false, nullptr, nullptr},
      {0xF0A0, 0xFFF0, "CQVELabel", {34, 40, 400, 64}, false, nullptr, nullptr},
      {3000, 0xFFF0, "CQVEPanel", {430, 93, 760, 118}, true, nullptr, nullptr},
      {3001, 3000, "CQVEButton", {0, 0, 68, 25}, true, u"游戏官网", nullptr},
      {3002, 3000, "CQVEButton", {78, 0, 146, 25}, true, u"用户中心", nullptr},
      {3003, 3000, "CQVEButton", {156, 0, 224, 25}, true, u"充值中心", nullptr},
      {3004, 3000, "CQVEButton", {234, 0, 302, 25}, true, u"客服中心", nullptr},
      {0xFFFE, 0xFFF0, "CQVEPanel", {696, 51, 760, 83}, true, nullptr, nullptr},
      {0xF060, 0xFFFE, "CQVEButton", {32, 0, 64, 32}, true, u"关闭", nullptr},
      {0xF020, 0xFFFE, "CQVEButton", {0, 0, 32, 32}, true, u"最小化", nullptr},
      {4000, 0xFFF0, "CQVEPanel", {0, 140, 760, 460}, true, nullptr, nullptr},
  });
  for (int id : {3001, 3002, 3003, 3004}) ExpectImageStates(id, 0xF);
  for (int id : {0xF060, 0xF020}) ExpectImageStates(id, 0x7);

  // The header and the login area draw the two parts of the artwork.
  const SkinBackground* header = SelectBackground(Find(2000)->m_skinElement.get(), SKIN_STATE_NORMAL);
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->HasLoadedImage());
  EXPECT_EQ(header->image->GetHeight(), 460);
  EXPECT_EQ(header->bound.bottom, 140);
  CQVEComponent* area = Find(4000);
  ASSERT_EQ(area->GetForeImageCount(), 1);
  const CQVEFrameImage* areaImage = area->GetForeImage(0);
  ASSERT_NE(areaImage->m_element, nullptr);
  // The area's picture hangs on a foreground image with an element id of its own, 4001, rather
  // than on the component's id 4000.
  EXPECT_EQ(areaImage->m_element->id, 4001);
  const SkinBackground* areaBack = SelectBackground(areaImage->m_element.get(), SKIN_STATE_NORMAL);
  ASSERT_NE(areaBack, nullptr);
  // The same image object, not an equal copy, so the artwork is loaded once for both parts.
  EXPECT_EQ(areaBack->image, header->image);
  EXPECT_EQ(areaBack->bound.top, 140);
  EXPECT_EQ(areaBack->bound.bottom, 460);
}

TEST_F(FrameTest, LoginViewHasItsOwnSkin) {
  Load(ResourceId::kLoginViewFrame, u"RCXML");
  ExpectWindow(800, 600, 640, 480, 0);
  EXPECT_TRUE(base.m_borderShadowSetting.empty());
  ExpectRows({
      {0, kTopLevel, "CQVEPanel", kClient, true, nullptr, nullptr},
      {0xFFFF, 0, "CQVEContainer", kClient, true, nullptr, nullptr},
  });
  EXPECT_EQ(Find(0)->m_align, 0x2Fu);
  EXPECT_EQ(Find(0xFFFF)->m_align, 0x2Fu);

  ASSERT_NE(base.m_skin, nullptr);
  // Load passed in the application's skin, yet the frame brings its own and that one wins.
  // m_ownSkin holds it and m_skin points to it; in the launcher m_ownSkin stays null and m_skin is
  // the borrowed pointer.
  EXPECT_NE(base.m_skin, appSkin);
  EXPECT_EQ(base.m_skin, base.m_ownSkin.get()) << "the private skin is the window's own";
  // These are the elements that message box buttons 1 and 2 take when the box is drawn over the
  // login page, so MessageBoxOverASkinWithoutCaptionButtons depends on them too.
  for (int id : {402, 403}) {
    const CQVESkinElement* e = base.m_skin->GetSkinElement(id);
    ASSERT_NE(e, nullptr) << id;
    EXPECT_EQ(e->state, 0xFu);
    // The four bits together make up the 0xF checked above, and each must have a loaded picture
    // behind it.
    for (DWORD s : {1u, 2u, 4u, 8u}) {
      ASSERT_NE(e->GetBackground(s), nullptr) << id;
      EXPECT_TRUE(e->GetBackground(s)->HasLoadedImage()) << id;
    }
  }
  ASSERT_NE(base.m_skin->m_defaultFont, nullptr);
  LOGFONTW lf;
  base.m_skin->m_defaultFont->GetLogFont(&lf);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"宋体");
  // A negative lfHeight asks Windows for a character height without the internal leading, here 12
  // units.
  EXPECT_EQ(lf.lfHeight, -12);
}

TEST_F(FrameTest, GameWindowCaptionBar) {
  Load(ResourceId::kGameFrame, u"RCSMLWEB");
  ExpectWindow(960, 700, 640, 480, 35);
  EXPECT_EQ(base.m_resizeBorder.cx, 6);
  EXPECT_EQ(base.m_resizeBorder.cy, 6);
  // The setting names the shadow frame by its resource number written as decimal text, so the
  // number is converted before the comparison. The message box has the word "default" in the same
  // place.
  EXPECT_EQ(base.m_borderShadowSetting, Utf8ToUtf16(std::to_string(ResourceId::kBorderShadowFrame)));
  EXPECT_EQ(base.m_skin, appSkin);
  EXPECT_TRUE(base.m_borderVisible);
  EXPECT_EQ(base.GetTopBar(), base.FindComponent(0xFFF0));

  // Minimise and the full-screen button 0xF220 have the same bound, so the latter starts hidden;
  // showing both would put one on top of the other. The link buttons here carry their caption as
  // text as well as tip, where the launcher's have only the tip.
  ExpectRows({
      {0xFFF0, kTopLevel, "CQVEPanel", {0, 0, 960, 35}, true, nullptr, nullptr},
      {0xF0C0, 0xFFF0, "CQVELabel", {10, 10, 26, 26}, true, nullptr, nullptr},
      {0xF0A0, 0xFFF0, "CQVELabel", {32, 6, 500, 30}, true, nullptr, nullptr},
      {3000, 0xFFF0, "CQVEPanel", {504, 0, 844, 35}, true, nullptr, nullptr},
      {3001, 3000, "CQVEButton", {0, 8, 60, 28}, true, u"游戏官网", u"游戏官网"},
      {3002, 3000, "CQVEButton", {70, 8, 130, 28}, true, u"用户中心", u"用户中心"},
      {3003, 3000, "CQVEButton", {140, 8, 200, 28}, true, u"充值中心", u"充值中心"},
      {3004, 3000, "CQVEButton", {210, 8, 270, 28}, true, u"客服中心", u"客服中心"},
      {3005, 3000, "CQVEButton", {280, 8, 340, 28}, true, u"辅助功能", u"辅助功能"},
      {0xFFFE, 0xFFF0, "CQVEPanel", {864, 0, 960, 32}, true, nullptr, nullptr},
      {0xF060, 0xFFFE, "CQVEButton", {64, 0, 96, 32}, true, u"关闭", nullptr},
      {0xF030, 0xFFFE, "CQVEButton", {32, 0, 64, 32}, true, u"最大化/还原", nullptr},
      {0xF020, 0xFFFE, "CQVEButton", {0, 0, 32, 32}, true, u"最小化", nullptr},
      {0xF220, 0xFFFE, "CQVEButton", {0, 0, 32, 32}, false, u"全屏", nullptr},
      {0, kTopLevel, "CQVEPanel", kClient, true, nullptr, nullptr},
      {0xFFFF, 0, "CQVEContainer", kClient, true, nullptr, nullptr},
  });
  ExpectColour(0xFFF0, RGB(30, 35, 48));
  for (int id = 3001; id <= 3005; ++id) ExpectImageStates(id, 0xF);
  for (int id : {0xF060, 0xF020}) ExpectImageStates(id, 0x7);
  // 0x17 is the 0x7 of the other two caption buttons plus 0x10, the bit for the zoomed window.
  ExpectImageStates(0xF030, 0x17);

  // Maximise shows the restore glyph from frame image 1 while zoomed.
  const CQVEFrameImage* maximise = Find(0xF030)->m_foreImage;
  ASSERT_NE(maximise, nullptr);
  ASSERT_NE(maximise->m_element, nullptr);
  EXPECT_EQ(maximise->m_element->state, 0x17u);
  // 0x11 is the normal bit 0x01 with the zoomed bit 0x10 added. The two lookups must land on
  // different cells, at top 64 for restore and top 32 for maximise.
  const SkinBackground* zoomed = SelectBackground(maximise->m_element.get(), 0x11);
  const SkinBackground* plain = SelectBackground(maximise->m_element.get(), 0x01);
  ASSERT_NE(zoomed, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(zoomed->image, base.m_images[1].get());
  EXPECT_EQ(zoomed->bound.top, 64);
  EXPECT_EQ(plain->bound.top, 32);

  // Title: "微软雅黑" 10 in white, left and vertically centred, one line
  // with an end ellipsis; the caption drags through it.
  CQVEComponent* title = Find(0xF0A0);
  ASSERT_NE(title->m_font.Get(), nullptr);
  LOGFONTW lf;
  title->m_font.Get()->GetLogFont(&lf);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"微软雅黑");
  // The size 10 agrees with points at 96 DPI: 10 * 96 / 72 is 13.3, rounded to 13.
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_EQ(title->m_textColor, RGB(255, 255, 255));
  // These are the DrawText flags DT_VCENTER, DT_SINGLELINE, DT_NOPREFIX and DT_END_ELLIPSIS. Left
  // alignment is DT_LEFT, which is 0 and so adds no bit. DT_NOPREFIX keeps an ampersand in a title
  // visible instead of underlining the next letter.
  EXPECT_EQ(title->m_textFormat & 0xFFFFu, 0x4u | 0x20u | 0x800u | 0x8000u);
  EXPECT_EQ(title->m_state & kCompHitTest, 0u);
}

TEST_F(FrameTest, ClearCacheDialog) {
  Load(ResourceId::kClearCacheFrame, u"RCXML");
  ExpectWindow(359, 223, 359, 223, 36);
  EXPECT_TRUE(base.m_borderOnTop);
  EXPECT_EQ(base.m_borderShadowSetting, Utf8ToUtf16(std::to_string(ResourceId::kBorderShadowFrame)));

  // The progress panel 0xE040 and the result panel 0xE050 lie on the same spot and both start
  // hidden, so at most one should be shown at a time. The content panel begins at 36, right where
  // the caption ends.
  ExpectRows({
      {0xFFF0, kTopLevel, "CQVEPanel", {0, 0, 359, 36}, true, nullptr, nullptr},
      {0xF0C0, 0xFFF0, "CQVELabel", {10, 10, 26, 26}, true, nullptr, nullptr},
      {0xF0A0, 0xFFF0, "CQVELabel", {32, 0, 300, 36}, true, nullptr, u"清理缓存"},
      {0xFFFE, 0xFFF0, "CQVEPanel", {327, 2, 359, 34}, true, nullptr, nullptr},
      {0xF060, 0xFFFE, "CQVEButton", {0, 0, 32, 32}, true, nullptr, nullptr},
      {0xE000, kTopLevel, "CQVEPanel", {0, 36, 359, 223}, true, nullptr, nullptr},
      {0xE040, 0xE000, "CQVEPanel", {0, 0, 359, 130}, false, nullptr, nullptr},
      {0xE041, 0xE040, "CQVELabel", {79, 50, 293, 100}, true, nullptr, u"清理缓存中,请稍后..."},
      {0xE050, 0xE000, "CQVEPanel", {0, 0, 359, 130}, false, nullptr, nullptr},
      {0xE051, 0xE050, "CQVELabel", {119, 44, 240, 85}, true, nullptr, u"清理完成!"},
      {1, 0xE000, "CQVEButton", {97, 137, 170, 163}, true, nullptr, u"执行清理"},
      {2, 0xE000, "CQVEButton", {187, 137, 260, 163}, true, nullptr, u"取消"},
  });
  ExpectColour(0xFFF0, RGB(30, 35, 48));
  ExpectColour(0xE000, RGB(56, 56, 56));
  // The buttons are the skin's: close, primary and secondary.
  EXPECT_EQ(Find(0xF060)->m_skinElement.get(), appSkin->GetSkinElement(0xF060));
  // A component's id and its skin element's id are separate numbers: buttons 1 and 2 use elements
  // 402 and 403, while the close button happens to use 0xF060 for both.
  EXPECT_EQ(Find(1)->m_skinElement.get(), appSkin->GetSkinElement(402));
  EXPECT_EQ(Find(2)->m_skinElement.get(), appSkin->GetSkinElement(403));
  for (int id : {0xF060, 1, 2}) ExpectImageStates(id, 0xF);

  // The progress bar starts on frame 0 of the 20-frame strip; the result
  // shows the 40 x 41 icon.
  const CQVEFrameImage* progress = Find(0xE041)->m_foreImage;
  ASSERT_NE(progress, nullptr);
  const SkinBackground* bar = SelectBackground(progress->m_element.get(), SKIN_STATE_NORMAL);
  ASSERT_NE(bar, nullptr);
  // The frames are stacked vertically, so the strip is 240 high while the selected cell is only
  // 12.
  EXPECT_EQ(bar->image->GetHeight(), 20 * 12);
  EXPECT_EQ(bar->bound.right - bar->bound.left, 214);
  EXPECT_EQ(bar->bound.bottom - bar->bound.top, 12);
  EXPECT_EQ(progress->m_bound.right - progress->m_bound.left, 214);
  const CQVEFrameImage* done = Find(0xE051)->m_foreImage;
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->m_bound.right - done->m_bound.left, 40);
  EXPECT_EQ(done->m_bound.bottom - done->m_bound.top, 41);
}

TEST_F(FrameTest, MessageBoxButtonsWaitHiddenInOnePlace) {
  Load(ResourceId::kMessageBoxFrame, u"RCXML");
  // The minimum size equals the design size, so the box can grow from here but not shrink.
  ExpectWindow(180, 156, 180, 156, 32);
  EXPECT_EQ(base.m_borderShadowSetting, u"default");
  // The button ids are the Win32 dialog results, IDOK (1) to IDNO (7), then IDTRYAGAIN (10) and
  // IDCONTINUE (11). That is why 重试 appears twice, as IDRETRY (4) and as IDTRYAGAIN. Panel 0xE003
  // is 72 x 26, the size of a single button, and stands centred with 54 on either side of it.
  ExpectRows({
      {0xE000, kTopLevel, "CQVEPanel", {0, 32, 180, 156}, true, nullptr, nullptr},
      {0xE002, 0xE000, "CQVELabel", {14, 16, 166, 57}, true, nullptr, nullptr},
      {0xE003, 0xE000, "CQVEPanel", {54, 80, 126, 106}, true, nullptr, nullptr},
      {0xF0A0, 0xFFF0, "CQVELabel", {31, 0, 146, 32}, true, nullptr, nullptr},
      {0xF060, 0xFFFE, "CQVEButton", {0, 0, 32, 32}, true, nullptr, nullptr},
      {1, 0xE003, "CQVEButton", {0, 0, 72, 26}, false, nullptr, u"确定"},
      {2, 0xE003, "CQVEButton", {0, 0, 72, 26}, false, nullptr, u"取消"},
      {3, 0xE003, "CQVEButton", {0, 0, 72, 26}, false, nullptr, u"终止"},
      {4, 0xE003, "CQVEButton", {0, 0, 72, 26}, false, nullptr, u"重试"},
      {5, 0xE003, "CQVEButton", {0, 0, 72, 26}, false, nullptr, u"忽略"},
      {6, 0xE003, "CQVEButton", {0, 0, 72, 26}, false, nullptr, u"是"},
      {7, 0xE003, "CQVEButton", {0, 0, 72, 26}, false, nullptr, u"否"},
      {10, 0xE003, "CQVEButton", {0, 0, 72, 26}, false, nullptr, u"重试"},
      {11, 0xE003, "CQVEButton", {0, 0, 72, 26}, false, nullptr, u"继续"},
  });
  // Anchored to the bottom and centred, so the row stays centred as the box grows.
  EXPECT_EQ(Find(0xE003)->m_align & 0xF, 0x8u);
  for (int id : {1, 2, 3, 4, 5, 6, 7, 10, 11}) ExpectImageStates(id, 0xF);

  // The icon strip holds the four 40 x 41 cells the box picks from.
  const CQVEFrameImage* icon = Find(0xE002)->m_foreImage;
  ASSERT_NE(icon, nullptr);
  const SkinBackground* cell = SelectBackground(icon->m_element.get(), SKIN_STATE_NORMAL);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->HasLoadedImage());
  EXPECT_EQ(cell->image->GetHeight(), 41);
  // Four cells side by side need at least 160 pixels; a wider strip is accepted.
  EXPECT_GE(cell->image->GetWidth(), 4 * 40);
}

TEST_F(FrameTest, MessageBoxOverASkinWithoutCaptionButtons) {
  // A login page's message box is drawn with the login view's skin, which
  // has the dialog buttons but no caption buttons: the close button falls
  // back to the look it carries itself.
  CQVEWndBase login(nullptr);
  std::u16string loginText;
  ASSERT_TRUE(LoadResourceText(ResourceId::kLoginViewFrame, u"RCXML", loginText));
  ASSERT_TRUE(login.LoadFrame(loginText, appSkin));
  // The login frame has to be loaded first, because its m_skin is set by LoadFrame.
  Load(ResourceId::kMessageBoxFrame, u"RCXML", login.m_skin);
  EXPECT_EQ(Find(1)->m_skinElement.get(), login.m_skin->GetSkinElement(402));
  EXPECT_EQ(Find(2)->m_skinElement.get(), login.m_skin->GetSkinElement(403));
  ExpectImageStates(0xF060, 0xF);
  // The close button still has pictures for its four states, but they must not come from the
  // application's skin, which was not passed for this box.
  EXPECT_NE(Find(0xF060)->m_skinElement.get(), appSkin->GetSkinElement(0xF060));
}

TEST_F(FrameTest, BorderShadowCutsItsImageIntoNineParts) {
  // No skin is passed in, so the one found afterwards can only come from the frame itself.
  Load(ResourceId::kBorderShadowFrame, u"RCXML", nullptr);
  ExpectWindow(135, 135, 135, 135, 0);
  EXPECT_FALSE(base.m_borderOnTop);
  EXPECT_EQ(base.m_layeredMode, 2);
  EXPECT_EQ(base.m_layerAlpha, 255);
  EXPECT_TRUE(base.GetComponents().empty());
  EXPECT_EQ(base.GetTopBar(), nullptr);

  const CQVESkin* skin = base.m_skin;
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(base.m_skin, base.m_ownSkin.get()) << "the private skin is the window's own";
  EXPECT_EQ(skin->m_borderStyle, SKIN_BORDER_RECT);
  EXPECT_EQ(skin->m_borderRadius, 0);
  EXPECT_EQ(skin->m_border.left, 11);
  EXPECT_EQ(skin->m_border.top, 11);
  EXPECT_EQ(skin->m_border.right, 11);
  EXPECT_EQ(skin->m_border.bottom, 11);
  EXPECT_EQ(skin->m_backColor, RGB(0, 0, 0));

  // bound is where a part is drawn in the window, source the piece of the image it is cut from.
  struct Part {
    int id;
    RECT bound, source;
  };
  // Clockwise from the top left corner; the ninth part, the centre, has no element. An edge of -1
  // is the far side and -12 lies 11 before it, so at the design size of 135 they fall on 135 and
  // 124, matching the source. In a larger window the corners stay 11 x 11 and only the sides
  // stretch.
  const Part parts[] = {
      {101, {0, 0, 11, 11}, {0, 0, 11, 11}},
      {102, {11, 0, -12, 11}, {11, 0, 124, 11}},
      {103, {-12, 0, -1, 11}, {124, 0, 135, 11}},
      {104, {-12, 11, -1, -12}, {124, 11, 135, 124}},
      {105, {-12, -12, -1, -1}, {124, 124, 135, 135}},
      {106, {11, -12, -12, -1}, {11, 124, 124, 135}},
      {107, {0, -12, 11, -1}, {0, 124, 11, 135}},
      {108, {0, 11, 11, -12}, {0, 11, 11, 124}},
  };
  // Must stop the test on a mismatch, since the loop indexes both lists up to 8.
  ASSERT_EQ(skin->m_borderElements.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    const Part& p = parts[i];
    const CQVESkinElement* e = skin->m_borderElements[i].get();
    SCOPED_TRACE(p.id);
    EXPECT_EQ(e->id, p.id);
    EXPECT_EQ(e->state, 0x1u);
    EXPECT_EQ(e->bound.left, p.bound.left);
    EXPECT_EQ(e->bound.top, p.bound.top);
    EXPECT_EQ(e->bound.right, p.bound.right);
    EXPECT_EQ(e->bound.bottom, p.bound.bottom);
    const SkinBackground* b = e->GetBackground(SKIN_STATE_NORMAL);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->style, SKIN_BACK_RECT);
    // All eight parts are cut from the frame's one image.
    EXPECT_EQ(b->image, base.m_images[0].get());
    ASSERT_TRUE(b->HasLoadedImage());
    EXPECT_EQ(b->image->GetWidth(), 135);
    EXPECT_EQ(b->bound.left, p.source.left);
    EXPECT_EQ(b->bound.top, p.source.top);
    EXPECT_EQ(b->bound.right, p.source.right);
    EXPECT_EQ(b->bound.bottom, p.source.bottom);
  }
}

}  // namespace
