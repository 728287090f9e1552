/*
 * Turns the XML text of a skin into images, elements, colours, fonts and tooltip styles, and
 * serves them by id or index. LoadSkinText drives the section loaders over one shared document
 * cursor: each loader enters its section, walks the matching children and leaves again, so that
 * the caller finds the cursor where it was. Images come first because elements and tips are parsed
 * against the image list. Elements are held through SharedRef, while the border map and the tip
 * colours keep bare pointers into objects the skin owns. PreloadSkinImages touches no skin: it
 * walks a text merely to fill the decoded-image cache.
 */
#include "skin/skin.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "platform/gdi/dc.h"
#include "platform/gdi/image.h"
#include "platform/gdi/system_colors.h"
#include "platform/base/text.h"
#include "platform/window/window.h"
#include "services/app_config.h"
#include "services/resources.h"
#include "services/xml_document.h"
#include "skin/resource_images.h"
#include "skin/skin_values.h"

// Spelled out by hand because IMPLEMENT_DYNAMIC would take the run-time name from the C++ class
// name.
const CRuntimeClass TipStyle::classTipStyle = {"CQVETipElementBase",
                                               static_cast<int>(sizeof(TipStyle)), nullptr,
                                               RUNTIME_CLASS(CObject)};
const CRuntimeClass* TipStyle::GetRuntimeClass() const { return RUNTIME_CLASS(TipStyle); }
static const bool qve_registered_TipStyle = RegisterRuntimeClass(RUNTIME_CLASS(TipStyle));
IMPLEMENT_DYNAMIC(CQVESkin, CObject)

namespace {

bool IsTrue(const std::u16string& text) { return SkinKeywordEquals(text, u"true"); }

// The first decimal of a text: true when one was read.
bool ReadDecimal(const std::u16string& text, int* value) {
  // Both "12" and "12,5" are accepted and give 12; the second number is read and thrown away.
  int second = 0;
  return ParseSkinPair(text, value, &second) >= 1;
}

// Tenths of a point of a "size" text such as "10.5"; 0 when it holds no
// number.
int ReadFontTenths(const std::u16string& text) {
  // std::from_chars works on char text and ignores the locale, so the decimal separator is a point
  // on every system.
  std::string utf8 = Utf16ToUtf8(text);
  const char* p = utf8.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
  // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over first.
  if (*p == '+') ++p;
  double points = 0;
  // When nothing can be parsed, points keeps its 0, which becomes the "no number" result.
  std::from_chars(p, utf8.c_str() + utf8.size(), points);
  double tenths = points * 10;
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too;
  // converting such values to int would be undefined. "10.5" gives 105, and digits beyond tenths
  // are cut off.
  if (!(tenths > -2147483648.0 && tenths < 2147483648.0)) return 0;
  return static_cast<int>(tenths);
}

// A tip colour attribute: empty keeps, "x,y" samples the image, another
// comma text falls back to a system colour, anything else is a number value.
void ReadTipColor(const std::u16string& text, CImage* image, int fallbackIndex,
                  TipColorSource& color) {
  if (text.empty()) return;
  if (text.find(u',') == std::u16string::npos) {
    // A null image marks value as a colour word, so a point left by an earlier setting must lose
    // its image here.
    color.image = nullptr;
    color.value = static_cast<DWORD>(ParseSkinNumber(text));
    return;
  }
  int x = 0, y = 0;
  if (ParseSkinPair(text, &x, &y) == 2) {
    color.image = image;
    // The point is packed as x in the low word and y in the high word: "3,2" becomes 0x00020003.
    // Each coordinate keeps just its low 16 bits.
    color.value = MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y));
  } else {
    color.image = nullptr;
    color.value = GetSysColor(fallbackIndex);
  }
}

