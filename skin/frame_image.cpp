/*
 * Keeps a frame image's counted element reference balanced when the image is assigned, copied or
 * destroyed. Assigning shares the caller's element, while duplicating gives the target an element
 * of its own.
 */
#include "skin/frame_image.h"

#include "skin/skin_element.h"

CQVEFrameImage::~CQVEFrameImage() {
  if (m_element) m_element->Release();
}

void SetFrameImageElement(CQVESkinElement* element, CQVEFrameImage* image, int skinId) {
  // Taking the new reference first keeps the element alive when the image already holds this same
  // one.
  if (element) element->AddRef();
  if (image->m_element) image->m_element->Release();
  image->m_element = element;
  image->m_skinId = skinId;
}

void DuplicateFrameImage(const CQVEFrameImage& source, CQVEFrameImage& target) {
  if (target.m_element) target.m_element->Release();
  target.m_element = nullptr;
  target.m_skinId = 0;
  target.m_placement = source.m_placement;
  target.m_bound = source.m_bound;
  target.m_visible = source.m_visible;
  target.m_rgnCornerWidth = source.m_rgnCornerWidth;
  target.m_rgnCornerHeight = source.m_rgnCornerHeight;
  if (!source.m_element) return;
  // The new element's count of 1 (taken by CopyElement) is the target's
  // reference.
  target.m_element = CreateSkinElementForFlags(source.m_element->state);
  if (target.m_element) target.m_element->CopyElement(source.m_element);
}
