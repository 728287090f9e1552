/*
 * Builds the state-dependent look of interface parts from skin markup and picks what to paint for
 * a requested state. The element reader chooses a class by its style keyword, then creates a
 * background for each child it finds and shares it into the slot for its state. For drawing, a
 * request word selects a slot, the target may be fitted to the background's natural size, and
 * DrawSkinBackground does the painting. Both paths name a slot by one of the low four state bits
 * plus an optional type bit. Backgrounds are reference counted, but they own their image only when
 * the origin source is 0; list images must outlive them.
 */
#include "skin/skin_element.h"

#include <memory>
#include <string>

#include "platform/gdi/image.h"
#include "services/xml_document.h"
#include "skin/skin_drawing.h"
#include "skin/skin.h"
#include "skin/skin_values.h"

namespace {

// Only the exact cumulative masks match. Any other value gives the base class, whose slot mask is
// 0, so it refuses every background. The casts give both branches of a conditional one pointer
// type.
CQVESkinElement* NewElementOfLevel(DWORD bits, bool affected) {
  switch (bits) {
    case 0xF: return affected ? static_cast<CQVESkinElement*>(new CQVESkinAffectedElement4)
                              : new CQVESkinElement4;
    case 0x7: return affected ? static_cast<CQVESkinElement*>(new CQVESkinAffectedElement3)
                              : new CQVESkinElement3;
    case 0x3: return affected ? static_cast<CQVESkinElement*>(new CQVESkinAffectedElement2)
                              : new CQVESkinElement2;
    case 0x1: return affected ? static_cast<CQVESkinElement*>(new CQVESkinAffectedElement1)
                              : new CQVESkinElement1;
    default: return new CQVESkinElement;
  }
}

// The pointer is borrowed from the list. A missing list or an index past its end gives null, which
// the reader treats as a background without an image.
CImage* ImageAt(const SkinImageList* list, size_t index) {
  if (!list || index >= list->size()) return nullptr;
  return (*list)[index].get();
}

}  // namespace

DWORD ParseSkinAffectedType(const std::u16string& text) {
  if (SkinKeywordEquals(text, u"zoomed")) return SKIN_STATE_ZOOMED;
  if (SkinKeywordEquals(text, u"pushed")) return SKIN_STATE_PUSHED;
  if (SkinKeywordEquals(text, u"checked")) return SKIN_STATE_CHECKED;
  return 0;
}

// Each keyword's mask includes the bits of the simpler ones, so the result serves both as state
// word and as the key for NewElementOfLevel. An unknown keyword gives 0, which makes an element
// without slots.
DWORD ParseSkinAffectedStyle(const std::u16string& text) {
  if (SkinKeywordEquals(text, u"two-state")) return 0x3;
  if (SkinKeywordEquals(text, u"tri-state")) return 0x7;
  if (SkinKeywordEquals(text, u"four-state")) return 0xF;
  if (SkinKeywordEquals(text, u"normal")) return 0x1;
  return 0;
}

void ParseSkinColorPair(const std::u16string& text, COLORREF* first, COLORREF* second) {
  // An "RGB(" side keeps its own commas, so that it reads as one (invalid)
  // number value instead of lending its digits to the other side.
  size_t comma = std::u16string::npos;
  int depth = 0;
  // Stops at the first comma outside brackets: "RGB(1,2,3),#0000FF" splits after the ")". An
  // unclosed "(" keeps the depth above 0, so no split is found and the second colour becomes 0.
  for (size_t i = 0; i < text.size() && comma == std::u16string::npos; ++i) {
    if (text[i] == u'(') ++depth;
    if (text[i] == u')' && depth > 0) --depth;
    if (text[i] == u',' && depth == 0) comma = i;
  }
  *first = static_cast<COLORREF>(ParseSkinNumber(text.substr(0, comma)));
  *second = comma == std::u16string::npos
                ? 0
                : static_cast<COLORREF>(ParseSkinNumber(text.substr(comma + 1)));
}

// ---- SkinBackground ----

void SkinBackground::AddRef() { shareCount.fetch_add(1); }

void SkinBackground::Release() {
  // The test for 0 comes first so that a background nobody ever held is deleted at once instead of
  // its count going to -1.
  if (shareCount.load() == 0 || shareCount.fetch_sub(1) == 1) delete this;
}

SkinBackground::~SkinBackground() {
  // originSource decides ownership, so it must not change to or from 0 while an image is attached.
  if (originSource == 0) delete image;
}

