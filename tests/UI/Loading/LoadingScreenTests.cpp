#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Render/Material.h"
#include "Support/UI/UiFixture.h"
#include "UI/Loading/ZqLoadingScreen.h"

namespace zq {
namespace {

using Kind = ZqLoadingScreen::Kind;

constexpr std::string_view OneFrame = R"([{"frames": [{"w": 8, "h": 8}]}])";

/// A skin with the lobby's picture, the shared picture "001", one map's own picture and a dissolve mask.
struct LoadingFixture {
    UiFixture Ui;
    std::unique_ptr<ZqLoadingScreen> Screen;

    LoadingFixture() {
        for (const std::string name : {"loading", "Loading/001", "Loading/TOWN", "Loading/transition"})
            Ui.Packs.WritePack(name, {8, 8}, Color32{40, 90, 160, 255}, std::string(OneFrame));
        Ui.Remake();
        Screen = std::make_unique<ZqLoadingScreen>(*Ui.Skin, "");
    }

    /// Advances the overlay in frames of a sixtieth until `seconds` passed.
    void Run(double seconds) {
        for (int frame = 0; frame < int(seconds * 60 + 0.5); ++frame)
            Screen->Update(1.0f / 60);
    }
};

TEST(LoadingScreen, TheBarOnlyMovesForwardAndAtItsOwnPace) {
    LoadingFixture f;
    f.Screen->Begin(Kind::Lobby);
    f.Screen->SetProgress(0.7f);
    f.Screen->SetProgress(0.4f);
    f.Run(0.2);
    EXPECT_NEAR(f.Screen->Shown01, 0.3f, 0.01f);  // 1.5 a second
    f.Run(1);
    EXPECT_FLOAT_EQ(f.Screen->Shown01, 0.7f);
    EXPECT_EQ(f.Screen->PercentText(), "70");

    // The same kind again keeps the bar; after an end it starts over.
    f.Screen->Begin(Kind::Lobby);
    f.Run(0.1);
    EXPECT_FLOAT_EQ(f.Screen->Shown01, 0.7f);
    f.Screen->End();
    f.Screen->Begin(Kind::Lobby);
    f.Screen->Update(0.01f);
    EXPECT_LT(f.Screen->Shown01, 0.1f);

    // 12.5 goes to the even neighbour.
    f.Screen->SetProgress(0.125f);
    f.Run(1);
    EXPECT_EQ(f.Screen->PercentText(), "12");
}

TEST(LoadingScreen, EachKindFadesInItsOwnWay) {
    struct Case {
        Kind First;
        Kind Then;
        double After;
        bool Covering;
        float Black;
        float Picture;
        std::string_view Shows;
    };
    const Case cases[] = {
        {Kind::None, Kind::Lobby, 0.4, true, 0.5f, 1, "loading"},
        // From nothing, the first entry goes to black before it shows its picture.
        {Kind::None, Kind::EnterWorld, 0.5, false, 0.5f, 0, "001"},
        // Straight after the lobby's screen it starts black and reveals the picture.
        {Kind::Lobby, Kind::EnterWorld, 0.4, true, 0.5f, 1, "001"},
        {Kind::None, Kind::SameMap, 1.1, true, 1, 0, "black"},
        {Kind::None, Kind::MapChange, 0.5, false, 0, 1, "001"},
        {Kind::Lobby, Kind::MapChange, 0.1, true, 0, 1, "001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Then) * 10 + int(c.First));
        LoadingFixture f;
        if (c.First != Kind::None) {
            f.Screen->Begin(c.First);
            f.Run(0.1);
        }
        f.Screen->Begin(c.Then);
        f.Run(c.After);
        EXPECT_TRUE(f.Screen->Shown);
        EXPECT_EQ(f.Screen->Covering, c.Covering);
        EXPECT_NEAR(f.Screen->BlackAlpha(), c.Black, 0.02f);
        EXPECT_NEAR(f.Screen->PictureAlpha(), c.Picture, 0.02f);
        EXPECT_EQ(f.Screen->Picture, c.Shows);
    }
}

TEST(LoadingScreen, AMapChangeDissolvesInAndOutThenHides) {
    LoadingFixture f;
    f.Screen->Begin(Kind::MapChange, "town");
    EXPECT_TRUE(f.Screen->UsesDissolveMaterial());
    f.Run(1);
    EXPECT_NEAR(f.Screen->Dissolve(), 0.7f, 0.02f);
    EXPECT_FALSE(f.Screen->Covering);
    EXPECT_FLOAT_EQ(f.Screen->BarAlpha(), 0);
    f.Run(0.5);
    EXPECT_TRUE(f.Screen->Covering);
    f.Run(0.5);
    EXPECT_GT(f.Screen->BarAlpha(), 0.9f);

    // The other kinds go at once; this one dissolves out over about 1.4 s.
    f.Screen->End();
    f.Run(1);
    EXPECT_TRUE(f.Screen->Shown);
    EXPECT_FLOAT_EQ(f.Screen->BarAlpha(), 0);
    f.Run(0.5);
    EXPECT_FALSE(f.Screen->Shown);
    EXPECT_EQ(f.Screen->Current, Kind::None);
    EXPECT_FALSE(f.Screen->Root().ActiveSelf());
}

TEST(LoadingScreen, TheDissolveReadsTheMaskFromItsOwnCutOfTheAtlas) {
    // Picture and mask each fill a part of their atlas; the mask must be read across its own cut, not the picture's.
    LoadingFixture f;
    f.Ui.Packs.WritePack("Loading/TOWN", {16, 16}, Color32{40, 90, 160, 255}, R"([{"frames": [{"w": 16, "h": 8}]}])");
    f.Ui.Packs.WritePack("Loading/transition", {16, 8}, Color32{128, 128, 128, 255},
                         R"([{"frames": [{"w": 4, "h": 4}]}])");
    f.Ui.Remake();
    f.Screen = std::make_unique<ZqLoadingScreen>(*f.Ui.Skin, "");
    f.Screen->SetMapFallback("town");
    f.Screen->Begin(Kind::MapChange, "town");
    ASSERT_TRUE(f.Screen->UsesDissolveMaterial());
    const auto* picture = f.Screen->Root().FindDeep("Picture")->As<RawImage>();
    const Material& dissolve = *picture->CustomMaterial();
    const Rect pictureUv = picture->UvRect();
    EXPECT_EQ(dissolve.GetVector("_PictureRect"), Vec4(pictureUv.X, pictureUv.Y, pictureUv.Width, pictureUv.Height));
    // An atlas keeps what its frames reach and a pixel more: the picture's is 16 x 9, the mask's 5 x 5.
    EXPECT_FLOAT_EQ(pictureUv.Height, 8.0f / 9);
    const Vec4 mask = dissolve.GetVector("_MaskRect");
    EXPECT_FLOAT_EQ(mask.z, 0.8f);
    EXPECT_FLOAT_EQ(mask.w, 0.8f);
    EXPECT_FLOAT_EQ(dissolve.GetFloat("_UseMask"), 1);
}

TEST(LoadingScreen, PicturesFallBackAndOnlyTheOneInUseStaysLoaded) {
    LoadingFixture f;
    ZqUiSkin& skin = *f.Ui.Skin;
    f.Screen->SetMapFallback("town");
    std::mt19937 random(7);
    // A map without a picture of its own takes the remembered map's, then the shared first one.
    for (int draw = 0; draw < 40 && f.Screen->Picture != "TOWN"; ++draw) {
        f.Screen->End();
        f.Screen->Begin(Kind::EnterWorld, "field");
    }
    EXPECT_EQ(f.Screen->Picture, "TOWN");
    EXPECT_TRUE(skin.IsLoaded("Loading/TOWN"));

    f.Screen->SetMapFallback(std::nullopt);
    f.Screen->End();
    f.Screen->Begin(Kind::EnterWorld);
    EXPECT_EQ(f.Screen->Picture, "001");
    EXPECT_FALSE(skin.IsLoaded("Loading/TOWN"));
    EXPECT_TRUE(skin.IsLoaded("Loading/001"));

    // The lobby's pack is the caller's: switching away from it releases nothing, switching to it releases "001".
    f.Screen->Begin(Kind::Lobby);
    EXPECT_FALSE(skin.IsLoaded("Loading/001"));
    f.Screen->Begin(Kind::SameMap);
    EXPECT_TRUE(skin.IsLoaded("loading"));
}

TEST(LoadingScreen, WhenTheFadeEndsItsPicturesGoAndTheNextScreenDecodesThemAgain) {
    struct Case {
        Kind Kind;
        double Out;  ///< Seconds from the end to the last frame drawn.
        bool Mask;
    };
    for (const Case c : {Case{Kind::EnterWorld, 0.1, false}, Case{Kind::MapChange, 1.6, true}}) {
        SCOPED_TRACE(static_cast<int>(c.Kind));
        LoadingFixture f;
        ZqUiSkin& skin = *f.Ui.Skin;
        const auto* picture = f.Screen->Root().FindDeep("Picture")->As<RawImage>();
        f.Screen->SetMapFallback("town");
        for (int round = 0; round < 2; ++round) {
            f.Screen->Begin(c.Kind, "town");
            f.Run(2);
            ASSERT_TRUE(f.Screen->Covering);
            EXPECT_NE(picture->Picture(), nullptr);
            EXPECT_TRUE(skin.IsLoaded("Loading/" + f.Screen->Picture));
            EXPECT_EQ(skin.IsLoaded("Loading/transition"), c.Mask);

            f.Screen->End();
            f.Run(c.Out);
            ASSERT_FALSE(f.Screen->Shown);
            EXPECT_EQ(picture->Picture(), nullptr);
            EXPECT_EQ(picture->CustomMaterial(), nullptr);
            EXPECT_FALSE(skin.IsLoaded("Loading/" + f.Screen->Picture));
            EXPECT_FALSE(skin.IsLoaded("Loading/transition"));
        }
    }
}

TEST(LoadingScreen, RandomPicturesAreTheMapsOwnThreeTimesInTen) {
    std::mt19937 random(11);
    EXPECT_EQ(ZqLoadingScreen::RandomPicture(std::nullopt, random), "001");
    int own = 0;
    for (int draw = 0; draw < 4000; ++draw) {
        const std::string picture = ZqLoadingScreen::RandomPicture("town", random);
        if (picture == "TOWN") {
            ++own;
            continue;
        }
        ASSERT_EQ(picture.size(), 3u) << picture;
        const int number = std::stoi(picture);
        ASSERT_GE(number, 1);
        ASSERT_LE(number, 125);
    }
    EXPECT_NEAR(own / 4000.0, 0.3, 0.03);
}

TEST(LoadingScreen, TheBarSitsAboveTheBottomEdgeOfANarrowScreen) {
    LoadingFixture f;
    f.Ui.Canvases.SetScreenSize({800, 600});
    f.Ui.Frame();
    f.Screen->Begin(Kind::Lobby);
    f.Screen->SetProgress(1);
    f.Run(1);
    f.Ui.Frame();
    const Element* bar = f.Screen->Root().Find("Bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->RectSize().x, 736);
    const Rect screen = bar->ScreenRect();
    EXPECT_NEAR(screen.X, 32, 0.5f);
    EXPECT_NEAR(screen.Y, 64 - 40, 0.5f);  // pixels from the bottom
    EXPECT_EQ(f.Screen->PercentText(), "100");
}

}  // namespace
}  // namespace zq
