#include <gtest/gtest.h>

#include "Engine/Input/InputSystem.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "UI/Kit/ZqCursor.h"

namespace zq {
namespace {

ByteWriter& Chunk(ByteWriter& out, std::string_view tag, ByteView data) {
    out.FixedText(tag, 4).I32(int32_t(data.size())).Append(data);
    if (data.size() % 2 == 1) out.U8(0);
    return out;
}

/// An icon of one `width` x `height` bitmap at `bits` per pixel; `pixel` gives each colour row's bytes.
Bytes Icon(int width, int height, uint16_t bits, Vec2i hot, ByteView rows, ByteView palette = {}, int used = 0) {
    ByteWriter bitmap;
    bitmap.U32(40).I32(width).I32(height * 2).U16(1).U16(bits).U32(0).U32(0).I32(0).I32(0).U32(uint32_t(used)).U32(0);
    bitmap.Append(palette).Append(rows);
    const size_t maskRow = size_t((width + 31) / 32 * 4);
    bitmap.Fill(maskRow * size_t(height), 0);  // every pixel opaque
    ByteWriter icon;
    icon.U16(0).U16(2).U16(1);
    icon.U8(uint8_t(width)).U8(uint8_t(height)).U8(0).U8(0).U16(uint16_t(hot.x)).U16(uint16_t(hot.y));
    icon.U32(uint32_t(bitmap.Size())).U32(22);
    icon.Append(bitmap.View());
    return icon.Take();
}

Bytes Red2x2() {
    ByteWriter rows;
    for (int y = 0; y < 2; ++y)
        rows.U8(0).U8(0).U8(255).U8(0).U8(0).U8(255).U8(0).U8(0);  // blue, green, red twice, pad
    return Icon(2, 2, 24, {1, 0}, rows.View());
}

Bytes Cursor(std::initializer_list<Bytes> icons, std::vector<int32_t> seq, std::vector<int32_t> rate, int steps = 0,
             size_t anihBytes = 36) {
    ByteWriter header;
    header.U32(36).U32(uint32_t(icons.size())).U32(uint32_t(steps)).Fill(16).U32(6).U32(1);
    ByteWriter anih;
    anih.Append(header.View().first(anihBytes));
    ByteWriter frames;
    frames.FixedText("fram", 4);
    for (const Bytes& icon : icons)
        Chunk(frames, "icon", icon);
    ByteWriter body;
    body.FixedText("ACON", 4);
    Chunk(body, "anih", anih.View());
    if (!rate.empty()) {
        ByteWriter values;
        for (const int32_t value : rate)
            values.I32(value);
        Chunk(body, "rate", values.View());
    }
    if (!seq.empty()) {
        ByteWriter values;
        for (const int32_t value : seq)
            values.I32(value);
        Chunk(body, "seq ", values.View());
    }
    Chunk(body, "LIST", frames.View());
    ByteWriter file;
    file.FixedText("RIFF", 4).U32(uint32_t(body.Size())).Append(body.View());
    return file.Take();
}

TEST(ZqCursor, ReadsBitmapsPalettesAndMasks) {
    const ZqCursor::Ani ani = ZqCursor::Read(Cursor({Red2x2()}, {}, {}));
    ASSERT_EQ(ani.Frames.size(), 1u);
    EXPECT_EQ(ani.Hot[0], Vec2i(1, 0));
    EXPECT_EQ(ani.Frames[0].At(1, 1), (Color32{255, 0, 0, 255}));

    // Four bits with "colours used" 0 has sixteen entries; index 15 is the last.
    ByteWriter palette;
    for (int i = 0; i < 16; ++i)
        palette.U8(0).U8(uint8_t(i * 16)).U8(0).U8(0);
    ByteWriter rows;
    rows.U8(0x0F).U8(0).U8(0).U8(0);
    const auto icon = ZqCursor::ReadIcon(Icon(2, 1, 4, {0, 0}, rows.View(), palette.View()));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->first.At(0, 0).G, 0);
    EXPECT_EQ(icon->first.At(1, 0).G, 240);

