#include "frame/menu.h"

#include <algorithm>
#include <atomic>

#include "components/placement.h"
#include "frame/menu_wnd_hook.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/image.h"
#include "platform/gdi/system_colors.h"
#include "resource_ids.h"
#include "services/menu_resource.h"
#include "skin/menu_skin.h"
#include "skin/skin_drawing.h"
#include "skin/skin_element.h"

IMPLEMENT_DYNAMIC(CQVEMenu, CMenu)

namespace {

constexpr int kCheckSize = 14;
constexpr int kIconSize = 16;
constexpr int kArrowSize = 14;
constexpr int kArrowRightGap = 7;
constexpr int kArrowLeftOffset = 21;
constexpr int kLeftAreaElement = 201;
constexpr int kSelectedElement = 203;
constexpr int kCheckElement = 204;
constexpr int kArrowElement = 205;
constexpr UINT kTextBufferSize = 256;

std::atomic<long> g_liveMenus{0};

// A rectangle of at most `size` x `size`, centred in `area`.
RECT Centred(const RECT& area, int size) {
  const int w = std::min(size, static_cast<int>(area.right - area.left));
  const int h = std::min(size, static_cast<int>(area.bottom - area.top));
  const POINT at = CentredIn(area, w, h);
  return RECT{at.x, at.y, at.x + w, at.y + h};
}

// The item's text, type and sub-menu, read by command id.
struct ItemText {
  bool ok = false;
  UINT type = 0;
  HMENU subMenu = nullptr;
  char16_t text[kTextBufferSize] = {};
};

ItemText ReadItem(HMENU menu, UINT id, UINT mask) {
  ItemText out;
  MENUITEMINFOW info;
  info.fMask = mask;
  info.dwTypeData = out.text;
  info.cch = kTextBufferSize;
  out.ok = GetMenuItemInfoW(menu, id, FALSE, &info) != FALSE;
  if (!out.ok) out.text[0] = 0;
  out.type = info.fType;
  out.subMenu = info.hSubMenu;
  return out;
}

// The system's check or arrow glyph in the menu text colour over what is
// drawn: the black-on-white mask keeps the target where it is white and
// takes the colour where it is black.
void DrawSystemGlyph(CDC* dc, const RECT& r, UINT glyph, bool enabled) {
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  HDC target = dc->GetSafeHdc();
  HDC maskDc = CreateCompatibleDC(target);
  HBITMAP mask = CreateCompatibleBitmap(target, w, h);
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  RECT glyphRect{0, 0, w, h};
  DrawFrameControl(maskDc, &glyphRect, DFC_MENU, glyph);
  HDC colorDc = CreateCompatibleDC(target);
  HBITMAP color = CreateCompatibleBitmap(target, w, h);
  HGDIOBJ oldColor = SelectObject(colorDc, color);
  FillRect(colorDc, &glyphRect, GetSysColorBrush(enabled ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
  BitBlt(target, r.left, r.top, w, h, colorDc, 0, 0, SRCINVERT);
  BitBlt(target, r.left, r.top, w, h, maskDc, 0, 0, SRCAND);
  BitBlt(target, r.left, r.top, w, h, colorDc, 0, 0, SRCINVERT);
  SelectObject(colorDc, oldColor);
  DeleteObject(color);
  DeleteDC(colorDc);
  SelectObject(maskDc, oldMask);
  DeleteObject(mask);
  DeleteDC(maskDc);
}

// An element's normal image in grey.
void DrawElementGray(const CQVESkinElement* element, CDC* dc, const RECT& r) {
  const SkinBackground* b = SelectBackground(element, SKIN_STATE_NORMAL);
  if (!b || !b->HasLoadedImage()) return;
  CImage gray;
  if (!MakeGrayImage(*b->image, gray)) return;
  DrawImagePart(dc, &gray, r.left, r.top, r.right - r.left, r.bottom - r.top, b->bound.left, b->bound.top,
                b->bound.right - b->bound.left, b->bound.bottom - b->bound.top);
}

}  // namespace

CQVEMenu::CQVEMenu(CQVEMenuSkin* skin) : m_skin(skin) {
  CMenuWndHook::SetCurrentSkin(skin);
  CMenuWndHook::InstallHook();
  ++g_liveMenus;
}

CQVEMenu::~CQVEMenu() {
  m_items.clear();
  if (--g_liveMenus == 0) CMenuWndHook::RemoveHook();
}

long CQVEMenu::LiveCount() { return g_liveMenus.load(); }

CQVEMenu* CQVEMenu::CreateSubMenu() { return new CQVEMenu(m_skin); }

BOOL CQVEMenu::LoadSkinnedMenu() {
  m_items.clear();
  // A menu loaded before goes: its items' records are gone.
  DestroyMenu();
  HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ResourceId::kAssistMenu));
  if (!Attach(menu)) return FALSE;
  ConvertMenu(menu);
  return TRUE;
}

