// The window system core's own state: windows, classes, queues, timers and
// input state. Private to the core's sources and the backends in platform/.
#pragma once

#include <cairo.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/window/accessibility.h"
#include "platform/window/backend.h"
#include "platform/window/window.h"

namespace wincore {

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
};

enum class LayerMode { None, Attributes, Update };

struct Window {
  HWND hwnd = nullptr;
  WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  // The desktop for a top-level window; GetParent answers the owner then.
  Window* parent = nullptr;
  HWND owner = nullptr;
  // Children from the top of the z-order to the bottom.
  std::vector<Window*> children;
  // Both rectangles are in the parent's client coordinates (screen
  // coordinates for top-level windows).
  RECT windowRect;
  RECT clientRect;
  // Placement to go back to when a minimised or maximised window restores.
  RECT normalRect;
  bool restoreToMaximized = false;
  bool hiddenByOwner = false;
  std::u16string text;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  std::vector<std::pair<std::u16string, HANDLE>> props;
  HICON iconSmall = nullptr;
  HICON iconBig = nullptr;
  bool destroying = false;

  // Painting: the update region in client coordinates (null when none).
  cairo_region_t* update = nullptr;
  bool erasePending = false;
  bool framePending = false;
  // Window region in window coordinates, owned.
  HRGN region = nullptr;

  // Layering (WS_EX_LAYERED top-level windows).
  LayerMode layerMode = LayerMode::None;
  COLORREF layerKey = 0;
  BYTE layerAlpha = 255;
  DWORD layerFlags = 0;
  // The pixels UpdateLayeredWindow gave (window size), owned.
  cairo_surface_t* layerSurface = nullptr;

  // Top-level windows: backing surface (window size) and the part of it
  // not yet presented, window coordinates.
  cairo_surface_t* backing = nullptr;
  cairo_surface_t* presented = nullptr;
  RECT dirty;
  bool nativeCreated = false;
  // Covering the screen (SetWindowFullScreen), and the rectangle it left.
  bool fullScreen = false;
  RECT beforeFullScreen{};

  void* nativeWidget = nullptr;
  // What assistive technology is told of the window, if anything describes it.
  AccessibleSource* accessible = nullptr;

  bool IsChild() const { return (style & WS_CHILD) != 0; }
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  DWORD due = 0;
};

struct InputEvent {
  enum class Kind { Move, Button, Wheel, Leave, Key } kind = Kind::Move;
  POINT pt;
  MouseButton button = MouseButton::Left;
  bool down = false;
  int delta = 0;
  UINT vk = 0;
  char16_t character = 0;
  DWORD time = 0;
};

struct Hook {
  HHOOK handle = nullptr;
  int kind = 0;
  HOOKPROC proc = nullptr;
};

struct MenuItem {
  UINT type = 0;   // MFT_ bits
  UINT state = 0;  // MFS_ bits
  UINT id = 0;
  HMENU subMenu = nullptr;
  ULONG_PTR data = 0;
  std::u16string text;
};

struct Menu {
  std::vector<MenuItem> items;
};

struct Core {
  std::unique_ptr<WindowBackend> backend;
  std::thread::id uiThread;

  std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows;
  Window* desktop = nullptr;
  std::vector<std::unique_ptr<WindowClass>> classes;
  ATOM nextAtom = 0xC000;
  std::unordered_map<std::uintptr_t, Menu> menus;

  // Posted messages may come from any thread.
  std::mutex postLock;
  std::deque<MSG> posted;
  bool quitPending = false;
  int quitCode = 0;

  std::deque<InputEvent> input;
  std::vector<Timer> timers;
  UINT_PTR nextThreadTimerId = 1;
  std::vector<Hook> hooks;

  // The menu window of a popup menu being tracked: it takes every key, as
  // a menu does while it is open.
  HWND menuKeys = nullptr;

  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;

  // TrackMouseEvent.
  HWND trackWindow = nullptr;
  DWORD trackFlags = 0;
  DWORD hoverTime = 0;
  RECT hoverRect;
  DWORD hoverDue = 0;
  // Where the last routed pointer event went, to tell client from
  // non-client for leave tracking.
  HWND pointerWindow = nullptr;
  bool pointerInClient = false;

