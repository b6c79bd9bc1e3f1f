/*
 * Paints the damage digits and the two words on one sheet and writes it as an uncompressed 16-bit
 * DDS file. DigitSheetPicture lays out the rows and words through DrawRow and DrawWord, which both
 * place glyphs with DrawGlyph; the lines of a glyph come from Strokes in unit coordinates.
 * DigitSheetDds then turns the finished picture into the file's bytes.
 */
#include "content/Ui/DigitSheet.h"

#include <array>
#include <utility>
#include <vector>

#include "Base/Bytes.h"
#include "content/Ui/Sketch.h"

namespace zq::content {
namespace {

// Ten digits of 20 take 200 pixels, which is why the second row of a band starts at x 200.
constexpr int SheetW = 512, SheetH = 256, CellW = 20, CellH = 32;

using Stroke = std::pair<vec2, vec2>;

/// Strokes of a glyph in a unit box, y down.
std::vector<Stroke> Strokes(char glyph) {
    constexpr float L = 0.18f, R = 0.82f, T = 0.12f, M = 0.5f, B = 0.88f;
    const std::array<Stroke, 7> seg = {{{{L, T}, {R, T}},
                                        {{R, T}, {R, M}},
                                        {{R, M}, {R, B}},
                                        {{L, B}, {R, B}},
                                        {{L, M}, {L, B}},
                                        {{L, T}, {L, M}},
                                        {{L, M}, {R, M}}}};
    // Bit i picks entry i of `seg`, counted as top, upper right, lower right, bottom, lower left,
    // upper left, middle. 0x38 for 'L' has bits 3, 4 and 5: the bottom and both left strokes.
    const auto segments = [&](uint8_t bits) {
        std::vector<Stroke> out;
        for (std::size_t i = 0; i < seg.size(); ++i) {
            if (bits >> i & 1) out.push_back(seg[i]);
        }
        return out;
    };
    constexpr std::array<uint8_t, 10> Digits = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    if (glyph >= '0' && glyph <= '9') return segments(Digits[static_cast<std::size_t>(glyph - '0')]);
    switch (glyph) {
        case 'S': return segments(0x6D);
        case 'O': return segments(0x3F);
        case 'C': return segments(0x39);
        case 'L': return segments(0x38);
        case 'I': return {{{0.5f, T}, {0.5f, B}}};
        case 'B':
            return {{{L, T}, {L, B}},     {{L, T}, {0.7f, T}},     {{0.7f, T}, {R, 0.3f}}, {{R, 0.3f}, {0.7f, M}},
                    {{L, M}, {0.72f, M}}, {{0.72f, M}, {R, 0.7f}}, {{R, 0.7f}, {0.7f, B}}, {{0.7f, B}, {L, B}}};
        case 'K': return {{{L, T}, {L, B}}, {{R, T}, {L, M}}, {{0.4f, 0.42f}, {R, B}}};
        case 'M':
            return {{{0.12f, B}, {0.12f, T}},
                    {{0.12f, T}, {0.5f, 0.6f}},
                    {{0.5f, 0.6f}, {0.88f, T}},
                    {{0.88f, T}, {0.88f, B}}};
        // A character without strokes leaves its cell empty.
        default: return {};
    }
}

/// One glyph into a cell: a dark rim under a bright, lit stroke, so that it reads over any ground.
void DrawGlyph(Sketch& s, char glyph, vec2 at, vec2 size, vec3 colour) {
    const float width = size.x * 0.16f;
    // The rims of all strokes go down before any bright stroke; in a single pass the rim of a
    // later stroke would cut across an earlier lit one.
    for (const auto& [from, to] : Strokes(glyph))
        s.Fill(Capsule(at + from * size, at + to * size, width / 2 + 1.6f), Solid(vec3(0.08f, 0.03f, 0.02f)));
    for (const auto& [from, to] : Strokes(glyph)) {
        s.Fill(Capsule(at + from * size, at + to * size, width / 2),
               {.Top = vec4(glm::mix(colour, vec3(1), 0.55f), 1), .Bottom = vec4(colour * 0.8f, 1)});
    }
}

void DrawRow(Sketch& s, int band, int x0, vec3 colour) {
    for (int digit = 0; digit < 10; ++digit) {
        // The offset and the reduced size leave a margin of 1 at the sides and 2 above and below,
        // so a digit's box is 18 x 28 in its 20 x 32 cell.
        DrawGlyph(s, static_cast<char>('0' + digit), vec2(x0 + digit * CellW + 1, band * CellH + 2),
                  vec2(CellW - 2, CellH - 4), colour);
    }
}

void DrawWord(Sketch& s, std::string_view word, int band, int x0, vec3 colour) {
    // A word fills 90 x 32, its letters a little narrower than digits.
    const float w = 90.0f / static_cast<float>(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        DrawGlyph(s, word[i], vec2(static_cast<float>(x0) + w * static_cast<float>(i) + 1, band * CellH + 4),
                  vec2(w - 2, CellH - 8), colour);
    }
}

}  // namespace

Image DigitSheetPicture() {
    Sketch s(SheetW, SheetH);
    DrawRow(s, 0, 0, Rgb(0xE0402E));    // taken
    DrawRow(s, 0, 200, Rgb(0xFF7A5C));  // taken, the other half
    DrawRow(s, 1, 0, Rgb(0xF2BE45));    // dealt by the player
    DrawRow(s, 1, 200, Rgb(0xD8DDE8));  // between others
    DrawWord(s, "MISS", 2, 0, Rgb(0xA9C8F0));
    DrawWord(s, "BLOCK", 3, 100, Rgb(0x9FD7F5));
    return std::move(s.Picture());
}

Bytes DigitSheetDds(const Image& picture) {
    ByteWriter out;
    out.U8('D').U8('D').U8('S').U8(' ');
    // The DDS header is 124 bytes long, not counting the four letters before it, and names the
    // height before the width. The flags 0x1007 declare the caps, height, width and pixel format
    // fields as filled in.
    out.U32(124).U32(0x1007).U32(static_cast<uint32_t>(picture.Height())).U32(static_cast<uint32_t>(picture.Width()));
    out.U32(static_cast<uint32_t>(picture.Width() * 2)).U32(0).U32(1);
    for (int i = 0; i < 11; ++i)
        out.U32(0);
    // The pixel format: RGB with alpha, 16 bits, and its masks.
    out.U32(32).U32(0x41).U32(0).U32(16).U32(0x7C00).U32(0x03E0).U32(0x001F).U32(0x8000);
    out.U32(0x1000).U32(0).U32(0).U32(0).U32(0);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const Image::Pixel p = picture.PixelAt(x, y);
            // Scales 0 to 255 down to 0 to 31, rounding down: 255 gives 31 and 128 gives 15.
            const auto five = [](uint8_t c) { return static_cast<uint32_t>(c) * 31 / 255; };
            // Alpha has a single bit, so soft edges become fully solid from 128 up and fully clear
            // below. Opaque pure red gives 0x8000 | 31 << 10, which is 0xFC00.
            const uint32_t word = (p.a >= 128 ? 0x8000u : 0u) | five(p.r) << 10 | five(p.g) << 5 | five(p.b);
            out.U16(static_cast<uint16_t>(word));
        }
    }
    return out.Take();
}

void WriteDigitSheet(Workshop& shop) {
    shop.Write(Root::Client, "Effect/effectfont.dds", DigitSheetDds(DigitSheetPicture()));
}

}  // namespace zq::content
