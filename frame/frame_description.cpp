/*
 * Turns the XML description of a skinned frame into images, skin elements, fonts, tips, window
 * settings and a component tree on a CQVEWndBase. LoadFrameDescription fills the tables first,
 * because components refer to their entries by index. BuildComponentTree then walks the nested
 * elements: ReadComponent makes the components, and the Parse functions set up the component that
 * encloses them. In borders, tips and fonts an "origin" pair picks the source: -1 is the skin's
 * table, 0 the description itself, any other number the frame's table. The functions share one
 * XmlDocument position, so a helper that enters an element must leave it before returning.
 */
#include "frame/frame_description.h"

#include <memory>
#include <utility>

#include "components/component.h"
#include "components/fore_image_description.h"
#include "frame/wnd_base.h"
#include "platform/gdi/font.h"
#include "platform/gdi/image.h"
#include "services/session_log.h"
#include "services/xml_document.h"
#include "skin/font_copy.h"
#include "skin/frame_image.h"
#include "skin/skin_element.h"
#include "skin/skin_values.h"
#include "skin/tip_description.h"

namespace {

bool Is(std::u16string_view text, std::u16string_view keyword) {
  return SkinKeywordEquals(text, keyword);
}

// Text that is neither word fails both IsTrue and IsFalse, so a reader that tests for just one of
// them keeps its default on a missing or misspelt value.
bool IsTrue(const std::u16string& text) { return Is(text, u"true"); }
bool IsFalse(const std::u16string& text) { return Is(text, u"false"); }

// Answers null for a missing list or an index outside it, so a bad number in a description costs
// only the picture. The list keeps ownership of the image.
CImage* ImageAt(const SkinImageList* list, int index) {
  if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) return nullptr;
  return (*list)[index].get();
}

// The "path|number" form of texts taken from another module: the number.
int ModuleStringId(const std::u16string& text) {
  // For example "strings.dll|57" gives 57, and a text without a bar gives 0.
  const size_t bar = text.find(u'|');
  return bar == std::u16string::npos ? 0
                                     : ParseSkinDecimal(std::u16string_view(text).substr(bar + 1));
}

void ReadTipText(XmlDocument& doc, TipTextRecord& record) {
  const std::u16string text = doc.GetAttribute(u"string");
  // The two kinds exclude each other: a module text keeps only its number and drops any literal
  // text the record held, and a literal text is stored as written.
  if (Is(doc.GetAttribute(u"type"), u"module")) {
    record.sourceKind = 1;
    record.stringId = ModuleStringId(text);
    record.text.clear();
  } else {
    record.sourceKind = 0;
    record.text = text;
  }
}

