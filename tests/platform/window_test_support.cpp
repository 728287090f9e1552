/*
 * Gives window tests a fresh headless backend and windows whose traffic is recorded. A message
 * reaching LoggingProc goes to the shared MessageLog first, then to the window's entry in a
 * process-wide handler map, and on to DefWindowProcW when there is no entry or the handler returns
 * false.
 */
#include "tests/platform/window_test_support.h"

const char16_t kLogClass[] = u"QveTestLogWnd";
const char16_t kLogDblClass[] = u"QveTestLogDblWnd";

namespace {

std::map<HWND, Handler>& Handlers() {
  static std::map<HWND, Handler> handlers;
  return handlers;
}

}  // namespace

void SetHandler(HWND hwnd, Handler handler) { Handlers()[hwnd] = std::move(handler); }

LRESULT LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MessageLog::Instance().Add(hwnd, message, wParam, lParam);
  auto it = Handlers().find(hwnd);
  if (it != Handlers().end()) {
    LRESULT result = 0;
    // Runs a copy, because the handler may replace its own map entry through SetHandler, or erase
    // it by destroying the window, while still executing.
    Handler handler = it->second;
    if (handler(hwnd, message, wParam, lParam, &result)) return result;
  }
  // Dropped with the window, so a later one given the same HWND value does not inherit the
  // handler.
  if (message == WM_NCDESTROY) Handlers().erase(hwnd);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void WindowTest::SetUp() {
  auto backend = std::make_unique<HeadlessBackend>(ScreenSettings());
  m_backend = backend.get();
  InstallWindowBackend(std::move(backend));
  m_sends = std::make_unique<SendWatch>();
  for (const char16_t* name : {kLogClass, kLogDblClass}) {
    WNDCLASSW wc;
    if (GetClassInfoW(nullptr, name, &wc)) continue;
    wc = WNDCLASSW{};
    wc.lpfnWndProc = LoggingProc;
    wc.lpszClassName = name;
    wc.style = name == kLogDblClass ? CS_DBLCLKS : 0;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassW(&wc);
  }
  MessageLog::Instance().Clear();
  MessageLog::Instance().StopIgnoring();
}

void WindowTest::TearDown() {
  InstallWindowBackend(std::make_unique<HeadlessBackend>());
  m_sends.reset();
  MessageLog::Instance().Clear();
  MessageLog::Instance().StopIgnoring();
}

HWND WindowTest::Create(DWORD style, RECT r, HWND parent, DWORD exStyle, const char16_t* className,
                        UINT_PTR id) {
  // The rectangle holds edges: {10, 20, 110, 70} asks for 100 by 50.
  return CreateWindowExW(exStyle, className, u"test", style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, parent, reinterpret_cast<HMENU>(id), nullptr, nullptr);
}
