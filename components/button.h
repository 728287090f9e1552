// The components a user clicks: a button with a sliding hover animation
// inside its foreground image's sprite and a press-in effect, and the
// family built on it (region-clipped, check, URL, floating-image and animate
// buttons; the toolbar's tab is components/toolbar_button.h).
#pragma once

#include <string>

#include "components/component.h"

class CQVEButton : public CQVEComponent {
  DECLARE_DYNCREATE(CQVEButton)
 public:
  ~CQVEButton() override;

  void SetForeImage(CQVEFrameImage* image) override;
  DWORD GetDrawState() override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                 BOOL prePass) override;
  void ReadFrameAttributes(XmlDocument& doc, DWORD& stateWord) override;
  void DescribeAccessible(AccessibleNode& node) const override;

  std::u16string m_name;
  RECT m_imageRectCopy{};
  // Source rectangles of the normal, hover, press and disable backgrounds of
  // the foreground image, as they were when the image was set, and where
  // they live (null for a state without an image-rectangle background).
  RECT m_savedSources[4] = {};
  RECT* m_liveSources[4] = {};
  int m_frame = 0;
  int m_frameCount = 0;
  int m_timerPeriod = 0;
  int m_animateMode = 0;
  DWORD m_direction = 0;
  DWORD m_timerRunning = 0;

 protected:
  void OnAnimatedEnter();
  void OnAnimatedLeave();
  void StepAnimation();
  void StopAnimation();
  // Moves the live source of `state` to the current animation frame.
  void SlideSource(DWORD state);
};

class CQVERgnButton : public CQVEButton {
  DECLARE_DYNCREATE(CQVERgnButton)
 public:
  HRGN GetForeImageRegion(CDC* dc, DWORD state, const RECT& rect) override;

  int m_radius = 3;
};

class CQVECheckButton : public CQVEButton {
  DECLARE_DYNCREATE(CQVECheckButton)
 public:
  BOOL CreateEx(LPCWSTR text, DWORD style, DWORD align, const RECT& rect, CObject* parent,
                int id, void* param) override;
  void SetText(LPCWSTR text) override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                 BOOL prePass) override;
  void ReadFrameAttributes(XmlDocument& doc, DWORD& stateWord) override;
  void DescribeAccessible(AccessibleNode& node) const override;

 private:
  // Widens or narrows the button so that its text area is as wide as its
  // text.
  void FitToText();
};

// Navigation modes of a URL button.
enum UrlNavigateMode : WORD {
  kNavigateNone = 0,
  kNavigateNewWindow = 1,
  kNavigateDockWindow = 2,
  kNavigateDefault = 3,
  kNavigateExeLink = 4,
  kNavigateAppId = 5,
  kNavigateMethod = 6,
  kNavigatePageWindow = 7,
};

class CQVEUrlButton : public CQVEButton {
  DECLARE_DYNCREATE(CQVEUrlButton)
 public:
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                 BOOL prePass) override;
  void ReadFrameAttributes(XmlDocument& doc, DWORD& stateWord) override;
  // Every "%APP%" in the value becomes the program's folder.
  void SetUrl(const std::u16string& url);
  void SetPath(const std::u16string& path);
  const std::u16string& GetUrl() const { return m_url; }
  const std::u16string& GetPath() const { return m_path; }

  WORD m_navigateMode = kNavigateNone;

 private:
  void Navigate();
  std::u16string m_url;
  std::u16string m_path;
};

class CQVEHotFloatButton : public CQVEButton {
  DECLARE_DYNCREATE(CQVEHotFloatButton)
 public:
  int DrawForeImage(CDC* dc, DWORD state, const RECT& paint) override;
  int DrawText(CDC* dc, DWORD state, const RECT& paint) override;
  void ReadFrameAttributes(XmlDocument& doc, DWORD& stateWord) override;

  int m_hotOffset = 0;
};

class CQVEAnimateButton : public CQVEButton {
  DECLARE_DYNCREATE(CQVEAnimateButton)
};