bool SkinBackground::HasLoadedImage() const { return image && !image->IsNull(); }

void SkinBackground::Blank(DWORD slotState) {
  // An image of the background's own would be lost with its pointer.
  if (originSource == 0) delete image;
  state = slotState;
  // Origin 0 marks the image as owned, which does no harm here because the pointer becomes null
  // below.
  originSource = 0;
  originIndex = 0;
  style = SKIN_BACK_COLOR;
  cornerHeight = 0;
  cornerWidth = 0;
  image = nullptr;
  bound = RECT{};
}

SharedRef<SkinBackground> MoveSkinBackground(SkinBackground& source) {
  SharedRef<SkinBackground> copy(new SkinBackground);
  copy->state = source.state;
  copy->originSource = source.originSource;
  copy->originIndex = source.originIndex;
  copy->style = source.style;
  copy->cornerHeight = source.cornerHeight;
  copy->cornerWidth = source.cornerWidth;
  copy->bound = source.bound;
  copy->image = source.image;
  // An owned image needs a second CImage object; with the plain pointer copied above, both
  // destructors would delete the same one. The colour key is read before the bitmap moves and then
  // set on the new image.
  if (source.originSource == 0 && source.image) {
    LONG key = source.image->GetTransparentColor();
    copy->image = new CImage;
    copy->image->TakeOver(*source.image);
    copy->image->SetTransparentColor(key);
  }
  return copy;
}

// ---- CQVESkinElement ----

CQVESkinElement::CQVESkinElement() : m_slotMask(0) {}

CQVESkinElement::CQVESkinElement(DWORD slotMask) : m_slotMask(slotMask) {}

CQVESkinElement::~CQVESkinElement() { ReleaseBackgrounds(); }

void CQVESkinElement::AddRef() { m_shareCount.fetch_add(1); }

void CQVESkinElement::Release() {
  if (m_shareCount.load() == 0 || m_shareCount.fetch_sub(1) == 1) delete this;
}

// Maps a state word to slots 0-3 (plain) or 4-7 (typed). Exactly one of the low four bits must be
// set, and any type bit leads to the same typed slot. For example, 0x24 gives 2 + 4 = 6, which the
// class with mask 0x77 has, while mask 0x33 yields -1.
int CQVESkinElement::SlotIndex(DWORD slotState) const {
  if (slotState & ~DWORD{SKIN_STATE_MASK | SKIN_TYPE_MASK}) return -1;
  int index;
  switch (slotState & SKIN_STATE_MASK) {
    case SKIN_STATE_NORMAL: index = 0; break;
    case SKIN_STATE_HOVER: index = 1; break;
    case SKIN_STATE_PRESS: index = 2; break;
    case SKIN_STATE_DISABLE: index = 3; break;
    default: return -1;
  }
  if (slotState & SKIN_TYPE_MASK) {
    if (!IsAffected()) return -1;
    index += 4;
  }
  return (m_slotMask & (1u << index)) ? index : -1;
}

SkinBackground* CQVESkinElement::GetBackground(DWORD slotState) const {
  int index = SlotIndex(slotState);
  return index < 0 ? nullptr : m_slots[index].get();
}

void CQVESkinElement::ReleaseBackgrounds() {
  for (SharedRef<SkinBackground>& slot : m_slots) slot = nullptr;
}

void CQVESkinElement::ResetElement(DWORD stateWord) {
  id = 0;
  state = stateWord;
  bound = RECT{};
  for (int i = 0; i < 8; ++i) {
    // Blanks the shared object in place, so other holders of the same background see the change
    // too. ClearElement releases the slots beforehand and thus leaves nothing to blank.
    if (m_slots[i]) m_slots[i]->Blank(1u << (i % 4));
  }
}

void CQVESkinElement::ClearElement() {
  ReleaseBackgrounds();
  ResetElement(0);
  LONG count = m_shareCount.load();
  if (count > 0) m_shareCount.fetch_sub(1);
}

// The states must match exactly, except that classes with three or four states also accept a
// source with two or three. A 0xF class takes from 0x3, but a 0x3 class takes nothing from 0x7. An
// affected class also needs a type bit in the source's word.
bool CQVESkinElement::SharesFrom(DWORD sourceState) const {
  DWORD own = m_slotMask & SKIN_STATE_MASK;
  DWORD pattern = sourceState & SKIN_STATE_MASK;
  if (own == 0) return false;
  if (IsAffected() && !(sourceState & SKIN_TYPE_MASK)) return false;
  return pattern == own || (own >= 0x7 && (pattern == 0x3 || pattern == 0x7));
}

