#include "platform/framework/wnd.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/framework/menu.h"
#include "platform/framework/win_app.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BOOL CCmdTarget::OnCmdMsg(UINT, int, void*) { return FALSE; }

namespace {

std::unordered_map<HWND, CWnd*>& PermanentMap() {
  static std::unordered_map<HWND, CWnd*> map;
  return map;
}

std::unordered_map<HWND, std::unique_ptr<CWnd>>& TemporaryMap() {
  static std::unordered_map<HWND, std::unique_ptr<CWnd>> map;
  return map;
}

// The object a window being created is to be attached to (the CBT hook
// attaches it before the window's first message).
thread_local CWnd* t_pendingCreate = nullptr;
thread_local MSG t_currentMessage;

HHOOK g_creationHook = nullptr;

constexpr char16_t kDefaultClassName[] = u"QveWnd";

LPCWSTR DefaultClass() {
  WNDCLASSW wc;
  if (!GetClassInfoW(AfxGetInstanceHandle(), kDefaultClassName, &wc)) {
    wc = WNDCLASSW{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kDefaultClassName;
    RegisterClassW(&wc);
  }
  return kDefaultClassName;
}

}  // namespace

LRESULT CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && t_pendingCreate) {
    CWnd* wnd = t_pendingCreate;
    t_pendingCreate = nullptr;
    HWND hwnd = reinterpret_cast<HWND>(wParam);
    wnd->Attach(hwnd);
    auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    if (old != AfxWndProc) wnd->m_pfnSuper = old;
  }
  return CallNextHookEx(g_creationHook, code, wParam, lParam);
}

CWnd::CWnd() = default;

CWnd::~CWnd() {
  if (m_hWnd && IsWindow(m_hWnd) && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
  if (m_hWnd) Detach();
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
  auto& temps = TemporaryMap();
  auto it = temps.find(hwnd);
  if (it != temps.end()) return it->second.get();
  auto wrapper = std::make_unique<CWnd>();
  wrapper->m_hWnd = hwnd;
  CWnd* result = wrapper.get();
  temps.emplace(hwnd, std::move(wrapper));
  return result;
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  auto& map = PermanentMap();
  auto it = map.find(hwnd);
  return it == map.end() ? nullptr : it->second;
}

void CWnd::DeleteTempMap() {
  auto& temps = TemporaryMap();
  for (auto& entry : temps) entry.second->m_hWnd = nullptr;
  temps.clear();
}

BOOL CWnd::Attach(HWND hwnd) {
  if (!hwnd || m_hWnd || FromHandlePermanent(hwnd)) return FALSE;
  PermanentMap()[hwnd] = this;
  m_hWnd = hwnd;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd) {
    auto& map = PermanentMap();
    auto it = map.find(hwnd);
    if (it != map.end() && it->second == this) map.erase(it);
  }
  m_hWnd = nullptr;
  return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!IsWindow(hwnd) || !Attach(hwnd)) return FALSE;
  auto old = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  if (old != AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  if (m_pfnSuper)
    SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU idOrMenu, void* param) {
  CREATESTRUCTW cs;
  cs.dwExStyle = exStyle;
  cs.lpszClass = className;
  cs.lpszName = windowName;
  cs.style = static_cast<LONG>(style);
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.hwndParent = parent;
  cs.hMenu = idOrMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = param;
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  if (!g_creationHook) g_creationHook = SetWindowsHookExW(WH_CBT, CreationHook, nullptr, 0);
  CWnd* outer = t_pendingCreate;
  t_pendingCreate = this;
  HWND hwnd = CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style),
                              cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance,
                              cs.lpCreateParams);
  bool hooked = t_pendingCreate != this;
  t_pendingCreate = outer;
  if (!hwnd) {
    // A window that was never made gets no WM_NCDESTROY, so its object
    // hears of the end here.
    if (!hooked) PostNcDestroy();
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, void* param) {
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), param);
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, void* param) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, param);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTW& cs) {
  if (!cs.lpszClass) cs.lpszClass = DefaultClass();
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

void CWnd::PostNcDestroy() {}

void CWnd::OnNcDestroy() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    PostQuitMessage(0);
  }
  ThreadToolTipState& tips = AfxGetThreadToolTipState();
  if (tips.lastHitWindow == this) {
    tips.lastHitWindow = nullptr;
    tips.lastHit = -1;
  }
  Default();
  HWND hwnd = m_hWnd;
  if (m_pfnSuper && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) == AfxWndProc)
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  Detach();
  PostNcDestroy();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND:
      if (!OnCommand(wParam, lParam)) return FALSE;
      *result = 0;
      return TRUE;
    case WM_NOTIFY: {
      LRESULT r = 0;
      if (!OnNotify(wParam, lParam, &r)) return FALSE;
      *result = r;
      return TRUE;
    }
    case WM_MEASUREITEM: {
      // Menu items go to the menu object that holds their menu.
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      CMenu* menu = mis && mis->CtlType == ODT_MENU ? CMenu::FindPopupMenuFromID(mis->itemID) : nullptr;
      if (!menu) return FALSE;
      menu->MeasureItem(mis);
      *result = TRUE;
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      CMenu* menu = dis && dis->CtlType == ODT_MENU
                        ? CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(dis->hwndItem))
                        : nullptr;
      if (!menu) return FALSE;
      menu->DrawItem(dis);
      *result = TRUE;
      return TRUE;
    }
    case WM_NCDESTROY:
      OnNcDestroy();
      *result = 0;
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  const MSG* m = GetCurrentMessage();
  return DefWindowProc(m->message, m->wParam, m->lParam);
}

