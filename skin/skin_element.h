// Skin elements: the state-dependent look of one part of the interface, one
// shared background per visual state, and the reader that builds them from a
// skin document.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/gdi/image.h"
#include "skin/shared_ref.h"

class XmlDocument;

// Image lists a background's origin can address (list A: origin source -1,
// list B: any source other than -1 and 0). Lists own their images.
using SkinImageList = std::vector<std::unique_ptr<CImage>>;

// State word of elements, backgrounds and draw requests.
enum SkinStateFlags : DWORD {
  SKIN_STATE_NORMAL = 0x1,
  SKIN_STATE_HOVER = 0x2,
  SKIN_STATE_PRESS = 0x4,
  SKIN_STATE_DISABLE = 0x8,
  SKIN_STATE_ZOOMED = 0x10,
  SKIN_STATE_PUSHED = 0x20,
  SKIN_STATE_CHECKED = 0x40,
  SKIN_STATE_MASK = 0xF,
  SKIN_TYPE_MASK = 0x70,
};

enum SkinBackgroundStyle : WORD {
  SKIN_BACK_COLOR = 0,
  SKIN_BACK_COLOR_V = 1,
  SKIN_BACK_COLOR_H = 2,
  SKIN_BACK_IMAGECOLOR = 3,
  SKIN_BACK_IMAGECOLOR_V = 4,
  SKIN_BACK_IMAGECOLOR_H = 5,
  SKIN_BACK_RECT = 6,
  SKIN_BACK_TILE = 7,
  SKIN_BACK_TRANSPARENT = 0xFFFF,
};

// One background, shared by every element (and tip style) that holds it
// through a SharedRef. A fresh background has share count 0; Release deletes
// it when the count is 0 or drops to 0.
struct SkinBackground {
  SkinBackground() = default;
  SkinBackground(const SkinBackground&) = delete;
  SkinBackground& operator=(const SkinBackground&) = delete;

  void AddRef();
  void Release();
  // The image, when it exists and holds a bitmap.
  bool HasLoadedImage() const;
  // Blanks every field but the share count; `slotState` becomes the state.
  void Blank(DWORD slotState);

  DWORD state = 0;
  short originSource = -1;          // -1 list A, 0 own file, else list B
  unsigned short originIndex = 0;
  WORD style = SKIN_BACK_COLOR;
  BYTE cornerHeight = 0;
  BYTE cornerWidth = 0;
  CImage* image = nullptr;          // owned only when originSource is 0
  RECT bound{};
  std::atomic<LONG> shareCount{0};

 private:
  ~SkinBackground();
};

// A new background, held by the handle returned, with every field of
// `source` that takes the source's own image: the bitmap of an image the
// source owns (origin source 0) moves into a new image owned by the new
// background, and the source's image is left without one. An image of a
// list stays shared.
SharedRef<SkinBackground> MoveSkinBackground(SkinBackground& source);

struct tagQVESkinElement {
  int id = 0;
  DWORD state = 0;
  RECT bound{};
};

// Element family. Each class has the background slots of its level: plain
// slots for normal, hover, press, disable, and for the affected classes the
// typed slots of the same states (the condition named by the type bit).
class CQVESkinElement : public tagQVESkinElement {
 public:
  CQVESkinElement();
  CQVESkinElement(const CQVESkinElement&) = delete;
  CQVESkinElement& operator=(const CQVESkinElement&) = delete;
  virtual ~CQVESkinElement();

  virtual void ResetElement(DWORD stateWord);
  virtual void ClearElement();
  virtual void CopyElement(const CQVESkinElement* source);
  // Stores in the slot a new background that takes the fields and the own
  // image of `background` (MoveSkinBackground); 0 when the class lacks the
  // slot or there is no background.
  virtual int SetBackgroundCopy(SkinBackground* background, DWORD slotState);
  // Shares `background` into the slot; 0 as above.
  virtual int SetBackground(SkinBackground* background, DWORD slotState);

  // The background held in the slot for `slotState` (1, 2, 4 or 8, with a
  // type bit for the typed slots); null when the class lacks the slot.
  SkinBackground* GetBackground(DWORD slotState) const;
  // Releases every background slot (slots become null).
  void ReleaseBackgrounds();
  bool IsAffected() const { return (m_slotMask & 0xF0) != 0; }

  void AddRef();
  void Release();

  std::atomic<LONG> m_shareCount{0};

