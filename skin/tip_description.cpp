/*
 * Keeps fonts and tip styles as two members: a plain pointer to the object in use, and a
 * unique_ptr that is filled when the object is the holder's own. Copying follows that split: a
 * borrowed object is passed on as the same pointer, an own one is duplicated. When a font has no
 * handle or cannot be duplicated, the copy wraps the stock GUI font, so a copied holder has a
 * font.
 */
#include "skin/tip_description.h"

#include <memory>
#include <utility>

#include "platform/gdi/font.h"
#include "skin/font_copy.h"
#include "skin/skin.h"

void OwnFontDeleter::operator()(CFont* font) const {
  // Without this, the CFont destructor would delete a handle that the font does not own.
  if (attached) font->Detach();
  delete font;
}

void SkinFontHolder::Reset() {
  m_own.reset();
  m_font = nullptr;
}

void SkinFontHolder::Share(CFont* borrowed) {
  Reset();
  m_font = borrowed;
}

void SkinFontHolder::Own(std::unique_ptr<CFont> owned) {
  Reset();
  m_font = owned.get();
  m_own = std::unique_ptr<CFont, OwnFontDeleter>(owned.release(), OwnFontDeleter{});
}

void SkinFontHolder::AttachStockFont() {
  auto stock = std::make_unique<CFont>();
  stock->Attach(GetStockObject(DEFAULT_GUI_FONT));
  Reset();
  m_font = stock.get();
  m_own = std::unique_ptr<CFont, OwnFontDeleter>(stock.release(), OwnFontDeleter{true});
}

void SkinFontHolder::CopyFrom(const SkinFontHolder& source) {
  if (!source.m_font || !source.m_font->GetSafeHandle()) {
    AttachStockFont();
    return;
  }
  // An empty holder counts as shared too, but the check above has already given it the stock font.
  if (source.IsShared()) {
    Share(source.m_font);
    return;
  }
  if (std::unique_ptr<CFont> copy = CopyFont(*source.m_font)) {
    Own(std::move(copy));
  } else {
    AttachStockFont();
  }
}

TipTextRecord::TipTextRecord() { font.AttachStockFont(); }

void TipTextRecord::CopyFrom(const TipTextRecord& source) {
  sourceKind = source.sourceKind;
  word = source.word;
  stringId = source.stringId;
  text = source.text;
  font.CopyFrom(source.font);
}

TipDescription::~TipDescription() = default;

void TipDescription::Clear() {
  BorrowStyle(nullptr);
  title.text.clear();
  description.text.clear();
}

void TipDescription::BorrowStyle(TipStyle* style) {
  m_ownStyle.reset();
  m_style = style;
}

void TipDescription::OwnStyle(std::unique_ptr<TipStyle> style) {
  // Read before the move, which leaves `style` null.
  m_style = style.get();
  m_ownStyle = std::move(style);
}

void TipDescription::CopyFrom(const TipDescription& source) {
  // Clear would otherwise drop the style and texts about to be copied.
  if (&source == this) return;
  Clear();
  show = source.show;
  originSource = source.originSource;
  originIndex = source.originIndex;
  if (source.m_ownStyle) {
    OwnStyle(std::make_unique<TipStyle>(*source.m_ownStyle));
  } else {
    BorrowStyle(source.m_style);
  }
  title.CopyFrom(source.title);
  description.CopyFrom(source.description);
}