void CQVEMenu::ConvertMenu(HMENU menu) {
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const UINT position = static_cast<UINT>(i);
    MENUITEMINFOW info;
    info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_FTYPE;
    if (!GetMenuItemInfoW(menu, position, TRUE, &info)) continue;
    auto record = std::make_unique<CQVEMenuItem>();
    record->id = info.wID;
    if (info.hSubMenu) {
      record->subMenu.reset(CreateSubMenu());
      record->subMenu->Attach(info.hSubMenu);
      record->subMenu->ConvertMenu(info.hSubMenu);
      record->kind = 0;
    }
    MENUITEMINFOW owned;
    owned.fMask = MIIM_FTYPE | MIIM_DATA;
    owned.fType = info.fType | MFT_OWNERDRAW;
    owned.dwItemData = reinterpret_cast<ULONG_PTR>(record.get());
    if (SetMenuItemInfoW(menu, position, TRUE, &owned)) m_items.push_back(std::move(record));
  }
}

void CQVEMenu::MeasureItem(MEASUREITEMSTRUCT* info) {
  if (!m_skin) return;
  const ItemText item = ReadItem(m_hMenu, info->itemID, MIIM_STRING | MIIM_FTYPE);
  int width = m_skin->m_leftAreaWidth;
  if (item.ok) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ oldFont = m_skin->m_defaultFont ? SelectObject(screen, m_skin->m_defaultFont->GetSafeHandle()) : nullptr;
    SIZE extent{0, 0};
    GetTextExtentPoint32W(screen, item.text, static_cast<int>(std::char_traits<char16_t>::length(item.text)), &extent);
    if (oldFont) SelectObject(screen, oldFont);
    ReleaseDC(nullptr, screen);
    width += extent.cx + 2 * m_skin->m_textIndent;
  }
  const int height = item.ok && (item.type & MFT_SEPARATOR)
                         ? m_skin->m_separatorHeight
                         : std::max(m_skin->m_itemHeight, GetSystemMetrics(SM_CYMENU));
  info->itemWidth = static_cast<UINT>(width);
  info->itemHeight = static_cast<UINT>(height);
}

