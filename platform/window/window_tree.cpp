// Window classes, the window tree, creation and destruction, relations,
// properties, text and window slots.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/window/menu_store.h"
#include "platform/window/window_internal.h"

namespace wincore {

Core& core() {
  static Core* instance = [] {
    auto* c = new Core;
    c->uiThread = std::this_thread::get_id();
    auto desktop = std::make_unique<Window>();
    desktop->hwnd = reinterpret_cast<HWND>(NewHandleValue(kWindowTag));
    desktop->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    c->desktop = desktop.get();
    c->windows.emplace(reinterpret_cast<std::uintptr_t>(desktop->hwnd), std::move(desktop));
    return c;
  }();
  return *instance;
}

std::uintptr_t NewHandleValue(unsigned tag) {
  // The core is created by its first use, which takes the first serial.
  static std::uintptr_t serial = 1;
  return (serial++ << 4) | tag;
}

WindowBackend& backend() {
  Core& c = core();
  // Windows need somewhere to show; a program installs its backend first.
  if (!c.backend) {
    std::fputs("no window backend installed\n", stderr);
    std::abort();
  }
  return *c.backend;
}

bool OnUiThread() { return std::this_thread::get_id() == core().uiThread; }

Window* FindWindowObject(HWND hwnd) {
  if (!hwnd) return nullptr;
  Core& c = core();
  auto it = c.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
  return it == c.windows.end() ? nullptr : it->second.get();
}

bool IsTopLevel(const Window* w) { return w && w->parent == core().desktop; }

Window* TopLevelOf(Window* w) {
  while (w && w->parent && w->parent != core().desktop) w = w->parent;
  return w == core().desktop ? nullptr : w;
}

std::vector<Window*> OwnedWindows(HWND owner) {
  std::vector<Window*> out;
  for (Window* w : core().desktop->children)
    if (w->owner == owner) out.push_back(w);
  return out;
}

POINT ClientOriginOnScreen(const Window* w) {
  POINT p;
  for (const Window* x = w; x && x != core().desktop; x = x->parent) {
    p.x += x->clientRect.left;
    p.y += x->clientRect.top;
  }
  return p;
}

POINT WindowOriginOnScreen(const Window* w) {
  POINT p{w->windowRect.left, w->windowRect.top};
  if (w->parent && w->parent != core().desktop) {
    POINT o = ClientOriginOnScreen(w->parent);
    p.x += o.x;
    p.y += o.y;
  }
  return p;
}

POINT WindowOriginInTopLevel(const Window* w) {
  POINT top = WindowOriginOnScreen(TopLevelOf(const_cast<Window*>(w)));
  POINT mine = WindowOriginOnScreen(w);
  return {mine.x - top.x, mine.y - top.y};
}

bool IsReallyVisible(const Window* w) {
  for (const Window* x = w; x && x != core().desktop; x = x->parent)
    if (!(x->style & WS_VISIBLE)) return false;
  return w != nullptr;
}

namespace {

WindowClass* FindClass(LPCWSTR name, HINSTANCE) {
  if (!name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
    for (auto& cls : core().classes)
      if (cls->atom == atom) return cls.get();
    return nullptr;
  }
  std::u16string_view wanted(name);
  for (auto& cls : core().classes) {
    const std::u16string& have = cls->name;
    if (have.size() == wanted.size() &&
        std::equal(have.begin(), have.end(), wanted.begin(), [](char16_t a, char16_t b) {
          auto lower = [](char16_t ch) {
            return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch - u'A' + u'a') : ch;
          };
          return lower(a) == lower(b);
        }))
      return cls.get();
  }
  return nullptr;
}

LRESULT CallHooks(int kind, int code, WPARAM wParam, LPARAM lParam) {
  Core& c = core();
  if (c.hooks.empty()) return 0;
  // The newest hook runs first and passes the call on with CallNextHookEx.
  for (auto it = c.hooks.rbegin(); it != c.hooks.rend(); ++it)
    if (it->kind == kind) return it->proc(code, wParam, lParam);
  return 0;
}

void SendDestroyMessages(Window* w) {
  HWND hwnd = w->hwnd;
  if (core().capture == hwnd) ReleaseCapture();
  Send(hwnd, WM_DESTROY, 0, 0);
  // Children learn of the destruction after their parent.
  w = FindWindowObject(hwnd);
  if (!w) return;
  std::vector<HWND> children;
  for (Window* child : w->children) children.push_back(child->hwnd);
  for (HWND child : children)
    if (Window* cw = FindWindowObject(child)) SendDestroyMessages(cw);
}

void FreeWindow(Window* w) {
  Core& c = core();
  HWND hwnd = w->hwnd;
  // Children go before their parent.
  std::vector<HWND> children;
  for (Window* child : w->children) children.push_back(child->hwnd);
  for (HWND child : children)
    if (Window* cw = FindWindowObject(child)) FreeWindow(cw);
  w = FindWindowObject(hwnd);
  if (!w) return;
  Send(hwnd, WM_NCDESTROY, 0, 0);
  w = FindWindowObject(hwnd);
  if (!w) return;
  KillWindowTimers(hwnd);
  OnWindowGone(w);
  if (w->nativeWidget) backend().ReleaseNativeChild(w->nativeWidget);
  if (w->nativeCreated) backend().DestroyNativeWindow(hwnd);
  ReleasePaintState(w);
  UnlinkWindow(w);
  for (Window* other : c.desktop->children)
    if (other->owner == hwnd) other->owner = nullptr;
  c.windows.erase(reinterpret_cast<std::uintptr_t>(hwnd));
}

}  // namespace

LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !w->proc) return 0;
  Core& c = core();
  if (!c.hooks.empty()) {
    CWPSTRUCT cwp{lParam, wParam, message, hwnd};
    CallHooks(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp));
    w = FindWindowObject(hwnd);
    if (!w) return 0;
  }
  WNDPROC proc = w->proc;
  return proc(hwnd, message, wParam, lParam);
}

void DestroyAllWindows() {
  Core& c = core();
  while (!c.desktop->children.empty()) {
    HWND hwnd = c.desktop->children.front()->hwnd;
    if (!::DestroyWindow(hwnd)) {
      if (Window* w = FindWindowObject(hwnd)) {
        ReleasePaintState(w);
        UnlinkWindow(w);
        c.windows.erase(reinterpret_cast<std::uintptr_t>(hwnd));
      }
    }
  }
}

}  // namespace wincore

using namespace wincore;

HINSTANCE GetModuleHandleW(LPCWSTR) {
  // The base address a program is loaded at when nothing is in its way.
  return reinterpret_cast<HINSTANCE>(0x00400000);
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName ||
      !wc->lpfnWndProc)
    return 0;
  if (FindClass(wc->lpszClassName, wc->hInstance)) return 0;
  auto cls = std::make_unique<WindowClass>();
  cls->name = wc->lpszClassName;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  Core& c = core();
  cls->atom = c.nextAtom++;
  ATOM atom = cls->atom;
  c.classes.push_back(std::move(cls));
  return atom;
}

BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* out) {
  WindowClass* cls = FindClass(className, instance);
  if (!cls) return FALSE;
  if (out) {
    out->style = cls->style;
    out->lpfnWndProc = cls->proc;
    out->cbClsExtra = 0;
    out->cbWndExtra = 0;
    out->hInstance = cls->instance;
    out->hIcon = cls->icon;
    out->hCursor = cls->cursor;
    out->hbrBackground = cls->background;
    out->lpszMenuName = nullptr;
    out->lpszClassName = cls->name.c_str();
  }
  return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !w->cls || !buffer || maxCount <= 0) return 0;
  int n = std::min<int>(static_cast<int>(w->cls->name.size()), maxCount - 1);
  std::copy_n(w->cls->name.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !w->cls) return 0;
  switch (index) {
    case GCL_STYLE: return w->cls->style;
    case GCW_ATOM: return w->cls->atom;
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(w->cls->proc);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(w->cls->cursor);
    default: return 0;
  }
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parentHandle, HMENU menuOrId,
                     HINSTANCE instance, void* param) {
  backend();
  Core& c = core();
  WindowClass* cls = FindClass(className, instance);
  if (!cls) return nullptr;

  Window* parent = c.desktop;
  HWND owner = nullptr;
  if (style & WS_CHILD) {
    parent = FindWindowObject(parentHandle);
    if (!parent || parent == c.desktop) return nullptr;
  } else if (parentHandle && parentHandle != HWND_DESKTOP) {
    // The parent of a window that is not a child is its owner, always a
    // top-level window.
    Window* p = FindWindowObject(parentHandle);
    if (!p) return nullptr;
    Window* top = p == c.desktop ? nullptr : TopLevelOf(p);
    owner = top ? top->hwnd : nullptr;
  }
  if (!(style & WS_CHILD)) {
    style |= WS_CLIPSIBLINGS;
    if (!(style & WS_POPUP)) style |= WS_CAPTION;
  }
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;

  auto owned = std::make_unique<Window>();
  Window* w = owned.get();
  w->hwnd = reinterpret_cast<HWND>(NewHandleValue(kWindowTag));
  w->cls = cls;
  w->proc = cls->proc;
  w->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  w->exStyle = exStyle;
  w->parent = parent;
  w->owner = owner;
  w->instance = instance;
  if (style & WS_CHILD) w->id = reinterpret_cast<LONG_PTR>(menuOrId);
  HWND hwnd = w->hwnd;
  c.windows.emplace(reinterpret_cast<std::uintptr_t>(hwnd), std::move(owned));

  CREATESTRUCTW cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menuOrId;
  cs.hwndParent = parentHandle;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;

  CBT_CREATEWNDW cbt{&cs, HWND_TOP};
  CallHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt));
  if (!(w = FindWindowObject(hwnd))) return nullptr;

  SIZE minSize{0, 0};
  if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
    MINMAXINFO mmi;
    GetMinMaxInfo(w, &mmi);
    minSize = SIZE{mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y};
    cs.cx = std::min<int>(cs.cx, mmi.ptMaxTrackSize.x);
    cs.cy = std::min<int>(cs.cy, mmi.ptMaxTrackSize.y);
    cs.cx = std::max<int>(cs.cx, mmi.ptMinTrackSize.x);
    cs.cy = std::max<int>(cs.cy, mmi.ptMinTrackSize.y);
  }
  cs.cx = std::max(cs.cx, 0);
  cs.cy = std::max(cs.cy, 0);
  w->windowRect = {cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
  w->clientRect = w->windowRect;
  w->normalRect = w->windowRect;
  LinkWindow(w, (style & WS_CHILD) ? HWND_BOTTOM : HWND_TOP);

  if (!Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!(w = FindWindowObject(hwnd))) return nullptr;

  NCCALCSIZE_PARAMS ncp;
  ncp.rgrc[0] = w->windowRect;
  Send(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&ncp.rgrc[0]));
  if (!(w = FindWindowObject(hwnd))) return nullptr;
  w->clientRect = ncp.rgrc[0];

  if (IsTopLevel(w)) {
    NativeWindowInfo info;
    info.rect = w->windowRect;
    info.owner = w->owner;
    info.toolWindow = (exStyle & WS_EX_TOOLWINDOW) != 0;
    info.appWindow = (exStyle & WS_EX_APPWINDOW) != 0;
    info.topmost = (exStyle & WS_EX_TOPMOST) != 0;
    info.noActivate = (exStyle & WS_EX_NOACTIVATE) != 0;
    info.inputTransparent = (exStyle & WS_EX_TRANSPARENT) != 0;
    info.popupMenu = w->cls && w->cls->name == kMenuWindowClass;
    info.minSize = minSize;
    info.title = w->text;
    backend().CreateNativeWindow(hwnd, info);
    w->nativeCreated = true;
    if (w->style & WS_DISABLED) backend().SetNativeEnabled(hwnd, false);
  }

  if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!(w = FindWindowObject(hwnd))) return nullptr;

  RECT client;
  GetClientRect(hwnd, &client);
  Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  if (!(w = FindWindowObject(hwnd))) return nullptr;
  Send(hwnd, WM_MOVE, 0,
       MAKELPARAM(static_cast<WORD>(w->clientRect.left), static_cast<WORD>(w->clientRect.top)));
  if (!(w = FindWindowObject(hwnd))) return nullptr;

  if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY))
    Send(parent->hwnd, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(w->id)),
         reinterpret_cast<LPARAM>(hwnd));
  if (!(w = FindWindowObject(hwnd))) return nullptr;

  if (style & (WS_MAXIMIZE | WS_MINIMIZE)) {
    RECT r = MinMaximize(w, (style & WS_MINIMIZE) ? SW_MINIMIZE : SW_MAXIMIZE);
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_STATECHANGED);
    if (!(w = FindWindowObject(hwnd))) return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(hwnd, (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW);
  return FindWindowObject(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  Core& c = core();
  Window* w = FindWindowObject(hwnd);
  if (!w || w == c.desktop || w->destroying) return FALSE;
  w->destroying = true;
  CallHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0);
  if (!(w = FindWindowObject(hwnd))) return TRUE;

  if (w->IsChild() && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
    Send(w->parent->hwnd, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(w->id)),
         reinterpret_cast<LPARAM>(hwnd));
  if (!(w = FindWindowObject(hwnd))) return TRUE;

  if (w->style & WS_VISIBLE) {
    if (w->IsChild())
      ShowWindow(hwnd, SW_HIDE);
    else
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  }
  if (!(w = FindWindowObject(hwnd))) return TRUE;

  // Owned windows go with their owner, before it hears of its destruction.
  if (IsTopLevel(w)) {
    for (;;) {
      std::vector<Window*> owned = OwnedWindows(hwnd);
      auto it = std::find_if(owned.begin(), owned.end(), [](Window* o) { return !o->destroying; });
      if (it == owned.end()) break;
      DestroyWindow((*it)->hwnd);
    }
  }
  if (!(w = FindWindowObject(hwnd))) return TRUE;

  SendDestroyMessages(w);
  if ((w = FindWindowObject(hwnd))) FreeWindow(w);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return FindWindowObject(hwnd) != nullptr; }

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->IsChild() ? w->parent->hwnd : w->owner);
    case GWLP_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    default: return 0;
  }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  switch (index) {
    case GWLP_WNDPROC:
      if (!value) return 0;
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWLP_HWNDPARENT:
      if (!w->IsChild()) {
        Window* o = FindWindowObject(reinterpret_cast<HWND>(value));
        Window* top = o ? TopLevelOf(o) : nullptr;
        w->owner = top ? top->hwnd : nullptr;
      }
      break;
    case GWLP_ID: w->id = value; break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      // Style changes are announced before and after, with a record the
      // window may change while it is being told.
      struct {
        DWORD oldStyle;
        DWORD newStyle;
      } ss{static_cast<DWORD>(old), static_cast<DWORD>(value)};
      WPARAM kind = static_cast<WPARAM>(index);
      Send(hwnd, WM_STYLECHANGING, kind, reinterpret_cast<LPARAM>(&ss));
      if (!(w = FindWindowObject(hwnd))) return 0;
      if (index == GWL_STYLE)
        w->style = ss.newStyle;
      else
        w->exStyle = ss.newStyle;
      Send(hwnd, WM_STYLECHANGED, kind, reinterpret_cast<LPARAM>(&ss));
      break;
    }
    case GWLP_USERDATA: w->userData = value; break;
    default: return 0;
  }
  return old;
}

