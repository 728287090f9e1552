/*
 * Gives a frame image its element in one of two ways: by sharing the caller's, or by duplicating
 * another image together with a new element.
 */
#include "skin/frame_image.h"

void SetFrameImageElement(CQVESkinElement* element, CQVEFrameImage* image, int skinId) {
  image->m_element = SharedRef<CQVESkinElement>(element);
  image->m_skinId = skinId;
}

void DuplicateFrameImage(const CQVEFrameImage& source, CQVEFrameImage& target) {
  // Cleared first, so a source without an element or a failed creation leaves none here; source
  // and target must therefore be different objects.
  target.m_element = nullptr;
  target.m_skinId = 0;
  target.m_placement = source.m_placement;
  target.m_bound = source.m_bound;
  target.m_visible = source.m_visible;
  target.m_rgnCornerWidth = source.m_rgnCornerWidth;
  target.m_rgnCornerHeight = source.m_rgnCornerHeight;
  if (!source.m_element) return;
  CQVESkinElement* copy = CreateSkinElementForFlags(source.m_element->state);
  if (!copy) return;
  // The copy counts its first holder itself: that reference is the target's.
  copy->CopyElement(source.m_element.get());
  target.m_element = SharedRef<CQVESkinElement>::Adopt(copy);
}