// Reads border elements into the array, which fixes the painting order, and indexes them by id in
// the map. A repeated id replaces the earlier element and moves to the end of the array, so it is
// painted last.
void LoadBorderGroup(XmlDocument& doc, CQVESkin& skin, const SkinImageList* listA,
                     const SkinImageList* listB) {
  doc.EnterElement();
  while (doc.FindElement(u"Element")) {
    // The handle takes its reference at once, so an element skipped below is released without
    // further code.
    SharedRef<CQVESkinElement> element(ParseSkinElement(doc, listA, listB));
    if (!element || element->state == 0) continue;
    RECT bound{};
    ParseSkinRect(doc.GetAttribute(u"bound"), &bound);
    element->bound = bound;
    auto& array = skin.m_borderElements;
    auto same = std::find_if(array.begin(), array.end(),
                             [&](const SharedRef<CQVESkinElement>& e) { return e->id == element->id; });
    if (same != array.end()) array.erase(same);
    // This must follow the erase and precede the move: it replaces the pointer to the element just
    // released, and after the move the handle is empty.
    skin.m_borderMap[element->id] = element.get();
    array.push_back(std::move(element));
  }
  doc.LeaveElement();
}

// Unlike the border group, a repeated id here does not replace the object; StoreSkinElement
// updates the one in the map and also drops null and stateless elements.
void LoadMapGroup(XmlDocument& doc, SkinElementMap& map, const SkinImageList* listA,
                  const SkinImageList* listB) {
  doc.EnterElement();
  while (doc.FindElement(u"Element")) {
    StoreSkinElement(map, SharedRef<CQVESkinElement>(ParseSkinElement(doc, listA, listB)));
  }
  doc.LeaveElement();
}

// The resource image `id` of the current <Image>, decoded once (with its
// denser companion, when the resources hold one).
void LoadNamedResourceImage(const XmlDocument& doc, int id, CImage& image) {
  const std::u16string type = doc.GetAttribute(u"srctype");
  const ResourceEntry* resource = FindResourceData(type, static_cast<WORD>(id));
  // An unknown type or id leaves image as the caller passed it. The second lookup, with scale 2,
  // may find nothing, and then the image is loaded without a companion.
  if (resource) LoadResourceImage(*resource, FindResourceData(type, static_cast<WORD>(id), 2), image);
}

// Every <Images> list at or below the cursor's level.
void PreloadImageLists(XmlDocument& doc) {
  // Goes depth first through all nodes from the cursor on, so lists are found however deeply they
  // are nested. LeaveElement is called only after an EnterElement that succeeded, which keeps the
  // levels balanced.
  while (doc.FindNextElementNode()) {
    if (!SkinKeywordEquals(doc.GetTagName(), u"Images")) {
      if (doc.EnterElement()) {
        PreloadImageLists(doc);
        doc.LeaveElement();
      }
      continue;
    }
    doc.EnterElement();
    while (doc.FindElement(u"Image")) {
      int id = 0;
      // Images without "img-from" are loaded from files and do not pass through the cache, so
      // there is nothing to prepare for them.
      if (doc.GetAttribute(u"img-from").empty() || !ReadDecimal(doc.GetAttribute(u"src"), &id)) continue;
      // This image is dropped at the end of each round; the decoded pixels stay in the cache of
      // LoadResourceImage.
      CImage decoded;
      LoadNamedResourceImage(doc, id, decoded);
    }
    doc.LeaveElement();
  }
}

}  // namespace

// ---- tip styles ----

TipStyle::TipStyle() {
  // The system colours are read once, at construction, so a style keeps its values if the system
  // colours change later.
  borderColor.value = GetSysColor(COLOR_BTNSHADOW);
  sepColor.value = GetSysColor(COLOR_GRAYTEXT);
  titleColor.value = GetSysColor(COLOR_INFOTEXT);
  descColor.value = GetSysColor(COLOR_INFOTEXT);
}

// ---- CQVESkin ----

CQVESkin::CQVESkin() : m_name(u"默认风格") {}

