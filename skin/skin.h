// One loaded skin: its images, skin elements, colours, fonts and tooltip
// styles, and the section loaders that frame descriptions and the menu skin
// reuse with lists of their own.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/base/win_types.h"
#include "platform/framework/object.h"
#include "platform/gdi/font.h"
#include "resource_ids.h"
#include "skin/shared_ref.h"
#include "skin/skin_element.h"

class XmlDocument;

// Shape of a skin's or component's outline.
enum SkinBorderStyle : int {
  SKIN_BORDER_RECT = 0,
  SKIN_BORDER_CORNER = 1,
  SKIN_BORDER_TOPCORNER = 2,
  SKIN_BORDER_BOTTOMCORNER = 3,
  SKIN_BORDER_LEFTCORNER = 4,
  SKIN_BORDER_RIGHTCORNER = 5,
};

// A tooltip colour: a colour word, or with an image the pixel of that image
// at (LOWORD(value), HIWORD(value)).
struct TipColorSource {
  CImage* image = nullptr;
  DWORD value = 0;
};

// How a tooltip looks; its run-time class is named "CQVETipElementBase".
// Copies share the background.
class TipStyle : public CObject {
  DECLARE_DYNAMIC(TipStyle)
 public:
  TipStyle();
  TipStyle(const TipStyle& other) = default;
  TipStyle& operator=(const TipStyle& other) = default;

  DWORD styleFlags = 1;
  int borderStyle = SKIN_BORDER_CORNER;
  int borderRadius = 5;
  int width = 200;
  SharedRef<SkinBackground> background;
  TipColorSource borderColor;
  TipColorSource sepColor;
  TipColorSource titleColor;
  TipColorSource descColor;
};

using SkinFontList = std::vector<std::unique_ptr<CFont>>;
using TipStyleList = std::vector<std::unique_ptr<TipStyle>>;
// Elements by id, each map holding a share of its elements.
using SkinElementMap = std::map<int, SharedRef<CQVESkinElement>>;

class CQVESkin : public CObject {
  DECLARE_DYNAMIC(CQVESkin)
 public:
  CQVESkin();
  CQVESkin(const CQVESkin&) = delete;
  CQVESkin& operator=(const CQVESkin&) = delete;

  // Reads a "QVESkin" document; false when the text is not well-formed or
  // has no "QVESkin" root, and then nothing is loaded.
  virtual bool LoadSkinText(const std::u16string& text);
  // Up to 199 the border map, 200 to 0xEFFF the client map, 0xF000 and
  // above the system map.
  virtual CQVESkinElement* GetSkinElement(int id) const;

  CImage* GetImage(size_t index) const;
  CFont* GetFont(size_t index) const;
  TipStyle* GetTipStyle(size_t index) const;

  std::u16string m_name;
  int m_borderStyle = SKIN_BORDER_RECT;
  int m_borderRadius = 0;
  RECT m_border{};
  COLORREF m_backColor = CLR_NONE;
  COLORREF m_textColor = CLR_NONE;
  // The skin holds a share of every element of the array and of the system
  // and client maps; the border map only indexes the array.
  std::vector<SharedRef<CQVESkinElement>> m_borderElements;
  std::map<int, CQVESkinElement*> m_borderMap;
  SkinElementMap m_sysElements;
  SkinElementMap m_clientElements;
  SkinImageList m_images;
  SkinFontList m_fonts;
  TipStyleList m_tips;
  std::vector<COLORREF> m_colors;
  std::unique_ptr<CFont> m_defaultFont;
  std::u16string m_borderShadow = Utf8ToUtf16(std::to_string(ResourceId::kBorderShadowFrame));
};

// Section loaders; each expects the document positioned on its section.
void LoadSkinImages(XmlDocument& doc, SkinImageList& images);
// Decodes the resource images every <Images> list of a skin or frame text
// names into the shared cache (LoadResourceImage), so that loading the text
// later finds them decoded. Safe on any thread: the start decodes the first
// windows' images on a worker while the toolkit and the page process start.
void PreloadSkinImages(std::u16string_view text);
void LoadSkinElements(XmlDocument& doc, CQVESkin& skin, const SkinImageList* listA,
                      const SkinImageList* listB);
void LoadSkinColors(XmlDocument& doc, std::vector<COLORREF>& colors);
// A "Font" marked default goes into `defaultSlot` when one is given.
void LoadSkinFonts(XmlDocument& doc, std::unique_ptr<CFont>* defaultSlot, SkinFontList& fonts);
void LoadTipStyles(XmlDocument& doc, const SkinImageList* listA, const SkinImageList* listB,
                   TipStyleList& tips);
// Reads the "Tip" the document is positioned on into `style` (which the
// caller has set to the built-in defaults); true when it is marked default.
bool ReadTipStyle(XmlDocument& doc, const SkinImageList* listA, const SkinImageList* listB,
                  TipStyle& style);
// The font a "Font" element describes, starting from the stock GUI font.
LOGFONT ReadLogFont(XmlDocument& doc);

// The file a skin's "src" names: relative paths start at the application
// folder.
std::u16string ResolveSkinFilePath(const std::u16string& src);

// Keyword of a "border-style" attribute.
int ParseSkinBorderStyle(const std::u16string& text);

// Stores a system, client or menu item element under its id (null and
// elements without a state word are dropped). When the id is taken, the
// element in the map loses its backgrounds and takes the new element's id,
// state word and bound, and the new element is dropped.
void StoreSkinElement(SkinElementMap& map, SharedRef<CQVESkinElement> element);
