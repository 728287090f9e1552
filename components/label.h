// Text inside a skinned window that sizes itself to its text: by default its
// rectangle shrinks from the right so that its text area is exactly as wide
// as the text, within the area its bound allows. With a hover state it acts
// as a link (underlined text and the hand cursor while hovered).
#pragma once

#include "components/component.h"

enum LabelStyle : int {
  kLabelDefault = 0,
  kLabelRealSize = 1,
  kLabelFixedSize = 2,
};

class CQVELabel : public CQVEComponent {
  DECLARE_DYNCREATE(CQVELabel)
 public:
  CQVELabel();
  ~CQVELabel() override;

  void LayoutInParent(SIZE* size, const RECT& area, int dx, int dy, int bw, int bh,
                      RECT* margins) override;
  void SetText(LPCWSTR text) override;
  void GetWindowRect(RECT* rect) const override;
  void SetRect(const RECT& rect) override;
  CQVEComponent* HitTest(POINT point, BOOL ignoreEnabled, BOOL ignoreVisible) override;
  CFont* GetFont() override;
  BOOL PreCreate(CREATESTRUCTW& cs) override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                 BOOL prePass) override;
  void ReadFrameAttributes(XmlDocument& doc, DWORD& stateWord) override;
  void SetLabelStyle(int style);

  RECT m_fullRect{};
  RECT m_fullTextRect{};
  int m_labelStyle = kLabelDefault;

 private:
  int MeasureTextWidth();
  // The full rect shortened on the right so the text area fits the text.
  RECT FitRect(const RECT& full, const RECT& fullText);
  // One underlined variant of the label's font, kept until the label goes.
  CFont* m_underlineFont = nullptr;
  HGDIOBJ m_underlineSource = nullptr;
};