const MSG* CWnd::GetCurrentMessage() { return &t_currentMessage; }

BOOL CWnd::PreTranslateMessage(MSG* msg) {
  FilterToolTipMessage(msg);
  return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hwndStop, MSG* msg) {
  for (HWND hwnd = msg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
    CWnd* wnd = FromHandlePermanent(hwnd);
    if (wnd && wnd->PreTranslateMessage(msg)) return TRUE;
    if (hwnd == hwndStop) break;
  }
  return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
  UINT id = LOWORD(wParam);
  if (id == 0) return FALSE;
  return OnCmdMsg(id, HIWORD(wParam), nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header || !header->hwndFrom) return FALSE;
  AFX_NOTIFY notify{result, header};
  return OnCmdMsg(static_cast<UINT>(header->idFrom),
                  static_cast<int>(MAKELONG(static_cast<WORD>(header->code), WM_NOTIFY)), &notify);
}

BOOL CWnd::OnCmdMsg(UINT id, int code, void* extra) { return CCmdTarget::OnCmdMsg(id, code, extra); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return PostMessageW(m_hWnd, message, wParam, lParam);
}

int CWnd::RunModalLoop(DWORD flags) {
  bool idle = true;
  bool showOnIdle = (flags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
  HWND parent = ::GetParent(m_hWnd);
  m_bInModalLoop = true;
  m_bContinueModal = true;
  MSG msg;
  while (m_bContinueModal) {
    while (idle && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (showOnIdle) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        showOnIdle = false;
      }
      if (!(flags & MLF_NOIDLEMSG) && parent) ::SendMessageW(parent, WM_ENTERIDLE, 0, reinterpret_cast<LPARAM>(m_hWnd));
      idle = false;
    }
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      m_bInModalLoop = false;
      return -1;
    }
    if (!AfxPreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (!ContinueModal()) break;
    // Paints, ticks and pointer moves do not count as reasons for new idle
    // work.
    if (msg.message != WM_PAINT && msg.message != WM_TIMER && msg.message != WM_MOUSEMOVE &&
        msg.message != WM_NCMOUSEMOVE)
      idle = true;
  }
  m_bInModalLoop = false;
  return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return m_bContinueModal; }

void CWnd::EndModalLoop(int result) {
  m_nModalResult = result;
  if (m_bContinueModal) {
    m_bContinueModal = false;
    PostMessageW(nullptr, WM_NULL, 0, 0);
  }
}

