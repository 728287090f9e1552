/*
 * Holds the process-wide engine factory and bridge refusal text, and builds the nested pair of
 * windows a page is shown in. CreateBrowserEngine returns null until a factory has been set.
 * BrowserControlWindows::Create registers both window classes, then makes the control window and
 * the inner one; afterwards the control's window procedure passes size and focus on to its first
 * child.
 */
#include "platform/web/browser_engine.h"

#include "platform/os/browser_store.h"

namespace {

BrowserEngineFactory& Factory() {
  // Built on first use, so it is ready even if called during static initialisation.
  static BrowserEngineFactory factory;
  return factory;
}

constexpr char16_t kControlWindowClass[] = u"QveBrowserControl";

LRESULT ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      HWND server = GetWindow(hwnd, GW_CHILD);
      if (server) MoveWindow(server, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    }
    case WM_SETFOCUS: {
      HWND server = GetWindow(hwnd, GW_CHILD);
      if (server) SetFocus(server);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

bool RegisterOnce(LPCWSTR className, WNDPROC proc) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW existing;
  // Registering a name twice fails, so a class left by an earlier Create counts as success.
  if (GetClassInfoW(instance, className, &existing)) return true;
  WNDCLASSW wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = className;
  return RegisterClassW(&wc) != 0;
}

}  // namespace

std::string BrowserDataDirectory() { return CBrowserStore::Instance().DataDirectory(); }

std::string BrowserCacheDirectory() { return CBrowserStore::Instance().CacheDirectory(); }

void SetBrowserEngineFactory(BrowserEngineFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<IBrowserEngine> CreateBrowserEngine() {
  // Calling an empty std::function would throw, hence the test.
  return Factory() ? Factory()() : nullptr;
}

namespace {

std::u16string& BridgeRefusal() {
  static std::u16string reason;
  return reason;
}

}  // namespace

void SetBrowserBridgeRefusal(std::u16string reason) { BridgeRefusal() = std::move(reason); }

const std::u16string& BrowserBridgeRefusal() { return BridgeRefusal(); }

BrowserControlWindows::~BrowserControlWindows() { Destroy(); }

bool BrowserControlWindows::Create(HWND parent, const RECT& rect, DWORD style, UINT id) {
  if (!RegisterOnce(kControlWindowClass, ControlWindowProc) ||
      !RegisterOnce(kBrowserServerWindowClass, DefWindowProcW)) {
    return false;
  }
  HINSTANCE instance = GetModuleHandleW(nullptr);
  m_control = CreateWindowExW(0, kControlWindowClass, u"", style, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, parent,
                             reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), instance,
                             nullptr);
  if (!m_control) return false;
  RECT client;
  GetClientRect(m_control, &client);
  m_server = CreateWindowExW(0, kBrowserServerWindowClass, u"", WS_CHILD | WS_VISIBLE, 0, 0,
                            client.right, client.bottom, m_control, nullptr, instance, nullptr);
  if (!m_server) {
    // Removes the control window too, so a failed Create leaves no half-built pair.
    Destroy();
    return false;
  }
  return true;
}

void BrowserControlWindows::Destroy() {
  // The handle may be stale if the parent was destroyed first; destroying the control also
  // destroys its child. Clearing both handles makes a repeated call harmless.
  if (m_control && IsWindow(m_control)) DestroyWindow(m_control);
  m_control = nullptr;
  m_server = nullptr;
}
