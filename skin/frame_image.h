// A component's foreground image (also a slider's thumb): a placement, a
// bound and a counted reference to the skin element it draws.
#pragma once

#include "platform/base/win_types.h"
#include "skin/shared_ref.h"
#include "skin/skin_element.h"

class CQVEFrameImage {
 public:
  CQVEFrameImage() = default;
  CQVEFrameImage(const CQVEFrameImage&) = delete;
  CQVEFrameImage& operator=(const CQVEFrameImage&) = delete;
  virtual ~CQVEFrameImage() = default;

  DWORD m_placement = 0x10;
  RECT m_bound{};
  int m_visible = 1;
  int m_rgnCornerWidth = 0;
  int m_rgnCornerHeight = 0;
  int m_skinId = 0;
  SharedRef<CQVESkinElement> m_element;
};

// A frame image with one word of its owner's (a slider keeps the thumb's
// state word in it).
class CQVEFrameImageItem : public CQVEFrameImage {
 public:
  DWORD m_itemState = 1;
};

// Shares `element` (may be null) into the frame image in place of its
// previous one and stores the skin id.
void SetFrameImageElement(CQVESkinElement* element, CQVEFrameImage* image, int skinId);

// Makes `target` a copy of `source` with an element of its own: skin id 0,
// the same placement, bound, visibility and region corner, and a new element
// of the source element's class level sharing its backgrounds.
void DuplicateFrameImage(const CQVEFrameImage& source, CQVEFrameImage& target);
