/*
 * Builds the copy from the source's LOGFONTW, accepting only a full-size read, so each CFont holds
 * its own handle.
 */
#include "skin/font_copy.h"

#include "platform/gdi/font.h"

std::unique_ptr<CFont> CopyFont(const CFont& font) {
  if (!font.GetSafeHandle()) return nullptr;
  LOGFONTW description;
  if (font.GetObject(sizeof(description), &description) != sizeof(description)) return nullptr;
  auto copy = std::make_unique<CFont>();
  if (!copy->CreateFontIndirect(&description)) return nullptr;
  return copy;
}
