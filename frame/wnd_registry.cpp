/*
 * Keeps a process-wide set of window addresses, supplies window class names and passes timer ticks
 * to components. The set holds plain pointers and owns no window, so an entry lasts until
 * OnWndDestroyed erases it.
 */
#include "frame/wnd_registry.h"

#include <cstdio>

#include "components/component.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/win_app.h"

CQVEWndManage& CQVEWndManage::Instance() {
  static CQVEWndManage registry;
  return registry;
}

CQVEWndManage::CQVEWndManage() : m_windows(17) {}

CQVEWndManage::~CQVEWndManage() = default;

void CQVEWndManage::OnWndDestroyed(CWnd* window) { m_windows.erase(window); }

void CQVEWndManage::Register(CWnd* window) { m_windows[window] = window; }

bool CQVEWndManage::IsRegistered(CWnd* window) const { return m_windows.count(window) != 0; }

LPCWSTR QveRegisterWndClass(LPCWSTR className, UINT classStyle) {
  HINSTANCE instance = AfxGetInstanceHandle();
  thread_local char16_t generated[95];
  LPCWSTR name = className;
  if (!name) {
    char narrow[95];
    // With instance 0x400000 and style 0x808 the name is "Qve:00400000:808", so equal styles in
    // one module share a class.
    std::snprintf(narrow, sizeof narrow, "Qve:%08X:%x",
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(instance)), classStyle);
    std::size_t i = 0;
    for (; narrow[i]; ++i) generated[i] = static_cast<char16_t>(narrow[i]);
    generated[i] = 0;
    name = generated;
  }
  WNDCLASSW wc;
  // A class found by name is used as it is, and classStyle is then ignored.
  if (GetClassInfoW(instance, name, &wc)) return name;
  wc = WNDCLASSW{};
  wc.style = classStyle;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  if (!RegisterClassW(&wc)) AfxThrowResourceException();
  return name;
}

void ComponentTimerProc(HWND, UINT, UINT_PTR id, DWORD time) {
  // The id is cast straight back to a pointer, so a component must stop its timers before it is
  // deleted.
  auto* component = reinterpret_cast<CQVEComponent*>(id);
  LRESULT result = 0;
  component->OnMessage(WM_TIMER, id, static_cast<LPARAM>(time), &result, FALSE);
}
