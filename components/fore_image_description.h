// The reader of a foreground image description, shared by the frame reader
// (a component's "ForeImage") and by components whose own sub-descriptions
// are images (a slider's "Thumb").
#pragma once

#include "skin/skin.h"

class CQVEFrameImage;
class XmlDocument;

// Reads the description the document is positioned on into `image`: its
// placement, visibility, region corners, bound and skin element (one of
// `skin` named by "skinid", else one described in place over the image
// lists). Returns 1.
int ParseForeImage(XmlDocument& doc, CQVEFrameImage& image, CQVESkin* skin,
                   const SkinImageList* listA, const SkinImageList* listB);
