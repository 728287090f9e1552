// The base of every windowless control inside a skinned window: geometry in
// its parent's coordinates, a visual state driven by the mouse, a skin
// element background, a foreground image, a text area and a tooltip, and a
// click that reaches the owner window as a command.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/object.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/region.h"
#include "platform/window/accessibility.h"
#include "platform/window/window.h"
#include "skin/shared_ref.h"
#include "skin/skin_drawing.h"
#include "skin/skin_element.h"
#include "skin/tip_description.h"

class CFont;
class CQVEFrameImage;
class CQVESkin;
class CQVESkinElement;
struct SkinBackground;
class IQVEComponentHost;
class CWnd;
class XmlDocument;

// Component private message: the pointer entered the component.
constexpr UINT CM_MOUSEENTER = 0xB019;

// State flag bits of a component.
constexpr DWORD kCompVisible = 1u << 0;
constexpr DWORD kCompEnabled = 1u << 1;
constexpr DWORD kCompHover = 1u << 2;
constexpr DWORD kCompPressed = 1u << 3;
constexpr DWORD kCompPushed = 1u << 5;
constexpr DWORD kCompChecked = 1u << 6;
constexpr DWORD kCompGroup = 1u << 7;
constexpr DWORD kCompLButtonHeld = 1u << 8;
constexpr DWORD kCompButtonsHeld = 7u << 8;
constexpr DWORD kCompOtherButtonsHeld = 3u << 9;
constexpr DWORD kCompDoubleClick = 1u << 11;
constexpr DWORD kCompParentFont = 1u << 14;
constexpr DWORD kCompTransparent = 1u << 15;
constexpr DWORD kCompHitTest = 1u << 16;
constexpr DWORD kCompExchangeAll = 1u << 17;
constexpr DWORD kCompExchangeHover = 1u << 18;
constexpr DWORD kCompExchangePress = 1u << 19;
constexpr DWORD kCompHandCursor = 1u << 20;

// Style word bits of a component.
constexpr DWORD kStyleStateMask = 0xF;
constexpr DWORD kStyleHover = 0x2;
constexpr DWORD kStylePress = 0x4;
constexpr DWORD kStyleDisable = 0x8;
constexpr DWORD kStyleZoomed = 0x10;
constexpr DWORD kStylePushed = 0x20;
constexpr DWORD kStyleChecked = 0x40;
constexpr DWORD kStyleTypeMask = 0x70;
constexpr DWORD kStyleDoubleClick = 0x100;
constexpr DWORD kStyleNoFocus = 0x10000;
constexpr DWORD kStyleDisabled = 0x08000000;
constexpr DWORD kStyleVisible = 0x10000000;
constexpr DWORD kStyleChild = 0x40000000;

// Bit of a text format word: draw the text with a drop shadow.
constexpr UINT kTextShadow = 0x10000000;

// The window-class ids components and windows react to.
constexpr int kIdMinimize = 0xF020;
constexpr int kIdMaximize = 0xF030;
constexpr int kIdClose = 0xF060;
constexpr int kIdTitleLabel = 0xF0A0;
constexpr int kIdLogo = 0xF0C0;
constexpr int kIdCaptionPanel = 0xFFF0;
constexpr int kIdSysButtonPanel = 0xFFFE;
constexpr int kIdBrowserContainer = 0xFFFF;
constexpr int kIdStatusBar = 0xE801;

// The lParam of the WM_COMMAND a component sends.
struct ComponentNotify {
  class CQVEComponent* component = nullptr;
  int id = -1;
  int code = 0;
  int x = 0;
  int y = 0;
};

// The lParam of WM_PAINT to a component: the surface's handle and the part
// to paint in the component's coordinates.
struct ComponentPaint {
  HDC hdc = nullptr;
  RECT rect{};
};

// The border a component may draw around itself.
struct ComponentBorder {
  int type = 0;  // 0 none, 1 flat, 2 three-dimensional
  int cornerStyle = 0;
  int radius = 0;
  RECT thickness{};
  SkinColorSource colors[3];  // outer, light, shadow edge
  ComponentBorder();
};