void CQVEMenu::DrawItem(DRAWITEMSTRUCT* info) {
  if (!m_skin) return;
  const ItemText item = ReadItem(m_hMenu, info->itemID, MIIM_STRING | MIIM_FTYPE | MIIM_SUBMENU);
  CDC* dc = CDC::FromHandle(info->hDC);
  if (!dc) return;
  const RECT r = info->rcItem;
  const UINT state = info->itemState;
  const bool selected = (state & ODS_SELECTED) != 0;
  const bool disabled = (state & ODS_DISABLED) != 0;
  const bool grayed = (state & ODS_GRAYED) != 0;
  const bool separator = (item.type & MFT_SEPARATOR) != 0;
  const int leftWidth = m_skin->m_leftAreaWidth;
  const RECT leftArea{r.left, r.top, r.left + leftWidth, r.bottom};

  // 1. The background colour.
  if (m_skin->m_backColor != CLR_NONE) {
    CBrush back(m_skin->m_backColor);
    dc->FillRect(&r, &back);
  }
  // 2. The left area, or the selection over the whole item.
  if (!selected || disabled) {
    if (CQVESkinElement* left = m_skin->GetSkinElement(kLeftAreaElement))
      DrawSkinElement(left, SKIN_STATE_NORMAL, dc, 0, leftArea, nullptr);
    else
      FillGradient(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNHIGHLIGHT), leftArea, dc, false);
  } else if (CQVESkinElement* back = m_skin->GetSkinElement(kSelectedElement)) {
    DrawSkinElement(back, SKIN_STATE_NORMAL, dc, 0, r, nullptr);
  } else {
    dc->FillRect(&r, CBrush::FromHandle(GetSysColorBrush(COLOR_MENUHILIGHT)));
  }
  // 3. The check mark, or the command's icon.
  if (state & ODS_CHECKED) {
    const RECT check = Centred(leftArea, kCheckSize);
    if (CQVESkinElement* mark = m_skin->GetSkinElement(kCheckElement))
      DrawSkinElement(mark, selected ? SKIN_STATE_HOVER : SKIN_STATE_NORMAL, dc, 0, check, nullptr);
    else
      DrawSystemGlyph(dc, check, DFCS_MENUCHECK, !grayed && !disabled);
  } else if (!item.subMenu && !separator) {
    if (CQVESkinElement* icon = m_skin->GetSkinElement(static_cast<int>(info->itemID))) {
      const RECT at = Centred(leftArea, kIconSize);
      if (grayed || disabled)
        DrawElementGray(icon, dc, at);
      else
        DrawSkinElement(icon, SKIN_STATE_NORMAL, dc, 0, at, nullptr);
    }
  }
  // 4. The separator line.
  if (separator) {
    CPen pen(PS_SOLID, 1, m_skin->m_separatorColor);
    CPen* oldPen = dc->SelectObject(&pen);
    const int y = r.top + m_skin->m_separatorHeight / 2;
    dc->MoveTo(r.left + leftWidth + m_skin->m_separatorIndent, y);
    dc->LineTo(r.right, y);
    dc->SelectObject(oldPen);
  }
  // 5. The text.
  if (!separator && item.text[0]) {
    RECT text = r;
    text.left += leftWidth + m_skin->m_textIndent;
    if (text.left < text.right && text.top < text.bottom) {
      CFont* oldFont = m_skin->m_defaultFont ? dc->SelectObject(m_skin->m_defaultFont.get()) : nullptr;
      dc->SetBkMode(TRANSPARENT);
      dc->SetTextColor(disabled   ? m_skin->m_disableTextColor
                       : grayed   ? m_skin->m_grayTextColor
                       : selected ? m_skin->m_selectTextColor
                                  : m_skin->m_textColor);
      dc->DrawText(item.text, -1, &text, DT_SINGLELINE | DT_VCENTER);
      if (oldFont) dc->SelectObject(oldFont);
    }
  }
  // 6. The sub-menu arrow.
  if (item.subMenu) {
    const RECT band{r.right - kArrowLeftOffset, r.top, r.right - kArrowRightGap, r.bottom};
    const RECT arrow = Centred(band, kArrowSize);
    if (CQVESkinElement* element = m_skin->GetSkinElement(kArrowElement))
      DrawSkinElement(element, selected ? SKIN_STATE_HOVER : SKIN_STATE_NORMAL, dc, 0, arrow, nullptr);
    else
      DrawSystemGlyph(dc, arrow, DFCS_MENUARROW, !grayed && !disabled);
  }
  // 7. Nothing more goes over the item (the system's own arrow in particular).
  dc->ExcludeClipRect(&r);
}
