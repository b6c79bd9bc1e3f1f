// The sample game's sprite packs and cursors, read by the interface's own skin and cursor.
#include <filesystem>

#include <gtest/gtest.h>

#include "Platform/Files.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "UI/Kit/ZqCursor.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiSkin.h"

namespace zq {
namespace {

// Both the check in SetUp and the skins built in these tests start from this folder; the font and
// cursor tests read its sibling "client" instead.
Path Out() {
    return SampleGameFolder() / "Assets" / "out";
}

class SampleGameSkin : public testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so absent packs give one clear
    // failure instead of one for each frame.
    void SetUp() override { ASSERT_TRUE(std::filesystem::exists(Out() / "SpriteImage" / "common.json")); }

    // Members are built in the order of declaration, so the capture is in place before the game
    // data loads and outlives it; keep it first.
    ConsoleCapture _console;
    GameData _data{{"--data", SampleGameFolder().string()}};
};

TEST_F(SampleGameSkin, EveryFrameOfTheSkinsPacksIsCutAtItsSize) {
    for (const bool hd : {false, true}) {
        ZqUiSkin skin(Out(), hd);
        EXPECT_EQ(skin.HdAvailable(), true);
        // Counted anew for each resolution, so a pass over packs with empty group lists fails at
        // the end instead of succeeding without a check.
        int frames = 0;
        for (const std::string_view name : ZqUiSkin::PackNames) {
            const Path file = Out() / "SpriteImage" / (std::string(name) + ".json");
            ASSERT_TRUE(std::filesystem::exists(file)) << name;
            const Json pack = MiniJson::Parse(Files::ReadText(file));
            for (const Json& group : pack["groups"].Items()) {
                for (int frame = 0; frame < std::ssize(group["frames"].Items()); ++frame) {
                    SCOPED_TRACE(Format("{0}/{1}/{2}", name, group.Int("index"), frame));
                    // A frame is addressed by its position in the array, but a group by its own
                    // "index" value, which need not match its position.
                    const Json& cut = group["frames"][static_cast<size_t>(frame)];
                    ASSERT_TRUE(skin.Get(name, group.Int("index"), frame));
                    // The larger twins are drawn twice as fine, and measure the same in interface units.
                    EXPECT_EQ(skin.Size(name, group.Int("index"), frame), Vec2(cut.Float("w"), cut.Float("h")));
                    ++frames;
                }
            }
        }
        EXPECT_GT(frames, 300);
    }
    EXPECT_EQ(_console.CountAt(NetLogLevel::Warning) + _console.CountAt(NetLogLevel::Error), 0) << _console.Text();
}

TEST_F(SampleGameSkin, TheLoadingScreenFindsEveryPictureItMayChooseAndDigitsCutAtTheirGlyphSize) {
    ZqUiSkin skin(Out(), false);
    for (int number = 1; number <= 125; ++number) {
        // The number is padded to three digits: 7 gives Loading/007 and 125 gives Loading/125.
        const std::string pack = Format("Loading/{0:000}", number);
        EXPECT_TRUE(skin.Get(pack, 0, 0)) << pack;
        skin.Release(pack);
    }
    // A strip holds every glyph that the interface cuts from it, side by side at the strip's glyph size.
    for (const ZqSpriteRef strip : {ZqSpriteRef(1, 7, 4), ZqSpriteRef(1, 7, 5)}) {
        SCOPED_TRACE(strip.ToString());
        // With glyphs 12 wide and 11 characters in DigitGlyphs, for example, the strip would have
        // to measure 132 across and exactly one glyph in height.
        const Vec2 glyph = ZqUi::DigitFont(strip);
        EXPECT_EQ(skin.Size(strip.Pack, strip.Group, strip.Frame),
                  Vec2(glyph.x * float(ZqUi::DigitGlyphs.size()), glyph.y));
    }
    EXPECT_EQ(_console.CountAt(NetLogLevel::Warning) + _console.CountAt(NetLogLevel::Error), 0) << _console.Text();
}

TEST_F(SampleGameSkin, TheInterfaceWritesInAFaceThatHasCyrillic) {
    EXPECT_EQ(ZqUi::FontFace(SampleGameFolder() / "Assets" / "client"), "DejaVu Sans");
}

TEST_F(SampleGameSkin, EveryPointerStateHasAnAnimatedCursor) {
    int shown = 0;
    // The callback holds the counter by reference, so the counter is declared first and outlives
    // the cursor.
    ZqCursor cursor(SampleGameFolder() / "Assets" / "client", [&](const Image&, Vec2i) { ++shown; });
    EXPECT_EQ(cursor.Loaded(), std::ssize(ZqCursor::Files));
    for (const auto& [state, file] : ZqCursor::Files) {
        SCOPED_TRACE(file);
        const ZqCursor::Ani* animation = cursor.AnimationOf(state);
        // Fatal, because the checks below dereference the pointer.
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->Frames.size(), 4u);
        EXPECT_EQ(animation->Hot.front(), Vec2i(1, 1));
        EXPECT_EQ(animation->Frames.front().Width, 32);
    }
    EXPECT_EQ(_console.CountAt(NetLogLevel::Warning) + _console.CountAt(NetLogLevel::Error), 0) << _console.Text();
}

}  // namespace
}  // namespace zq