// Drag callbacks every component offers; nothing in the program uses them.
class CQVEDragCallBack {
 public:
  virtual int OnDragEnter(int, int, int, int) { return 0; }
  virtual int OnDragOver(int, int, int, int) { return 0; }
  virtual int OnDragLeave(int, int, int, int) { return 0; }
  virtual int OnDrop(int, int, int, int, int) { return -1; }
  virtual void OnDragEnd() {}

 protected:
  ~CQVEDragCallBack() = default;
};

// A DC over another DC's surface whose viewport origin is moved by
// (dx, dy) for its lifetime.
class CWindowlessDC : public CDC {
 public:
  CWindowlessDC(CDC* target, int dx, int dy);
  ~CWindowlessDC() override;

 private:
  POINT m_savedOrigin{};
};

class CQVEComponent : public CObject, public CQVEDragCallBack {
  DECLARE_DYNCREATE(CQVEComponent)
 public:
  CQVEComponent();
  ~CQVEComponent() override;
  CQVEComponent(const CQVEComponent&) = delete;
  CQVEComponent& operator=(const CQVEComponent&) = delete;

  // The component's own operations, in their slot order.
  virtual void SetForeImage(CQVEFrameImage* image);
  virtual void LayoutInParent(SIZE* size, const RECT& area, int dx, int dy, int bw, int bh,
                              RECT* margins);
  virtual BOOL CreateChild(LPCWSTR text, DWORD style, DWORD align, const RECT& rect,
                           CObject* parent, int id, void* param);
  virtual BOOL Create(LPCWSTR text, CObject* parent, void* param);
  virtual BOOL CreateEx(LPCWSTR text, DWORD style, DWORD align, const RECT& rect,
                        CObject* parent, int id, void* param);
  virtual BOOL CreateAs(LPCWSTR text, CObject* parent, void* param);
  virtual int GetChildCount() const;
  virtual void AddChild(CQVEComponent* child, BOOL registerChild);
  virtual void RemoveChild(CQVEComponent* child);
  virtual void OnChildDockChanged(DWORD newDock, CQVEComponent* child);
  virtual CQVEComponent* FindChild(int id) const;
  virtual CQVEComponent* GetChildAt(int index) const;
  virtual int GetForeImageCount() const;
  virtual CQVEFrameImage* GetForeImage(int index) const;
  virtual void SetText(LPCWSTR text);
  virtual void GetForeImageSize(SIZE* size) const;
  virtual SkinBackground* GetForeImageSource() const;
  virtual void GetWindowRect(RECT* rect) const;
  virtual void GetChildOffset(POINT* offset, const CQVEComponent* child) const;
  virtual void LayoutContent(const RECT& rect, int ox, int oy, int bw, int bh);
  virtual CQVEComponent* HitTest(POINT point, BOOL ignoreEnabled, BOOL ignoreVisible);
  virtual DWORD GetDrawState();
  virtual CFont* GetFont();
  virtual HRGN GetForeImageRegion(CDC* dc, DWORD state, const RECT& rect);
  virtual int DrawBackground(CDC* dc, DWORD state, const RECT& paint);
  virtual int DrawForeImage(CDC* dc, DWORD state, const RECT& paint);
  virtual int DrawText(CDC* dc, DWORD state, const RECT& paint);
  virtual int DrawContent(CDC* dc, DWORD state, const RECT& paint);
  virtual LRESULT OnClicked(WPARAM keys, int x, int y);
  virtual LRESULT OnDoubleClicked(WPARAM keys, int x, int y);
  virtual INT_PTR OnToolHitTest(POINT point, TOOLINFOW* info);
  virtual BOOL PreCreate(CREATESTRUCTW& cs);
  // Handles one message; TRUE when handled, with the answer in *result.
  // A nonzero `prePass` means not handled.
  virtual BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                         BOOL prePass);
  // What assistive technology is told of the component itself (its
  // children are added by components/accessible_tree.h): role, name,
  // states and whether it has an action. `node` arrives with the place, the
  // enabled and focus states and the component's key.
  virtual void DescribeAccessible(AccessibleNode& node) const;
  // The components a screen reader finds inside this one, in their order:
  // its children, unless the class keeps others (a toolbar's tabs).
  virtual std::vector<CQVEComponent*> GetAccessibleChildren() const;
  // The action a screen reader asks of the component: a press and release
  // at its centre, as a click.
  virtual void DoAccessibleAction();

  // Reading from a frame description: the frame reader, a layer above,
  // creates a component by its registered class name and reads the settings
  // every component shares itself. The component then reads the attributes
  // of its own class from the description the document is positioned on; an
  // override reads its base class's first. `stateWord` is the affected type
  // and style the component's style word takes when it is attached; a class
  // may add to it.
  virtual void ReadFrameAttributes(XmlDocument& doc, DWORD& stateWord);
  // Whether the new component may join `parent` (null: the window itself)
  // as an ordinary child; the reader deletes one that may not.
  virtual bool AttachesFromFrame(const CQVEComponent* parent) const;
  // Whether this component keeps `child` (and owns it from then on) when
  // the reader adds it as an ordinary child: only components that hold
  // children do; the reader deletes one that no parent keeps.
  virtual bool KeepsFrameChild(const CQVEComponent* child) const;
  // Offered a new component that does not attach as an ordinary child: true
  // when this component takes it (and owns it from then on) in a role of its
  // own, such as a toolbar's button template.
  virtual bool AdoptFromFrame(CQVEComponent* child);
  // A sub-description that only this class has (a slider's "Thumb"), read
  // with the frame's skin and image lists: true when it was taken. The
  // reader skips one that no component takes.
  virtual bool ReadFrameSubDescription(XmlDocument& doc, std::u16string_view tag, CQVESkin* skin,
                                       const SkinImageList* listA, const SkinImageList* listB);

  // Tree and identity. The host is the window holding the tree: the first
  // parent up the tree that is one, or null.
  IQVEComponentHost* GetHost() const;
  CWnd* GetOwnerWindow() const;
  HWND GetOwnerHwnd() const;
  CQVEComponent* GetParentComponent() const;
  // The host when it is the direct parent (a top-level component), or null.
  IQVEComponentHost* GetParentHost() const;
  CObject* GetParent() const { return m_parent; }
  CObject* GetOwner() const { return m_owner; }
  void SetParent(CObject* parent) { m_parent = parent; }
  // Taken out of the child list of the component or window skin holding it.
  void LeaveParent();
  void SetOwner(CObject* owner) { m_owner = owner; }
  LRESULT PostToWindow(UINT message, WPARAM wParam, LPARAM lParam) const;
  LRESULT SendToWindow(UINT message, WPARAM wParam, LPARAM lParam) const;
  LRESULT NotifyParent(UINT message, WPARAM wParam, LPARAM lParam);

  // Geometry.
  void GetRect(RECT* rect, BOOL minusScroll) const;
  const RECT& Rect() const { return m_rect; }
  const RECT& ClientRect() const { return m_clientRect; }
  BOOL GetScreenRect(RECT* rect) const;
  virtual void SetRect(const RECT& rect);
  void SetAlign(DWORD flags);
  void RecalcLayout();
  BOOL Invalidate(const RECT* part = nullptr);
  // Sends WM_WINDOWPOSCHANGED to itself when its window rectangle differs
  // from `old`.
  void NotifyPositionChange(const RECT& old);

  // State.
  void SetVisible(BOOL visible, BOOL repaint = TRUE);
  void SetEnable(BOOL enabled);
  void SetHover(BOOL hover, BOOL repaint);
  void SetPushed(BOOL pushed);
  void SetChecked(BOOL checked);
  void SetCapture(BOOL capture);
  void SetFocus();
  BOOL IsFocused() const;
  UINT_PTR SetTimer(UINT elapseMs);
  BOOL KillTimer();
  // Borrows `font`, which its owner keeps; FALSE for none, a font without a
  // handle or the font already held.
  BOOL SetFont(CFont* font);
  // Takes `font` as the component's own (CopyFont makes one from a font
  // owned elsewhere); FALSE, and the font is dropped, for none or a font
  // without a handle.
  BOOL SetFont(std::unique_ptr<CFont> font);
  // Shares `element` (may be null) in place of the previous one.
  void SetSkinElement(CQVESkinElement* element, int variant = 0);
  BOOL IsVisible() const { return (m_state & kCompVisible) != 0; }
  BOOL IsEnabled() const { return (m_state & kCompEnabled) != 0; }
  BOOL IsHover() const { return (m_state & kCompHover) != 0; }
  BOOL IsPressed() const { return (m_state & kCompPressed) != 0; }
  BOOL IsPushed() const { return (m_state & kCompPushed) != 0; }
  BOOL IsChecked() const { return (m_state & kCompChecked) != 0; }

  // Painting with the component's region, border and draw order.
  int Paint(CDC* dc, const ComponentPaint* paint);
  // Sends the component WM_PAINT for the part of `area` it covers, through a
  // DC whose origin is `placed`'s top left; both rectangles are in `dc`'s
  // coordinates. Nothing when they do not meet.
  void PaintAt(CDC* dc, const RECT& placed, const RECT& area);
  // The client rect: the rectangle at origin inset by the border thickness
  // (one more pixel on each side for a three-dimensional border).
  void RecalcClientRect();

  // Fields, in the order the framework keeps them.
  DWORD m_state = kCompVisible | kCompEnabled | kCompTransparent | kCompHitTest;
  CQVEComponent* m_self = nullptr;
  CObject* m_parent = nullptr;
  CObject* m_owner = nullptr;
  int m_id = -1;
  DWORD m_align = 0x10;
  RECT m_bound{};
  ComponentBorder m_border;
  int m_rgnStyle = 0;
  int m_rgnRadius = 0;
  RECT m_rect{};
  RECT m_clientRect{};
  SkinFontHolder m_font;
  DWORD m_textAlign = 0;
  UINT m_textFormat = 0;
  RECT m_textRect{};
  COLORREF m_textColor = CLR_NONE;
  COLORREF m_hotColor = CLR_NONE;
  COLORREF m_selectedColor = CLR_NONE;
  COLORREF m_disableColor;
  std::u16string m_text;
  int m_lineIndent = 0;
  DWORD m_style = 0x10000001;
  CQVEFrameImage* m_foreImage = nullptr;
  HCURSOR m_hoverCursor = nullptr;
  HCURSOR m_savedCursor = nullptr;
  CRgn m_rgn;
  int m_skinVariant = 0;
  SharedRef<CQVESkinElement> m_skinElement;
  TipDescription m_tip;
  DWORD m_userValue = 0;

 protected:
  void OnLButtonDown(int x, int y);
  void OnLButtonUp(WPARAM keys, int x, int y);
  void OnLButtonDblClk(WPARAM keys, int x, int y);
  void OnMouseLeave();
  // Places the component in its parent area again unless it is anchored on
  // both axes (so centred and client components snap back).
  void PlaceAgainInParent();
  // The area a parent places this component in, and the parent's window
  // origin; false without a parent.
  bool GetParentArea(RECT* area, int* dx, int* dy) const;
  // Tells the window that something its accessible tree shows changed.
  void NotifyAccessible() const;
  // The text as a screen reader reads it: a text drawn with its mnemonic
  // marks reads without them, one drawn as it is (no prefix) reads so.
  std::u16string AccessibleCaption() const;
  // Sends a command record up the tree, reflecting it to itself when
  // nobody handled it.
  LRESULT SendCommand(WPARAM wParam, ComponentNotify* record);
  // Draws the border over `rect` (device coordinates); the region inside
  // it comes back in `inner`.
  void DrawBorder(CDC* dc, const RECT& rect, CRgn* inner);
};

// A point packed into a mouse message's lParam.
inline LPARAM MakePointLParam(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}
