/*
 * Fills a frame image from the attributes at the document's current position. Placement flags and
 * anchors share one word, and the picture comes from the skin by id or, failing that, from the
 * description itself.
 */
#include "components/fore_image_description.h"

#include "services/xml_document.h"
#include "skin/frame_image.h"
#include "skin/skin_element.h"
#include "skin/skin_values.h"

int ParseForeImage(XmlDocument& doc, CQVEFrameImage& image, CQVESkin* skin,
                   const SkinImageList* listA, const SkinImageList* listB) {
  const std::u16string mode = doc.GetAttribute(u"alignmode");
  DWORD placement = 0;
  if (SkinKeywordEquals(mode, u"image")) placement = kPlaceImageWidth | kPlaceImageHeight;
  if (SkinKeywordEquals(mode, u"image-width")) placement = kPlaceImageWidth;
  if (SkinKeywordEquals(mode, u"image-height")) placement = kPlaceImageHeight;
  if (SkinKeywordEquals(mode, u"fixed")) placement = kPlaceFixed;
  // A missing or unknown mode leaves the placement at zero, so only the anchors count.
  image.m_placement = placement | ParseSkinAnchors(doc.GetAttribute(u"align"), 0);
  if (SkinKeywordEquals(doc.GetAttribute(u"visible"), u"false")) image.m_visible = 0;
  const std::u16string corner = doc.GetAttribute(u"rgn-corner");
  if (!corner.empty()) ParseSkinPair(corner, &image.m_rgnCornerWidth, &image.m_rgnCornerHeight);
  const std::u16string skinId = doc.GetAttribute(u"skinid");
  CQVESkinElement* element = nullptr;
  if (skin && !skinId.empty()) {
    const int id = ParseSkinNumber(skinId);
    element = skin->GetSkinElement(id);
    if (element) SetFrameImageElement(element, &image, id);
  }
  // This also runs when an id was given but the skin has no such element; the image then records
  // id 0.
  if (!element) SetFrameImageElement(ParseSkinElement(doc, listA, listB), &image, 0);
  image.m_bound = RECT{};
  ParseSkinRect(doc.GetAttribute(u"bound"), &image.m_bound);
  return 1;
}