// Loading adds to what the skin holds: images, colours and fonts are appended, so their indexes
// match the text's own order only on a skin that had none. Both failure returns come before the
// first change.
bool CQVESkin::LoadSkinText(const std::u16string& text) {
  XmlDocument doc(kXmlIgnoreCase);
  if (!doc.SetText(text)) return false;
  if (!doc.FindElement(u"QVESkin")) return false;
  doc.EnterElement();
  if (doc.FindElement(u"Images")) LoadSkinImages(doc, m_images);
  // Going back before each search lets the sections stand in any order in the text, although they
  // are read in a fixed one.
  doc.ResetPosition();
  if (doc.FindElement(u"SkinElements")) LoadSkinElements(doc, *this, &m_images, &m_images);
  doc.ResetPosition();
  if (doc.FindElement(u"Colors")) LoadSkinColors(doc, m_colors);
  doc.ResetPosition();
  if (doc.FindElement(u"Fonts")) LoadSkinFonts(doc, &m_defaultFont, m_fonts);
  // After a successful load there is a default font even when the text marks none.
  if (!m_defaultFont) {
    m_defaultFont = std::make_unique<CFont>();
    m_defaultFont->Attach(GetStockObject(DEFAULT_GUI_FONT));
  }
  doc.ResetPosition();
  if (doc.FindElement(u"Tips")) {
    // Slot 0 is the default tooltip style. It is put back to the built-in values before reading,
    // so a text without a default "Tip" does not inherit the one loaded before.
    if (m_tips.empty()) {
      m_tips.push_back(std::make_unique<TipStyle>());
    } else {
      *m_tips[0] = TipStyle();
    }
    LoadTipStyles(doc, &m_images, &m_images, m_tips);
  }
  doc.LeaveElement();
  return true;
}

// The result is borrowed from the skin. Elements are stored by the group they were read from but
// looked up by range, so id 300 is found only if it came from "ClientElements".
CQVESkinElement* CQVESkin::GetSkinElement(int id) const {
  if (id <= 199) {
    auto it = m_borderMap.find(id);
    return it == m_borderMap.end() ? nullptr : it->second;
  }
  const SkinElementMap& map = id <= 0xEFFF ? m_clientElements : m_sysElements;
  auto it = map.find(id);
  return it == map.end() ? nullptr : it->second.get();
}

// Null means the index is out of range. An image that could not be loaded still has its slot, so
// callers must also check IsNull on the result.
CImage* CQVESkin::GetImage(size_t index) const {
  return index < m_images.size() ? m_images[index].get() : nullptr;
}

// Fonts that went into m_defaultFont take no index here.
CFont* CQVESkin::GetFont(size_t index) const {
  return index < m_fonts.size() ? m_fonts[index].get() : nullptr;
}

TipStyle* CQVESkin::GetTipStyle(size_t index) const {
  return index < m_tips.size() ? m_tips[index].get() : nullptr;
}

// ---- section loaders ----

std::u16string ResolveSkinFilePath(const std::u16string& src) {
  std::u16string path = src;
  // Skin documents are written with backslash separators.
  std::replace(path.begin(), path.end(), u'\\', u'/');
  // A colon (as in a drive letter) or a leading slash marks a complete path, which is returned as
  // it is; "img\a.png" becomes "img/a.png" and is looked up by FindProgramFile.
  if (path.find(u':') != std::u16string::npos || (!path.empty() && path[0] == u'/')) {
    return path;
  }
  return FindProgramFile(path);
}

// The position in the list is the image's index. An image whose loading fails still takes a slot,
// so those after it keep their numbers; an entry with no "src", or with an unreadable resource id,
// takes none.
void LoadSkinImages(XmlDocument& doc, SkinImageList& images) {
  doc.EnterElement();
  while (doc.FindElement(u"Image")) {
    std::u16string src = doc.GetAttribute(u"src");
    if (src.empty()) continue;
    if (doc.GetAttribute(u"img-from").empty()) {
      auto image = std::make_unique<CImage>();
      image->Load(ResolveSkinFilePath(src).c_str());
      images.push_back(std::move(image));
      continue;
    }
    int id = 0;
    if (!ReadDecimal(src, &id)) continue;
    auto image = std::make_unique<CImage>();
    LoadNamedResourceImage(doc, id, *image);
    images.push_back(std::move(image));
  }
  doc.LeaveElement();
}

// A text that does not parse is passed over silently, since LoadSkinText reports the same failure
// when the text is really loaded.
void PreloadSkinImages(std::u16string_view text) {
  XmlDocument doc(kXmlIgnoreCase);
  if (!doc.SetText(text)) return;
  PreloadImageLists(doc);
}