namespace {

// Slots that hold pointers or handles do not fit the 32-bit forms; they
// are refused rather than cut short.
bool PointerSlot(int index) {
  return index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT;
}

}  // namespace

LONG GetWindowLongW(HWND hwnd, int index) {
  if (PointerSlot(index)) return 0;
  return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  if (PointerSlot(index)) return 0;
  LONG_PTR v = value;
  if (index == GWL_STYLE || index == GWL_EXSTYLE) v = static_cast<LONG_PTR>(static_cast<DWORD>(value));
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, v));
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  return static_cast<BOOL>(Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount) {
  if (!IsWindow(hwnd) || !buffer || maxCount <= 0) return 0;
  return static_cast<int>(
      Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
  if (!IsWindow(hwnd)) return 0;
  return static_cast<int>(Send(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

namespace {

// Property names may be atoms; those are kept as "#<number>".
std::u16string PropName(LPCWSTR name) {
  if (!IS_INTRESOURCE(name)) return name;
  std::u16string text = u"#";
  for (char ch : std::to_string(reinterpret_cast<std::uintptr_t>(name))) text += static_cast<char16_t>(ch);
  return text;
}

}  // namespace

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !name) return FALSE;
  std::u16string key = PropName(name);
  for (auto& p : w->props)
    if (p.first == key) {
      p.second = data;
      return TRUE;
    }
  w->props.emplace_back(key, data);
  return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !name) return nullptr;
  std::u16string key = PropName(name);
  for (auto& p : w->props)
    if (p.first == key) return p.second;
  return nullptr;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !name) return nullptr;
  std::u16string key = PropName(name);
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (it->first == key) {
      HANDLE data = it->second;
      w->props.erase(it);
      return data;
    }
  return nullptr;
}

HWND GetParent(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  if (!w || w == core().desktop) return nullptr;
  if (w->IsChild()) return w->parent->hwnd;
  return w->owner;
}