// Shares the source's backgrounds instead of duplicating them. The source must be a different
// element, because its fields are read after this one has been cleared.
void CQVESkinElement::CopyElement(const CQVESkinElement* source) {
  ClearElement();
  // Makes up for the share that ClearElement takes from a positive count. An element that started
  // at 0 ends with 1.
  AddRef();
  id = source->id;
  state = source->state;
  bound = source->bound;
  // The id, state and bound are already taken over at this point, so a source that does not fit
  // leaves the copied state word with empty slots.
  if (!SharesFrom(source->state)) return;
  DWORD pattern = source->state & SKIN_STATE_MASK;
  DWORD type = source->state & SKIN_TYPE_MASK;
  for (DWORD bit = SKIN_STATE_NORMAL; bit <= SKIN_STATE_DISABLE; bit <<= 1) {
    if (!(pattern & bit)) continue;
    SetBackground(source->GetBackground(bit), bit);
    if (IsAffected()) SetBackground(source->GetBackground(bit | type), bit | type);
  }
}

int CQVESkinElement::SetBackgroundCopy(SkinBackground* background, DWORD slotState) {
  int index = SlotIndex(slotState);
  if (index < 0 || !background) return 0;
  // Moved out before the slot lets go, as the source may be the slot's own.
  m_slots[index] = MoveSkinBackground(*background);
  return 1;
}

int CQVESkinElement::SetBackground(SkinBackground* background, DWORD slotState) {
  int index = SlotIndex(slotState);
  if (index < 0 || !background) return 0;
  m_slots[index] = SharedRef<SkinBackground>(background);
  return 1;
}

// ---- reader ----

CQVESkinElement* ParseSkinElement(XmlDocument& doc, const SkinImageList* listA,
                                  const SkinImageList* listB) {
  DWORD type = ParseSkinAffectedType(doc.GetAttribute(u"affected-type"));
  DWORD bits = ParseSkinAffectedStyle(doc.GetAttribute(u"affected-style"));
  // A type without a style has no slots to refer to. Dropping it makes the state 0, and such an
  // element is returned below without its children being read.
  if (bits == 0) type = 0;
  std::unique_ptr<CQVESkinElement> element(NewElementOfLevel(bits, type != 0));
  element->state = type | bits;
  std::u16string idText = doc.GetAttribute(u"id");
  if (!idText.empty()) element->id = ParseSkinNumber(idText);
  if (element->state == 0) return element.release();

  int visited = 0;
  doc.EnterElement();
  while (doc.FindElement(u"Backgrounds")) {
    RECT groupBound{};
    ParseSkinRect(doc.GetAttribute(u"bound"), &groupBound);
    // With several "Backgrounds" groups, the bound of the last one remains.
    element->bound = groupBound;
    DWORD groupType = ParseSkinAffectedType(doc.GetAttribute(u"affected-type"));
    // An element without typed slots would refuse a typed state, so its groups all fill the plain
    // slots.
    if (!element->IsAffected()) groupType = 0;
    doc.EnterElement();
    while (doc.FindElement(u"Background")) {
      std::u16string which = doc.GetAttribute(u"affected-style");
      // A state the element lacks, or an unknown keyword, falls back to normal: "press" in a
      // two-state element lands in the normal slot and replaces what was there.
      DWORD slot = SKIN_STATE_NORMAL;
      if (SkinKeywordEquals(which, u"disable") && (element->state & SKIN_STATE_DISABLE)) {
        slot = SKIN_STATE_DISABLE;
      } else if (SkinKeywordEquals(which, u"press") && (element->state & SKIN_STATE_PRESS)) {
        slot = SKIN_STATE_PRESS;
      } else if (SkinKeywordEquals(which, u"hover") && (element->state & SKIN_STATE_HOVER)) {
        slot = SKIN_STATE_HOVER;
      }
      // A slot the element lacks leaves the handle the only holder.
      SharedRef<SkinBackground> background(new SkinBackground);
      ParseSkinBackground(doc, background.get(), slot | groupType, listA, listB);
      element->SetBackground(background.get(), slot | groupType);
      ++visited;
    }
    doc.LeaveElement();
  }
  doc.LeaveElement();
  // Counts the backgrounds read, whether or not a slot took them. The document has already left
  // the element, so both returns keep the enter and leave calls paired.
  if (visited == 0) return nullptr;
  return element.release();
}