// An empty or unknown keyword gives the plain rectangle.
int ParseSkinBorderStyle(const std::u16string& text) {
  if (SkinKeywordEquals(text, u"corner")) return SKIN_BORDER_CORNER;
  if (SkinKeywordEquals(text, u"topcorner")) return SKIN_BORDER_TOPCORNER;
  if (SkinKeywordEquals(text, u"bottomcorner")) return SKIN_BORDER_BOTTOMCORNER;
  if (SkinKeywordEquals(text, u"leftcorner")) return SKIN_BORDER_LEFTCORNER;
  if (SkinKeywordEquals(text, u"rightcorner")) return SKIN_BORDER_RIGHTCORNER;
  return SKIN_BORDER_RECT;
}

// The attributes belong to the section element itself, so they are read before entering it. Name,
// border style and radius are overwritten even when missing; the other attributes leave the skin's
// value alone when absent.
void LoadSkinElements(XmlDocument& doc, CQVESkin& skin, const SkinImageList* listA,
                      const SkinImageList* listB) {
  skin.m_name = doc.GetAttribute(u"name");
  skin.m_borderStyle = ParseSkinBorderStyle(doc.GetAttribute(u"border-style"));
  skin.m_borderRadius = ParseSkinDecimal(doc.GetAttribute(u"border-radius"));
  RECT border{};
  // A border with fewer than four numbers is ignored as a whole, so no half-read margins are
  // stored.
  if (ParseSkinRect(doc.GetAttribute(u"border"), &border) == 4) skin.m_border = border;
  std::u16string shadow = doc.GetAttribute(u"border-shadow");
  if (!shadow.empty()) skin.m_borderShadow = shadow;
  std::u16string back = doc.GetAttribute(u"backcolor");
  if (!back.empty()) skin.m_backColor = ParseSkinColor(back);
  std::u16string fore = doc.GetAttribute(u"textcolor");
  if (!fore.empty()) skin.m_textColor = ParseSkinColor(fore);

  // Each group is searched after the one before it, so they count only in
  // this order.
  doc.EnterElement();
  if (doc.FindElement(u"BorderElements")) LoadBorderGroup(doc, skin, listA, listB);
  if (doc.FindElement(u"SysElements")) LoadMapGroup(doc, skin.m_sysElements, listA, listB);
  if (doc.FindElement(u"ClientElements")) LoadMapGroup(doc, skin.m_clientElements, listA, listB);
  doc.LeaveElement();
}

void StoreSkinElement(SkinElementMap& map, SharedRef<CQVESkinElement> element) {
  if (!element || element->state == 0) return;
  auto it = map.find(element->id);
  if (it == map.end()) {
    // The id is copied first because the move empties the handle it would be read from.
    const int id = element->id;
    map[id] = std::move(element);
    return;
  }
  // The map keeps its object (and its share of it); only the scalar fields
  // of the later element survive.
  CQVESkinElement* kept = it->second.get();
  // Pointers handed out earlier for this id stay valid because the object is reused. The fields
  // are copied after the reset so that the new values are the ones that remain.
  kept->ReleaseBackgrounds();
  kept->ResetElement(0);
  kept->id = element->id;
  kept->state = element->state;
  kept->bound = element->bound;
}

// Each "Color" adds one entry, even without a "value", so indexes follow the order of the
// elements.
void LoadSkinColors(XmlDocument& doc, std::vector<COLORREF>& colors) {
  doc.EnterElement();
  while (doc.FindElement(u"Color")) colors.push_back(ParseSkinColor(doc.GetAttribute(u"value")));
  doc.LeaveElement();
}