 protected:
  // Slot mask bits 0-3: plain normal, hover, press, disable; bits 4-7: the
  // typed slots of the same states.
  explicit CQVESkinElement(DWORD slotMask);

 private:
  int SlotIndex(DWORD slotState) const;
  // Whether a source with state word `sourceState` lends its backgrounds to
  // this class when copied.
  bool SharesFrom(DWORD sourceState) const;

  DWORD m_slotMask;
  SharedRef<SkinBackground> m_slots[8];
};

class CQVESkinElement1 : public CQVESkinElement {
 public:
  CQVESkinElement1() : CQVESkinElement(0x01) {}
 protected:
  explicit CQVESkinElement1(DWORD slotMask) : CQVESkinElement(slotMask) {}
};
class CQVESkinElement2 : public CQVESkinElement1 {
 public:
  CQVESkinElement2() : CQVESkinElement1(0x03) {}
 protected:
  explicit CQVESkinElement2(DWORD slotMask) : CQVESkinElement1(slotMask) {}
};
class CQVESkinElement3 : public CQVESkinElement2 {
 public:
  CQVESkinElement3() : CQVESkinElement2(0x07) {}
 protected:
  explicit CQVESkinElement3(DWORD slotMask) : CQVESkinElement2(slotMask) {}
};
class CQVESkinElement4 : public CQVESkinElement3 {
 public:
  CQVESkinElement4() : CQVESkinElement3(0x0F) {}
};
class CQVESkinAffectedElement1 : public CQVESkinElement1 {
 public:
  CQVESkinAffectedElement1() : CQVESkinElement1(0x11) {}
 protected:
  explicit CQVESkinAffectedElement1(DWORD slotMask) : CQVESkinElement1(slotMask) {}
};
class CQVESkinAffectedElement2 : public CQVESkinAffectedElement1 {
 public:
  CQVESkinAffectedElement2() : CQVESkinAffectedElement1(0x33) {}
 protected:
  explicit CQVESkinAffectedElement2(DWORD slotMask) : CQVESkinAffectedElement1(slotMask) {}
};
class CQVESkinAffectedElement3 : public CQVESkinAffectedElement2 {
 public:
  CQVESkinAffectedElement3() : CQVESkinAffectedElement2(0x77) {}
 protected:
  explicit CQVESkinAffectedElement3(DWORD slotMask) : CQVESkinAffectedElement2(slotMask) {}
};
class CQVESkinAffectedElement4 : public CQVESkinAffectedElement3 {
 public:
  CQVESkinAffectedElement4() : CQVESkinAffectedElement3(0xFF) {}
};

// Reads the element the document is positioned on (an "Element", a
// "MenuItem", a component description or a "ForeImage"). The new element has
// share count 0; null when it had a style but no "Background" at all.
CQVESkinElement* ParseSkinElement(XmlDocument& doc, const SkinImageList* listA,
                                  const SkinImageList* listB);

// Reads the "Background" the document is positioned on into `target`.
// 1 when the style's values were complete, else 0.
int ParseSkinBackground(XmlDocument& doc, SkinBackground* target, DWORD stateWord,
                        const SkinImageList* listA, const SkinImageList* listB);

// The state bit an "affected-type" keyword names ("zoomed", "pushed",
// "checked"), else 0.
DWORD ParseSkinAffectedType(const std::u16string& text);

// The state bits an "affected-style" keyword names ("normal" 0x1,
// "two-state" 0x3, "tri-state" 0x7, "four-state" 0xF), else 0.
DWORD ParseSkinAffectedStyle(const std::u16string& text);

// A two-colour list of number values ("#FF0000,#0000FF"); without a comma
// the second colour is 0. The RGB form is not accepted and reads as 0.
void ParseSkinColorPair(const std::u16string& text, COLORREF* first, COLORREF* second);

// The background that shows for a requested state word, or null.
SkinBackground* SelectBackground(const CQVESkinElement* element, DWORD request);

// Draws the background selected for `request` into `target`. Placement bits
// 0x40 and 0x80 give the target the natural width or height of a "rect"
// background; the adjusted target goes to `out` when that rule applied.
int DrawSkinElement(const CQVESkinElement* element, DWORD request, CDC* dc, DWORD placement,
                    const RECT& target, RECT* out);

// An empty element of the class a state word calls for, or null.
CQVESkinElement* CreateSkinElementForFlags(DWORD stateWord);
