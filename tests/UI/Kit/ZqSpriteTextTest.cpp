/*
 * Checks the pictures that replace skin frames with words drawn into them, and the captions put
 * over such frames. The first test writes small PNG files into the fixture's data folder and
 * follows a lookup through Override, then through the skin once Install has connected the two. The
 * second walks the Cleaned list against the sample game's real files. Both call Clear before their
 * first lookup and capture the console, because a missing picture is reported there.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Texture.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/UI/UiFixture.h"
#include "UI/Kit/ZqSpriteText.h"

namespace zq {
namespace {

TEST(ZqSpriteText, ReplacementsByFrameAndResolution) {
    UiFixture ui;
    ConsoleCapture log;
    ZqSpriteText::Clear();
    // File names read pack_group_frame, with @4 added for the copy at four times the size.
    const auto write = [&](std::string_view name, int width) {
        ui.Data.Write(Path("lang/sprites") / std::string(name), AsText(Image(width, 20, {9, 9, 9, 255}).EncodePng()));
    };
    write("login_0_3.png", 100);
    write("login_0_4.png", 100);
    write("login_0_4@4.png", 400);
    EXPECT_FALSE(ZqSpriteText::Override("login", 0, 8, false, 100));
    EXPECT_FALSE(ZqSpriteText::Override("Login", 0, 3, false, 100));
    // The sharp copy is asked for but frame 3 has just the plain file, so that one is used: 100
    // pixels over a width of 100 is 1 pixel per unit.
    const SpritePtr plain = ZqSpriteText::Override("login", 0, 3, true, 100);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->PixelsPerUnit, 1);
    EXPECT_EQ(plain->Picture->Sampling.Filter, TextureFilter::Point);
    // Here the @4 file exists, and 400 pixels over a width of 100 make 4 pixels per unit.
    const SpritePtr sharp = ZqSpriteText::Override("login", 0, 4, true, 100);
    EXPECT_EQ(sharp->PixelsPerUnit, 4);
    EXPECT_EQ(sharp->Picture->Sampling.Filter, TextureFilter::Bilinear);
    EXPECT_EQ(sharp->Name, "login/0/4 (text-free)");
    // Asking again gives the very same sprite object, not a second copy of the picture.
    EXPECT_EQ(ZqSpriteText::Override("login", 0, 3, true, 100), plain);
    EXPECT_FALSE(ZqSpriteText::Override("login", 0, 5, false, 100));
    // Three lookups above found nothing, yet just one of them is worth a warning.
    EXPECT_EQ(log.Count("[zq lang] missing text-free sprite "), 1);

    // The skin asks for them before it cuts a frame.
    ZqSpriteText::Install();
    ui.Packs.WritePack("login", {64, 64}, {1, 1, 1, 255}, R"([{"frames": [{}, {}, {}, {"w": 100, "h": 20}]}])");
    ui.Remake();
    EXPECT_EQ(ui.Skin->Get("login", 0, 3), plain);
    // The hook is static, so it is taken out again before other tests build a skin.
    ZqUiSkin::TextFree = nullptr;
    Label& caption =
        ZqSpriteText::Label(*ui.Ui, ui.Ui->Screen, "Вход", 0, 0, 100, 20, TextAnchor::MiddleCenter, Color::White);
    EXPECT_EQ(caption.Owner()->Name, "SpriteText");
    EXPECT_EQ(caption.Effects().size(), 1u);
}

TEST(ZqSpriteText, TheSampleGameHasEveryFrameWithoutItsWordsAtTheFramesOwnSize) {
    UiFixture ui({1280, 720}, SampleGameFolder());
    ConsoleCapture log;
    ZqSpriteText::Clear();
    for (const auto& [pack, group, frame] : ZqSpriteText::Cleaned) {
        const Vec2 size = ui.Skin->Size(pack, group, frame);
        // A frame the skin lacks would have no size to compare the replacement with, so the test
        // stops here.
        ASSERT_GT(size.x, 0) << pack << " " << group << " " << frame;
        for (const bool hd : {false, true}) {
            SCOPED_TRACE(Format("{0} {1} {2}{3}", pack, group, frame, hd ? " HD" : ""));
            const SpritePtr sprite = ZqSpriteText::Override(pack, group, frame, hd, size.x);
            ASSERT_TRUE(sprite);
            // The sharp copy has four pixels a unit; either spans the frame it stands in for, in both directions.
            EXPECT_EQ(sprite->PixelsPerUnit, hd ? 4 : 1);
            // For example, a 100x20 frame needs a sharp picture of 400x80, since 400 / 4 is 100
            // and 80 / 4 is 20.
            EXPECT_FLOAT_EQ(float(sprite->Picture->Width()) / sprite->PixelsPerUnit, size.x);
            EXPECT_FLOAT_EQ(float(sprite->Picture->Height()) / sprite->PixelsPerUnit, size.y);
        }
    }
    EXPECT_EQ(log.Count("[zq lang]"), 0) << log.Text();
    ZqSpriteText::Clear();
}

}  // namespace
}  // namespace zq
