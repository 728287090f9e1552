/*
 * Feeds small XML frame descriptions, and a few taken from the program's resources, to
 * LoadFrameDescription and compares the resulting window base and component tree with literal
 * values. The fixture wraps each fragment in a complete frame and reads it into one window base,
 * after which components are looked up by id and their public fields inspected. The application
 * skin is optional and has to be made before the load that uses it. Some tests load repeatedly
 * into the same base and expect a lookup to give the component of the newest description. Two
 * component classes defined among the tests show that the reader creates components through their
 * runtime class names.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "components/button.h"
#include "components/label.h"
#include "components/panel.h"
#include "components/scroll_tool_bar.h"
#include "components/slider.h"
#include "components/static.h"
#include "components/toolbar_button.h"
#include "frame/frame_description.h"
#include "frame/wnd_base.h"
#include "platform/base/text.h"
#include "platform/gdi/system_colors.h"
#include "resource_ids.h"
#include "services/resources.h"
#include "services/xml_document.h"
#include "skin/frame_image.h"
#include "skin/skin_element.h"
#include "skin/skin_values.h"
#include "tests/support/environment_change.h"
#include "tests/support/temp_dir.h"

namespace {

// A window skin base whose window is never created.
class FrameTest : public ::testing::Test {
 protected:
  // The base keeps working with the window it is given here, so owner is declared ahead of base:
  // members are built in declaration order and destroyed in reverse.
  FrameTest() : base(&owner) {}

  // The skin text goes before the window element, as a sibling of it, and is left out by default.
  // The application skin passed along is null unless MakeAppSkin ran earlier in the same test.
  bool Load(const std::string& window, const std::string& skin = "") {
    const std::string text = "<QVEFrame>" + skin + "<QVEWindow>" + window + "</QVEWindow></QVEFrame>";
    return LoadFrameDescription(&base, appSkin, Utf8ToUtf16(text));
  }
  // A skin with client element 402 (tri-state) and a default font.
  void MakeAppSkin() {
    // The element's style covers three states but only the normal one gets a background. The 9
    // point font is marked as default and the 12 point one is not, so a test can tell which was
    // chosen.
    appSkinStorage.LoadSkinText(
        u"<QVESkin><SkinElements><ClientElements>"
        u"<Element id=\"402\" affected-style=\"tri-state\"><Backgrounds>"
        u"<Background affected-style=\"normal\" style=\"color\" color=\"#102030\"/>"
        u"</Backgrounds></Element></ClientElements></SkinElements>"
        u"<Fonts><Font facename=\"Tahoma\" size=\"9\" default=\"true\"/>"
        u"<Font facename=\"Tahoma\" size=\"12\"/></Fonts></QVESkin>");
    // This is the one place where the pointer is set, so a test that skips MakeAppSkin loads its
    // frame without an application skin.
    appSkin = &appSkinStorage;
  }
  CQVEComponent* Find(int id) { return base.FindComponent(id); }

  CWnd owner;
  CQVEWndBase base;
  CQVESkin appSkinStorage;
  // Points at appSkinStorage once the skin text was read. Null means that the frame has no
  // application skin to borrow from.
  CQVESkin* appSkin = nullptr;
};

TEST_F(FrameTest, HitTestDefaultsDependOnTheTag) {
  struct Case {
    const char* element;
    bool hittest;
  };
  // The first two rows and the last show what a tag gets without the attribute; the rows with
  // hittest turn each default round, so an explicit value wins in both directions.
  const Case cases[] = {
      {"<Panel class=\"CQVEPanel\" id=\"1\"/>", false},
      {"<ToolBar class=\"CQVEToolBar\" id=\"1\"/>", false},
      {"<Button class=\"CQVEButton\" id=\"1\"/>", true},
      {"<Panel class=\"CQVEPanel\" id=\"1\" hittest=\"true\"/>", true},
      {"<Button class=\"CQVEButton\" id=\"1\" hittest=\"false\"/>", false},
      {"<Label class=\"CQVELabel\" id=\"1\"/>", true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.element)) << c.element;
    ASSERT_NE(Find(1), nullptr) << c.element;
    // The flag is one bit of m_state, so it is isolated and turned into a bool before the
    // comparison.
    EXPECT_EQ((Find(1)->m_state & kCompHitTest) != 0, c.hittest) << c.element;
  }
}

TEST_F(FrameTest, ClientModeIgnoresAlignAndBound) {
  ASSERT_TRUE(Load("<Panel class=\"CQVEPanel\" id=\"5\" alignmode=\"client\" align=\"0,0,0,0\" "
                   "bound=\"5,5,10,10\"/>"));
  // In client mode the four zeros of align do not clear anything: the whole placement word is
  // expected to come from the mode.
  EXPECT_EQ(Find(5)->m_align, DWORD{0x2F});
  // The described 5,5,10,10 is dropped as well, and the rectangle holds -1 for right and bottom
  // instead.
  EXPECT_EQ(Find(5)->m_bound, (RECT{0, 0, -1, -1}));
}

TEST_F(FrameTest, PlacementAndStateAttributes) {
  // One button carries many attributes at once, so a reader change that makes one attribute
  // disturb the bits of another shows up here. The id is written in hexadecimal after a number
  // sign.
  ASSERT_TRUE(Load(
      "<Button class=\"CQVEButton\" id=\"#F060\" alignmode=\"client_right\" align=\"0,1,0,1\" "
      "bound=\"1,2,3\" affected-type=\"pushed\" affected-style=\"four-state\" visible=\"false\" "
      "enable=\"false\" group=\"true\" transparent=\"false\" exchangedraw=\"hover-press\" "
      "rgn-style=\"topcorner\" rgn-radius=\"6\"/>"));
  CQVEComponent* c = Find(0xF060);
  ASSERT_NE(c, nullptr);
  // The mode and the four align numbers end up together in a single word, which is why they are
  // checked as one value.
  EXPECT_EQ(c->m_align, DWORD{0x40A});
  // The description gives three numbers only; the missing bottom is read as 0.
  EXPECT_EQ(c->m_bound, (RECT{1, 2, 3, 0}));
  // The low byte joins the affected style and the affected type. Elsewhere in these tests
  // tri-state alone gives 0x7 and tri-state with pushed gives 0x27, so pushed adds 0x20; here
  // four-state supplies 0xF and the sum is 0x2F.
  EXPECT_EQ(c->m_style & 0xFF, DWORD{0x2F});
  EXPECT_FALSE(c->IsVisible());
  EXPECT_FALSE(c->IsEnabled());
  EXPECT_TRUE(c->m_style & kStyleDisabled) << "the disabled state survives creation";
  EXPECT_TRUE(c->m_state & kCompGroup);
  EXPECT_FALSE(c->m_state & kCompTransparent);
  // The mask takes in all three exchange flags, so the comparison also proves that the general one
  // stayed off.
  EXPECT_EQ(c->m_state & (kCompExchangeAll | kCompExchangeHover | kCompExchangePress),
            kCompExchangeHover | kCompExchangePress);
  EXPECT_EQ(c->m_rgnStyle, 2);
  EXPECT_EQ(c->m_rgnRadius, 6);
}

TEST_F(FrameTest, ExchangeDrawKeywordsChooseTheStatesThatSwapLooks) {
  // Used as a mask, so that a keyword setting one flag too many fails, and also as the result
  // expected for the keyword "all".
  constexpr DWORD kAll = kCompExchangeAll | kCompExchangeHover | kCompExchangePress;
  // The upper-case row shows that keywords match whatever their case. An unknown keyword sets none
  // of the three flags, and it does not make the load fail.
  const std::pair<const char*, DWORD> cases[] = {
      {"normal", kCompExchangeAll},
      {"HOVER", kCompExchangeHover},
      {"press", kCompExchangePress},
      {"hover-press", kCompExchangeHover | kCompExchangePress},
      {"all", kAll},
      {"sideways", 0},
  };
  for (const auto& [keyword, bits] : cases) {
    const std::string element =
        std::string("<Button class=\"CQVEButton\" id=\"1\" exchangedraw=\"") + keyword + "\"/>";
    ASSERT_TRUE(Load(element)) << keyword;
    ASSERT_NE(Find(1), nullptr) << keyword;
    EXPECT_EQ(Find(1)->m_state & kAll, bits) << keyword;
  }
}

TEST_F(FrameTest, SkinIdTakesTheApplicationSkinElementAndItsStates) {
  MakeAppSkin();
  // The button itself names no affected style, so the states checked at the end can only have come
  // from skin element 402. The frame's skin section has the type common and brings no elements of
  // its own.
  ASSERT_TRUE(Load("<Button class=\"CQVEButton\" id=\"9\" skinid=\"402\"/>",
                   "<QVESkin><SkinElements type=\"common\"/></QVESkin>"));
  EXPECT_EQ(base.m_skin, appSkin);
  EXPECT_EQ(base.m_ownSkin, nullptr) << "the application's skin is borrowed";
  CQVEComponent* button = Find(9);
  ASSERT_NE(button, nullptr);
  // The pointers are compared, not the contents: the button has to use the very element that the
  // application skin holds and not a copy of it.
  EXPECT_EQ(button->m_skinElement.get(), appSkin->GetSkinElement(402));
  EXPECT_EQ(button->m_skinVariant, 402);
  // Here 0x7 is the tri-state of the element, passed on to the component's own style.
  EXPECT_EQ(button->m_style & 0xFF, DWORD{0x7});
}

TEST_F(FrameTest, AMissingSkinIdFallsBackToTheOwnDescription) {
  MakeAppSkin();
  // The skin made above has no element 777, so the button's own Backgrounds are needed to build an
  // element for it.
  ASSERT_TRUE(Load("<Button class=\"CQVEButton\" id=\"9\" skinid=\"777\" affected-style=\"normal\">"
                   "<Backgrounds><Background style=\"color\" color=\"#FF0000\"/></Backgrounds>"
                   "</Button>"));
  CQVEComponent* button = Find(9);
  ASSERT_NE(button->m_skinElement, nullptr);
  // With a found skin element this field holds its id, as 402 does in the test before; 0 tells
  // that the component was built from its own description.
  EXPECT_EQ(button->m_skinVariant, 0);
  // A colour background keeps its colour in the left field of its bound. The hexadecimal text is
  // taken as the number it spells, so #FF0000 stays 0xFF0000, whereas RGB(255, 0, 0) would be
  // 0x0000FF.
  EXPECT_EQ(button->m_skinElement->GetBackground(1)->bound.left, 0xFF0000);
}

TEST_F(FrameTest, GameWindowMaximiseButtonFollowsTheZoomedType) {
  std::u16string skinText, frameText;
  // Skin and frame are the ones stored as resources. The skin has to be loaded before the frame,
  // which is read against it, and each step is asserted because the later checks mean nothing
  // without it.
  ASSERT_TRUE(LoadResourceText(ResourceId::kAppSkin, u"RCXMLWEBSKIN", skinText));
  ASSERT_TRUE(LoadResourceText(ResourceId::kGameFrame, u"RCSMLWEB", frameText));
  ASSERT_TRUE(appSkinStorage.LoadSkinText(skinText));
  ASSERT_TRUE(LoadFrameDescription(&base, &appSkinStorage, frameText));
  CQVEComponent* maximise = Find(0xF030);
  ASSERT_NE(maximise, nullptr);
  // This is the tri-state value 0x7 with 0x10 added for the zoomed type. The button's foreground
  // image is expected to carry the same states.
  EXPECT_EQ(maximise->m_style & 0xFF, DWORD{0x17});
  CQVEFrameImage* image = maximise->GetForeImage(0);
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->m_element, nullptr);
  EXPECT_EQ(image->m_element->state, DWORD{0x17});
  SkinBackground* plain = image->m_element->GetBackground(SKIN_STATE_NORMAL);
  SkinBackground* zoomed = image->m_element->GetBackground(SKIN_STATE_NORMAL | SKIN_STATE_ZOOMED);
  ASSERT_TRUE(plain && zoomed);
  // Both looks come from the same 32 pixel wide column of one image: the plain one is the row from
  // 32 to 64 and the zoomed one the row right below it, from 64 to 96.
  EXPECT_EQ(plain->bound, (RECT{0, 32, 32, 64}));
  EXPECT_EQ(zoomed->bound, (RECT{0, 64, 32, 96}));
  EXPECT_EQ(plain->image, base.m_images[1].get()) << "origin 1,1 is the frame's image 1";
  EXPECT_EQ(base.m_captionHeight, 35);
  EXPECT_EQ(base.m_resizeBorder, (SIZE{6, 6}));
  // The shadow setting is kept as text. For a resource it is the decimal spelling of the resource
  // id, so the expected value is built from the id.
  EXPECT_EQ(base.m_borderShadowSetting, Utf8ToUtf16(std::to_string(ResourceId::kBorderShadowFrame)));
  ASSERT_NE(base.m_topBar, nullptr);
  EXPECT_EQ(base.m_topBar->m_id, 0xFFF0);
}

TEST_F(FrameTest, OnlyTheFirstCaptionPanelBecomesTheTopBar) {
  // None of these panels lands in the ordinary component list: the first #FFF0 becomes the top bar
  // and #E801 the bottom bar. The repeated #FFF0 has another bound, so that a later panel
  // replacing the first would be noticed.
  ASSERT_TRUE(Load("<Panel class=\"CQVEPanel\" id=\"#FFF0\" bound=\"0,0,10,10\"/>"
                   "<Panel class=\"CQVEPanel\" id=\"#FFF0\" bound=\"0,0,20,20\"/>"
                   "<Panel class=\"CQVEPanel\" id=\"#E801\"/>"));
  ASSERT_NE(base.m_topBar, nullptr);
  EXPECT_EQ(base.m_topBar->m_bound, (RECT{0, 0, 10, 10}));
  EXPECT_TRUE(base.m_components.empty());
  ASSERT_NE(base.m_bottomBar, nullptr);
  EXPECT_EQ(base.m_bottomBar->m_id, 0xE801);
}

TEST_F(FrameTest, AnUnknownClassIsSkippedWithEverythingInside) {
  // Three panels are refused, for an unregistered class, for no class at all and for a class name
  // in the wrong case. Ids 2 and 4 are perfectly ordinary buttons and vanish only because of the
  // panel around them.
  ASSERT_TRUE(Load("<Panel class=\"CQVENoSuchPanel\" id=\"1\">"
                   "<Button class=\"CQVEButton\" id=\"2\"/></Panel>"
                   "<Panel id=\"3\"><Button class=\"CQVEButton\" id=\"4\"/></Panel>"
                   "<Panel class=\"cqvepanel\" id=\"5\"/>"
                   "<Panel class=\"CQVEPanel\" id=\"6\"><Button class=\"CQVEButton\" id=\"7\"/></Panel>"));
  for (int id : {1, 2, 3, 4, 5}) EXPECT_EQ(Find(id), nullptr) << id;
  ASSERT_NE(Find(7), nullptr);
  // A child read inside a panel has that panel as its owner, which shows that skipping the earlier
  // panels did not upset the nesting.
  EXPECT_EQ(Find(7)->GetOwner(), Find(6));
  EXPECT_TRUE(Find(6)->IsKindOf(RUNTIME_CLASS(CQVEPanel)));
}

TEST_F(FrameTest, TextAreaShadowIsReplacedByTheTextFormat) {
  // The escapes are doubled for C++, so the XML holds a backslash followed by a letter. Turning
  // them into a real carriage return and line feed is the reader's work.
  ASSERT_TRUE(Load(
      "<Label class=\"CQVELabel\" id=\"1\"><TextArea shadow=\"true\" bound=\"1,2,-3,-4\" "
      "color=\"RGB(1,2,3)\" hotcolor=\"-1\"><Text align=\"center\" wrap=\"singleline\" "
      "prefix=\"noprefix\" end-ellipsis=\"true\" lineindent=\"3\" string=\"a\\r\\nb\"/></TextArea></Label>"
      "<Label class=\"CQVELabel\" id=\"2\"><TextArea shadow=\"true\"/></Label>"));
  CQVEComponent* withText = Find(1);
  // In DrawText terms these are DT_CENTER and DT_VCENTER (0x1 and 0x4), DT_SINGLELINE, DT_NOPREFIX
  // and DT_END_ELLIPSIS. The shadow flag 0x10000000 is gone, though the text area asked for it,
  // because Text sets the whole format anew.
  EXPECT_EQ(withText->m_textFormat, UINT{0x5 | 0x20 | 0x800 | 0x8000});
  EXPECT_EQ(withText->m_text, u"a\r\nb");
  EXPECT_EQ(withText->m_lineIndent, 3);
  // Negative edges are stored as written; reading does not resolve them against the component's
  // size.
  EXPECT_EQ(withText->m_textRect, (RECT{1, 2, -3, -4}));
  EXPECT_EQ(withText->m_textAlign, DWORD{0x10}) << "fallback of a text area";
  EXPECT_EQ(withText->m_textColor, RGB(1, 2, 3));
  // The text -1 stands for no colour, which is CLR_NONE with all bits set.
  EXPECT_EQ(withText->m_hotColor, CLR_NONE);
  // Without a Text element nothing overwrites the format, so the shadow flag remains, and it is
  // the only one.
  EXPECT_EQ(Find(2)->m_textFormat, UINT{0x10000000});
}

TEST_F(FrameTest, BorderDescriptionsGiveTheFirstColourRecord) {
  ASSERT_TRUE(Load(
      "<Panel class=\"CQVEPanel\" id=\"1\" bound=\"0,0,40,40\"><Border type=\"3D-border\" "
      "style=\"corner\" radius=\"4\" color-style=\"color-v\" color=\"#FF0000,#0000FF\"/></Panel>"
      "<Panel class=\"CQVEPanel\" id=\"2\"><Border type=\"flat-border\" color-style=\"imagecolor-h\" "
      "color=\"1,2,3\"/></Panel>"
      "<Panel class=\"CQVEPanel\" id=\"3\"><Border type=\"none\" color=\"RGB(1,2,3)\"/></Panel>"
      "<Panel class=\"CQVEPanel\" id=\"4\"><Border color-style=\"color-h\" "
      "color=\"RGB(1,2,3),#20\"/></Panel>"));
  const ComponentBorder& gradient = Find(1)->m_border;
  EXPECT_EQ(gradient.type, 2);
  EXPECT_EQ(gradient.cornerStyle, 1);
  EXPECT_EQ(gradient.radius, 4);
  EXPECT_EQ(gradient.colors[0].type, SkinColorSource::kGradientV);
  // Gradient sides keep the hexadecimal digits in the order written, as background colours do,
  // without swapping red and blue.
  EXPECT_EQ(gradient.colors[0].colors[0], COLORREF{0xFF0000});
  EXPECT_EQ(gradient.colors[0].colors[1], COLORREF{0x0000FF});
  // The description fills the first colour record alone. The second is expected to hold the
  // system's light 3D colour, although two colours were listed.
  EXPECT_EQ(gradient.colors[1].colors[0], GetSysColor(COLOR_3DLIGHT));
  const ComponentBorder& sampled = Find(2)->m_border;
  EXPECT_EQ(sampled.type, 1);
  EXPECT_EQ(sampled.colors[0].type, SkinColorSource::kImageGradientH);
  // An image gradient needs points in an image, and three numbers are too few for them. The point
  // therefore keeps 0xFFFF and no image is attached.
  EXPECT_EQ(sampled.colors[0].points[0], 0xFFFF) << "three numbers leave the points unread";
  EXPECT_EQ(sampled.colors[0].image, nullptr);
  EXPECT_EQ(Find(3)->m_border.type, 0);
  // A border of type none still has its colour read, so the type does not decide whether the other
  // attributes are parsed.
  EXPECT_EQ(Find(3)->m_border.colors[0].colors[0], RGB(1, 2, 3));
  // Gradient colours read as a background's do: an RGB side is 0 and keeps
  // its commas to itself.
  const SkinColorSource& pair = Find(4)->m_border.colors[0];
  EXPECT_EQ(pair.colors[0], COLORREF{0});
  EXPECT_EQ(pair.colors[1], COLORREF{0x20});
}

TEST_F(FrameTest, ATipWithoutOriginReadsItsOwnStyle) {
  ASSERT_TRUE(Load("<Button class=\"CQVEButton\" id=\"1\"><Tip show=\"true\">"
                   "<Title string=\"标题\"/><Desc type=\"module\" string=\"x.dll|1234\"/></Tip></Button>"));
  // Without an origin the tip is not taken from elsewhere. Its Style() must still be present, and
  // the values below are what it holds when the description names none of them.
  const TipDescription& tip = Find(1)->m_tip;
  ASSERT_NE(tip.Style(), nullptr);
  EXPECT_EQ(tip.show, 1);
  EXPECT_EQ(tip.Style()->borderStyle, 0);
  EXPECT_EQ(tip.Style()->borderRadius, 0);
  EXPECT_EQ(tip.Style()->width, 200);
  EXPECT_EQ(tip.Style()->styleFlags, DWORD{1});
  EXPECT_EQ(tip.title.text, u"标题");
  // A module string is split at the bar: x.dll|1234 gives source kind 1 and string id 1234. The
  // text stays empty after the load.
  EXPECT_EQ(tip.description.sourceKind, 1);
  EXPECT_EQ(tip.description.stringId, 1234);
  EXPECT_TRUE(tip.description.text.empty());
  TOOLINFOW info;
  EXPECT_EQ(Find(1)->OnToolHitTest(POINT{0, 0}, &info), 1);
  // Wrapping the pointer in a string makes the comparison one of characters; two raw pointers
  // would be compared by address.
  EXPECT_EQ(std::u16string(info.lpszText), u"标题");
}

TEST_F(FrameTest, ComponentFontsAreSharedOrPrivate) {
  MakeAppSkin();
  // The three labels cover the three ways to get a font: a named font with a size of its own, a
  // Font element without attributes, and a font named by origin alone.
  ASSERT_TRUE(Load("<Label class=\"CQVELabel\" id=\"1\"><Font origin=\"0,0\" size=\"10\"/></Label>"
                   "<Label class=\"CQVELabel\" id=\"2\"><Font/></Label>"
                   "<Label class=\"CQVELabel\" id=\"3\"><Font origin=\"-1,0\"/></Label>"));
  CQVEComponent* own = Find(1);
  ASSERT_NE(own->m_font.Get(), nullptr);
  EXPECT_FALSE(own->m_font.IsShared());
  LOGFONTW description;
  ASSERT_TRUE(own->m_font.Get()->GetLogFont(&description));
  // Ten points at 96 dots per inch are 10 * 96 / 72 = 13.3 pixels, cut to 13. The minus sign is
  // the GDI way to ask for a character height and not a cell height.
  EXPECT_EQ(description.lfHeight, -13);
  // An empty Font element shares the default font of the application skin, so the pointer must be
  // the same one the skin holds.
  EXPECT_EQ(Find(2)->m_font.Get(), appSkin->m_defaultFont.get());
  EXPECT_TRUE(Find(2)->m_font.IsShared());
  // Origin -1,0 picks entry 0 of the application skin's font list, again as the same object.
  EXPECT_EQ(Find(3)->m_font.Get(), appSkin->m_fonts[0].get());
}

TEST_F(FrameTest, ShadowFrameGetsAPrivateSkinFromItsOwnImage) {
  std::u16string text;
  ASSERT_TRUE(LoadResourceText(ResourceId::kBorderShadowFrame, u"RCXML", text));
  // No application skin is offered, so every skin value checked below has to come from the frame
  // itself.
  ASSERT_TRUE(LoadFrameDescription(&base, nullptr, text));
  ASSERT_NE(base.m_skin, nullptr);
  EXPECT_EQ(base.m_skin, base.m_ownSkin.get()) << "the private skin is the window's own";
  EXPECT_EQ(base.m_skin->m_border, (RECT{11, 11, 11, 11}));
  ASSERT_EQ(base.m_skin->m_borderElements.size(), 8u);
  SkinBackground* corner = base.m_skin->m_borderElements[0]->GetBackground(SKIN_STATE_NORMAL);
  ASSERT_NE(corner, nullptr);
  // The border element refers to the image held in the window's list and has no copy, so that
  // image must last as long as the skin uses it.
  EXPECT_EQ(corner->image, base.m_images[0].get());
  EXPECT_TRUE(corner->HasLoadedImage());
  EXPECT_EQ(base.m_layeredMode, 2);
  EXPECT_FALSE(base.m_borderOnTop);
  EXPECT_EQ(base.m_width, 135);
}

TEST_F(FrameTest, WindowAttributes) {
  struct Case {
    const char* attributes;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // gets the loaded base and checks just the fields its row describes.
    void (*check)(const CQVEWndBase&);
  };
  const Case cases[] = {
      {"size=\"960\" minsize=\"300,200\"",
       [](const CQVEWndBase& b) {
         // A size of one number is not taken as a width: 960 is expected to leave the width at
         // 800. The minimum size next to it has both numbers and is read.
         EXPECT_EQ(b.m_width, 800);
         EXPECT_EQ(b.m_minWidth, 300);
       }},
      {"layer=\"ulw\" layeralpha=\"300\"",
       [](const CQVEWndBase& b) {
         EXPECT_EQ(b.m_layeredMode, 2);
         // The alpha has to fit a byte. Both 300 here and -1 in the next row end at 255.
         EXPECT_EQ(b.m_layerAlpha, 255);
       }},
      {"layer=\"LWA\" layeralpha=\"-1\" layercolor=\"#00FF00\" layeranimation=\"false\"",
       [](const CQVEWndBase& b) {
         // The upper-case keyword is understood as well; lwa gives mode 1 where ulw gives 2.
         EXPECT_EQ(b.m_layeredMode, 1);
         EXPECT_EQ(b.m_layerAlpha, 255);
         EXPECT_EQ(b.m_layerColor, COLORREF{0x00FF00});
         EXPECT_TRUE(b.m_layerAnimation);
       }},
      {"border-visible=\"false\" topdrawborder=\"false\" border-margin=\"1,2,3,4\" "
       "statusbar-height=\"22\"",
       [](const CQVEWndBase& b) {
         EXPECT_FALSE(b.m_borderVisible);
         EXPECT_FALSE(b.m_borderOnTop);
         EXPECT_EQ(b.m_borderMargin, (RECT{1, 2, 3, 4}));
         EXPECT_EQ(b.m_statusBarHeight, 22);
       }},
  };
  for (const Case& c : cases) {
    CWnd window;
    // Each row gets a new window and base, since an attribute that a row leaves out would
    // otherwise show the value of the row before.
    CQVEWndBase fresh(&window);
    const std::string text =
        std::string("<QVEFrame><QVEWindow ") + c.attributes + "/></QVEFrame>";
    ASSERT_TRUE(LoadFrameDescription(&fresh, nullptr, Utf8ToUtf16(text))) << c.attributes;
    c.check(fresh);
  }
}

TEST_F(FrameTest, BrokenDocumentsReportFailure) {
  // The failures differ: this text never closes its elements, the next has the wrong root, and the
  // last is well formed but has no window element.
  EXPECT_FALSE(LoadFrameDescription(&base, nullptr, u"<QVEFrame><QVEWindow>"));
  EXPECT_FALSE(LoadFrameDescription(&base, nullptr, u"<Other/>"));
  EXPECT_FALSE(LoadFrameDescription(
      &base, nullptr, u"<QVEFrame><QVESkin><SkinElements border=\"2,2,2,2\"/></QVESkin></QVEFrame>"));
  // A failed load is not rolled back. The skin section stood ahead of the point of failure, so its
  // border is in the base even though false was returned.
  ASSERT_NE(base.m_skin, nullptr) << "what was read before stays";
  EXPECT_EQ(base.m_skin->m_border, (RECT{2, 2, 2, 2}));
}

TEST(ComponentClassesTest, EveryCreatableClassIsRegisteredByName) {
  const char* const names[] = {"CQVEPanel",       "CQVEToolBar",        "CQVEContainer",
                               "CQVEButton",      "CQVERgnButton",      "CQVECheckButton",
                               "CQVEUrlButton",   "CQVEHotFloatButton", "CQVEAnimateButton",
                               "CQVEToolbarButton", "CQVELabel",        "CQVEStatic",
                               "CQVEScrollToolBar", "CQVEAppBrowserToolBar", "CQVESlider"};
  for (const char* name : names) {
    // The frame reader depends on the same lookup by name, so a class that cannot be found here
    // could not be used in a description.
    const CRuntimeClass* record = CRuntimeClass::FromName(std::string_view(name));
    ASSERT_NE(record, nullptr) << name;
    EXPECT_TRUE(record->IsDerivedFrom(RUNTIME_CLASS(CQVEComponent))) << name;
    CObject* object = record->CreateObject();
    ASSERT_NE(object, nullptr) << name;
    // A class that lacked its own runtime record would report that of its base class, and this
    // comparison would catch it.
    EXPECT_EQ(object->GetRuntimeClass(), record) << name;
    // CreateObject hands over a new object that belongs to the caller, and no window base knows of
    // it.
    delete object;
  }
}

// Each class reads its own attributes after those of its base class.
TEST_F(FrameTest, ClassAttributesReachTheirClasses) {
  ASSERT_TRUE(Load(
      "<Panel class=\"CQVEPanel\" id=\"1\" alignindent=\"1,2,3\" backdrawchild=\"true\"/>"
      "<ToolBar class=\"CQVEToolBar\" id=\"2\" alignindent=\"4,5,6,7\"/>"
      "<Button class=\"CQVEButton\" id=\"3\" name=\"b\" animatemode=\"animate-v\" "
      "animateframes=\"6\" animatetimer=\"40\"/>"
      "<Button class=\"CQVEUrlButton\" id=\"4\" name=\"u\" navigatemode=\"appid\" "
      "url=\"%APP%a.html\" path=\"p\" animatemode=\"animate-h\"/>"
      "<Button class=\"CQVEUrlButton\" id=\"5\" navigatemode=\"elsewhere\"/>"
      "<Button class=\"CQVEHotFloatButton\" id=\"6\" hotoffset=\"3\" animateframes=\"2\"/>"
      "<Button class=\"CQVECheckButton\" id=\"7\" affected-style=\"tri-state\" name=\"c\"/>"
      "<Static class=\"CQVEStatic\" id=\"8\" animateframes=\"12\" animatetimer=\"80\"/>"
      "<Label class=\"CQVELabel\" id=\"9\" lable-style=\"fixedsize\" animateframes=\"5\"/>"));
  auto* panel = static_cast<CQVEPanel*>(Find(1));
  ASSERT_NE(panel, nullptr);
  // Three numbers leave the fourth edge at 0, just as with a bound.
  EXPECT_EQ(panel->m_alignIndent, (RECT{1, 2, 3, 0}));
  EXPECT_EQ(panel->m_backDrawChildren, 1);
  auto* toolbar = static_cast<CQVEToolBar*>(Find(2));
  // A static_cast checks nothing at run time, so the class is confirmed before fields that only
  // this class has are read.
  ASSERT_TRUE(toolbar && toolbar->IsKindOf(RUNTIME_CLASS(CQVEToolBar)));
  EXPECT_EQ(toolbar->m_alignIndent, (RECT{4, 5, 6, 7}));
  EXPECT_EQ(toolbar->m_backDrawChildren, 0);

  auto* button = static_cast<CQVEButton*>(Find(3));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->m_name, u"b");
  EXPECT_EQ(button->m_animateMode, 2);
  EXPECT_EQ(button->m_frameCount, 6);
  EXPECT_EQ(button->m_timerPeriod, 40);
  auto* url = static_cast<CQVEUrlButton*>(Find(4));
  ASSERT_TRUE(url && url->IsKindOf(RUNTIME_CLASS(CQVEUrlButton)));
  EXPECT_EQ(url->m_name, u"u") << "the button attributes come first";
  EXPECT_EQ(url->m_animateMode, 1);
  EXPECT_EQ(url->m_navigateMode, kNavigateAppId);
  // The placeholder is replaced by something that depends on where the tests run. Only its
  // disappearance and the unchanged ending, the six characters of a.html, can be checked.
  EXPECT_EQ(url->GetUrl().find(u"%APP%"), std::u16string::npos);
  EXPECT_EQ(url->GetUrl().substr(url->GetUrl().size() - 6), u"a.html");
  EXPECT_EQ(url->GetPath().back(), u'p');
  // An unknown mode is treated as no navigation and does not stop the component from loading.
  EXPECT_EQ(static_cast<CQVEUrlButton*>(Find(5))->m_navigateMode, kNavigateNone);
  auto* hot = static_cast<CQVEHotFloatButton*>(Find(6));
  ASSERT_TRUE(hot && hot->IsKindOf(RUNTIME_CLASS(CQVEHotFloatButton)));
  EXPECT_EQ(hot->m_hotOffset, 3);
  EXPECT_EQ(hot->m_frameCount, 2);
  auto* check = static_cast<CQVECheckButton*>(Find(7));
  ASSERT_TRUE(check && check->IsKindOf(RUNTIME_CLASS(CQVECheckButton)));
  // Tri-state gives 0x7 and the check button adds 0x40 by itself, since the description names no
  // affected type.
  EXPECT_EQ(check->m_style & 0xFF, DWORD{0x47}) << "a check button gains the checked type";
  EXPECT_EQ(check->m_name, u"c");

  auto* animated = static_cast<CQVEStatic*>(Find(8));
  ASSERT_TRUE(animated && animated->IsKindOf(RUNTIME_CLASS(CQVEStatic)));
  EXPECT_EQ(animated->m_frameCount, 12u);
  EXPECT_EQ(animated->m_timerPeriod, 80);
  auto* label = static_cast<CQVELabel*>(Find(9));
  ASSERT_TRUE(label && label->IsKindOf(RUNTIME_CLASS(CQVELabel)));
  EXPECT_EQ(label->m_labelStyle, kLabelFixedSize);
}

TEST_F(FrameTest, ScrollToolbarAttributes) {
  struct Case {
    const char* style;
    DWORD expected;
  };
  // The scroll part is 0x1, the add part 0x2 and the vertical direction 0x10000, so addscroll-v is
  // 0x10003. An unknown word ends at 0x2, the same as add-h, and not at 0.
  const Case cases[] = {{"none-h", 0},
                        {"none-v", 0x10000},
                        {"scroll-h", 0x1},
                        {"scroll-v", 0x10001},
                        {"add-h", 0x2},
                        {"add-v", 0x10002},
                        {"addscroll-h", 0x3},
                        {"addscroll-v", 0x10003},
                        {"sideways", 0x2}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(std::string("<ToolBar class=\"CQVEScrollToolBar\" id=\"1\" scroll-style=\"") +
                     c.style + "\"/>"));
    auto* strip = static_cast<CQVEScrollToolBar*>(Find(1));
    ASSERT_TRUE(strip && strip->IsKindOf(RUNTIME_CLASS(CQVEScrollToolBar))) << c.style;
    EXPECT_EQ(strip->m_scrollStyle, c.expected) << c.style;
  }
  ASSERT_TRUE(Load("<ToolBar class=\"CQVEScrollToolBar\" id=\"1\" indent=\"3\" buttonindent=\"-7\" "
                   "minbuttonspace=\"20\" maxbuttonspace=\"90\"/>"
                   "<ToolBar class=\"CQVEAppBrowserToolBar\" id=\"2\" minbuttonspace=\"40\"/>"));
  auto* strip = static_cast<CQVEScrollToolBar*>(Find(1));
  EXPECT_EQ(strip->m_indent, 3);
  EXPECT_EQ(strip->m_buttonIndent, -7);
  EXPECT_EQ(strip->m_minButtonSpace, 20);
  EXPECT_EQ(strip->m_maxButtonSpace, 90);
  EXPECT_FALSE(strip->m_state & kCompHitTest) << "a ToolBar tag is not hit-testable";
  auto* tabs = static_cast<CQVEScrollToolBar*>(Find(2));
  ASSERT_TRUE(tabs && tabs->IsKindOf(RUNTIME_CLASS(CQVEAppBrowserToolBar)));
  // This strip names no scroll-style, so the value its class starts with must survive the reading.
  // The button indent and the maximum space below are likewise untouched, while the minimum is
  // replaced by 40.
  EXPECT_EQ(tabs->m_scrollStyle, DWORD{0x40000}) << "kept without a scroll-style";
  EXPECT_EQ(tabs->m_buttonIndent, -29);
  EXPECT_EQ(tabs->m_minButtonSpace, 40);
  EXPECT_EQ(tabs->m_maxButtonSpace, 100);
}

// The toolbar button inside a strip is the model of its buttons, read with
// everything inside it; the strip's other children join it as usual.
TEST_F(FrameTest, AToolbarButtonInsideAStripBecomesItsTemplate) {
  ASSERT_TRUE(Load(
      "<ToolBar class=\"CQVEAppBrowserToolBar\" id=\"1\" buttonindent=\"-20\">"
      "<Button class=\"CQVEToolbarButton\" id=\"5\" align=\"1,1,0,0\" affected-type=\"pushed\" "
      "affected-style=\"tri-state\" group=\"true\">"
      "<TextArea align=\"1,1,1,1\" bound=\"4,0,-4,-1\" color=\"RGB(1,2,3)\"/>"
      "<Button class=\"CQVEButton\" id=\"9\" align=\"0,1,1,0\" bound=\"-20,5,-6,19\"/>"
      "</Button>"
      "<Button class=\"CQVEButton\" id=\"2\"/>"
      "</ToolBar>"
      "<ToolBar class=\"CQVEScrollToolBar\" id=\"3\" buttonindent=\"4\">"
      "<Button class=\"CQVEToolbarButton\" id=\"1\"/></ToolBar>"));
  // The template in the second strip has id 1 too. The lookup still gives the strip, because
  // templates are not among the components it searches.
  auto* tabs = static_cast<CQVEScrollToolBar*>(Find(1));
  ASSERT_NE(tabs, nullptr);
  CQVEToolbarButton* model = tabs->GetTemplateButton();
  ASSERT_NE(model, nullptr);
  // The slant width is the button indent with its sign turned: -20 gives 20 here, and 4 gives -4
  // for the second strip.
  EXPECT_EQ(model->m_slantWidth, 20);
  EXPECT_EQ(model->m_id, 5);
  EXPECT_EQ(model->m_style & 0xFF, DWORD{0x27});
  EXPECT_TRUE(model->m_state & kCompGroup);
  EXPECT_EQ(model->m_textColor, RGB(1, 2, 3));
  EXPECT_EQ(model->m_textRect, (RECT{4, 0, -4, -1}));
  // A button described inside the template becomes its close button and keeps its own id and
  // bound.
  ASSERT_NE(model->GetCloseButton(), nullptr);
  EXPECT_EQ(model->GetCloseButton()->m_id, 9);
  EXPECT_EQ(model->GetCloseButton()->m_bound, (RECT{-20, 5, -6, 19}));
  EXPECT_EQ(tabs->GetChildCount(), 1) << "only the ordinary button is a child";
  // Reading the template does not add a button to the strip; the list of buttons is still empty
  // after the load.
  EXPECT_EQ(tabs->Buttons().size(), 0u);
  EXPECT_EQ(Find(5), nullptr);
  EXPECT_EQ(Find(9), nullptr);
  auto* strip = static_cast<CQVEScrollToolBar*>(Find(3));
  ASSERT_NE(strip->GetTemplateButton(), nullptr);
  EXPECT_EQ(strip->GetTemplateButton()->m_slantWidth, -4);
}

TEST_F(FrameTest, AThumbDescribesTheSlidersThumb) {
  ASSERT_TRUE(Load(
      "<Slider class=\"CQVESlider\" id=\"1\">"
      "<Thumb alignmode=\"fixed\" bound=\"1,2,12,29\" affected-style=\"tri-state\"><Backgrounds>"
      "<Background affected-style=\"normal\" style=\"color\" color=\"#FF0000\"/>"
      "</Backgrounds></Thumb></Slider>"
      "<Slider class=\"CQVESlider\" id=\"2\"/>"
      "<Panel class=\"CQVEPanel\" id=\"3\"><Thumb bound=\"1,1,5,5\"/></Panel>"));
  auto* slider = static_cast<CQVESlider*>(Find(1));
  ASSERT_TRUE(slider && slider->IsKindOf(RUNTIME_CLASS(CQVESlider)));
  const CQVEFrameImageItem* thumb = slider->GetThumb();
  ASSERT_NE(thumb, nullptr);
  // The thumb is an image item and not a component, so it is reached through the slider and not by
  // an id.
  EXPECT_EQ(thumb->m_bound, (RECT{1, 2, 12, 29}));
  EXPECT_EQ(thumb->m_placement, DWORD{0x10});
  ASSERT_NE(thumb->m_element, nullptr);
  EXPECT_EQ(thumb->m_element->state & 0xF, DWORD{0x7});
  EXPECT_EQ(thumb->m_itemState, 1u);
  EXPECT_EQ(static_cast<CQVESlider*>(Find(2))->GetThumb(), nullptr)
      << "the default thumb comes with the window";
  // The panel drops the Thumb element without adding an image for it, and the load still succeeds.
  EXPECT_EQ(Find(3)->GetForeImageCount(), 0) << "a thumb elsewhere is skipped";
}

TEST_F(FrameTest, AnUnknownClassIsLoggedWithItsId) {
  const TempDir folder;
  const std::string log = folder.File("session.log");
  bool loaded = false;
  {
    // The inner braces limit the changed environment to the load. The log is read after they
    // close, while the folder that holds it still exists.
    EnvironmentChange logTo("QVE_LOG", log.c_str());
    loaded = Load("<Panel class=\"CQVEGauge\" id=\"#1F\"><Button class=\"CQVEButton\" id=\"2\"/></Panel>"
                  "<Button class=\"CQVEButton\" id=\"3\"/>");
  }
  EXPECT_TRUE(loaded);
  EXPECT_EQ(Find(2), nullptr);
  EXPECT_NE(Find(3), nullptr) << "the rest of the frame loads";
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The message gives the id in decimal: #1F is 16 + 15 = 31.
  EXPECT_NE(text.find("Unknown component class CQVEGauge (component id 31) skipped"), std::string::npos)
      << text;
}

TEST_F(FrameTest, AToolbarButtonJoinsNoOrdinaryParent) {
  // The button is tried directly in the window and inside a panel, as neither is a strip that
  // could take it as a template.
  ASSERT_TRUE(Load("<Button class=\"CQVEToolbarButton\" id=\"1\"/>"
                   "<Panel class=\"CQVEPanel\" id=\"2\">"
                   "<Button class=\"CQVEToolbarButton\" id=\"3\"><Button class=\"CQVEButton\" "
                   "id=\"4\"/></Button></Panel>"));
  EXPECT_EQ(Find(1), nullptr);
  ASSERT_NE(Find(2), nullptr);
  EXPECT_EQ(Find(2)->GetChildCount(), 0);
  EXPECT_EQ(Find(3), nullptr);
  EXPECT_EQ(Find(4), nullptr) << "nor does anything described inside it";
}

// A component that counts the live objects of its class.
class CountedPart : public CQVEButton {
  // This and the IMPLEMENT_DYNCREATE below give the class a runtime record, which is what lets a
  // description name it in its class attribute.
  DECLARE_DYNCREATE(CountedPart)
 public:
  CountedPart() { ++live; }
  ~CountedPart() override { --live; }
  // Shared by all objects of the class, so it has to be back at 0 before the next load can be
  // judged.
  static int live;
};
int CountedPart::live = 0;
IMPLEMENT_DYNCREATE(CountedPart, CQVEButton)

// Only components that hold children keep one read inside them; inside a
// button or a label it would belong to nobody.
TEST_F(FrameTest, AComponentInsideOneThatHoldsNoChildrenIsSkipped) {
  struct Case {
    const char* window;
    // The number of parts alive once the load is done and the tree still stands.
    int kept;
  };
  const Case cases[] = {
      {"<Button class=\"CQVEButton\" id=\"1\"><Part class=\"CountedPart\" id=\"2\"/></Button>", 0},
      {"<Label class=\"CQVELabel\" id=\"1\"><Part class=\"CountedPart\" id=\"2\">"
       "<Part class=\"CountedPart\" id=\"3\"/></Part></Label>", 0},
      {"<Panel class=\"CQVEPanel\" id=\"1\"><Part class=\"CountedPart\" id=\"2\"/></Panel>", 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.window)) << c.window;
    // A failed lookup alone would not show whether a skipped part was also deleted. The count
    // reveals one that was created and then left behind, including the part nested in another
    // part.
    EXPECT_EQ(CountedPart::live, c.kept) << c.window;
    EXPECT_EQ(Find(2) != nullptr, c.kept == 1) << c.window;
    // Taking the tree down must delete the part that the panel kept, which brings the count to 0
    // for the next row.
    base.DestroyComponents();
    EXPECT_EQ(CountedPart::live, 0) << c.window;
  }
}

// A component class known only to this file: the reader creates it by its
// name and it reads its own attribute after its base class's.
class SampleDial : public CQVEButton {
  DECLARE_DYNCREATE(SampleDial)
 public:
  void ReadFrameAttributes(XmlDocument& doc, DWORD& stateWord) override {
    // The base class goes first, so name and the other button attributes are read and the state
    // word is passed through it before the own attribute is looked at.
    CQVEButton::ReadFrameAttributes(doc, stateWord);
    const std::u16string notches = doc.GetAttribute(u"notches");
    // A missing or empty attribute leaves the value at 0 and is not parsed.
    if (!notches.empty()) m_notches = ParseSkinDecimal(notches);
  }
  int m_notches = 0;
};
IMPLEMENT_DYNCREATE(SampleDial, CQVEButton)

TEST_F(FrameTest, AComponentClassDefinedElsewhereIsCreatedByItsName) {
  ASSERT_TRUE(Load("<Panel class=\"CQVEPanel\" id=\"1\">"
                   "<Button class=\"SampleDial\" id=\"2\" name=\"dial\" notches=\"12\" "
                   "affected-style=\"tri-state\"/></Panel>"));
  CQVEComponent* found = Find(2);
  ASSERT_NE(found, nullptr);
  ASSERT_TRUE(found->IsKindOf(RUNTIME_CLASS(SampleDial)));
  auto* dial = static_cast<SampleDial*>(found);
  // The own attribute and the inherited name are both checked, which shows that the override ran
  // and passed the work on to the button class.
  EXPECT_EQ(dial->m_notches, 12);
  EXPECT_EQ(dial->m_name, u"dial");
  EXPECT_EQ(dial->GetOwner(), Find(1));
  EXPECT_EQ(dial->m_style & 0xFF, DWORD{0x7});
}

}  // namespace
