/*
 * Draws the animated mouse pointers and packs each one into an ANI file, a RIFF container of
 * cursor images. WriteCursors walks the table of looks, has CursorFrame paint four frames for
 * each, and passes them to EncodeCursor. The encoder builds the file from the inside out, since
 * each chunk states its size before its data.
 */
#include "content/Ui/Cursors.h"

#include <array>
#include <cmath>

#include "content/Toolkit/ImageFiles.h"
#include "content/Ui/Icons.h"
#include "content/Ui/Sketch.h"

namespace zq::content {
namespace {

constexpr int Size = 32;
constexpr int FrameCount = 4;

struct CursorLook {
    std::string_view File;
    std::string_view Badge;  ///< An icon beside the arrow; none for the plain pointer.
    vec3 Colour;
};

constexpr std::array<CursorLook, 7> Looks = {{
    {"basic.ani", "", Rgb(0xFBEFD2)},
    {"attack.ani", "sword", Rgb(0xE85D4A)},
    {"get.ani", "bag", Rgb(0xF2BE45)},
    {"force.ani", "orb", Rgb(0x8E6CF0)},
    {"skill.ani", "burst", Rgb(0xF2BE45)},
    {"NPC.ani", "scroll", Rgb(0x62D8EE)},
    {"samerace.ani", "heart", Rgb(0x66CC66)},
}};

Image CursorFrame(const CursorLook& look, int frame) {
    // One full sine wave is spread over the four frames, so pulse runs 0.5, 1, 0.5, 0 and the loop
    // closes without a jump.
    const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(frame) / FrameCount * FullTurn);
    Sketch s(Size, Size);
    if (!look.Badge.empty()) {
        Sketch badge(64, 64);
        DrawIcon(badge, look.Badge, look.Colour);
        const float scale = 0.30f + 0.03f * pulse;
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                const vec2 local = (vec2(x, y) - vec2(15, 15)) / scale;
                // The range is tested before the cast because a cast to int rounds towards zero:
                // -0.5 would become 0 and smear the badge's first column and row outwards.
                if (local.x < 0 || local.y < 0 || local.x >= 64 || local.y >= 64) continue;
                s.Picture().Set(x, y, badge.Picture().At(static_cast<int>(local.x), static_cast<int>(local.y)));
            }
        }
    }
    const vec3 tip = glm::mix(look.Colour, vec3(1), 0.3f * pulse);
    s.Fill(Joined(Triangle(vec2(1, 1), vec2(1, 20), vec2(14, 14)), Capsule(vec2(7, 13), vec2(11, 21), 2.2f)),
           {.Top = vec4(tip, 1), .Bottom = vec4(tip * 0.8f, 1), .Line = vec4(Rgb(0x1B1D2B), 1), .LineWidth = 1.5f});
    return std::move(s.Picture());
}

ByteWriter& Chunk(ByteWriter& out, std::string_view tag, ByteView data) {
    out.Append(AsBytes(tag)).U32(static_cast<uint32_t>(data.size())).Append(data);
    // RIFF chunks start on even offsets. The padding byte is not counted in the size: 5 bytes of
    // data are stored as size 5 and take up 6.
    if (data.size() % 2 == 1) out.U8(0);
    return out;
}

}  // namespace

Bytes EncodeCursor(const std::vector<Image>& frames, glm::ivec2 hotspot, int jiffies) {
    ByteWriter header;
    const auto count = static_cast<uint32_t>(frames.size());
    // Nine 32-bit fields make up the 36 bytes stated first; the frame count appears twice, as
    // frames and as steps.
    header.U32(36).U32(count).U32(count).U32(0).U32(0).U32(32).U32(1).U32(static_cast<uint32_t>(jiffies)).U32(1);
    ByteWriter list;
    list.Append(AsBytes("fram"));
    for (const Image& frame : frames) {
        const Bytes png = EncodePng(frame);
        ByteWriter icon;
        icon.U16(0).U16(2).U16(1);
        // The format keeps each side in one byte, where 0 means 256; the mask yields exactly that.
        icon.U8(static_cast<uint8_t>(frame.Width() & 0xFF)).U8(static_cast<uint8_t>(frame.Height() & 0xFF)).U8(0).U8(0);
        icon.U16(static_cast<uint16_t>(hotspot.x)).U16(static_cast<uint16_t>(hotspot.y));
        // The image follows the 6-byte directory and its single 16-byte entry, hence offset 22.
        icon.U32(static_cast<uint32_t>(png.size())).U32(22).Append(png);
        Chunk(list, "icon", icon.View());
    }
    ByteWriter body;
    body.Append(AsBytes("ACON"));
    Chunk(body, "anih", header.View());
    Chunk(body, "LIST", list.View());
    ByteWriter file;
    file.Append(AsBytes("RIFF")).U32(static_cast<uint32_t>(body.Size())).Append(body.View());
    return file.Take();
}

void WriteCursors(Workshop& shop) {
    for (const CursorLook& look : Looks) {
        std::vector<Image> frames;
        for (int frame = 0; frame < FrameCount; ++frame)
            frames.push_back(CursorFrame(look, frame));
        shop.Write(Root::Client, "System/mouse/" + std::string(look.File), EncodeCursor(frames, {1, 1}, 8));
    }
}

}  // namespace zq::content
