// The tooltip description a component keeps, and the font holder that
// components and tip texts use for a font that is either their own or
// borrowed from a skin, a frame or a parent.
#pragma once

#include <memory>
#include <string>

#include "platform/base/win_types.h"

class CFont;
class TipStyle;

// Deletes a holder's own font, detaching first one that wraps a handle owned
// elsewhere (the stock font).
struct OwnFontDeleter {
  bool attached = false;
  void operator()(CFont* font) const;
};

// A font that is borrowed (shared) or owned; an owned font may wrap a
// handle it did not create (attached), which is detached, not deleted.
class SkinFontHolder {
 public:
  SkinFontHolder() = default;
  SkinFontHolder(const SkinFontHolder&) = delete;
  SkinFontHolder& operator=(const SkinFontHolder&) = delete;

  // Lets go of the current font (deleting an own one); the holder is empty.
  void Reset();
  // Borrows `font`, which its owner keeps.
  void Share(CFont* font);
  // Takes `font` as the holder's own.
  void Own(std::unique_ptr<CFont> font);
  // A borrowed font stays borrowed; an own one is copied from its
  // description; a stock-font wrapper when the source has no font handle.
  void CopyFrom(const SkinFontHolder& source);
  // The holder owns a font attached to the stock GUI font.
  void AttachStockFont();

  // The font in use, own or borrowed; null when empty.
  CFont* Get() const { return m_font; }
  // Whether the font in use is borrowed (an empty holder owns nothing).
  bool IsShared() const { return !m_own; }

 private:
  CFont* m_font = nullptr;
  std::unique_ptr<CFont, OwnFontDeleter> m_own;
};

// Title or description text of a tooltip: literal text (kind 0) or a string
// id of another module (kind 1, not loaded).
struct TipTextRecord {
  TipTextRecord();
  TipTextRecord(const TipTextRecord&) = delete;
  TipTextRecord& operator=(const TipTextRecord&) = delete;
  // Copies kind, word, string id and text; the font is shared when the
  // source shares it, else re-created from its description.
  void CopyFrom(const TipTextRecord& source);

  int sourceKind = 0;
  DWORD word = 0;
  int stringId = -1;
  std::u16string text;
  SkinFontHolder font;
};

class TipDescription {
 public:
  TipDescription() = default;
  TipDescription(const TipDescription&) = delete;
  TipDescription& operator=(const TipDescription&) = delete;
  ~TipDescription();

  // Copies every field; an own tip style (one the description read itself,
  // origin source 0) is copied into a new own style, a borrowed one stays
  // borrowed.
  void CopyFrom(const TipDescription& source);
  // Drops the tip style (deleting an own one) and empties the texts.
  void Clear();
  // Borrows `style` (a skin's or a frame's), or takes `style` as the
  // description's own, in place of the previous one.
  void BorrowStyle(TipStyle* style);
  void OwnStyle(std::unique_ptr<TipStyle> style);
  // The style in use, own or borrowed; null for none.
  TipStyle* Style() const { return m_style; }

  int show = 0;
  short originSource = 0;
  unsigned short originIndex = 0;
  TipTextRecord title;
  TipTextRecord description;

 private:
  TipStyle* m_style = nullptr;
  std::unique_ptr<TipStyle> m_ownStyle;
};
