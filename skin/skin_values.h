// Parsers for the value shapes of skin attributes and the edge offset rule
// shared by all skin rectangles. No parser fails: a malformed value turns
// into a defined result (0, -1 for a colour, or a short count).
#pragma once

#include <string_view>

#include "platform/base/win_types.h"

// Anchor and placement bits of the things a skin places.
constexpr DWORD kPlaceAnchorLeft = 0x1;
constexpr DWORD kPlaceAnchorTop = 0x2;
constexpr DWORD kPlaceAnchorRight = 0x4;
constexpr DWORD kPlaceAnchorBottom = 0x8;
constexpr DWORD kPlaceFixed = 0x10;
constexpr DWORD kPlaceClient = 0x20;
constexpr DWORD kPlaceImageWidth = 0x40;
constexpr DWORD kPlaceImageHeight = 0x80;
constexpr DWORD kPlaceDockLeft = 0x100;
constexpr DWORD kPlaceDockTop = 0x200;
constexpr DWORD kPlaceDockRight = 0x400;
constexpr DWORD kPlaceDockBottom = 0x800;

// "#F060", "0xF060" and "61536" are the same value; decimal text saturates
// at the 32-bit limits; no digits give 0.
int ParseSkinNumber(std::u16string_view text);
// Optional whitespace, optional sign, decimal digits (saturating).
int ParseSkinDecimal(std::u16string_view text);
// "RGB(r,g,b)" or a number value taken as 0x00BBGGRR; -1 (CLR_NONE) for an
// RGB form that lacks one of its numbers.
COLORREF ParseSkinColor(std::u16string_view text);
// Comma-separated decimals: the count read. An empty text leaves the
// outputs as they were; otherwise unread outputs are 0.
int ParseSkinPair(std::u16string_view text, int* x, int* y);
int ParseSkinRect(std::u16string_view text, RECT* rect);
// left | top << 1 | right << 2 | bottom << 3 of four numbers, unmasked;
// fallback when the text does not hold four.
DWORD ParseSkinAnchors(std::u16string_view text, DWORD fallback);

// Keyword and flag comparison ignores ASCII case.
bool SkinKeywordEquals(std::u16string_view text, std::u16string_view keyword);
// "true" sets, "false" clears, anything else leaves the setting as it is.
void ParseSkinFlag(std::u16string_view text, bool* setting);

// A negative coordinate v stands for extent + v + 1 of its reference.
int ResolveEdge(int value, int extent);
// The rule on each coordinate: left and right against width, top and bottom
// against height.
RECT ResolveSkinRect(const RECT& rect, int width, int height);
