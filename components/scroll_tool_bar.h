// A strip of buttons that may be longer than itself: scroll buttons move its
// visible part by whole buttons, an add button follows the last button, and
// without either the buttons share out the strip's length. The tab strip
// variant keeps overlapping slanted tabs with one selected.
#pragma once

#include <string>
#include <vector>

#include "components/button.h"

class CQVEToolbarButton;

// Scroll style bits.
constexpr DWORD kScrollButtons = 0x1;
constexpr DWORD kScrollAddButton = 0x2;
constexpr DWORD kScrollVertical = 0x10000;
constexpr DWORD kScrollChildrenInFront = 0x40000;

// Ids of the built-in buttons.
constexpr int kIdScrollBack = -2;
constexpr int kIdScrollForward = -3;
constexpr int kIdAddButton = 0;

// Notification codes a toolbar sends its parent in a WM_NOTIFY.
constexpr int kToolbarSelectionChanged = -551;
constexpr int kToolbarClosing = -561;

// The WM_NOTIFY record of a toolbar.
struct ToolbarNotify {
  NMHDR hdr{};  // the toolbar, its id and the code
  int id = 0;   // the clicked or closing button's id
  // Selection change: the buttons selected before and after (null when the
  // selection did not change). Closing: null and the closing button.
  CQVEToolbarButton* previous = nullptr;
  CQVEToolbarButton* button = nullptr;
  DWORD userValue = 0;
};

class CQVEScrollToolBar : public CQVEComponent {
  DECLARE_DYNCREATE(CQVEScrollToolBar)
 public:
  CQVEScrollToolBar();
  ~CQVEScrollToolBar() override;

  int GetChildCount() const override;
  void AddChild(CQVEComponent* child, BOOL registerChild) override;
  bool KeepsFrameChild(const CQVEComponent* child) const override;
  void RemoveChild(CQVEComponent* child) override;
  void GetChildOffset(POINT* offset, const CQVEComponent* child) const override;
  void LayoutContent(const RECT& rect, int ox, int oy, int bw, int bh) override;
  CQVEComponent* HitTest(POINT point, BOOL ignoreEnabled, BOOL ignoreVisible) override;
  int DrawContent(CDC* dc, DWORD state, const RECT& paint) override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                 BOOL prePass) override;
  void ReadFrameAttributes(XmlDocument& doc, DWORD& stateWord) override;
  // A toolbar button described inside the toolbar becomes its template.
  bool AdoptFromFrame(CQVEComponent* child) override;
  void DescribeAccessible(AccessibleNode& node) const override;
  // Its children (the tabs among them), then its scroll and add buttons.
  std::vector<CQVEComponent*> GetAccessibleChildren() const override;

  virtual int PaintChildren(CDC* dc, const RECT& paint);
  // A new button made like the template at `rect`, entered at the end of the
  // strip; null without a template or when its creation fails.
  virtual CQVEToolbarButton* AddButton(LPCWSTR text, const RECT& rect, int id, LPCWSTR tip,
                                       DWORD userValue);

  // Takes ownership of the button AddButton copies.
  void SetTemplateButton(CQVEToolbarButton* button);
  CQVEToolbarButton* GetTemplateButton() const { return m_template; }
  const std::vector<CQVEToolbarButton*>& Buttons() const { return m_buttons; }
  CQVEToolbarButton* GetSelectedButton() const { return m_selected; }
  CQVEToolbarButton* GetLastHiddenButton() const { return m_lastHidden; }
  int GetPartialScroll() const { return m_partialScroll; }
  CQVEButton& ScrollBackButton() { return m_scrollBack; }
  CQVEButton& ScrollForwardButton() { return m_scrollForward; }
  CQVEButton& AddNewButton() { return m_addButton; }
  // The part of the client area the buttons show in.
  RECT GetVisibleArea() const;

  DWORD m_scrollStyle = kScrollAddButton;
  int m_indent = 0;
  int m_buttonIndent = 0;
  int m_minButtonSpace = 10;
  int m_maxButtonSpace = 100;

 private:
  bool Vertical() const { return (m_scrollStyle & kScrollVertical) != 0; }
  bool HasScrollButtons() const { return (m_scrollStyle & kScrollButtons) != 0; }
  bool HasAddButton() const { return (m_scrollStyle & kScrollAddButton) != 0; }
  // Along the strip's axis.
  int Start(const RECT& r) const { return Vertical() ? r.top : r.left; }
  int End(const RECT& r) const { return Vertical() ? r.bottom : r.right; }
  int Length(const RECT& r) const { return End(r) - Start(r); }
  RECT Along(const RECT& r, int delta) const;
  bool IsBuiltIn(const CQVEComponent* child) const;
  int IndexOf(const CQVEToolbarButton* button) const;

  void CreateBuiltInButtons();
  // Whether the strip's end (the add button, else the last button) lies
  // beyond the visible area.
  bool ExtendsBeyond() const;
  // The length each button gets when the strip shares out its length.
  int SharedLength() const;
  void ShareOutLength(bool renumber);
  void Renumber(size_t from);
  void ScrollBack();
  void ScrollForward();
  void ApplyLastHidden(CQVEToolbarButton* node);
  void ScrollIntoView(CQVEToolbarButton* button);
  LRESULT OnButtonClicked(int id, const ComponentNotify* record);
  void Select(CQVEToolbarButton* button, ToolbarNotify* record);
  void SetCutFlags();
  LRESULT Notify(int code, ToolbarNotify* record);
  void CloseButton(int id);

  std::vector<CQVEComponent*> m_children;
  CQVEButton m_scrollBack;
  CQVEButton m_scrollForward;
  CQVEButton m_addButton;
  CQVEToolbarButton* m_template = nullptr;
  CQVEToolbarButton* m_lastHidden = nullptr;
  CQVEToolbarButton* m_selected = nullptr;
  std::vector<CQVEToolbarButton*> m_buttons;
  int m_partialScroll = 0;
};

// The tab strip: no scroll or add button, new tabs behind the older ones,
// tabs overlapping by 29 pixels, no context menu.
class CQVEAppBrowserToolBar : public CQVEScrollToolBar {
  DECLARE_DYNCREATE(CQVEAppBrowserToolBar)
 public:
  CQVEAppBrowserToolBar();
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                 BOOL prePass) override;
};