HWND SetParent(HWND child, HWND newParent) {
  Core& c = core();
  Window* w = FindWindowObject(child);
  Window* p = newParent ? FindWindowObject(newParent) : c.desktop;
  if (!w || !p || w == c.desktop) return nullptr;
  for (Window* x = p; x; x = x->parent)
    if (x == w) return nullptr;
  HWND old = w->parent->hwnd;
  bool visible = (w->style & WS_VISIBLE) != 0;
  if (visible) ShowWindow(child, SW_HIDE);
  UnlinkWindow(w);
  w->parent = p;
  LinkWindow(w, HWND_TOP);
  if (visible) ShowWindow(child, SW_SHOW);
  SyncNativeChild(w);
  return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return nullptr;
  if (relation == GW_OWNER) return w->owner;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->hwnd;
  if (!w->parent) return nullptr;
  auto& siblings = w->parent->children;
  auto it = std::find(siblings.begin(), siblings.end(), w);
  switch (relation) {
    case GW_HWNDFIRST: return siblings.front()->hwnd;
    case GW_HWNDLAST: return siblings.back()->hwnd;
    case GW_HWNDNEXT: return (it + 1) == siblings.end() ? nullptr : (*(it + 1))->hwnd;
    case GW_HWNDPREV: return it == siblings.begin() ? nullptr : (*(it - 1))->hwnd;
    default: return nullptr;
  }
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = FindWindowObject(hwnd);
  if (!w || w == core().desktop) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent->hwnd;
    case GA_ROOT: return TopLevelOf(w)->hwnd;
    case GA_ROOTOWNER: {
      Window* top = TopLevelOf(w);
      while (Window* o = FindWindowObject(top->owner)) top = o;
      return top->hwnd;
    }
    default: return nullptr;
  }
}

HWND GetDesktopWindow() {
  backend();
  return core().desktop->hwnd;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  while (w && w->IsChild()) {
    w = w->parent;
    if (w->hwnd == parent) return TRUE;
  }
  return FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
  Window* d = FindWindowObject(dialog);
  if (!d) return nullptr;
  for (Window* child : d->children)
    if (child->id == id) return child->hwnd;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  return w && w->IsChild() ? static_cast<int>(w->id) : 0;
}

BOOL SetWindowNativeWidget(HWND hwnd, void* widget) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !w->IsChild()) return FALSE;
  if (w->nativeWidget && w->nativeWidget != widget) backend().ReleaseNativeChild(w->nativeWidget);
  w->nativeWidget = widget;
  if (widget) SyncNativeChild(w);
  return TRUE;
}

void* GetWindowNativeWidget(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  return w ? w->nativeWidget : nullptr;
}

HHOOK SetWindowsHookExW(int kind, HOOKPROC proc, HINSTANCE, DWORD) {
  if (!proc || (kind != WH_CALLWNDPROC && kind != WH_CBT)) return nullptr;
  Hook hook;
  hook.handle = reinterpret_cast<HHOOK>(NewHandleValue(0x4));
  hook.kind = kind;
  hook.proc = proc;
  core().hooks.push_back(hook);
  return hook.handle;
}

BOOL UnhookWindowsHookEx(HHOOK handle) {
  auto& hooks = core().hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(), [handle](const Hook& h) { return h.handle == handle; });
  if (it == hooks.end()) return FALSE;
  hooks.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK handle, int code, WPARAM wParam, LPARAM lParam) {
  auto& hooks = core().hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(), [handle](const Hook& h) { return h.handle == handle; });
  if (it == hooks.end()) return 0;
  int kind = it->kind;
  // Hooks run newest first, so the next one is the older neighbour.
  while (it != hooks.begin()) {
    --it;
    if (it->kind == kind) return it->proc(code, wParam, lParam);
  }
  return 0;
}

DWORD GetCurrentThreadId() {
  static std::atomic<DWORD> next{1};
  thread_local DWORD id = next++;
  return id;
}

void InstallWindowBackend(std::unique_ptr<WindowBackend> newBackend) {
  Core& c = core();
  if (c.backend) {
    DestroyAllWindows();
    DestroyAllMenus();
    ResetQueues();
  }
  c.backend = std::move(newBackend);
  SIZE s = c.backend->GetScreenSize();
  c.desktop->windowRect = {0, 0, s.cx, s.cy};
  c.desktop->clientRect = c.desktop->windowRect;
}

WindowBackend& CurrentWindowBackend() { return backend(); }
