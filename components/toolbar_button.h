// A tab of a scroll toolbar: a button with a slanted outline whose bottom
// corners are pulled in beside the selected tab, and an optional close
// button of its own.
#pragma once

#include "components/button.h"

// Message a tab's close button posts for its toolbar: close the button whose
// id is wParam.
constexpr UINT kToolbarCloseButton = 0x3A2;

class CQVEToolbarButton : public CQVEButton {
  DECLARE_DYNCREATE(CQVEToolbarButton)
 public:
  ~CQVEToolbarButton() override;

  int GetChildCount() const override;
  void AddChild(CQVEComponent* child, BOOL registerChild) override;
  // A closable button keeps a button as its close button, nothing else.
  bool KeepsFrameChild(const CQVEComponent* child) const override;
  void RemoveChild(CQVEComponent* child) override;
  void LayoutContent(const RECT& rect, int ox, int oy, int bw, int bh) override;
  CQVEComponent* HitTest(POINT point, BOOL ignoreEnabled, BOOL ignoreVisible) override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                 BOOL prePass) override;
  // Only a scroll toolbar owns its tabs, so a description never attaches
  // one as an ordinary child.
  bool AttachesFromFrame(const CQVEComponent* parent) const override;
  void DescribeAccessible(AccessibleNode& node) const override;

  // Gives a closable tab a close button made like `source`; without a
  // source the tab's close button goes.
  void CopyCloseButton(const CQVEButton* source);
  CQVEButton* GetCloseButton() const { return m_closeButton; }

  int m_closable = 1;
  int m_slantWidth = 0;
  int m_leftCut = 0;
  int m_rightCut = 0;

 private:
  // Whether the tab point lies on the visible close button.
  bool OnCloseButton(int x, int y) const;
  LRESULT RequestClose();

  CQVEButton* m_closeButton = nullptr;
};

// Copies into `target` what a button made from the template `source` shares
// with it: placement, state and style bits, region, skin element, a copy of
// the foreground image, a private copy of the font, the text area, the text
// colours that are set and the tip title. Not the id or the bound.
void CopyButtonLook(const CQVEComponent& source, CQVEComponent& target);
