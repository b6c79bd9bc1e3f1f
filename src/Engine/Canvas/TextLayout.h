#pragma once

#include <string_view>
#include <vector>

#include "Engine/Canvas/Font.h"
#include "Engine/Core/Color.h"

namespace zq {

enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// How a text is set. Sizes are in canvas units; the glyphs are drawn at the pixel size that this makes on screen.
struct TextStyle {
    /// The library's default when null.
    FontPtr Face;
    float Size = 12;
    Color Tint = Color::White;
    bool Bold = false;
    bool Italic = false;
    TextAnchor Alignment = TextAnchor::UpperLeft;
    /// Breaks lines at spaces to keep within the width.
    bool Wrap = false;
    /// Drops the characters that would reach past the right edge, and the lines below the bottom edge.
    bool TruncateWidth = false;
    bool TruncateHeight = false;
    float LineSpacing = 1;
    /// Reads the tags color, size, b and i. Off by default: names and texts from other people are shown as they are.
    bool Rich = false;
    /// Shrinks the size, down to `MinSize`, until the text fits.
    bool BestFit = false;
    float MinSize = 9;

    bool operator==(const TextStyle&) const = default;
};

/// One glyph's quad in the element's space, y up.
struct PlacedGlyph {
    Vec2 Min{0};
    Vec2 Max{0};
    /// In the glyph texture's pixels.
    Rect Area;
    Color Tint;
};

/// Where a caret stands before a character: the bottom of its line in the element's space, and the line's height.
struct TextCaret {
    Vec2 Bottom{0};
    float Height = 0;
    int Line = -1;
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> Glyphs;
    /// One for each character of a plain text and one after the last, for input fields; -1 lines were cut off.
    std::vector<TextCaret> Carets;
    /// The extent of the set lines, in units.
    Vec2 Size{0};
    /// What best fit settled on.
    float UsedSize = 0;
    int Lines = 0;
    /// Whether characters or lines were dropped, or the text reaches past the box.
    bool Overflows = false;
};

/// Sets text into a box. `pixelScale` is the screen pixels of one unit; with `rasterise` the glyphs go into the
/// texture and the result has their quads, placed in the box `box` of the element's space.
TextLayoutResult LayOutText(FontLibrary& fonts, const TextStyle& style, std::string_view text, const Rect& box,
                            float pixelScale, bool rasterise);

/// The size that the text takes at most `maxWidth` wide (unbounded when not above 0), in units at scale 1.
Vec2 MeasureText(FontLibrary& fonts, const TextStyle& style, std::string_view text, float maxWidth = 0);

/// Removes the rich-text tags that `Rich` reads, leaving the text a player reads.
std::string StripTags(std::string_view text);

}  // namespace zq
