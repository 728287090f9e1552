// The menu window class "#32768": lays out and paints the items of one
// open menu level, draws a plain frame, and hands pointer and key input to
// the tracking loop. Owner-drawn items are measured and drawn by the
// menu's owner; everything else is drawn here in the system colours.
#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/window/menu_popup.h"
#include "platform/gdi/system_colors.h"
#include "platform/window/window_internal.h"

namespace wincore {

namespace {

// Lays out, paints and describes one open menu level and turns its window messages into calls to
// the tracking loop. LayoutMenuPopup measures the items and stores their rectangles in client
// coordinates in the MenuPopup; painting and DescribeMenuPopup then pair rectangle i with menu
// item i. MenuWindowProc finds its MenuPopup through PopupOfWindow for each message that needs it
// and keeps no state in the window. RegisterMenuWindowClass has to run before the first menu
// window is created.
constexpr int kSeparatorHeight = 9;
// The room a plain item keeps left of its text for a check mark and right
// of it for a sub-menu arrow.
constexpr int kCheckAreaWidth = 18;
constexpr int kArrowAreaWidth = 18;
constexpr int kTextGap = 4;
// Owner-drawn items get the width of a check mark on top of what their
// owner measured, as the system gives them.
constexpr int kOwnerDrawExtraWidth = 12;
// Side of the square glyph mask. In an 18 pixel wide check or arrow area it leaves (18 - 14) / 2 =
// 2 pixels on either side.
constexpr int kGlyphSize = 14;

// The font is created on the first call and shared by every later one, so callers select it but
// must not delete it. Later changes to the system's menu font are not picked up.
HFONT MenuFont() {
  static HFONT font = [] {
    NONCLIENTMETRICSW metrics;
    GetSystemNonClientMetrics(&metrics);
    return CreateFontIndirectW(&metrics.lfMenuFont);
  }();
  return font;
}

// Needs the menu font selected in dc, or the measured width won't match what DrawPlainItem draws.
// The owner-drawn test comes first, so an item that is also a separator is still measured by the
// owner.
SIZE MeasureItem(const MenuPopup& popup, const MenuItem& item, HDC dc) {
  if (item.type & MFT_OWNERDRAW) {
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_MENU;
    mis.itemID = item.id;
    mis.itemData = item.data;
    // A starting height, so an owner that sets only the width still gets a normal row.
    mis.itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU));
    // SendMessageW returns only after the owner has handled the message, so the record can live on
    // the stack and be read right after.
    SendMessageW(popup.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    return SIZE{static_cast<int>(mis.itemWidth) + kOwnerDrawExtraWidth, static_cast<int>(mis.itemHeight)};
  }
  // Width 0 leaves the menu's width to the other items; the separator is stretched to it in the
  // layout.
  if (item.type & MFT_SEPARATOR) return SIZE{0, kSeparatorHeight};
  SIZE text{0, 0};
  GetTextExtentPoint32W(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text);
  // A text 50 wide gives 18 + 50 + 4 + 18 = 90. The check and arrow areas are counted for every
  // plain item, so texts line up whether or not an item uses them.
  return SIZE{kCheckAreaWidth + text.cx + kTextGap + kArrowAreaWidth,
              std::max(GetSystemMetrics(SM_CYMENU), text.cy + 4)};
}

// A check mark or arrow in one colour: the black-on-white glyph mask keeps
// the colour where it is black.
void DrawGlyph(HDC dc, const RECT& area, UINT glyph, COLORREF color) {
  // The glyph is drawn into a small bitmap of its own and only its black pixels are carried over,
  // so the item's background shows through everywhere else.
  RECT r{0, 0, kGlyphSize, kGlyphSize};
  HDC maskDc = CreateCompatibleDC(dc);
  HBITMAP mask = CreateCompatibleBitmap(dc, kGlyphSize, kGlyphSize);
  HGDIOBJ old = SelectObject(maskDc, mask);
  DrawFrameControl(maskDc, &r, DFC_MENU, glyph);
  const int x = area.left + (area.right - area.left - kGlyphSize) / 2;
  const int y = area.top + (area.bottom - area.top - kGlyphSize) / 2;
  for (int row = 0; row < kGlyphSize; ++row)
    for (int col = 0; col < kGlyphSize; ++col)
      if (GetPixel(maskDc, col, row) == RGB(0, 0, 0)) SetPixel(dc, x + col, y + row, color);
  // A bitmap must not be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(maskDc, old);
  DeleteObject(mask);
  DeleteDC(maskDc);
}

void DrawPlainItem(HDC dc, const MenuItem& item, const RECT& r, bool selected) {
  const bool grayed = (item.state & MFS_GRAYED) != 0;
  FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  if (item.type & MFT_SEPARATOR) {
    // With a height of 9 the line starts 9 / 2 = 4 pixels below the top and is one pixel high,
    // leaving four rows above and four below.
    RECT line{r.left + 2, r.top + kSeparatorHeight / 2, r.right - 2, r.top + kSeparatorHeight / 2 + 1};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
    return;
  }
  // Gray wins over the highlight: a selected grayed item gets the highlight background but keeps
  // gray text.
  const COLORREF color = GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  if (item.state & MFS_CHECKED) DrawGlyph(dc, RECT{r.left, r.top, r.left + kCheckAreaWidth, r.bottom}, DFCS_MENUCHECK, color);
  RECT text{r.left + kCheckAreaWidth, r.top, r.right - kArrowAreaWidth, r.bottom};
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  // DT_NOPREFIX draws an ampersand as it stands, in step with GetTextExtentPoint32W, which counts
  // it as an ordinary character.
  DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, oldFont);
}

