/*
 * Fills a menu skin in layers: the constructor takes system colours, then LoadSkinText walks one
 * XML cursor through the sections and overwrites what the document specifies. Images are read
 * before the elements, because those are parsed against m_images. Elements of menu commands end up
 * in m_menuItems, where GetSkinElement finds them by id.
 */
#include "skin/menu_skin.h"

#include "platform/gdi/system_colors.h"
#include "services/xml_document.h"
#include "skin/skin_values.h"

IMPLEMENT_DYNAMIC(CQVEMenuSkin, CQVESkin)

namespace {

// Empty attribute text keeps the value already there: without a leftareawidth the initial 24
// stays, while "0" is parsed and stored.
void ReadMetric(XmlDocument& doc, const char16_t* name, int& value) {
  std::u16string text = doc.GetAttribute(name);
  if (!text.empty()) value = ParseSkinDecimal(text);
}

void ReadColor(XmlDocument& doc, const char16_t* name, COLORREF& value) {
  std::u16string text = doc.GetAttribute(name);
  if (!text.empty()) value = ParseSkinColor(text);
}

std::unique_ptr<CFont> CreateMenuFont() {
  NONCLIENTMETRICSW metrics;
  GetSystemNonClientMetrics(&metrics);
  auto font = std::make_unique<CFont>();
  font->CreateFontIndirect(&metrics.lfMenuFont);
  return font;
}

}  // namespace

CQVEMenuSkin::CQVEMenuSkin()
    : m_textColor(GetSysColor(COLOR_MENUTEXT)),
      m_grayTextColor(GetSysColor(COLOR_GRAYTEXT)),
      m_disableTextColor(GetSysColor(COLOR_GRAYTEXT)),
      m_selectTextColor(GetSysColor(COLOR_MENUTEXT)),
      m_separatorColor(GetSysColor(COLOR_INACTIVEBORDER)) {}

bool CQVEMenuSkin::LoadSkinText(const std::u16string& text) {
  XmlDocument doc(kXmlIgnoreCase);
  if (!doc.SetText(text)) return false;
  // Up to here no member has changed; past this point a missing section is merely skipped and the
  // load still succeeds.
  if (!doc.FindElement(u"QVEMenuSkin")) return false;
  doc.EnterElement();
  if (doc.FindElement(u"Images")) LoadSkinImages(doc, m_images);
  // Searches run forward from the cursor, so going back lets the sections stand in any order.
  doc.ResetPosition();
  if (doc.FindElement(u"SkinElements")) LoadSkinElements(doc, *this, &m_images, &m_images);
  doc.ResetPosition();
  if (doc.FindElement(u"Fonts")) LoadSkinFonts(doc, &m_defaultFont, m_fonts);
  if (!m_defaultFont) m_defaultFont = CreateMenuFont();
  doc.ResetPosition();
  if (doc.FindElement(u"MenuItems")) {
    // Must precede EnterElement: the metrics are attributes of MenuItems itself, not of its
    // children.
    ParseMenuItemMetrics(doc, *this);
    doc.EnterElement();
    while (doc.FindElement(u"MenuItem")) {
      StoreSkinElement(m_menuItems,
                       SharedRef<CQVESkinElement>(ParseSkinElement(doc, &m_images, &m_images)));
    }
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}

CQVESkinElement* CQVEMenuSkin::GetSkinElement(int id) const {
  // 0x7FFF and 0xF000 go to the base skin; a command id without an entry gives null, with no
  // fallback to the base.
  if (id < 0x8000 || id > 0xEFFF) return CQVESkin::GetSkinElement(id);
  auto it = m_menuItems.find(id);
  return it == m_menuItems.end() ? nullptr : it->second.get();
}

void ParseMenuItemMetrics(XmlDocument& doc, CQVEMenuSkin& skin) {
  ReadMetric(doc, u"leftareawidth", skin.m_leftAreaWidth);
  ReadMetric(doc, u"menuitemheight", skin.m_itemHeight);
  ReadMetric(doc, u"sepatatorheight", skin.m_separatorHeight);
  ReadMetric(doc, u"indent", skin.m_textIndent);
  ReadMetric(doc, u"sepindent", skin.m_separatorIndent);
  ReadColor(doc, u"sepatatorcolor", skin.m_separatorColor);
  ReadColor(doc, u"textcolor", skin.m_textColor);
  ReadColor(doc, u"selecttextcolor", skin.m_selectTextColor);
  ReadColor(doc, u"graytextcolor", skin.m_grayTextColor);
  ReadColor(doc, u"disabletextcolor", skin.m_disableTextColor);
}
