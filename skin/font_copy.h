// A private font made from another font's description, for a holder that
// must own its font while the original stays with its owner.
#pragma once

#include <memory>

class CFont;

// A new font with the description of `font`; null when `font` has no handle
// or its description cannot be read or made into a font.
std::unique_ptr<CFont> CopyFont(const CFont& font);