BOOL CWnd::IsInModalLoop() const { return m_bInModalLoop; }

INT_PTR CWnd::OnToolHitTest(POINT point, TOOLINFOW* info) const {
  HWND child = ChildWindowFromPoint(m_hWnd, point);
  if (!child || child == m_hWnd || !(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) return -1;
  int id = ::GetDlgCtrlID(child);
  if (id == 0) return -1;
  if (info && info->cbSize >= 44) {
    info->hwnd = m_hWnd;
    info->uId = reinterpret_cast<UINT_PTR>(child);
    info->uFlags |= TTF_IDISHWND;
    info->lpszText = LPSTR_TEXTCALLBACKW;
  }
  return id;
}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::GetTopLevelParent() const {
  HWND top = m_hWnd;
  for (HWND next = ::GetParent(top); next; next = ::GetParent(top)) top = next;
  return FromHandle(top);
}

CWnd* CWnd::GetTopLevelFrame() const {
  HWND hwnd = m_hWnd;
  while (hwnd && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = ::GetParent(hwnd);
  for (; hwnd; hwnd = ::GetWindow(hwnd, GW_OWNER))
    if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
  return nullptr;
}

CWnd* CWnd::GetSafeOwner(CWnd* parent, HWND* topLevelToDisable) {
  HWND hwnd = parent ? parent->m_hWnd : nullptr;
  if (!hwnd) {
    CWnd* main = AfxGetMainWnd();
    hwnd = main ? main->m_hWnd : nullptr;
  }
  // A pop-up cannot be owned by a child window.
  while (hwnd && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = ::GetParent(hwnd);
  HWND top = hwnd;
  for (HWND next = top ? ::GetParent(top) : nullptr; next; next = ::GetParent(top)) top = next;
  if (topLevelToDisable) {
    *topLevelToDisable = nullptr;
    if (top && top != hwnd && ::IsWindowEnabled(top)) {
      *topLevelToDisable = top;
      ::EnableWindow(top, FALSE);
    }
  }
  return FromHandle(hwnd);
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
  std::vector<HWND> items;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    DWORD style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
    if ((style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE))
      items.push_back(child);
  }
  if (items.empty()) return nullptr;
  HWND from = control ? control->m_hWnd : nullptr;
  auto it = std::find(items.begin(), items.end(), from);
  if (it == items.end()) return FromHandle(previous ? items.back() : items.front());
  std::size_t i = static_cast<std::size_t>(it - items.begin());
  std::size_t n = items.size();
  return FromHandle(items[previous ? (i + n - 1) % n : (i + 1) % n]);
}

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE)); }

DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }

std::u16string CWnd::GetWindowText() const {
  int length = GetWindowTextLengthW(m_hWnd);
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  int n = GetWindowTextW(m_hWnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

BOOL CWnd::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return ::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint) {
  ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

void CWnd::GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }

void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }

void CWnd::ScreenToClient(POINT* point) const { ::ScreenToClient(m_hWnd, point); }

void CWnd::ScreenToClient(RECT* rect) const {
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2);
}

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }

BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }

BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->GetSafeHdc()) : 0; }

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }

void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }

BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  return ::SetTimer(m_hWnd, id, elapseMs, proc);
}

BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

HANDLE CWnd::RemoveProp(LPCWSTR name) { return RemovePropW(m_hWnd, name); }

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (!wnd) return DefWindowProcW(hwnd, message, wParam, lParam);
  return AfxCallWndProc(wnd, hwnd, message, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG saved = t_currentMessage;
  t_currentMessage.hwnd = hwnd;
  t_currentMessage.message = message;
  t_currentMessage.wParam = wParam;
  t_currentMessage.lParam = lParam;
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  // A message map that kept WM_NCDESTROY from the base still ends the
  // object's hold on the window.
  if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == wnd) wnd->OnNcDestroy();
  t_currentMessage = saved;
  return result;
}