std::u16string UnescapeLineBreaks(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Matches the four literal characters \r\n and writes a real carriage return and line feed;
    // the loop's own step covers the fourth character. A lone \r or \n stays as written. Near the
    // end of the text compare sees fewer than four characters and simply doesn't match.
    if (text.compare(i, 4, u"\\r\\n") == 0) {
      out += u"\r\n";
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Builds the DrawText flags. DT_LEFT and DT_TOP are zero, so "left-vcenter" needs only DT_VCENTER,
// and an unknown alignment comes out top left. DrawText honours DT_VCENTER and DT_BOTTOM only
// together with DT_SINGLELINE, so those alignments need wrap="singleline" as well: "center" with
// it gives 0x1 | 0x4 | 0x20 = 0x25.
UINT ParseTextFormat(XmlDocument& doc) {
  UINT format = 0;
  const std::u16string align = doc.GetAttribute(u"align");
  if (Is(align, u"left-vcenter")) {
    format = DT_VCENTER;
  } else if (Is(align, u"top-hcenter")) {
    format = DT_CENTER;
  } else if (Is(align, u"center")) {
    format = DT_CENTER | DT_VCENTER;
  } else if (Is(align, u"right-vcenter")) {
    format = DT_RIGHT | DT_VCENTER;
  } else if (Is(align, u"bottom-hcenter")) {
    format = DT_CENTER | DT_BOTTOM;
  } else if (Is(align, u"right-bottom")) {
    format = DT_RIGHT | DT_BOTTOM;
  }
  const std::u16string wrap = doc.GetAttribute(u"wrap");
  if (Is(wrap, u"singleline")) format |= DT_SINGLELINE;
  if (Is(wrap, u"wordbreak")) format |= DT_WORDBREAK;
  const std::u16string prefix = doc.GetAttribute(u"prefix");
  if (Is(prefix, u"noprefix")) format |= DT_NOPREFIX;
  if (Is(prefix, u"hideprefix")) format |= DT_HIDEPREFIX;
  if (Is(prefix, u"prefixonly")) format |= DT_PREFIXONLY;
  if (IsTrue(doc.GetAttribute(u"word-ellipsis"))) format |= DT_WORD_ELLIPSIS;
  if (IsTrue(doc.GetAttribute(u"path-ellipsis"))) format |= DT_PATH_ELLIPSIS;
  if (IsTrue(doc.GetAttribute(u"end-ellipsis"))) format |= DT_END_ELLIPSIS;
  if (IsTrue(doc.GetAttribute(u"rtlreading"))) format |= DT_RTLREADING;
  return format;
}

// Heights and sizes that are absent keep the value the base already has. The back and text colours
// fall back on the skin's instead, so m_skin must be settled before this is called.
void ReadWindowAttributes(XmlDocument& doc, CQVEWndBase& base) {
  std::u16string v = doc.GetAttribute(u"caption-height");
  if (!v.empty()) base.m_captionHeight = ParseSkinDecimal(v);
  v = doc.GetAttribute(u"statusbar-height");
  if (!v.empty()) base.m_statusBarHeight = ParseSkinDecimal(v);
  int x = 0, y = 0;
  // A pair counts only when both numbers were read, so a width without a height changes neither.
  if (ParseSkinPair(doc.GetAttribute(u"size"), &x, &y) == 2) {
    base.m_width = x;
    base.m_height = y;
  }
  if (ParseSkinPair(doc.GetAttribute(u"minsize"), &x, &y) == 2) {
    base.m_minWidth = x;
    base.m_minHeight = y;
  }
  ParseSkinFlag(doc.GetAttribute(u"border-visible"), &base.m_borderVisible);
  RECT margin{};
  if (ParseSkinRect(doc.GetAttribute(u"border-margin"), &margin) == 4) {
    base.SetBorderMargin(margin.left, margin.top, margin.right, margin.bottom, true);
  }
  if (ParseSkinPair(doc.GetAttribute(u"border-thick"), &x, &y) == 2) base.m_resizeBorder = SIZE{x, y};
  v = doc.GetAttribute(u"border-shadow");
  if (!v.empty()) base.m_borderShadowSetting = v;
  v = doc.GetAttribute(u"backcolor");
  if (!v.empty()) {
    base.m_backColor = ParseSkinColor(v);
  } else if (base.m_skin) {
    base.m_backColor = base.m_skin->m_backColor;
  }
  v = doc.GetAttribute(u"textcolor");
  if (!v.empty()) {
    base.m_textColor = ParseSkinColor(v);
  } else if (base.m_skin) {
    base.m_textColor = base.m_skin->m_textColor;
  }
  ParseSkinFlag(doc.GetAttribute(u"topdrawborder"), &base.m_borderOnTop);
  v = doc.GetAttribute(u"layer");
  if (Is(v, u"LWA")) {
    // The current and the configured mode are set together so that they start out equal; any other
    // text leaves both alone.
    base.m_layeredMode = base.m_configLayeredMode = 1;
  } else if (Is(v, u"ULW")) {
    base.m_layeredMode = base.m_configLayeredMode = 2;
  }
  v = doc.GetAttribute(u"layeralpha");
  if (!v.empty()) {
    const int alpha = ParseSkinDecimal(v);
    base.m_layerAlpha = base.m_configLayerAlpha = alpha > 255 ? 255 : static_cast<BYTE>(alpha);
  }
  v = doc.GetAttribute(u"layercolor");
  if (!v.empty()) base.m_layerColor = ParseSkinColor(v);
  base.m_layerAnimation = base.m_configLayerAnimation = !doc.GetAttribute(u"layeranimation").empty();
}

// The settings of one component, gathered before the component exists and written to it in one go
// by ApplySettings. The initial values are what a description without these attributes gets: no
// id, visible, enabled, transparent and open to hit tests.
struct ComponentSettings {
  int id = -1;
  DWORD placement = 0;
  bool transparent = true;
  DWORD stateWord = 0;
  RECT bound{};
  bool visible = true;
  bool enabled = true;
  bool group = false;
  bool hittest = true;
  int rgnStyle = 0;
  int rgnRadius = 0;
  DWORD exchange = 0;
  int skinId = 0;
};

// Runs after ReadFrameAttributes and before the component is attached, so its values replace
// whatever the component set for itself in the same fields.
void ApplySettings(CQVEComponent& c, const ComponentSettings& s, CQVESkinElement* element) {
  c.m_id = s.id;
  c.SetAlign(s.placement);
  c.m_bound = s.bound;
  auto setBit = [&c](DWORD bit, bool on) {
    if (on) {
      c.m_state |= bit;
    } else {
      c.m_state &= ~bit;
    }
  };
  setBit(kCompTransparent, s.transparent);
  // Only the low byte is cleared for the state word; the class's own higher style bits survive. A
  // style of 0x1234 with state word 0x02 becomes 0x1202. The disabled bit is written further down
  // so that it has the last word.
  c.m_style = (c.m_style & ~0xFFu) | s.stateWord;
  c.SetVisible(s.visible, FALSE);
  c.SetEnable(s.enabled);
  // The style word carries the enabled state through creation.
  if (s.enabled) {
    c.m_style &= ~kStyleDisabled;
  } else {
    c.m_style |= kStyleDisabled;
  }
  setBit(kCompGroup, s.group);
  setBit(kCompHitTest, s.hittest);
  // All three exchange bits are cleared first, so a description without "exchangedraw" switches
  // off any that the component had set.
  c.m_state = (c.m_state & ~(kCompExchangeAll | kCompExchangeHover | kCompExchangePress)) | s.exchange;
  c.m_rgnStyle = s.rgnStyle;
  c.m_rgnRadius = s.rgnRadius;
  c.SetSkinElement(element, s.skinId);
}

// The settings every component shares, each read from one attribute of its
// description. Placement, state word and skin element read several
// attributes together and are read on their own.
struct SharedAttribute {
  const char16_t* name;
  // A plain function pointer, so the lambdas in the table can't capture anything: all they know is
  // the value and the settings read so far.
  void (*read)(const std::u16string& value, ComponentSettings& s);
};

// The keywords are compared as whole words, so "hover-press" gives both bits and is not taken for
// "hover". An empty or unknown value gives 0.
DWORD ExchangeBits(const std::u16string& value) {
  struct Keyword {
    const char16_t* word;
    DWORD bits;
  };
  static const Keyword kKeywords[] = {
      {u"normal", kCompExchangeAll},
      {u"hover", kCompExchangeHover},
      {u"press", kCompExchangePress},
      {u"hover-press", kCompExchangeHover | kCompExchangePress},
      {u"all", kCompExchangeAll | kCompExchangeHover | kCompExchangePress},
  };
  for (const Keyword& k : kKeywords) {
    if (Is(value, k.word)) return k.bits;
  }
  return 0;
}

const SharedAttribute kSharedAttributes[] = {
    {u"id", [](const std::u16string& v, ComponentSettings& s) {
       if (!v.empty()) s.id = ParseSkinNumber(v);
     }},
    {u"transparent", [](const std::u16string& v, ComponentSettings& s) {
       if (IsFalse(v)) s.transparent = false;
     }},
    {u"visible", [](const std::u16string& v, ComponentSettings& s) {
       if (IsFalse(v)) s.visible = false;
     }},
    {u"enable", [](const std::u16string& v, ComponentSettings& s) {
       if (IsFalse(v)) s.enabled = false;
     }},
    {u"group", [](const std::u16string& v, ComponentSettings& s) {
       if (IsTrue(v)) s.group = true;
     }},
    // Flips the tag's default only when the value says the other one.
    {u"hittest", [](const std::u16string& v, ComponentSettings& s) {
       // For a ToolBar, whose default is false, only "true" changes anything; for tags that
       // default to true, only "false" does.
       if (s.hittest ? IsFalse(v) : IsTrue(v)) s.hittest = !s.hittest;
     }},
    {u"rgn-style", [](const std::u16string& v, ComponentSettings& s) {
       s.rgnStyle = ParseSkinBorderStyle(v);
     }},
    {u"rgn-radius", [](const std::u16string& v, ComponentSettings& s) {
       if (!v.empty()) s.rgnRadius = ParseSkinDecimal(v);
     }},
    {u"exchangedraw", [](const std::u16string& v, ComponentSettings& s) {
       s.exchange = ExchangeBits(v);
     }},
};

void ReadPlacement(XmlDocument& doc, ComponentSettings& s) {
  const std::u16string mode = doc.GetAttribute(u"alignmode");
  if (Is(mode, u"client")) {
    // This mode returns at once, so "align" and "bound" have no effect on such a component.
    s.placement = 0x2F;
    s.bound = RECT{0, 0, -1, -1};
    return;
  }
  if (Is(mode, u"fixed")) s.placement = kPlaceFixed;
  if (Is(mode, u"client_left")) s.placement = kPlaceDockLeft;
  if (Is(mode, u"client_top")) s.placement = kPlaceDockTop;
  if (Is(mode, u"client_right")) s.placement = kPlaceDockRight;
  if (Is(mode, u"client_bottom")) s.placement = kPlaceDockBottom;
  // The anchors are added to the docking mode rather than replacing it. An unknown mode leaves the
  // anchors alone to decide the placement.
  s.placement |= ParseSkinAnchors(doc.GetAttribute(u"align"), 0);
  ParseSkinRect(doc.GetAttribute(u"bound"), &s.bound);
}

// Reads one component description; the new component, attached, or null.
CQVEComponent* ReadComponent(XmlDocument& doc, CQVEWndBase* base, CQVEComponent* parent,
                             CQVESkin* skin, const SkinImageList* listA,
                             const SkinImageList* listB) {
  // Null tells BuildComponentTree not to descend, so an element without a class is skipped with
  // everything inside it.
  const std::u16string className = doc.GetAttribute(u"class");
  if (className.empty()) return nullptr;
  ComponentSettings s;
  const std::u16string tag = doc.GetTagName();
  // Must come before the table is run, because the "hittest" reader flips the default it finds
  // here.
  if (Is(tag, u"Panel") || Is(tag, u"ToolBar")) s.hittest = false;
  for (const SharedAttribute& attribute : kSharedAttributes) {
    attribute.read(doc.GetAttribute(attribute.name), s);
  }
  ReadPlacement(doc, s);
  s.stateWord = ParseSkinAffectedType(doc.GetAttribute(u"affected-type")) |
                ParseSkinAffectedStyle(doc.GetAttribute(u"affected-style"));

  SharedRef<CQVESkinElement> element;
  const std::u16string skinId = doc.GetAttribute(u"skinid");
  if (skin && !skinId.empty()) {
    s.skinId = ParseSkinNumber(skinId);
    // The element's own state word is used only where the description gives none, so explicit
    // "affected" attributes win over the skin.
    element = SharedRef<CQVESkinElement>(skin->GetSkinElement(s.skinId));
    if (element && s.stateWord == 0) s.stateWord = element->state;
  }
  if (!element) {
    // Reached without a skin, without a "skinid" or when the skin doesn't know the id. The id goes
    // back to 0 because the element is then read from this description and isn't the skin's.
    s.skinId = 0;
    element = SharedRef<CQVESkinElement>(ParseSkinElement(doc, listA, listB));
  }


  // The smart pointer holds the object until a new owner is certain. Every path below that
  // attaches nothing deletes the component on return.
  std::unique_ptr<CObject> object(CRuntimeClass::CreateObject(className));
  if (!object || !object->IsKindOf(RUNTIME_CLASS(CQVEComponent))) {
    // An unknown class: the description and everything inside it is skipped.
    LogMessage(kLogUnknownComponentClass, className, s.id);
    return nullptr;
  }
  std::unique_ptr<CQVEComponent> component(static_cast<CQVEComponent*>(object.release()));
  // Called once the state word is final, including the fallback from the skin element.
  component->ReadFrameAttributes(doc, s.stateWord);

  CQVEComponent* attached = nullptr;
  if (!component->AttachesFromFrame(parent)) {
    // A parent may still take it in a role of its own (a toolbar's button
    // template), with the settings of its description.
    if (parent) {
      // The settings go on before the offer, so the parent sees the finished component. Ownership
      // passes only if the parent accepts.
      ApplySettings(*component, s, element.get());
      if (parent->AdoptFromFrame(component.get())) attached = component.release();
    }
  } else if (parent || base) {
    ApplySettings(*component, s, element.get());
    if (parent) {
      // A component that holds no children (a button inside a button)
      // would leave this one unowned: it and its descriptions are skipped.
      if (parent->KeepsFrameChild(component.get())) {
        attached = component.release();
        parent->AddChild(attached, FALSE);
      }
    } else if (s.id == kIdCaptionPanel) {
      // A frame has one caption panel and one status bar. A second component with either id finds
      // the place taken, is deleted, and its children are not read.
      if (!base->m_topBar) base->SetTopBar(attached = component.release());
    } else if (s.id == kIdStatusBar) {
      if (!base->m_bottomBar) base->SetBottomBar(attached = component.release());
    } else {
      attached = component.release();
      base->AddComponent(attached);
    }
  }
  return attached;
}

}  // namespace

// Fills the border's type, corners and first colour source. Colour kinds take their values from
// "color"; image kinds read "color" as points in a picture, which "origin" then selects.
int ParseBorderDescription(XmlDocument& doc, ComponentBorder& border, const SkinImageList* listA,
                           const SkinImageList* listB) {
  const std::u16string type = doc.GetAttribute(u"type");
  border.type = Is(type, u"3D-border") ? 2 : Is(type, u"flat-border") ? 1 : 0;
  border.cornerStyle = ParseSkinBorderStyle(doc.GetAttribute(u"style"));
  border.radius = ParseSkinDecimal(doc.GetAttribute(u"radius"));
  SkinColorSource& record = border.colors[0];
  // Reset first, so no image or point of an earlier colour kind stays behind in the record.
  record = SkinColorSource();
  const std::u16string style = doc.GetAttribute(u"color-style");
  const std::u16string color = doc.GetAttribute(u"color");
  bool usesImage = false;
  if (Is(style, u"color-v") || Is(style, u"color-h")) {
    record.type = Is(style, u"color-v") ? SkinColorSource::kGradientV : SkinColorSource::kGradientH;
    ParseSkinColorPair(color, &record.colors[0], &record.colors[1]);
  } else if (Is(style, u"imagecolor")) {
    record.type = SkinColorSource::kImageColor;
    int x = 0, y = 0;
    if (ParseSkinPair(color, &x, &y) == 2) {
      record.points[0] = static_cast<WORD>(x);
      record.points[1] = static_cast<WORD>(y);
    }
    usesImage = true;
  } else if (Is(style, u"imagecolor-v") || Is(style, u"imagecolor-h")) {
    record.type = Is(style, u"imagecolor-v") ? SkinColorSource::kImageGradientV
                                              : SkinColorSource::kImageGradientH;
    RECT points{};
    if (ParseSkinRect(color, &points) == 4) {
      record.points[0] = static_cast<WORD>(points.left);
      record.points[1] = static_cast<WORD>(points.top);
      record.points[2] = static_cast<WORD>(points.right);
      record.points[3] = static_cast<WORD>(points.bottom);
    }
    usesImage = true;
  } else {
    // A missing or unknown "color-style" means one solid colour, and an empty "color" gives 0,
    // which is black.
    record.type = SkinColorSource::kColor;
    record.colors[0] = color.empty() ? 0 : ParseSkinColor(color);
  }
  int source = 0, index = 0;
  if (usesImage && ParseSkinPair(doc.GetAttribute(u"origin"), &source, &index) == 2) {
    // Narrowed to 16 bits so that 65535 is read as -1, the skin's list.
    source = static_cast<short>(source);
    if (source == -1) {
      record.image = ImageAt(listA, index);
    } else if (source == 0) {
      const std::u16string src = doc.GetAttribute(u"src");
      if (!src.empty()) {
        auto image = std::make_shared<CImage>();
        if (image->Load(ResolveSkinFilePath(src).c_str())) {
          // record.image is a bare pointer; ownImage is set with it so that the picture outlives
          // this block. Pictures from the two lists stay owned by their list and need no such
          // share. A file that doesn't load leaves the record without an image.
          record.ownImage = image;
          record.image = image.get();
        }
      }
    } else {
      record.image = ImageAt(listB, index);
    }
  }
  return 1;
}

// Answers 1 when the tip ends up with a style and 0 otherwise, in which case the caller drops the
// tip.
int ParseTipDescription(XmlDocument& doc, TipDescription& tip, CQVESkin* skin,
                        TipStyleList& frameTips, const SkinImageList* listA,
                        const SkinImageList* listB) {
  tip.show = IsTrue(doc.GetAttribute(u"show")) ? 1 : 0;
  int source = 0, index = 0;
  if (ParseSkinPair(doc.GetAttribute(u"origin"), &source, &index) == 2) {
    // The source is kept signed so that -1 stays recognisable. The index is kept unsigned, so the
    // range checks below need only an upper bound.
    tip.originSource = static_cast<short>(source);
    tip.originIndex = static_cast<unsigned short>(index);
  }
  if (tip.originSource == -1) {
    // A borrowed style still belongs to the skin's or the frame's list. An index past the end
    // borrows nothing.
    if (skin && tip.originIndex < skin->m_tips.size()) tip.BorrowStyle(skin->m_tips[tip.originIndex].get());
  } else if (tip.originSource == 0) {
    auto own = std::make_unique<TipStyle>();
    ReadTipStyle(doc, listA, listB, *own);
    tip.OwnStyle(std::move(own));
  } else if (tip.originIndex < frameTips.size()) {
    tip.BorrowStyle(frameTips[tip.originIndex].get());
  }
  // Leaves before EnterElement, so the document's position needs no undoing.
  if (!tip.Style()) return 0;
  doc.EnterElement();
  if (tip.Style()->styleFlags & 0x400) {
    LOGFONTW description;
    CFont* held = tip.title.font.Get();
    if (held && held->GetLogFont(&description)) {
      // The title gets a font of its own, made from the present one's LOGFONT with only the weight
      // changed. The font it had is not altered, and it stays in use if the new one can't be
      // created.
      description.lfWeight = FW_BOLD;
      auto bold = std::make_unique<CFont>();
      if (bold->CreateFontIndirect(&description)) tip.title.font.Own(std::move(bold));
    }
  }
  // The position is reset between the two searches, so Title and Desc may come in either order,
  // and either may be missing.
  if (doc.FindElement(u"Title")) ReadTipText(doc, tip.title);
  doc.ResetPosition();
  if (doc.FindElement(u"Desc")) ReadTipText(doc, tip.description);
  doc.LeaveElement();
  return 1;
}

// Leaves the holder with a shared font, an owned one or none, and answers 1 only if it has one. A
// shared font belongs to the skin or the frame list, so the holder must not outlive it.
int ParseComponentFont(XmlDocument& doc, SkinFontHolder& holder, CQVESkin* skin,
                       SkinFontList& frameFonts) {
  holder.Reset();
  int source = 0, index = -1;
  // Without a full pair the origin counts as 0,-1: the skin's default font where there is a skin,
  // otherwise a font built from this element's own attributes.
  if (ParseSkinPair(doc.GetAttribute(u"origin"), &source, &index) != 2) {
    source = 0;
    index = -1;
  }
  source = static_cast<short>(source);
  index = static_cast<short>(index);
  // Index -1 is tested before the source, so with a skin it picks the default font for any source.
  if (index == -1 && skin) {
    holder.Share(skin->m_defaultFont.get());
  } else if (source == -1) {
    if (skin && index >= 0 && static_cast<size_t>(index) < skin->m_fonts.size()) {
      holder.Share(skin->m_fonts[index].get());
    }
  } else if (source == 0) {
    const LOGFONTW description = ReadLogFont(doc);
    auto font = std::make_unique<CFont>();
    if (font->CreateFontIndirect(&description)) holder.Own(std::move(font));
  } else if (index >= 0 && static_cast<size_t>(index) < frameFonts.size()) {
    holder.Share(frameFonts[index].get());
  }
  return holder.Get() ? 1 : 0;
}

int ParseTextArea(XmlDocument& doc, CQVEComponent& component) {
  component.m_textAlign = ParseSkinAnchors(doc.GetAttribute(u"align"), kPlaceFixed);
  // Cleared first, so nothing of an earlier text area remains when "bound" is missing.
  component.m_textRect = RECT{};
  ParseSkinRect(doc.GetAttribute(u"bound"), &component.m_textRect);
  auto readColor = [&doc](const char16_t* name, COLORREF* target) {
    const std::u16string v = doc.GetAttribute(name);
    if (v.empty()) return;
    // A missing colour, or one that parses to CLR_NONE, keeps the colour the component already
    // has.
    const COLORREF color = ParseSkinColor(v);
    if (color != CLR_NONE) *target = color;
  };
  readColor(u"color", &component.m_textColor);
  readColor(u"hotcolor", &component.m_hotColor);
  readColor(u"selectedcolor", &component.m_selectedColor);
  readColor(u"disablecolor", &component.m_disableColor);
  if (IsTrue(doc.GetAttribute(u"shadow"))) component.m_textFormat |= kTextShadow;
  doc.EnterElement();
  if (doc.FindElement(u"Text")) {
    // Read after the TextArea's own "color", so the inner Text element wins when both give one.
    readColor(u"color", &component.m_textColor);
    component.m_textFormat = ParseTextFormat(doc);
    const std::u16string indent = doc.GetAttribute(u"lineindent");
    if (!indent.empty()) component.m_lineIndent = ParseSkinDecimal(indent);
    if (Is(doc.GetAttribute(u"type"), u"module")) {
      component.SetText(u"");
    } else {
      component.SetText(UnescapeLineBreaks(doc.GetAttribute(u"string")).c_str());
    }
  }
  doc.LeaveElement();
  return 1;
}

// Walks the children of the current element, depth first. Border, ForeImage, Tip, Font, TextArea
// and Thumb describe the enclosing component and are passed over at the top level, where there is
// none; other tags are tried as components.
void BuildComponentTree(XmlDocument& doc, CQVEWndBase* base, CQVEComponent* parent,
                        CQVESkin* skin, SkinFontList& frameFonts, TipStyleList& frameTips,
                        const SkinImageList* listA, const SkinImageList* listB) {
  // An element that can't be entered must return here, since LeaveElement below would step out of
  // one level too many.
  if (!doc.EnterElement()) return;
  while (doc.FindNextElementNode()) {
    const std::u16string tag = doc.GetNodeName();
    if (Is(tag, u"Border")) {
      ComponentBorder border;
      if (parent && ParseBorderDescription(doc, border, listA, listB)) {
        parent->m_border = border;
        // The border changes the room inside the component, so the client rectangle is computed
        // again before the layout.
        parent->RecalcClientRect();
        parent->RecalcLayout();
      }
    } else if (Is(tag, u"ForeImage")) {
      if (!parent) continue;
      auto image = std::make_unique<CQVEFrameImage>();
      // Ownership passes to the component only if the image was read; otherwise it is deleted
      // here.
      if (ParseForeImage(doc, *image, skin, listA, listB)) parent->SetForeImage(image.release());
    } else if (Is(tag, u"Tip")) {
      if (!parent) continue;
      TipDescription tip;
      if (ParseTipDescription(doc, tip, skin, frameTips, listA, listB)) {
        // The tip is local to this pass, so the component takes a copy. The owner window's
        // tooltips are switched on as soon as one component has a tip.
        parent->m_tip.CopyFrom(tip);
        if (CWnd* owner = base ? base->GetOwnerWnd() : nullptr) owner->EnableToolTips(TRUE);
      }
    } else if (Is(tag, u"Font")) {
      if (!parent) continue;
      SkinFontHolder holder;
      ParseComponentFont(doc, holder, skin, frameFonts);
      CFont* font = holder.Get();
      if (!font || !font->GetSafeHandle()) continue;
      // A font of the description's own stays with the holder, which goes
      // now: the component takes a copy.
      if (holder.IsShared()) {
        parent->SetFont(font);
      } else {
        parent->SetFont(CopyFont(*font));
      }
    } else if (Is(tag, u"TextArea")) {
      if (parent) ParseTextArea(doc, *parent);
    } else if (Is(tag, u"Thumb")) {
      if (parent) parent->ReadFrameSubDescription(doc, tag, skin, listA, listB);
    } else if (CQVEComponent* component = ReadComponent(doc, base, parent, skin, listA, listB)) {
      // The component is already attached when its children are read, so they join a parent that
      // has an owner. The call leaves the position on this element again, and the loop goes on
      // with the next sibling.
      BuildComponentTree(doc, base, component, skin, frameFonts, frameTips, listA, listB);
    }
  }
  doc.LeaveElement();
}

// Builds the frame from its description and answers whether both the QVEFrame and QVEWindow
// elements were found. The application's skin is only pointed to; a skin of the frame's own is
// held by the base.
bool LoadFrameDescription(CQVEWndBase* base, CQVESkin* appSkin, const std::u16string& text) {
  XmlDocument doc(kXmlIgnoreCase);
  if (!doc.SetText(text)) return false;
  if (!doc.FindElement(u"QVEFrame")) return false;
  doc.EnterElement();
  // Text that doesn't parse or has no QVEFrame leaves the base untouched. From here on the old
  // components are gone, even if the load still fails for want of a QVEWindow.
  base->DestroyComponents();
  CQVESkin* privateSkin = nullptr;
  if (!doc.FindElement(u"QVESkin")) {
    base->m_skin = appSkin;
  } else {
    doc.EnterElement();
    // Images come first because the skin elements and tip styles below are given the list they
    // fill. The position is reset before each later search, so the sections may stand in any order
    // in the text.
    if (doc.FindElement(u"Images")) LoadSkinImages(doc, base->m_images);
    doc.ResetPosition();
    if (doc.FindElement(u"SkinElements")) {
      const std::u16string type = doc.GetAttribute(u"type");
      // "common" uses the application's skin and "none" leaves m_skin as it is. Any other value,
      // an empty one included, makes a private skin.
      if (Is(type, u"common")) {
        base->m_skin = appSkin;
      } else if (!Is(type, u"none")) {
        base->m_ownSkin = std::make_unique<CQVESkin>();
        privateSkin = base->m_skin = base->m_ownSkin.get();
        LoadSkinElements(doc, *privateSkin, &privateSkin->m_images, &base->m_images);
      }
    }
    doc.ResetPosition();
    if (doc.FindElement(u"Fonts")) {
      // A default font is accepted only for a private skin; the application's skin is shared with
      // other users and keeps its own.
      LoadSkinFonts(doc, privateSkin ? &privateSkin->m_defaultFont : nullptr, base->m_fonts);
    }
    // ParseComponentFont hands out the default font for index -1, so a private skin that names
    // none gets the system's GUI font.
    if (privateSkin && !privateSkin->m_defaultFont) {
      privateSkin->m_defaultFont = std::make_unique<CFont>();
      privateSkin->m_defaultFont->Attach(GetStockObject(DEFAULT_GUI_FONT));
    }
    doc.ResetPosition();
    if (doc.FindElement(u"Tips")) {
      if (base->m_skin && !base->m_skin->m_tips.empty()) base->AddTip(*base->m_skin->m_tips[0]);
      LoadTipStyles(doc, base->m_skin ? &base->m_skin->m_images : nullptr, &base->m_images,
                    base->m_tips);
    }
    doc.LeaveElement();
  }
  if (!doc.FindElement(u"QVEWindow")) return false;
  ReadWindowAttributes(doc, *base);
  // Comes last, when the images, fonts and tips that components name by index are loaded. Without
  // a skin the first image list is null, which ImageAt answers with no picture.
  BuildComponentTree(doc, base, nullptr, base->m_skin, base->m_fonts, base->m_tips,
                     base->m_skin ? &base->m_skin->m_images : nullptr, &base->m_images);
  return true;
}