int ParseSkinBackground(XmlDocument& doc, SkinBackground* target, DWORD stateWord,
                        const SkinImageList* listA, const SkinImageList* listB) {
  // The target must not own an image yet, since the pointer is overwritten without a delete.
  // Without a complete "origin" pair, these defaults address the first image of list A.
  target->state = stateWord;
  target->originSource = -1;
  target->originIndex = 0;
  target->cornerWidth = 0;
  target->cornerHeight = 0;
  target->image = nullptr;
  target->bound = RECT{};

  int x = 0, y = 0;
  if (ParseSkinPair(doc.GetAttribute(u"origin"), &x, &y) == 2) {
    target->originSource = static_cast<short>(x);
    target->originIndex = static_cast<unsigned short>(y);
  }

  if (target->originSource == -1) {
    target->image = ImageAt(listA, target->originIndex);
  } else if (target->originSource == 0) {
    std::u16string src = doc.GetAttribute(u"src");
    if (!src.empty()) {
      auto image = std::make_unique<CImage>();
      // The target takes ownership only after a successful load. Otherwise the image is freed here
      // and the background goes on without one.
      if (image->Load(ResolveSkinFilePath(src).c_str())) target->image = image.release();
    }
  } else {
    target->image = ImageAt(listB, target->originIndex);
  }

  if (target->image) {
    std::u16string key = doc.GetAttribute(u"transparentcolor");
    // For a list image the key is set on the shared object, so it applies to every background that
    // uses that image, and the last one read wins.
    if (!key.empty()) target->image->SetTransparentColor(ParseSkinColor(key));
  }

  std::u16string style = doc.GetAttribute(u"style");
  RECT& bound = target->bound;
  if (SkinKeywordEquals(style, u"transparent")) {
    target->style = SKIN_BACK_TRANSPARENT;
    return 1;
  }
  if (SkinKeywordEquals(style, u"rect") || SkinKeywordEquals(style, u"tile")) {
    bool rect = SkinKeywordEquals(style, u"rect");
    target->style = rect ? SKIN_BACK_RECT : SKIN_BACK_TILE;
    bool complete = ParseSkinRect(doc.GetAttribute(u"bound"), &bound) == 4;
    if (complete && target->originSource == 0 && target->image) {
      // Negative edges count from the far side: "0,0,-1,-1" on a 64 by 32 image becomes 0,0,64,32.
      // A list image keeps its numbers as written.
      bound = ResolveSkinRect(bound, target->image->GetWidth(), target->image->GetHeight());
    }
    if (rect) {
      int cw = 0, ch = 0;
      ParseSkinPair(doc.GetAttribute(u"corner"), &cw, &ch);
      // Only the low byte is kept, so corner sizes range from 0 to 255.
      target->cornerWidth = static_cast<BYTE>(cw);
      target->cornerHeight = static_cast<BYTE>(ch);
    }
    return complete ? 1 : 0;
  }
  if (SkinKeywordEquals(style, u"imagecolor-h") || SkinKeywordEquals(style, u"imagecolor-v")) {
    target->style = SkinKeywordEquals(style, u"imagecolor-h") ? SKIN_BACK_IMAGECOLOR_H
                                                               : SKIN_BACK_IMAGECOLOR_V;
    return ParseSkinRect(doc.GetAttribute(u"bound"), &bound) == 4 ? 1 : 0;
  }
  if (SkinKeywordEquals(style, u"imagecolor")) {
    target->style = SKIN_BACK_IMAGECOLOR;
    int px = 0, py = 0;
    int count = ParseSkinPair(doc.GetAttribute(u"bound"), &px, &py);
    bound.left = px;
    bound.top = py;
    return count == 2 ? 1 : 0;
  }
  if (SkinKeywordEquals(style, u"color-h") || SkinKeywordEquals(style, u"color-v")) {
    target->style = SkinKeywordEquals(style, u"color-h") ? SKIN_BACK_COLOR_H : SKIN_BACK_COLOR_V;
    COLORREF first = 0, second = 0;
    ParseSkinColorPair(doc.GetAttribute(u"color"), &first, &second);
    // The colour styles store COLORREF values in the bound, so its fields may be read as
    // coordinates only after checking the style.
    bound.left = static_cast<LONG>(first);
    bound.top = static_cast<LONG>(second);
    return 1;
  }
  // A missing or unknown style ends up here as a plain colour.
  target->style = SKIN_BACK_COLOR;
  bound.left = static_cast<LONG>(ParseSkinColor(doc.GetAttribute(u"color")));
  return 1;
}

