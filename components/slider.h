// A horizontal slider: a thumb over a channel with tick marks below it; the
// user drags the thumb and the owner window hears of every step.
#pragma once

#include "components/component.h"

class CQVEFrameImageItem;

class CQVESlider : public CQVEComponent {
  DECLARE_DYNCREATE(CQVESlider)
 public:
  ~CQVESlider() override;

  int DrawContent(CDC* dc, DWORD state, const RECT& paint) override;
  void DescribeAccessible(AccessibleNode& node) const override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                 BOOL prePass) override;
  // Its "Thumb" is read as a foreground image.
  bool ReadFrameSubDescription(XmlDocument& doc, std::u16string_view tag, CQVESkin* skin,
                               const SkinImageList* listA, const SkinImageList* listB) override;

  // Clamps `position` to the range and moves the thumb there; returns the
  // previous position.
  int SetPos(int position);
  int GetPos() const { return m_position; }
  // An empty or reversed range is refused (false).
  bool SetRange(int minimum, int maximum);
  int GetMin() const { return m_minimum; }
  int GetMax() const { return m_maximum; }
  // Moves the thumb to the place of the position and repaints.
  void PlaceThumb();
  // Takes ownership of `thumb`, deleting the one it replaces.
  void SetThumb(CQVEFrameImageItem* thumb);
  CQVEFrameImageItem* GetThumb() const { return m_thumb; }
  const RECT& GetChannel() const { return m_channel; }

  int m_tickFrequency = 5;
  COLORREF m_tickColor = RGB(0, 0, 0);

 private:
  void CreateChannelAndThumb();
  void OnHover(int x, int y);
  void OnThumbDragStart(int x, int y);
  void OnThumbDragStep(int x);
  void OnThumbDragEnd();
  void OnLeave();
  // State 8 (disabled) is kept through every change.
  static void SetPartState(CQVEFrameImageItem* part, DWORD state);

  CQVEFrameImageItem* m_thumb = nullptr;
  CQVEFrameImageItem* m_hoverPart = nullptr;
  CQVEFrameImageItem* m_pressedPart = nullptr;
  int m_minimum = 0;
  int m_maximum = 100;
  int m_position = 0;
  RECT m_channel{};
  POINT m_grabOffset{0, 0};
};