void DrawArrow(HDC dc, const RECT& r, bool selected) {
  const COLORREF color = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  DrawGlyph(dc, RECT{r.right - kArrowAreaWidth, r.top, r.right, r.bottom}, DFCS_MENUARROW, color);
}

// Translates bit by bit because the two sets of flags have different values: a selected item with
// only MF_GRAYED gives ODS_SELECTED | ODS_GRAYED, 0x0001 | 0x0002 = 0x0003.
UINT OwnerDrawState(const MenuItem& item, bool selected) {
  UINT state = selected ? ODS_SELECTED : 0;
  if (item.state & MF_GRAYED) state |= ODS_GRAYED;
  if (item.state & MF_DISABLED) state |= ODS_DISABLED;
  if (item.state & MFS_CHECKED) state |= ODS_CHECKED;
  return state;
}

void PaintItems(const MenuPopup& popup, HDC dc) {
  Menu* menu = FindMenu(popup.menu);
  if (!menu) return;
  // The rectangles date from the layout while the items are read now. If items were added or
  // removed since, the loop stops at the shorter list.
  for (std::size_t i = 0; i < menu->items.size() && i < popup.items.size(); ++i) {
    // The owner may change the menu while drawing; take a copy.
    const MenuItem item = menu->items[i];
    const RECT r = popup.items[i];
    const bool selected = static_cast<int>(i) == popup.selected;
    if (!(item.type & MFT_OWNERDRAW)) {
      DrawPlainItem(dc, item, r, selected);
    } else {
      // The owner may leave its own font, colours or clipping in the DC; saving it keeps them from
      // reaching the next item.
      const int saved = SaveDC(dc);
      DRAWITEMSTRUCT dis;
      dis.CtlType = ODT_MENU;
      dis.itemID = item.id;
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = OwnerDrawState(item, selected);
      dis.hwndItem = reinterpret_cast<HWND>(popup.menu);
      dis.hDC = dc;
      dis.rcItem = r;
      dis.itemData = item.data;
      SendMessageW(popup.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
      // The system still draws the arrow of an item that opens a sub-menu,
      // unless the owner clipped the item away.
      if (item.subMenu) DrawArrow(dc, r, selected);
      // Restored only after the arrow is drawn, so that the owner's clipping still applies to the
      // arrow.
      RestoreDC(dc, saved);
      // The owner's handler may have destroyed the menu, so the pointer is looked up again before
      // the loop condition uses it.
      menu = FindMenu(popup.menu);
      if (!menu) return;
      continue;
    }
    if (item.subMenu) DrawArrow(dc, r, selected);
  }
}

bool HasFrame(HWND hwnd) {
  return (GetWindowLongW(hwnd, GWL_STYLE) & WS_BORDER) || (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
}

// A dark outline with the menu colour inside, around the client area.
void PaintFrame(HWND hwnd, HDC dc) {
  RECT wr;
  GetWindowRect(hwnd, &wr);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  RECT client;
  GetClientRect(hwnd, &client);
  // A window DC has its origin at the window's corner, so the client area's offset is the
  // difference of the two screen positions.
  const int cx = origin.x - wr.left;
  const int cy = origin.y - wr.top;
  // Keeps the fills below off the items. With a 3 pixel frame and a 100 by 60 client area, (3, 3)
  // to (103, 63) is left out of a 106 by 66 window: one dark pixel outside, two in the menu colour
  // inside. The exclusion stays in the DC afterwards.
  ExcludeClipRect(dc, cx, cy, cx + client.right, cy + client.bottom);
  RECT r{0, 0, wr.right - wr.left, wr.bottom - wr.top};
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  RECT inner{1, 1, r.right - 1, r.bottom - 1};
  FillRect(dc, &inner, GetSysColorBrush(COLOR_MENU));
}

LRESULT Print(HWND hwnd, HDC dc, LPARAM flags) {
  if ((flags & PRF_NONCLIENT) && HasFrame(hwnd)) {
    // PaintFrame clips the client area away; without the restore, the client painting below would
    // draw nothing.
    const int saved = SaveDC(dc);
    PaintFrame(hwnd, dc);
    RestoreDC(dc, saved);
  }
  if (!(flags & (PRF_CLIENT | PRF_ERASEBKGND))) return 0;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  POINT previous;
  // The DC starts at the window's corner, but erasing and item painting use client coordinates, so
  // the origin moves in by the frame and is put back at the end.
  OffsetViewportOrgEx(dc, origin.x - wr.left, origin.y - wr.top, &previous);
  if (flags & PRF_ERASEBKGND) SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  if (flags & PRF_CLIENT) SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
  return 0;
}

LRESULT MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE:
      // A click in the menu must not activate its window, so that activation stays where it was.
      return MA_NOACTIVATE;
    case WM_NCPAINT:
      if (HasFrame(hwnd)) {
        HDC dc = GetWindowDC(hwnd);
        PaintFrame(hwnd, dc);
        ReleaseDC(hwnd, dc);
      }
      return 0;
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_MENU));
      // Nonzero tells the system that the background has been erased.
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint and EndPaint run even when there is no popup, because they validate the window;
      // otherwise WM_PAINT would keep coming. PopupOfWindow finds nothing while the window is
      // being created, before the level has its handle, and while it is destroyed, after the level
      // has left the list.
      HDC dc = BeginPaint(hwnd, &ps);
      if (MenuPopup* popup = PopupOfWindow(hwnd)) PaintItems(*popup, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      if (MenuPopup* popup = PopupOfWindow(hwnd)) PaintItems(*popup, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_PRINT:
      return Print(hwnd, reinterpret_cast<HDC>(wParam), lParam);
    case MN_GETHMENU: {
      MenuPopup* popup = PopupOfWindow(hwnd);
      return popup ? reinterpret_cast<LRESULT>(popup->menu) : 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: {
      // The coordinates are signed: with the capture held, the pointer can be left of or above
      // this window. They become screen coordinates because the pointer may be over another level
      // than the one that gets the message.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &p);
      // A double click is a second press.
      UINT kind = message == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN : message == WM_RBUTTONDBLCLK ? WM_RBUTTONDOWN : message;
      OnMenuPointer(kind, p);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      OnMenuKey(static_cast<UINT>(wParam));
      return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window that gains the capture. A move to another menu level keeps the menu
      // open; a move anywhere else dismisses it.
      OnMenuCaptureLost(reinterpret_cast<HWND>(lParam));
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

// One width serves all four sides; OpenLevel adds it twice to the client size in both directions.
int MenuFrameWidth() { return GetSystemMetrics(SM_CXDLGFRAME); }

// popup.menu and popup.owner must be set before the call, as measuring asks the owner. The window
// need not exist yet, which is why the screen's DC is used.
void LayoutMenuPopup(MenuPopup& popup) {
  popup.items.clear();
  HDC dc = GetDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  std::vector<SIZE> sizes;
  if (Menu* menu = FindMenu(popup.menu)) {
    // Measured from a copy, since the owner can change the menu while it answers WM_MEASUREITEM.
    const std::vector<MenuItem> items = menu->items;
    for (const MenuItem& item : items) sizes.push_back(MeasureItem(popup, item, dc));
  }
  SelectObject(dc, oldFont);
  ReleaseDC(nullptr, dc);
  // The common width is known only when every item has been measured, so the rectangles are made
  // in a second pass. Heights of 20, 9 and 20 give tops of 0, 20 and 29 and a client height of 49;
  // an empty menu gives 0 by 0.
  int width = 0;
  for (const SIZE& s : sizes) width = std::max(width, static_cast<int>(s.cx));
  int y = 0;
  for (const SIZE& s : sizes) {
    popup.items.push_back(RECT{0, y, width, y + s.cy});
    y += s.cy;
  }
  popup.client = SIZE{width, y};
}

void RegisterMenuWindowClass() {
  WNDCLASSW wc;
  // TrackPopupMenu calls this each time it opens a menu, so a class that exists already is left as
  // it is.
  if (GetClassInfoW(nullptr, kMenuWindowClass, &wc)) return;
  // CS_DBLCLKS makes the second of two quick presses arrive as a double-click message, which
  // MenuWindowProc turns back into a press.
  wc.style = CS_SAVEBITS | CS_DBLCLKS;
  wc.lpfnWndProc = MenuWindowProc;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kMenuWindowClass;
  RegisterClassW(&wc);
}

void DescribeMenuPopup(const MenuPopup& popup, AccessibleNode& window) {
  AccessibleNode menu;
  menu.role = AccessibleRole::Menu;
  menu.rect = window.rect;
  const Menu* items = FindMenu(popup.menu);
  const int frame = MenuFrameWidth();
  for (std::size_t i = 0; items && i < items->items.size() && i < popup.items.size(); ++i) {
    const MenuItem& item = items->items[i];
    AccessibleNode node;
    RECT r = popup.items[i];
    // Item rectangles are relative to the client area; adding the frame makes them relative to the
    // window's corner.
    r.left += frame;
    r.right += frame;
    r.top += frame;
    r.bottom += frame;
    node.rect = r;
    if (item.type & MFT_SEPARATOR) {
      node.role = AccessibleRole::Separator;
      menu.children.push_back(std::move(node));
      continue;
    }
    const bool checked = (item.state & MFS_CHECKED) != 0;
    node.role = checked ? AccessibleRole::CheckMenuItem : AccessibleRole::MenuItem;
    node.name = AccessibleText(item.text);
    node.enabled = (item.state & MFS_GRAYED) == 0;
    // The store has no mark for items that could be checked, so an item counts as checkable only
    // while it is checked.
    node.checkable = checked;
    node.checked = checked;
    node.selected = popup.selected == static_cast<int>(i);
    node.focusable = true;
    node.focused = node.selected;
    node.hasAction = node.enabled;
    // The key is the position plus one and separators count too: in Open, separator, Close the
    // keys are 1 and 3.
    node.key = i + 1;
    menu.children.push_back(std::move(node));
  }
  window.children.push_back(std::move(menu));
}

}  // namespace wincore
