#include "skin/tip_description.h"

#include <memory>

#include "platform/font.h"
#include "skin/font_copy.h"
#include "skin/skin.h"

SkinFontHolder::~SkinFontHolder() { Reset(); }

void SkinFontHolder::Reset() {
  if (!shared && font) {
    if (attached) font->Detach();
    delete font;
  }
  font = nullptr;
  shared = true;
  attached = false;
}

void SkinFontHolder::Share(CFont* borrowed) {
  Reset();
  font = borrowed;
}

void SkinFontHolder::Own(CFont* owned, bool isAttached) {
  Reset();
  font = owned;
  shared = false;
  attached = isAttached;
}

void SkinFontHolder::AttachStockFont() {
  auto* stock = new CFont;
  stock->Attach(GetStockObject(DEFAULT_GUI_FONT));
  Own(stock, true);
}

void SkinFontHolder::CopyFrom(const SkinFontHolder& source) {
  if (!source.font || !source.font->GetSafeHandle()) {
    AttachStockFont();
    return;
  }
  if (source.shared) {
    Share(source.font);
    return;
  }
  if (std::unique_ptr<CFont> copy = CopyFont(*source.font)) {
    Own(copy.release(), false);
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

TipDescription::~TipDescription() { Clear(); }

void TipDescription::Clear() {
  if (originSource == 0) delete tipStyle;
  tipStyle = nullptr;
  title.text.clear();
  description.text.clear();
}

void TipDescription::CopyFrom(const TipDescription& source) {
  if (&source == this) return;
  Clear();
  show = source.show;
  originSource = source.originSource;
  originIndex = source.originIndex;
  if (source.tipStyle) {
    tipStyle = source.originSource == 0 ? new TipStyle(*source.tipStyle) : source.tipStyle;
  }
  title.CopyFrom(source.title);
  description.CopyFrom(source.description);
}
