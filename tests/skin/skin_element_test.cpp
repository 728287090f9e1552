/*
 * Checks how skin elements and their backgrounds are parsed from XML, stored, selected, copied,
 * reset and drawn. XML goes through ParseSkinElement or ParseSkinBackground into slots numbered by
 * a state bit plus an optional type bit, and SelectBackground and DrawSkinElement later read those
 * slots. An element's class decides which slots it accepts, while its state word decides which
 * requests and copies succeed, so the tables below check the two separately. Backgrounds are
 * reference counted and may point at images held elsewhere, which must outlive them.
 */
#include "skin/skin_element.h"

#include <typeinfo>

#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/image.h"
#include "skin_test_support.h"

using skin_test::AcceptedSlots;
using skin_test::PositionedDoc;
using skin_test::SolidImage;
using skin_test::Surface;

namespace {

// The first bound field of the background in a slot: the colour of a
// "color" background; -1 for an empty slot.
LONG ColorOf(const CQVESkinElement* e, DWORD slot) {
  const SkinBackground* b = e->GetBackground(slot);
  // Colour styles keep their colour in bound.left, so the number comes back exactly as the parser
  // stored it. For other styles this would be a coordinate.
  return b ? b->bound.left : -1;
}

// Returns a raw pointer whose single reference passes to the caller, who wraps it in SharedRef.
// The document is gone by the time the caller sees the element. The result can be null, so tests
// assert on it before use.
CQVESkinElement* Parse(const std::string& xml, const SkinImageList* a = nullptr,
                       const SkinImageList* b = nullptr) {
  PositionedDoc doc(xml, "Element");
  return ParseSkinElement(doc.doc(), a, b);
}

// Reads one "Background" into a fresh background.
struct ParsedBackground {
  // The state argument is the slot number handed to the parser; the default 1 is the normal state.
  // Both image lists may be null.
  ParsedBackground(const std::string& xml, const SkinImageList* a = nullptr,
                   const SkinImageList* b = nullptr, DWORD state = 1)
      : background(new SkinBackground) {
    PositionedDoc doc(xml, "Background");
    result = ParseSkinBackground(doc.doc(), background.get(), state, a, b);
  }
  SharedRef<SkinBackground> background;
  // The parser's return value: 1 when the style got the values it needs, 0 when its bound was too
  // short. Fields read before a failure are still filled in.
  int result = 0;
};

struct ClassCase {
  const char* type;
  const char* style;
  // The low four bits are the plain slots and the high four the typed ones, each in the order
  // normal, hover, press, disable. 0x33 therefore means normal and hover in both halves.
  DWORD slots;  // AcceptedSlots
  // State bits of the style plus one type bit: 0x10 zoomed, 0x20 pushed, 0x40 checked. A pushed
  // two-state element gives 0x20 | 0x3 = 0x23.
  DWORD state;
};

// Type and style match without regard to case, and an unknown type counts as no type. An unknown
// or empty style yields a bare element rather than null, which is why the assertion below holds
// for every row.
TEST(ParseSkinElement, AffectedTypeAndStylePickTheSlotsAndStateWord) {
  const ClassCase cases[] = {
      {"", "normal", 0x01, 0x1},
      {"", "two-state", 0x03, 0x3},
      {"", "tri-state", 0x07, 0x7},
      {"", "four-state", 0x0F, 0xF},
      {"zoomed", "normal", 0x11, 0x11},
      {"pushed", "two-state", 0x33, 0x23},
      {"Zoomed", "Tri-State", 0x77, 0x17},
      {"checked", "four-state", 0xFF, 0x4F},
      {"bogus", "four-state", 0x0F, 0xF},
      // Without a style the type is dropped and the element is bare.
      {"zoomed", "", 0x00, 0x0},
      {"", "five-state", 0x00, 0x0},
  };
  for (const ClassCase& c : cases) {
    std::string xml = std::string("<Element id=\"#F060\" affected-type=\"") + c.type +
                      "\" affected-style=\"" + c.style +
                      "\"><Backgrounds><Background color=\"#010203\"/></Backgrounds></Element>";
    SharedRef<CQVESkinElement> e(Parse(xml));
    ASSERT_NE(e, nullptr) << c.type << "/" << c.style;
    EXPECT_EQ(e->state, c.state) << c.type << "/" << c.style;
    EXPECT_EQ(e->id, 0xF060);
    EXPECT_EQ(e->m_shareCount.load(), 1) << "a fresh element has no holder but this handle";
    // The "#" form is read as a plain hex number, with no swapping of red and blue. A bare element
    // has nowhere to put the background, so it reports -1.
    EXPECT_EQ(ColorOf(e.get(), 1), c.state ? 0x010203 : -1);
    EXPECT_EQ(AcceptedSlots(e.get()), c.slots) << c.type << "/" << c.style;
  }
}

// Each background's own affected-style picks its slot: normal 1, hover 2, press 4. The match
// ignores case, as PRESS shows.
TEST(ParseSkinElement, TriStateReadsOneBackgroundPerState) {
  SharedRef<CQVESkinElement> e(Parse(
      "<Element affected-style='tri-state'><Backgrounds>"
      "<Background affected-style='normal' color='1'/>"
      "<Background affected-style='hover' color='2'/>"
      "<Background affected-style='PRESS' color='3'/>"
      "</Backgrounds></Element>"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(ColorOf(e.get(), 1), 1);
  EXPECT_EQ(ColorOf(e.get(), 2), 2);
  EXPECT_EQ(ColorOf(e.get(), 4), 3);
  EXPECT_EQ(e->GetBackground(2)->state, 2u);
  // The slot is the only holder left after parsing; a higher count would mean that the parser kept
  // a reference and the background would leak.
  EXPECT_EQ(e->GetBackground(1)->shareCount.load(), 1);
  EXPECT_EQ(AcceptedSlots(e.get()), 0x07u);
}

// The group's type picks the half of the slots and the background's style picks the state within
// it, so a hover in the zoomed group lands in 0x10 | 0x2 = 0x12. A background without a style is
// taken as normal.
TEST(ParseSkinElement, TypedGroupFillsTypedSlotsOfAffectedElement) {
  SharedRef<CQVESkinElement> e(Parse(
      "<Element affected-type='zoomed' affected-style='tri-state'>"
      "<Backgrounds bound='1,2,3,4'>"
      "<Background color='1'/><Background affected-style='hover' color='2'/>"
      "<Background affected-style='press' color='3'/></Backgrounds>"
      "<Backgrounds affected-type='zoomed' bound='5,6'>"
      "<Background color='11'/><Background affected-style='hover' color='12'/>"
      "<Background affected-style='press' color='13'/></Backgrounds>"
      "</Element>"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->state, 0x17u);
  EXPECT_EQ(ColorOf(e.get(), 0x1), 1);
  EXPECT_EQ(ColorOf(e.get(), 0x2), 2);
  EXPECT_EQ(ColorOf(e.get(), 0x4), 3);
  EXPECT_EQ(ColorOf(e.get(), 0x11), 11);
  EXPECT_EQ(ColorOf(e.get(), 0x12), 12);
  EXPECT_EQ(ColorOf(e.get(), 0x14), 13);
  // The background records its full slot number, type bit included, not just the state bit.
  EXPECT_EQ(e->GetBackground(0x12)->state, 0x12u);
  // The last group's bound stays; a partial bound keeps zeros.
  EXPECT_EQ(e->bound, (RECT{5, 6, 0, 0}));
  EXPECT_EQ(AcceptedSlots(e.get()), 0x77u);
}

// A type on the group counts only if the element itself has one. Here it is ignored, and both the
// slot and the recorded state lose the type bit.
TEST(ParseSkinElement, TypedGroupOfPlainElementIsPlain) {
  SharedRef<CQVESkinElement> e(Parse(
      "<Element affected-style='normal'><Backgrounds affected-type='pushed'>"
      "<Background color='7'/></Backgrounds></Element>"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(ColorOf(e.get(), 0x1), 7);
  EXPECT_EQ(e->GetBackground(0x1)->state, 0x1u);
}

// A two-state element has no press, so the third background is treated as a second normal one.
// Slot 1 is filled twice and the later entry wins: 3 replaces 1.
TEST(ParseSkinElement, StatesTheElementLacksAreTakenAsNormal) {
  SharedRef<CQVESkinElement> e(Parse(
      "<Element affected-style='two-state'><Backgrounds>"
      "<Background affected-style='normal' color='1'/>"
      "<Background affected-style='hover' color='2'/>"
      "<Background affected-style='press' color='3'/>"
      "</Backgrounds></Element>"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(ColorOf(e.get(), 1), 3);
  EXPECT_EQ(ColorOf(e.get(), 2), 2);
  EXPECT_EQ(ColorOf(e.get(), 4), -1);
}

// Two empty outcomes that callers must tell apart: a style with no backgrounds gives no element at
// all, while a missing style gives an element that keeps its id but ignores the backgrounds listed
// in it.
TEST(ParseSkinElement, StyleWithoutBackgroundsIsNullAndNoStyleIsBare) {
  EXPECT_EQ(Parse("<Element id='5' affected-style='tri-state'><Backgrounds/></Element>"), nullptr);
  EXPECT_EQ(Parse("<Element id='5' affected-style='tri-state'/>"), nullptr);
  SharedRef<CQVESkinElement> bare(Parse("<Element id='5'><Backgrounds><Background color='1'/></Backgrounds></Element>"));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->state, 0u);
  EXPECT_EQ(bare->id, 5);
  EXPECT_EQ(bare->GetBackground(1), nullptr);
}

// Negative edges count back from the image size, with -1 meaning the far edge itself: 135 - 12 + 1
// = 124 and 135 - 1 + 1 = 135. This happens only for an image loaded from the background's own
// src.
TEST(ParseSkinBackground, OwnFileRectResolvesNegativeBoundAgainstImage) {
  const std::string file = skin_test::FixtureDir() + "/square135.png";
  ParsedBackground own("<Background origin='0,0' src='" + file +
                       "' style='rect' bound='-12,-12,-1,-1' corner='300,2'/>");
  EXPECT_EQ(own.result, 1);
  ASSERT_NE(own.background->image, nullptr);
  EXPECT_EQ(own.background->image->GetWidth(), 135);
  EXPECT_EQ(own.background->bound, (RECT{124, 124, 135, 135}));
  EXPECT_EQ(own.background->style, SKIN_BACK_RECT);
  // The corner width is cut to its low byte: 300 becomes 44.
  EXPECT_EQ(own.background->cornerWidth, 300 & 0xFF);
  EXPECT_EQ(own.background->cornerHeight, 2);

  SkinImageList listB;
  listB.push_back(SolidImage(135, 135, RGB(1, 2, 3)));
  ParsedBackground listed("<Background origin='1,0' style='rect' bound='-12,-12,-1,-1'/>", nullptr,
                          &listB);
  EXPECT_EQ(listed.background->image, listB[0].get());
  // The same bound on an image taken from a list stays negative, so code that reads it must not
  // assume resolved coordinates.
  EXPECT_EQ(listed.background->bound, (RECT{-12, -12, -1, -1}));
}

// Origin is a source and an index. Source -1, also written 65535, reads the first list, and
// sources such as 2 read the second. A lone number does not select a source: "1" still gives a[0].
// An index past the end gives no image, and neither does source 0 without a src.
TEST(ParseSkinBackground, OriginPicksImageList) {
  SkinImageList a, b;
  a.push_back(SolidImage(2, 2, 0));
  a.push_back(SolidImage(2, 2, 0));
  b.push_back(SolidImage(2, 2, 0));
  struct Case {
    const char* origin;
    CImage* image;
  } cases[] = {
      {"", a[0].get()},        {"1", a[0].get()},   {"-1,1", a[1].get()},
      {"-1,2", nullptr},       {"2,0", b[0].get()}, {"65535,1", a[1].get()},
      {"7,1", nullptr},        {"0,0", nullptr},
  };
  for (const Case& c : cases) {
    ParsedBackground p(std::string("<Background origin='") + c.origin + "'/>", &a, &b);
    // Comparing pointers shows that the background refers to the list's image itself and not to a
    // duplicate.
    EXPECT_EQ(p.background->image, c.image) << c.origin;
  }
  ParsedBackground noLists("<Background origin='-1,0'/>");
  EXPECT_EQ(noLists.background->image, nullptr);
}

// Rect, tile and the two directional imagecolor styles need four bound values and plain imagecolor
// needs two; fewer give result 0 but keep what was read. Colour styles return 1 even with no
// colour. A missing or unknown style becomes plain colour.
TEST(ParseSkinBackground, StylesAndTheirValues) {
  struct Case {
    const char* attributes;
    WORD style;
    int result;
    // Colour styles reuse this rectangle: the first colour goes in left and a gradient's second in
    // top. A plain colour accepts RGB(), packed with red in the low byte, so RGB(30,35,48) is
    // 0x30231E. Gradient parts are read as numbers only, and RGB() text there leaves 0.
    RECT bound;
  } cases[] = {
      {"style='transparent'", SKIN_BACK_TRANSPARENT, 1, {}},
      {"style='rect' bound='1,2,3,4'", SKIN_BACK_RECT, 1, {1, 2, 3, 4}},
      {"style='rect' bound='0,0,10'", SKIN_BACK_RECT, 0, {0, 0, 10, 0}},
      {"style='Tile' bound='1,2,3,4'", SKIN_BACK_TILE, 1, {1, 2, 3, 4}},
      {"style='imagecolor-h' bound='1,2,3,4'", SKIN_BACK_IMAGECOLOR_H, 1, {1, 2, 3, 4}},
      {"style='imagecolor-v' bound='1,2'", SKIN_BACK_IMAGECOLOR_V, 0, {1, 2, 0, 0}},
      {"style='imagecolor' bound='5,6'", SKIN_BACK_IMAGECOLOR, 1, {5, 6, 0, 0}},
      {"style='imagecolor' bound='5'", SKIN_BACK_IMAGECOLOR, 0, {5, 0, 0, 0}},
      {"style='color-v' color='#FF0000,#0000FF'", SKIN_BACK_COLOR_V, 1, {0xFF0000, 0x0000FF}},
      {"style='color-h' color='RGB(1,2,3),RGB(4,5,6)'", SKIN_BACK_COLOR_H, 1, {0, 0}},
      {"style='color-h' color='0x10'", SKIN_BACK_COLOR_H, 1, {0x10, 0}},
      {"style='color-v' color='#FF0000,RGB(4,5,6)'", SKIN_BACK_COLOR_V, 1, {0xFF0000, 0}},
      {"style='color-v' color='12,#20'", SKIN_BACK_COLOR_V, 1, {12, 0x20}},
      {"style='color' color='RGB(30,35,48)'", SKIN_BACK_COLOR, 1, {0x0030231E}},
      {"color='#b8b7b7'", SKIN_BACK_COLOR, 1, {0xB8B7B7}},
      {"style='color'", SKIN_BACK_COLOR, 1, {0}},
      {"style='nonsense' color='255'", SKIN_BACK_COLOR, 1, {255}},
  };
  for (const Case& c : cases) {
    ParsedBackground p(std::string("<Background ") + c.attributes + "/>");
    EXPECT_EQ(p.background->style, c.style) << c.attributes;
    EXPECT_EQ(p.result, c.result) << c.attributes;
    EXPECT_EQ(p.background->bound, c.bound) << c.attributes;
  }
}

// The transparent colour is stored on the image, so it affects every background that uses the same
// list entry.
TEST(ParseSkinBackground, TransparentColorGoesOntoTheSharedImage) {
  SkinImageList a;
  a.push_back(SolidImage(2, 2, 0));
  ParsedBackground p("<Background transparentcolor='RGB(255,0,255)'/>", &a);
  EXPECT_EQ(a[0]->GetTransparentColor(), static_cast<LONG>(RGB(255, 0, 255)));
  // Index 5 is past the end of the list, so there is no image to receive the colour and a[0] keeps
  // its earlier one.
  ParsedBackground none("<Background origin='-1,5' transparentcolor='#123456'/>", &a);
  EXPECT_EQ(a[0]->GetTransparentColor(), static_cast<LONG>(RGB(255, 0, 255)));
}

// Without a loaded image there is no size to count back from, so the negative edges stay as
// written.
TEST(ParseSkinBackground, MissingOwnFileLeavesNoImage) {
  ParsedBackground p("<Background origin='0,0' src='" + skin_test::FixtureDir() +
                     "/absent.png' style='rect' bound='-2,0,-1,1'/>");
  EXPECT_EQ(p.background->image, nullptr);
  EXPECT_EQ(p.background->bound, (RECT{-2, 0, -1, 1}));
}

// An affected tri-state element (zoomed) whose press and typed press
// backgrounds are colour-only and whose hover and typed hover ones have a
// loaded image.
class SelectionTest : public ::testing::Test {
 protected:
  // Puts the slot number in bound.left of each background, so a test can tell from that one value
  // which slot a selection came from.
  void SetUp() override {
    image = SolidImage(4, 4, RGB(9, 9, 9));
    affected = SharedRef<CQVESkinElement>(new CQVESkinAffectedElement3);
    affected->state = 0x17;
    plain = SharedRef<CQVESkinElement>(new CQVESkinElement3);
    plain->state = 0x7;
    for (DWORD slot : {0x1u, 0x2u, 0x4u, 0x11u, 0x12u, 0x14u}) {
      affected->SetBackground(Make(slot), slot);
      // A plain element refuses typed slots, and a refused background would be left with no owner
      // to free it.
      if (slot < 0x10) plain->SetBackground(Make(slot), slot);
    }
  }
  SkinBackground* Make(DWORD slot) {
    auto* b = new SkinBackground;
    b->state = slot;
    b->bound.left = static_cast<LONG>(slot);
    // True for 0x2 and 0x12, the two hover slots. The pointer is borrowed from the fixture.
    if (slot & 0x2) b->image = image.get();
    return b;
  }
  // Declared before the elements so that it is destroyed after them, since their backgrounds point
  // at it.
  std::unique_ptr<CImage> image;
  SharedRef<CQVESkinElement> affected;
  SharedRef<CQVESkinElement> plain;
};

// A request keeps its own background only if the element has that state and the background has a
// loaded image; otherwise the normal one of the same half is used. So 0x14 and 0x18 both end at
// 0x11. A plain element drops the type bit, turning 0x12 into 0x2.
TEST_F(SelectionTest, StateAndTypeTable) {
  struct Case {
    DWORD request;
    LONG fromAffected;
    LONG fromPlain;
  } cases[] = {
      {0x1, 0x1, 0x1},    {0x2, 0x2, 0x2},
      // Colour-only press backgrounds fall back to the normal one.
      {0x4, 0x1, 0x1},
      // The element lacks disable: normal.
      {0x8, 0x1, 0x1},
      {0x11, 0x11, 0x1},  {0x12, 0x12, 0x2}, {0x14, 0x11, 0x1}, {0x18, 0x11, 0x1},
      // A type bit other than the element's still reads the typed slots.
      {0x21, 0x11, 0x1},  {0x22, 0x12, 0x2},
      {0x0, -1, -1},
  };
  for (const Case& c : cases) {
    const SkinBackground* a = SelectBackground(affected.get(), c.request);
    const SkinBackground* p = SelectBackground(plain.get(), c.request);
    EXPECT_EQ(a ? a->bound.left : -1, c.fromAffected) << std::hex << c.request;
    EXPECT_EQ(p ? p->bound.left : -1, c.fromPlain) << std::hex << c.request;
  }
}

// Only the plain slots are filled here, so typed requests find neither their own background nor a
// typed normal one and return null, even though slot 0x1 could have served.
TEST_F(SelectionTest, TypedRequestsNeverFallBackToPlainBackgrounds) {
  SharedRef<CQVESkinElement> e(new CQVESkinAffectedElement2);
  e->state = 0x23;
  e->SetBackground(Make(0x1), 0x1);
  e->SetBackground(Make(0x2), 0x2);
  EXPECT_EQ(SelectBackground(e.get(), 0x21), nullptr);
  EXPECT_EQ(SelectBackground(e.get(), 0x22), nullptr);
  EXPECT_EQ(SelectBackground(e.get(), 0x2)->bound.left, 0x2);

  SharedRef<CQVESkinElement> bare(new CQVESkinElement);
  EXPECT_EQ(SelectBackground(bare.get(), 0x1), nullptr);
  // A state word without the normal bit has no fallback.
  SharedRef<CQVESkinElement> noNormal(new CQVESkinElement2);
  noNormal->state = 0x2;
  noNormal->SetBackground(Make(0x1), 0x1);
  EXPECT_EQ(SelectBackground(noNormal.get(), 0x1), nullptr);
  // State 0x2 is in the word but its slot is empty, so the background in slot 0x1 comes back,
  // although a direct request for 0x1 is refused.
  EXPECT_EQ(SelectBackground(noNormal.get(), 0x2)->bound.left, 0x1);
}

TEST(SkinElementSlots, SlotChoiceFollowsClass) {
  struct Case {
    CQVESkinElement* element;
    DWORD accepted;  // bit i set: state (1 << (i % 4)) | (i >= 4 ? 0x10 : 0) accepted
  } cases[] = {
      {new CQVESkinElement, 0x00},          {new CQVESkinElement1, 0x01},
      {new CQVESkinElement2, 0x03},         {new CQVESkinElement3, 0x07},
      {new CQVESkinElement4, 0x0F},         {new CQVESkinAffectedElement1, 0x11},
      {new CQVESkinAffectedElement2, 0x33}, {new CQVESkinAffectedElement3, 0x77},
      {new CQVESkinAffectedElement4, 0xFF},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 8; ++i) {
      // Typed slots are addressed with type bit 0x40 here and with 0x10 in other tests; both reach
      // the same half. For i = 5 the slot is 0x2 | 0x40 = 0x42.
      DWORD slot = (1u << (i % 4)) | (i >= 4 ? 0x40u : 0u);
      auto* b = new SkinBackground;
      // The test's own reference keeps a refused background alive for the count check below.
      b->AddRef();
      int stored = c.element->SetBackground(b, slot);
      EXPECT_EQ(stored, (c.accepted >> i) & 1) << typeid(*c.element).name() << " " << slot;
      // Storing adds one reference for the slot, giving 2; a refusal leaves the count at 1.
      EXPECT_EQ(b->shareCount.load(), 1 + stored);
      b->Release();
    }
    auto* b = new SkinBackground;
    // A slot must name exactly one state, so 0x3 is refused even by classes that hold both normal
    // and hover. A null background is refused too.
    EXPECT_EQ(c.element->SetBackground(b, 0x3), 0);
    EXPECT_EQ(c.element->SetBackground(nullptr, 0x1), 0);
    b->Release();
    c.element->Release();
  }
}

// What is shared depends on the source's state word, not on which slots it has filled. A target
// takes patterns of at least two states up to its own level, except the one-state class, which
// takes only 0x1. Typed targets also need a type bit: 0x17 shares 0x77, while 0x7 shares nothing.
TEST(SkinElementCopy, SharingFollowsTheSourcePattern) {
  struct Case {
    CQVESkinElement* target;
    DWORD sourceState;
    DWORD shared;  // slots that end up holding the source's backgrounds
  } cases[] = {
      {new CQVESkinElement1, 0x1, 0x1},  {new CQVESkinElement1, 0x3, 0x0},
      {new CQVESkinElement2, 0x3, 0x3},  {new CQVESkinElement2, 0x1, 0x0},
      {new CQVESkinElement3, 0x7, 0x7},  {new CQVESkinElement3, 0x3, 0x3},
      {new CQVESkinElement3, 0x1, 0x0},  {new CQVESkinElement4, 0xF, 0xF},
      {new CQVESkinElement4, 0x7, 0x7},  {new CQVESkinElement4, 0x3, 0x3},
      {new CQVESkinElement4, 0x17, 0x7},
      {new CQVESkinAffectedElement3, 0x17, 0x77},
      {new CQVESkinAffectedElement3, 0x7, 0x0},
      {new CQVESkinAffectedElement4, 0x13, 0x33},
  };
  for (const Case& c : cases) {
    // All eight slots are filled in every round, so an empty slot in the target can come only from
    // the state pattern. The source also keeps the backgrounds alive while the raw pointers are
    // compared.
    CQVESkinAffectedElement4 source;
    source.id = 42;
    source.state = c.sourceState;
    source.bound = RECT{1, 2, 3, 4};
    SkinBackground* backgrounds[8];
    for (int i = 0; i < 8; ++i) {
      backgrounds[i] = new SkinBackground;
      source.SetBackground(backgrounds[i], (1u << (i % 4)) | (i >= 4 ? 0x10u : 0u));
    }
    c.target->CopyElement(&source);
    // Id, state and bound are copied even when no background is shared, so the target's state word
    // can name states whose slots are empty.
    EXPECT_EQ(c.target->id, 42);
    EXPECT_EQ(c.target->state, c.sourceState);
    EXPECT_EQ(c.target->bound, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(c.target->m_shareCount.load(), 1);
    for (int i = 0; i < 8; ++i) {
      DWORD slot = (1u << (i % 4)) | (i >= 4 ? 0x10u : 0u);
      bool shared = (c.shared >> i) & 1;
      EXPECT_EQ(c.target->GetBackground(slot), shared ? backgrounds[i] : nullptr)
          << typeid(*c.target).name() << " from " << std::hex << c.sourceState << " slot " << slot;
      // Two holders, the source's slot and the target's, show that the background is shared rather
      // than duplicated.
      EXPECT_EQ(backgrounds[i]->shareCount.load(), shared ? 2 : 1);
    }
    c.target->Release();
  }
}

TEST(SkinElementLifetime, ClearResetAndCopyOfOwnImage) {
  auto* e = new CQVESkinElement2;
  e->id = 9;
  e->state = 3;
  e->AddRef();
  e->AddRef();
  auto* shared = new SkinBackground;
  shared->AddRef();  // a second holder keeps it alive through the clear
  e->SetBackground(shared, 1);
  e->ClearElement();
  EXPECT_EQ(e->GetBackground(1), nullptr);
  EXPECT_EQ(e->state, 0u);
  EXPECT_EQ(e->id, 0);
  // Clearing sets the element's count back to 1 whatever it was, here 3. The one Release at the
  // end of the test is therefore enough, and further ones would be unbalanced.
  EXPECT_EQ(e->m_shareCount.load(), 1);
  EXPECT_EQ(shared->shareCount.load(), 1);

  // ResetElement blanks backgrounds in place, keeping their counts.
  shared->style = SKIN_BACK_TILE;
  shared->bound = RECT{1, 2, 3, 4};
  e->SetBackground(shared, 2);
  // Blanking in place is visible to every holder of the background, not only to this element. The
  // element takes the given state word, even one naming more states than its class has slots for.
  e->ResetElement(7);
  EXPECT_EQ(e->GetBackground(2), shared);
  EXPECT_EQ(shared->state, 2u);
  EXPECT_EQ(shared->style, SKIN_BACK_COLOR);
  EXPECT_EQ(shared->bound, RECT{});
  EXPECT_EQ(shared->shareCount.load(), 2);
  EXPECT_EQ(e->state, 7u);

  // A copy of a background that owns its image takes the bitmap along.
  auto* own = new SkinBackground;
  // Source 0 marks the image as owned by the background, which is why the unique_ptr gives it up
  // on the next line.
  own->originSource = 0;
  own->image = SolidImage(3, 3, RGB(1, 1, 1)).release();
  own->image->SetTransparentColor(RGB(1, 1, 1));
  EXPECT_EQ(e->SetBackgroundCopy(own, 1), 1);
  const SkinBackground* copy = e->GetBackground(1);
  ASSERT_NE(copy, own);
  EXPECT_EQ(copy->shareCount.load(), 1);
  EXPECT_TRUE(copy->HasLoadedImage());
  EXPECT_EQ(copy->image->GetWidth(), 3);
  EXPECT_EQ(copy->image->GetTransparentColor(), static_cast<LONG>(RGB(1, 1, 1)));
  // The bitmap is moved, not duplicated: the original keeps its image object, now empty, and can
  // no longer be drawn from.
  EXPECT_TRUE(own->image->IsNull());
  // A two-state element has no press slot, so the copy is refused.
  EXPECT_EQ(e->SetBackgroundCopy(own, 4), 0);
  own->Release();

  // Copying the background a slot already holds, with the slot as its only
  // holder, reads it before the slot lets it go.
  auto* only = new SkinBackground;
  only->style = SKIN_BACK_TILE;
  only->bound = RECT{5, 6, 7, 8};
  // Takes slot 2 over from the earlier background, whose last reference is then the test's own,
  // dropped near the end.
  e->SetBackground(only, 2);
  EXPECT_EQ(e->SetBackgroundCopy(e->GetBackground(2), 2), 1);
  // The slot is read again because the copy has replaced the old background, and the earlier
  // pointer may no longer be valid.
  const SkinBackground* again = e->GetBackground(2);
  EXPECT_EQ(again->style, SKIN_BACK_TILE);
  EXPECT_EQ(again->bound, (RECT{5, 6, 7, 8}));
  EXPECT_EQ(again->shareCount.load(), 1);

  shared->Release();
  e->Release();
}

// All states below the highest one are filled in, so 0x5 becomes 0x7. A type bit selects a class
// with typed slots but is left out of the state word, unlike in parsing: 0x11 gives state 0x1.
// Without a state bit there is no element.
TEST(CreateSkinElementForFlags, HighestStateBitPicksTheLevel) {
  struct Case {
    DWORD flags;
    DWORD slots;  // AcceptedSlots; 0: no element
    DWORD state;
  } cases[] = {
      {0x1, 0x01, 0x1},
      {0x3, 0x03, 0x3},
      {0x5, 0x07, 0x7},
      {0x8, 0x0F, 0xF},
      {0x11, 0x11, 0x1},
      {0x27, 0x77, 0x7},
      {0x4F, 0xFF, 0xF},
      {0x10, 0, 0},
      {0x0, 0, 0},
  };
  for (const Case& c : cases) {
    SharedRef<CQVESkinElement> e(CreateSkinElementForFlags(c.flags));
    if (!c.slots) {
      EXPECT_EQ(e, nullptr) << c.flags;
      continue;
    }
    ASSERT_NE(e, nullptr) << c.flags;
    EXPECT_EQ(e->state, c.state);
    EXPECT_EQ(e->id, 0);
    EXPECT_EQ(e->GetBackground(1), nullptr);
    EXPECT_EQ(AcceptedSlots(e.get()), c.slots) << c.flags;
  }
}

// The natural size is the 10 by 8 bound, not the 30 by 20 image. Bit 0x40 keeps the width and 0x80
// the height, and each needs exactly one anchor on its axis: 1 left, 4 right, 2 top, 8 bottom. For
// 0xC9 the top edge is 80 - 8 = 72.
TEST(DrawSkinElement, NaturalSizePlacementUsesTheRectBound) {
  auto image = SolidImage(30, 20, RGB(0, 0, 255));
  CQVESkinElement1 e;
  e.state = 1;
  auto* b = new SkinBackground;
  b->image = image.get();
  b->style = SKIN_BACK_RECT;
  b->bound = RECT{0, 0, 10, 8};
  e.SetBackground(b, 1);
  Surface surface(100, 100);
  struct Case {
    DWORD placement;
    bool written;
    RECT out;
  } cases[] = {
      {0x41, true, {20, 20, 30, 80}},   // keep left, natural width
      {0x44, true, {70, 20, 80, 80}},   // keep right
      {0x45, false, {}},                // both anchors: the width stays
      {0x40, false, {}},                // neither
      {0x82, true, {20, 20, 80, 28}},   // keep top, natural height
      {0xC9, true, {20, 72, 30, 80}},   // left and bottom
      {0x1F, false, {}},                // fixed and anchors only
  };
  for (const Case& c : cases) {
    // The out rectangle is written only when placement changes the target, so the -1 values reveal
    // whether it was touched.
    RECT out{-1, -1, -1, -1};
    // Repainting white removes the blue of the previous case, which would otherwise be counted
    // again.
    surface.Fill(RGB(255, 255, 255));
    EXPECT_EQ(DrawSkinElement(&e, 1, surface.dc(), c.placement, RECT{20, 20, 80, 80}, &out), 1);
    if (c.written) {
      EXPECT_EQ(out, c.out) << std::hex << c.placement;
    } else {
      EXPECT_EQ(out, (RECT{-1, -1, -1, -1})) << std::hex << c.placement;
    }
    // With no natural size applied the whole target is painted, 60 * 60 = 3600 pixels; for 0x41 it
    // is 10 * 60 = 600.
    RECT drawn = c.written ? c.out : RECT{20, 20, 80, 80};
    EXPECT_EQ(surface.Count(RGB(0, 0, 255)),
              (drawn.right - drawn.left) * (drawn.bottom - drawn.top))
        << std::hex << c.placement;
  }
  // A request with no state bit selects no background, so nothing is drawn and the result is 0.
  EXPECT_EQ(DrawSkinElement(&e, 0, surface.dc(), 0, RECT{0, 0, 5, 5}, nullptr), 0);
}

}  // namespace