    // A 32-bit frame with no alpha takes it from the mask, here all opaque.
    ByteWriter clear;
    clear.U8(1).U8(2).U8(3).U8(0);
    EXPECT_EQ(ZqCursor::ReadIcon(Icon(1, 1, 32, {0, 0}, clear.View()))->first.At(0, 0), (Color32{3, 2, 1, 255}));
    // An icon whose stated picture size is 0 at the very end of the chunk is refused, not read past.
    ByteWriter empty;
    empty.U16(0).U16(2).U16(1).U8(1).U8(1).U8(0).U8(0).U16(0).U16(0).U32(0).U32(22).Fill(8);
    EXPECT_THROW(ZqCursor::ReadIcon(empty.View()), DataError);
    ByteWriter own;
    own.U8(1).U8(2).U8(3).U8(7);
    EXPECT_EQ(ZqCursor::ReadIcon(Icon(1, 1, 32, {0, 0}, own.View()))->first.At(0, 0).A, 7);
}

TEST(ZqCursor, StepsFollowSeqAndRate) {
    const Bytes frame = Red2x2();
    std::vector<int> shown;
    TempDir client;
    client.Write("System/mouse/basic.ani", Cursor({frame, frame, frame, frame}, {0, 1, 9, -1}, {5, 0, 10}));
    ZqCursor cursor(client.Root(), [&](const Image&, Vec2i) {});
    ASSERT_EQ(cursor.Loaded(), 1);
    // Steps show frames 0, 1, 3 (9 clamped) and 0 (-1 clamped), for 5, 1 (0 counts as 1), 10 and the default 6.
    double now = 0;
    for (int jiffy = 0; jiffy < 2 * 22; ++jiffy, now += 1.0 / 60)
        shown.push_back(cursor.Update(now + 1e-9));
    const std::vector<int> cycle = {0, 0, 0, 0, 0, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 22), cycle);
    EXPECT_EQ(std::vector<int>(shown.begin() + 22, shown.end()), cycle);

    // A state without a file shows the basic one; with an anih count above the frames, the frames cycle.
    cursor.Current = ZqCursor::State::Attack;
    EXPECT_EQ(cursor.Update(100), 0);
    const ZqCursor::Ani many = ZqCursor::Read(Cursor({frame, frame, frame, frame}, {}, {2}, 8));
    EXPECT_EQ(many.Rate.size(), 8u);
    EXPECT_EQ(many.Rate[0], 2);
    EXPECT_EQ(many.Rate[1], 6);
}

TEST(ZqCursor, BrokenFilesWarnAndFallBack) {
    ConsoleCapture log;
    const Bytes whole = Cursor({Red2x2(), Red2x2()}, {}, {});
    TempDir client;
    client.Write("System/mouse/basic.ani", whole);
    // Cut inside its frames: the list of frames runs past the end, so the walk stops before them.
    client.Write("System/mouse/attack.ani", ByteView(whole).first(whole.size() - 10));
    client.Write("System/mouse/get.ani", "RIFF....ACON");
    // A bitmap that claims to be huge.
    Bytes huge = Cursor({Red2x2()}, {}, {});
    const size_t bitmap =
        std::string_view(reinterpret_cast<const char*>(huge.data()), huge.size()).find("\x28\0\0\0", 0, 4);
    ASSERT_NE(bitmap, std::string_view::npos);
    ByteWriter patch(huge.size());
    patch.BytesAt(0, huge);
    patch.WriteAt<int32_t>(bitmap + 4, 1 << 30);
    client.Write("System/mouse/force.ani", patch.View());
    // An animation header that stops before its default rate.
    client.Write("System/mouse/skill.ani", Cursor({Red2x2()}, {}, {}, 0, 28));
    ZqCursor cursor(client.Root(), nullptr);
    EXPECT_EQ(cursor.Loaded(), 1);
    EXPECT_EQ(cursor.AnimationOf(ZqCursor::State::Skill), nullptr);
    ASSERT_NE(cursor.AnimationOf(ZqCursor::State::Basic), nullptr);
    EXPECT_EQ(cursor.AnimationOf(ZqCursor::State::Basic)->Frames.size(), 2u);
    EXPECT_EQ(log.Count("[zq] cursor attack.ani: "), 1);
    EXPECT_EQ(log.Count("[zq] cursor get.ani: "), 1);
    EXPECT_EQ(log.Count("[zq] cursor force.ani: "), 1);
    EXPECT_EQ(log.Count("[zq] cursor skill.ani: "), 1);
    cursor.Current = ZqCursor::State::Attack;
    EXPECT_EQ(cursor.Update(0), 0);
    EXPECT_EQ(cursor.Update(1), 1);
}

TEST(ZqCursor, GoingGivesBackTheSystemsPointer) {
    TempDir client;
    client.Write("System/mouse/basic.ani", Cursor({Red2x2()}, {}, {}));
    int shown = 0, restored = 0;
    {
        ZqCursor cursor(client.Root(), [&](const Image&, Vec2i) { ++shown; }, [&] { ++restored; });
        cursor.Update(0);
        EXPECT_EQ(restored, 0);
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(ZqCursor::Instance, nullptr);
}

TEST(ZqCursor, RunsInTheEngineFrames) {
    TempDir client;
    client.Write("System/mouse/basic.ani", Cursor({Red2x2(), Red2x2()}, {}, {1, 1}));
    HeadlessEngine engine;
    InputSystem input(engine);
    ZqCursor cursor(client.Root(), nullptr);
    const Subscription running = ZqCursor::RunIn(engine, input);
    std::vector<int> frames;
    const Subscription after = engine.On(FramePhase::LateUpdate, [&] { frames.push_back(cursor.Update(-1)); });
    engine.Frames(4);
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 0, 1}));
}

}  // namespace
}  // namespace zq
