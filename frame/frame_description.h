// The reader of frame descriptions: the "QVEFrame" documents that give a
// skinned window its settings, its private skin resources and its tree of
// components, created by class name.
#pragma once

#include <string>

#include "skin/skin.h"

class CQVEComponent;
class CQVEWndBase;
class SkinFontHolder;
class TipDescription;
class XmlDocument;
struct ComponentBorder;

// Reads `text` into the window skin base. True when "QVEFrame" and
// "QVEWindow" were found; what was read before a failure stays.
bool LoadFrameDescription(CQVEWndBase* base, CQVESkin* appSkin, const std::u16string& text);

// Reads the children of the element the document is positioned on: the
// sub-descriptions of `parent` and the component descriptions below it.
// Without a parent, components go to the window skin base.
void BuildComponentTree(XmlDocument& doc, CQVEWndBase* base, CQVEComponent* parent,
                        CQVESkin* skin, SkinFontList& frameFonts, TipStyleList& frameTips,
                        const SkinImageList* listA, const SkinImageList* listB);

// Sub-description readers, each on the element the document is positioned on
// (the foreground image's: components/fore_image_description.h).
int ParseBorderDescription(XmlDocument& doc, ComponentBorder& border,
                           const SkinImageList* listA, const SkinImageList* listB);
int ParseTipDescription(XmlDocument& doc, TipDescription& tip, CQVESkin* skin,
                        TipStyleList& frameTips, const SkinImageList* listA,
                        const SkinImageList* listB);
int ParseComponentFont(XmlDocument& doc, SkinFontHolder& holder, CQVESkin* skin,
                       SkinFontList& frameFonts);
int ParseTextArea(XmlDocument& doc, CQVEComponent& component);
