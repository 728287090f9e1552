// The skin of popup menus: a skin with item metrics, text colours and one
// optional element per menu command.
#pragma once

#include "skin/skin.h"

class CQVEMenuSkin : public CQVESkin {
  DECLARE_DYNAMIC(CQVEMenuSkin)
 public:
  CQVEMenuSkin();

  // Reads a "QVEMenuSkin" document.
  bool LoadSkinText(const std::u16string& text) override;
  // Ids 0x8000 to 0xEFFF are menu commands and look only in the item map.
  CQVESkinElement* GetSkinElement(int id) const override;

  int m_leftAreaWidth = 24;
  int m_itemHeight = 24;
  int m_separatorHeight = 9;
  int m_textIndent = 8;
  int m_separatorIndent = 2;
  COLORREF m_textColor;
  COLORREF m_grayTextColor;
  COLORREF m_disableTextColor;
  COLORREF m_selectTextColor;
  COLORREF m_separatorColor;
  SkinElementMap m_menuItems;
};

// Reads the metric and colour attributes of a "MenuItems" element.
void ParseMenuItemMetrics(XmlDocument& doc, CQVEMenuSkin& skin);
