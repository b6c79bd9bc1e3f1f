/*
 * Turns a styled text into glyph quads, caret stops and a size. The text is read into characters
 * with their advances, these are broken into lines, and the lines get their heights; best fit
 * repeats these steps at smaller sizes. All of that runs in screen pixels with y down from the top
 * of the box, and only the final placement divides by the pixel scale and turns y upwards.
 * Measuring is the same layout in a huge box, without quads.
 */
#include "Engine/Canvas/TextLayout.h"

#include <cmath>

#include "Base/Text.h"

namespace zq {
namespace {

// One character with its tags already resolved. `Pixels` and `Advance` are in screen pixels.
struct Character {
    char32_t Code;
    int Pixels;
    Color Tint;
    bool Bold;
    bool Italic;
    FontFace* Face;
    float Advance;
};

// The characters from `Begin` up to, but not including, `End`. The width leaves out trailing
// spaces; the height and ascender are 0 until `Set` fills them in.
struct Line {
    size_t Begin;
    size_t End;
    float Width;
    float Height;
    float Ascender;
};

// Reads one tag at `position`, which holds '<'. Answers whether it was one of ours, and moves past it.
struct TagState {
    // Colours and sizes are stacks: the innermost open tag wins, and closing it brings back the
    // one around it.
    std::vector<Color> Tints;
    std::vector<float> Sizes;
    int Bold = 0;
    int Italic = 0;
};

// On false, `position` still stands on the '<', so the caller takes it as plain text. A closing
// tag with nothing open is still read and removed.
bool ReadTag(std::string_view text, size_t& position, TagState& state) {
    const size_t close = text.find('>', position);
    if (close == std::string_view::npos) return false;
    const std::string_view tag = text.substr(position + 1, close - position - 1);
    const auto value = [&](std::string_view name) -> std::optional<std::string_view> {
        if (!tag.starts_with(name) || tag.size() <= name.size() || tag[name.size()] != '=') return std::nullopt;
        return Trim(Trim(tag.substr(name.size() + 1)), "\"'");
    };
    if (tag == "b") {
        ++state.Bold;
    } else if (tag == "/b") {
        state.Bold = std::max(0, state.Bold - 1);
    } else if (tag == "i") {
        ++state.Italic;
    } else if (tag == "/i") {
        state.Italic = std::max(0, state.Italic - 1);
    } else if (tag == "/color") {
        if (!state.Tints.empty()) state.Tints.pop_back();
    } else if (tag == "/size") {
        if (!state.Sizes.empty()) state.Sizes.pop_back();
    } else if (const auto colour = value("color")) {
        const auto parsed = Color::Parse(*colour);
        if (!parsed) return false;
        state.Tints.push_back(*parsed);
    } else if (const auto size = value("size")) {
        const auto parsed = ParseFloat(*size);
        // Written as a negated comparison so that NaN is refused too.
        if (!parsed || !(*parsed > 0) || *parsed > 500) return false;
        state.Sizes.push_back(*parsed);
    } else {
        return false;
    }
    position = close + 1;
    return true;
}

std::vector<Character> Read(FontLibrary& fonts, const Font& font, const TextStyle& style, std::string_view text,
                            float size, float pixelScale) {
    std::vector<Character> characters;
    TagState state;
    // Tag sizes shrink along with best fit: in a style of size 12 tried at 9, a tag of 24 is set
    // at 18.
    const float scale = style.Size > 0 ? size / style.Size : 1;
    for (size_t position = 0; position < text.size();) {
        if (style.Rich && text[position] == '<' && ReadTag(text, position, state)) continue;
        char32_t code = NextCodePoint(text, position);
        // Dropped, so that "\r\n" breaks the line once.
        if (code == '\r') continue;
        if (code == '\t') code = ' ';
        const float units = (state.Sizes.empty() ? style.Size : state.Sizes.back()) * scale;
        const int pixels = std::clamp(int(std::lround(units * pixelScale)), 1, 4000);
        const bool bold = style.Bold || state.Bold > 0;
        const bool italic = style.Italic || state.Italic > 0;
        FontFace& face = font.FaceFor(code);
        // Looked up at the pixel size that is drawn, so that measured and drawn widths agree. A
        // newline takes no room.
        const float advance = code == '\n' ? 0 : fonts.Get({&face, code, pixels, bold, italic}, false).Advance;
        characters.push_back(
            {code, pixels, state.Tints.empty() ? style.Tint : state.Tints.back(), bold, italic, &face, advance});
    }
    return characters;
}

// Breaks at the last space before the overflow, or inside the word when the line has none to break
// at. The closing `finish` means that even an empty text has one line, and a text that ends in a
// newline gets an empty last one.
std::vector<Line> Break(const std::vector<Character>& characters, float width, bool wrap) {
    std::vector<Line> lines;
    size_t begin = 0;
    float pen = 0;
    size_t lastSpace = std::string_view::npos;
    const auto finish = [&](size_t end) {
        float used = 0;
        size_t last = end;
        while (last > begin && characters[last - 1].Code == ' ')
            --last;
        for (size_t i = begin; i < last; ++i)
            used += characters[i].Advance;
        lines.push_back({begin, end, used, 0, 0});
    };
    for (size_t i = 0; i < characters.size(); ++i) {
        const Character& character = characters[i];
        if (character.Code == '\n') {
            finish(i);
            begin = i + 1;
            pen = 0;
            lastSpace = std::string_view::npos;
            continue;
        }
        // A space may hang past the edge without causing a break. `i > begin` leaves at least one
        // character on each line, so a box narrower than a glyph cannot produce endless empty
        // lines.
        if (wrap && width > 0 && pen + character.Advance > width + 0.5f && i > begin && character.Code != ' ') {
            if (lastSpace != std::string_view::npos && lastSpace > begin) {
                finish(lastSpace);
                // The space at the break belongs to neither line: when "ab cd" overflows at 'd',
                // the first line is 0 to 2 and the next begins at 3.
                begin = lastSpace + 1;
            } else {
                finish(i);
                begin = i;
            }
            pen = 0;
            // The characters between the break and the current one were counted on the old line,
            // so the pen is summed afresh; in "ab cd" that is the 'c'.
            for (size_t k = begin; k < i; ++k)
                pen += characters[k].Advance;
            lastSpace = std::string_view::npos;
        }
        if (character.Code == ' ') lastSpace = i;
        pen += character.Advance;
    }
    finish(characters.size());
    return lines;
}

struct Setting {
    std::vector<Character> Characters;
    std::vector<Line> Lines;
    float Height = 0;
    float Width = 0;
};

// Reads, breaks and measures the text at one size. Best fit calls it once for each size it tries.
Setting Set(FontLibrary& fonts, const Font& font, const TextStyle& style, std::string_view text, float size,
            float pixelScale, Vec2 boxPixels) {
    Setting setting;
    setting.Characters = Read(fonts, font, style, text, size, pixelScale);
    setting.Lines = Break(setting.Characters, boxPixels.x, style.Wrap);
    const int basePixels = std::clamp(int(std::lround(size * pixelScale)), 1, 4000);
    for (Line& line : setting.Lines) {
        // An empty line is as high as the base size; another as high as its largest character.
        int pixels = basePixels;
        if (line.End > line.Begin) {
            pixels = 1;
            for (size_t i = line.Begin; i < line.End; ++i)
                pixels = std::max(pixels, setting.Characters[i].Pixels);
        }
        // Rounded so that each line starts a whole number of pixels below the one before.
        line.Height = std::round(font.LineHeight(pixels) * style.LineSpacing);
        line.Ascender = std::round(font.Ascender(pixels));
        setting.Height += line.Height;
        setting.Width = std::max(setting.Width, line.Width);
    }
    return setting;
}

// The width counts only without wrapping, as wrapped lines were already broken to the box. Half a
// pixel of excess is forgiven.
bool Fits(const Setting& setting, const TextStyle& style, Vec2 boxPixels) {
    if (setting.Height > boxPixels.y + 0.5f) return false;
    return style.Wrap || setting.Width <= boxPixels.x + 0.5f;
}

}  // namespace

TextLayoutResult LayOutText(FontLibrary& fonts, const TextStyle& style, std::string_view text, const Rect& box,
                            float pixelScale, bool rasterise) {
    const FontPtr font = style.Face ? style.Face : fonts.Default();
    // Later steps divide by the scale, so one that is not above 0 becomes 1.
    pixelScale = pixelScale > 0 ? pixelScale : 1;
    const Vec2 boxPixels = box.Size() * pixelScale;
    float size = style.Size;
    Setting setting = Set(fonts, *font, style, text, size, pixelScale, boxPixels);
    if (style.BestFit && !Fits(setting, style, boxPixels) && style.MinSize < style.Size) {
        // The largest whole size that fits, by halving the range.
        int low = int(std::ceil(style.MinSize));
        int high = int(std::floor(style.Size)) - 1;
        // For size 12 and minimum 9 the range is 9 to 11: 10 is tried first, then 11 if it fits or
        // 9 if not. When nothing fits, this stays at the minimum, rounded up.
        int best = low;
        while (low <= high) {
            const int middle = (low + high) / 2;
            if (Fits(Set(fonts, *font, style, text, float(middle), pixelScale, boxPixels), style, boxPixels)) {
                best = middle;
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
        size = float(best);
        setting = Set(fonts, *font, style, text, size, pixelScale, boxPixels);
    }

    TextLayoutResult result;
    result.UsedSize = size;
    result.Overflows = !Fits(setting, style, boxPixels);
    // Relies on the order of `TextAnchor`, three columns to a row. MiddleRight is 5, so column 2
    // and row 1: all of the spare width goes to the left and half of the spare height above.
    const int column = int(style.Alignment) % 3;
    const int row = int(style.Alignment) / 3;
    float shownHeight = 0;
    size_t shownLines = 0;
    for (const Line& line : setting.Lines) {
        if (style.TruncateHeight && shownLines > 0 && shownHeight + line.Height > boxPixels.y + 0.5f) break;
        // Catches the first line as well, which is dropped when it alone is too high.
        if (style.TruncateHeight && line.Height > boxPixels.y + 0.5f) break;
        shownHeight += line.Height;
        ++shownLines;
    }
    const float top = std::round((boxPixels.y - shownHeight) * float(row) / 2);
    // Rich text gets no carets. Entries that no shown line fills keep the default line of -1.
    if (!style.Rich) result.Carets.resize(setting.Characters.size() + 1);
    const auto stop = [&](size_t index, float x, float lineTop, float height, size_t line) {
        if (index < result.Carets.size()) {
            result.Carets[index] = {{box.X + x / pixelScale, box.Max().y - (lineTop + height) / pixelScale},
                                    height / pixelScale,
                                    int(line)};
        }
    };
    float lineTop = top;
    float widest = 0;
    for (size_t index = 0; index < shownLines; ++index) {
        const Line& line = setting.Lines[index];
        float lineWidth = line.Width;
        // Cut text counts as no wider than the box, so that centre or right alignment does not
        // push its start past the left edge.
        if (style.TruncateWidth && !style.Wrap) lineWidth = std::min(lineWidth, boxPixels.x);
        const float left = std::round((boxPixels.x - lineWidth) * float(column) / 2);
        const float baseline = lineTop + line.Ascender;
        float pen = 0;
        for (size_t i = line.Begin; i < line.End; ++i) {
            const Character& character = setting.Characters[i];
            if (style.TruncateWidth && !style.Wrap && pen + character.Advance > boxPixels.x + 0.5f) {
                result.Overflows = true;
                break;
            }
            stop(i, left + pen, lineTop, line.Height, index);
            if (rasterise && character.Code != ' ') {
                const Glyph& glyph = fonts.Get(
                    {character.Face, character.Code, character.Pixels, character.Bold, character.Italic}, true);
                if (!glyph.Area.IsEmpty()) {
                    const Vec2 topLeft(left + pen + float(glyph.Bearing.x), baseline - float(glyph.Bearing.y));
                    // The glyph's lower edge becomes `min.y` as y turns upwards. In a box from 0
                    // to 50 at scale 2, a glyph 10 pixels down and 12 high runs from 50 - 22 / 2 =
                    // 39 up to 45.
                    const Vec2 min(box.X + topLeft.x / pixelScale,
                                   box.Max().y - (topLeft.y + float(glyph.Size.y)) / pixelScale);
                    const Vec2 max = min + Vec2(glyph.Size) / pixelScale;
                    result.Glyphs.push_back({min, max, glyph.Area, character.Tint});
                }
            }
            pen += character.Advance;
        }
        // The stop after the line's last character. Where a word was split, this index is also the
        // first of the next line, whose own stop then replaces it.
        stop(line.End, left + pen, lineTop, line.Height, index);
        // The pen includes trailing spaces, the line's width does not.
        widest = std::max(widest, std::min(pen, line.Width));
        lineTop += line.Height;
    }
    result.Lines = int(shownLines);
    // Without width truncation the widest line counts even when it was dropped for height.
    result.Size = Vec2(std::max(widest, setting.Width * float(!style.TruncateWidth)), shownHeight) / pixelScale;
    return result;
}

Vec2 MeasureText(FontLibrary& fonts, const TextStyle& style, std::string_view text, float maxWidth) {
    // Lifts the limits that could drop or shrink text, so that the size is the full extent.
    // Wrapping stays only when there is a width to wrap to.
    TextStyle unbounded = style;
    unbounded.TruncateHeight = false;
    unbounded.TruncateWidth = false;
    unbounded.BestFit = false;
    unbounded.Wrap = style.Wrap && maxWidth > 0;
    const Rect box{0, 0, maxWidth > 0 ? maxWidth : 1e6f, 1e6f};
    return LayOutText(fonts, unbounded, text, box, 1, false).Size;
}

std::string StripTags(std::string_view text) {
    std::string plain;
    TagState state;
    for (size_t position = 0; position < text.size();) {
        // Uses the same reader as the layout, so both agree on what counts as a tag; the collected
        // state is not needed here.
        if (text[position] == '<' && ReadTag(text, position, state)) continue;
        plain += text[position++];
    }
    return plain;
}

}  // namespace zq