// ---- selection and drawing ----

SkinBackground* SelectBackground(const CQVESkinElement* element, DWORD request) {
  if (!element) return nullptr;
  DWORD e = element->state;
  if (e == 0 || request == 0) return nullptr;
  // Typed slots answer typed requests of affected elements; everything else
  // reads the plain slots.
  DWORD type = ((e & SKIN_TYPE_MASK) && (request & SKIN_TYPE_MASK)) ? (request & SKIN_TYPE_MASK)
                                                                    : 0;
  DWORD wanted = 0;
  if ((request & SKIN_STATE_DISABLE) && (e & SKIN_STATE_DISABLE)) {
    wanted = SKIN_STATE_DISABLE;
  } else if ((request & SKIN_STATE_PRESS) && (e & SKIN_STATE_PRESS)) {
    wanted = SKIN_STATE_PRESS;
  } else if ((request & SKIN_STATE_HOVER) && (e & SKIN_STATE_HOVER)) {
    wanted = SKIN_STATE_HOVER;
  }
  if (wanted) {
    SkinBackground* candidate = element->GetBackground(wanted | type);
    // A state background without a loaded image gives way to the normal one of the same kind,
    // which is returned without that test and may be null. A typed request does not fall back to
    // the plain slots.
    if (candidate && candidate->HasLoadedImage()) return candidate;
    return element->GetBackground(SKIN_STATE_NORMAL | type);
  }
  return (e & SKIN_STATE_NORMAL) ? element->GetBackground(SKIN_STATE_NORMAL | type) : nullptr;
}

// The natural-size rule along one axis: with the size bit and exactly one of
// the two anchors, the edge at that anchor stays and the other moves to give
// the natural extent.
static bool FitNaturalExtent(DWORD placement, DWORD sizeBit, DWORD nearBit, DWORD farBit,
                             int natural, LONG& nearEdge, LONG& farEdge) {
  // Both anchors, or neither, leave the axis alone. With edges 10 and 200 and a natural extent of
  // 32, the near anchor gives 10 to 42 and the far anchor 168 to 200.
  if (!(placement & sizeBit) || ((placement & nearBit) != 0) == ((placement & farBit) != 0)) {
    return false;
  }
  if (placement & nearBit) {
    farEdge = nearEdge + natural;
  } else {
    nearEdge = farEdge - natural;
  }
  return true;
}

int DrawSkinElement(const CQVESkinElement* element, DWORD request, CDC* dc, DWORD placement,
                    const RECT& target, RECT* out) {
  SkinBackground* b = SelectBackground(element, request);
  if (!b) return 0;
  placement &= ~(kPlaceFixed | kPlaceClient);
  const bool rect = b->style == SKIN_BACK_RECT;
  const RECT& bound = b->bound;
  RECT r = target;
  // Only "rect" backgrounds have a natural size here; for other styles it is 0, so when the rule
  // applies, the axis collapses to nothing.
  bool adjusted = FitNaturalExtent(placement, kPlaceImageWidth, kPlaceAnchorLeft,
                                   kPlaceAnchorRight, rect ? bound.right - bound.left : 0, r.left,
                                   r.right);
  // The |= always evaluates its right side, so the height is fitted even when the width already
  // was.
  adjusted |= FitNaturalExtent(placement, kPlaceImageHeight, kPlaceAnchorTop, kPlaceAnchorBottom,
                               rect ? bound.bottom - bound.top : 0, r.top, r.bottom);
  // Without an adjustment, out keeps what the caller put there.
  if (adjusted && out) *out = r;
  return DrawSkinBackground(b, dc, r, bound);
}

// The highest state bit decides the class and brings the lower states with it: 0x4 alone gives the
// three-state class. Type bits without a state bit give null. The new element has share count 0.
CQVESkinElement* CreateSkinElementForFlags(DWORD stateWord) {
  DWORD bits;
  if (stateWord & SKIN_STATE_DISABLE) {
    bits = 0xF;
  } else if (stateWord & SKIN_STATE_PRESS) {
    bits = 0x7;
  } else if (stateWord & SKIN_STATE_HOVER) {
    bits = 0x3;
  } else if (stateWord & SKIN_STATE_NORMAL) {
    bits = 0x1;
  } else {
    return nullptr;
  }
  CQVESkinElement* element = NewElementOfLevel(bits, (stateWord & SKIN_TYPE_MASK) != 0);
  element->state = bits;
  return element;
}