  POINT cursorPos;
  HCURSOR cursor = nullptr;
  BYTE keyState[256] = {};
  BYTE asyncKeyState[256] = {};
  char16_t pendingChar = 0;

  // The last button press, for double clicks.
  HWND lastClickWindow = nullptr;
  UINT lastClickMessage = 0;
  DWORD lastClickTime = 0;
  POINT lastClickPoint;
  bool lastClickWasDouble = false;

  // Set while the core applies a change the backend itself reported, so
  // the change is not echoed back to it.
  bool fromNative = false;
  // The top-level whose move the backend reported, while the core applies
  // it: only that one is not echoed back. What the program moves with it
  // (an owned view following its owner) still reaches the screen.
  HWND nativeMoved = nullptr;

  // Input routed into a message but not taken yet (PM_NOREMOVE).
  std::deque<MSG> routed;

};

Core& core();
// The installed window backend; the program ends, saying so, when none is.
WindowBackend& backend();
bool OnUiThread();

Window* FindWindowObject(HWND hwnd);

// Posted by PostAccessibleAction with the node's key as lParam; the loop's
// dispatch carries it out instead of handing it to the window.
constexpr UINT kAccessibleActionMessage = 0x3AF;
void RunAccessibleAction(HWND hwnd, std::uintptr_t key);
Window* TopLevelOf(Window* w);
bool IsTopLevel(const Window* w);
// Owned windows of `owner`, in z-order.
std::vector<Window*> OwnedWindows(HWND owner);
// A handle of the given kind.
std::uintptr_t NewHandleValue(unsigned tag);
constexpr unsigned kWindowTag = 0x0;
constexpr unsigned kMenuTag = 0x8;

// Client / window origin of a window in screen coordinates.
POINT ClientOriginOnScreen(const Window* w);
POINT WindowOriginOnScreen(const Window* w);
// Window origin relative to its top-level window's origin.
POINT WindowOriginInTopLevel(const Window* w);
// Visible and all ancestors visible.
bool IsReallyVisible(const Window* w);

// Sends through the hooks to the window procedure.
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Timers and pending time-based work.
void KillWindowTimers(HWND hwnd);
// Milliseconds until the next timer or hover is due (-1 when none).
int NextDeadline();

// Positioning (window_pos.cpp).
void LinkWindow(Window* w, HWND insertAfter);
void UnlinkWindow(Window* w);
std::vector<HWND> VisibleTopLevelStack();
void RestackNatives();
// The placement of a minimised or maximised window, per WM_GETMINMAXINFO.
void GetMinMaxInfo(Window* w, MINMAXINFO* info);
RECT MinMaximize(Window* w, int command);
void ActivateOtherWindow(Window* w);
void SyncNativeChildren(Window* topLevel);
void SyncNativeChild(Window* w);

// Activation and focus (input.cpp).
bool ActivateWindow(HWND hwnd, WORD state, bool bringToTop);
void DeactivateAll();
void OnWindowGone(Window* w);
// Routes one input event; true with *msg set when it produced a message.
bool RouteInput(const InputEvent& event, MSG* msg);
bool HoverDue(MSG* msg);

// Painting (painting.cpp).
void InvalidateWhole(Window* w, bool erase, bool frame, bool children);
bool NeedsPaint(const Window* w);
Window* FindWindowToPaint();
void EnsureBacking(Window* topLevel);
void ReleasePaintState(Window* w);
// A hidden top-level window gives back the pixels it was painted in: it is
// painted whole when shown again. What UpdateLayeredWindow gave stays, as
// nothing would give it again.
void ReleaseHiddenPixels(Window* topLevel);
void MarkDirty(Window* topLevel, const RECT& windowRect);
void PresentDirtyWindows();
// The alpha the user sees at a point of a top-level window (window
// coordinates); layered windows let input through where it is 0.
int PresentedAlphaAt(Window* topLevel, POINT windowPoint);

// Destruction of everything (backend change).
void DestroyAllWindows();
void ResetQueues();

// Menus (menu_store.cpp, menu_tracking.cpp).
void DestroyAllMenus();
Menu* FindMenu(HMENU menu);
// The item of `menu` at a position or, by command, with that id anywhere
// below it; null when none.
MenuItem* FindMenuItem(HMENU menu, UINT item, bool byPosition);

}  // namespace wincore