LOGFONT ReadLogFont(XmlDocument& doc) {
  LOGFONT lf{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  std::u16string face = doc.GetAttribute(u"facename");
  if (!face.empty()) {
    // Longer names are cut to 31 characters, leaving room for the terminator in the 32-character
    // field.
    size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
    std::copy_n(face.begin(), n, lf.lfFaceName);
    lf.lfFaceName[n] = 0;
  }
  std::u16string size = doc.GetAttribute(u"size");
  if (!size.empty()) {
    int tenths = ReadFontTenths(size);
    if (tenths > 0) {
      HDC screen = GetDC(nullptr);
      // 720 is 72 points per inch times ten tenths: size 10.5 at 96 dpi gives 105 * 96 / 720 = 14.
      // The minus sign asks for character height rather than cell height.
      lf.lfHeight = -MulDiv(tenths, GetDeviceCaps(screen, LOGPIXELSY), 720);
      ReleaseDC(nullptr, screen);
    }
  }
  // Any text but "true" keeps the stock font's setting, so "false" does not switch a style off.
  if (IsTrue(doc.GetAttribute(u"bold"))) lf.lfWeight = 600;
  if (IsTrue(doc.GetAttribute(u"italic"))) lf.lfItalic = TRUE;
  if (IsTrue(doc.GetAttribute(u"underline"))) lf.lfUnderline = TRUE;
  return lf;
}

void LoadSkinFonts(XmlDocument& doc, std::unique_ptr<CFont>* defaultSlot, SkinFontList& fonts) {
  doc.EnterElement();
  while (doc.FindElement(u"Font")) {
    LOGFONT lf = ReadLogFont(doc);
    auto font = std::make_unique<CFont>();
    font->CreateFontIndirect(&lf);
    // If several fonts are marked default, the last one wins. Without a slot, a default font is an
    // ordinary entry and takes an index.
    if (defaultSlot && IsTrue(doc.GetAttribute(u"default"))) {
      *defaultSlot = std::move(font);
    } else {
      fonts.push_back(std::move(font));
    }
  }
  doc.LeaveElement();
}

bool ReadTipStyle(XmlDocument& doc, const SkinImageList* listA, const SkinImageList* listB,
                  TipStyle& style) {
  bool isDefault = IsTrue(doc.GetAttribute(u"default"));
  std::u16string flags = doc.GetAttribute(u"style");
  if (!flags.empty()) style.styleFlags = static_cast<DWORD>(ParseSkinNumber(flags));
  // Set even when the attribute is missing, so a "Tip" without "border-style" gets a rectangle and
  // not the built-in rounded corners.
  style.borderStyle = ParseSkinBorderStyle(doc.GetAttribute(u"border-style"));
  style.borderRadius = ParseSkinDecimal(doc.GetAttribute(u"border-radius"));
  style.width = 200;
  doc.EnterElement();
  if (doc.FindElement(u"Background")) {
    // A new background is made instead of changing the current one, because copies of the style
    // share it.
    style.background = SharedRef<SkinBackground>(new SkinBackground);
    ParseSkinBackground(doc, style.background.get(), SKIN_STATE_NORMAL, listA, listB);
    // The colours are attributes of "Background" and may be points in its image, so the background
    // must be parsed first. Without this element they keep the values the caller passed in.
    CImage* image = style.background->image;
    ReadTipColor(doc.GetAttribute(u"bordercolor"), image, COLOR_ACTIVEBORDER, style.borderColor);
    ReadTipColor(doc.GetAttribute(u"seplinecolor"), image, COLOR_WINDOWFRAME, style.sepColor);
    ReadTipColor(doc.GetAttribute(u"titlecolor"), image, COLOR_INFOTEXT, style.titleColor);
    ReadTipColor(doc.GetAttribute(u"desccolor"), image, COLOR_INFOTEXT, style.descColor);
  }
  doc.LeaveElement();
  return isDefault;
}

void LoadTipStyles(XmlDocument& doc, const SkinImageList* listA, const SkinImageList* listB,
                   TipStyleList& tips) {
  doc.EnterElement();
  // Slot 0 is kept for the default style, so numbered tips start at 1. A default "Tip" is stored
  // twice: in slot 0 and in its own position.
  size_t position = 1;
  while (doc.FindElement(u"Tip")) {
    TipStyle style;
    if (ReadTipStyle(doc, listA, listB, style)) {
      if (tips.empty()) {
        tips.push_back(std::make_unique<TipStyle>(style));
      } else {
        *tips[0] = style;
      }
    }
    if (position < tips.size()) {
      *tips[position] = style;
    } else {
      tips.push_back(std::make_unique<TipStyle>(style));
      // Recomputed from the size because an empty list puts its first tip in slot 0, not 1. Either
      // way the increment below leads to the slot after the one just filled.
      position = tips.size() - 1;
    }
    ++position;
  }
  doc.LeaveElement();
}
