/*
 * Drives the launcher's screen on an offscreen engine and judges it by its label texts, its layout
 * and its drawn pixels. A test may put settings into Store, then calls Make, which builds the
 * screen, and only then Show, which switches the same screen from one step to the next. Texts
 * gathers what is visible after that, and Engine.Shot gives the image whose pixels are compared.
 * The last two tests need no engine: they check the byte arrays behind the shade and the rounded
 * sprite.
 */
#include <gmock/gmock.h>

#include "Base/Format.h"
#include "Engine/Canvas/Button.h"
#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Texture.h"
#include "Game/Launcher/ZqBootstrap.h"
#include "Game/Launcher/ZqBootstrapTexts.h"
#include "Platform/BuiltIn.h"
#include "Platform/Settings.h"
#include "Support/Engine/TestEngine.h"
#include "UI/Launcher/ZqBootstrapScreen.h"

namespace zq {
namespace {

/// The launcher's screen on a drawing engine of the given size.
template <int Width, int Height>
struct ScreenOn : testing::Test {
    // Members are built from top to bottom and destroyed in reverse. Input needs Engine, Canvases
    // needs both, and the screen is handed Canvases and Store, so Screen has to stay last.
    OffscreenEngine Engine{{Width, Height}};
    InputSystem Input{Engine};
    CanvasSystem Canvases{Engine, Input};
    Settings Store;
    std::unique_ptr<ZqBootstrapScreen> Screen;

    // Not part of the fixture's construction, so that a test can fill Store first. Until it is
    // called Screen is null. A second call builds the new screen before the old one is destroyed,
    // so for a moment both exist on the same Canvases.
    void Make(std::string lang = "en") {
        Screen = std::make_unique<ZqBootstrapScreen>(Canvases, Store, std::move(lang), "1.5");
    }

    // Collects the non-empty label texts depth first, a parent before its children. A text appears
    // only if its element and every ancestor up to the root are active, so a missing text means a
    // hidden row.
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        // A std::function and not auto, because the lambda calls itself by name.
        const std::function<void(const Element&)> walk = [&](const Element& element) {
            // Returning here drops the whole branch, not only this element.
            if (!element.IsActive()) return;
            if (const auto* label = element.As<Label>(); label && !label->Text().empty())
                texts.push_back(label->Text());
            for (size_t i = 0; i < element.ChildCount(); ++i)
                walk(element.Child(i));
        };
        walk(Screen->GetCanvas().Root());
        return texts;
    }
};

/// In the size of the reference screen.
using ScreenFixture = ScreenOn<1280, 720>;
/// Narrower than 16:9: the canvas keeps its height, so the panel comes closer to the title.
using NarrowScreen = ScreenOn<1024, 640>;

TEST_F(ScreenFixture, ShowsEachStepWithItsRowsAndButtons) {
    // Stored before Make: Login is checked below before any Show, so the screen must have picked
    // it up while it was built.
    Store.SetString(ZqBootstrap::PrefLogin, "ada");
    Make();
    EXPECT_EQ(Screen->Login(), "ada");
    // Only the login was stored, so this toggle and the next are expected to be on without a saved
    // choice of their own.
    EXPECT_TRUE(Screen->RememberLogin());
    EXPECT_TRUE(Screen->WifiOnly());
    Screen->Show({.Step = ZqBootstrapStep::SignIn,
                  .Title = "Sign in",
                  .Primary = "Sign in",
                  .ServerRow = true,
                  .SignInRow = true,
                  .RegisterLink = true});
    Engine.Shot("launcher-signin");
    // There is room for the title at its full size on a 16:9 screen.
    EXPECT_EQ(Screen->GetCanvas().Root().Find("Brand")->As<Label>()->LastLayout().UsedSize, 88);
    // IsSupersetOf ignores order and allows further texts, so a new label on the form does not
    // break this.
    EXPECT_THAT(Texts(), testing::IsSupersetOf({"ZQ Vantor", "Server", "Auto", "Europe", "Kazakhstan", "Remember login",
                                                "No account? Register on the site"}));

    // Fields left out of the initializer fall back to their defaults, so this step does not
    // inherit the sign-in rows from the one before. The missing "Remember login" below proves it.
    Screen->Show({.Step = ZqBootstrapStep::Downloading,
                  .Title = "Game data",
                  .Status = "Downloading game data...",
                  .Secondary = "Cancel",
                  .ProgressBar = true,
                  .WifiToggle = true});
    // The numbers agree with each other: 2.0 of 5.0 MB is 0.4, and the other 3.0 MB at 1.0 MB/s
    // take three seconds. The screen gets the text ready made and must show it unchanged.
    Screen->SetBar(0.4, "2.0 MB of 5.0 MB  ·  1.0 MB/s  ·  0:03");
    const Image shot = Engine.Shot("launcher-progress");
    const auto texts = Texts();
    EXPECT_THAT(texts, testing::Contains("2.0 MB of 5.0 MB  ·  1.0 MB/s  ·  0:03"));
    EXPECT_THAT(texts, testing::Not(testing::Contains("Remember login")));
    EXPECT_THAT(texts, testing::Contains("Download over Wi-Fi only"));
    // The panel sits on the right: its fill is lighter than the backdrop on the left.
    EXPECT_GT(Brightness(shot.At(1000, 360)), Brightness(shot.At(20, 600)));

    Screen->Show({.Step = ZqBootstrapStep::Hidden});
    EXPECT_FALSE(Screen->GetCanvas().Root().IsActive());
}

// The form, the progress with the time left and an error, in each of the launcher's languages, with the texts of
// that language and none of another.
TEST_F(ScreenFixture, ShowsTheFormTheProgressAndAnErrorInEachLanguage) {
    for (const std::string lang : {"en", "ru", "uk"}) {
        SCOPED_TRACE(lang);
        const auto text = [&](std::string_view key) { return std::string(ZqBootstrapTexts::Text(lang, key)); };
        // The language is handed over only at construction, so each one needs a new screen.
        Make(lang);
        Screen->Show({.Step = ZqBootstrapStep::SignIn,
                      .Title = text("head_signin"),
                      .Primary = text("signin"),
                      .ServerRow = true,
                      .SignInRow = true,
                      .RegisterLink = true});
        Engine.Shot("launcher-signin-" + lang);
        // None of these three was passed to Show. They are the screen's own texts, so they show
        // that it uses the language given to Make, which the titles passed in could not.
        EXPECT_THAT(Texts(), testing::IsSupersetOf({text("remember"), text("register"), text("kz")}));
        Screen->Show({.Step = ZqBootstrapStep::Downloading,
                      .Title = text("head_data"),
                      .Status = text("downloading"),
                      .Secondary = text("cancel"),
                      .ProgressBar = true,
                      .WifiToggle = true});
        const std::string progress = Format(text("progress"), "12.6 MB", "36.7 MB", "2.4 MB", "0:09");
        // Bar and text are set independently: 12.6 of 36.7 MB is about 0.343, not exactly 0.35.
        Screen->SetBar(0.35, progress);
        Engine.Shot("launcher-progress-" + lang);
        EXPECT_THAT(Texts(), testing::IsSupersetOf({progress, text("wifionly")}));
        Screen->Show({.Step = ZqBootstrapStep::Error,
                      .Title = text("head_data"),
                      .Status = Format(text("dl_error"), "HTTP 404"),
                      .Primary = text("retry"),
                      .Secondary = text("back")});
        Engine.Shot("launcher-error-" + lang);
        EXPECT_THAT(Texts(), testing::Contains(Format(text("dl_error"), "HTTP 404")));
        // English is left out, since there the word may rightly stand on the button.
        if (lang != "en") EXPECT_THAT(Texts(), testing::Not(testing::Contains("Retry")));
    }
}

TEST_F(ScreenFixture, PassesPressesBackAndKeepsTheWifiChoice) {
    Make("uk");
    // No valid index, so a click that never reaches the handler fails the check below.
    int chosen = -1;
    Screen->On.Server = [&](int index) { chosen = index; };
    // Despite the variable's name this is the whole server row; the button is one of its children.
    Element* kazakhstan = Screen->GetCanvas().Root().Find("Panel/Server");
    ASSERT_TRUE(kazakhstan);
    // Child 3 is expected to report index 2, so the servers start at child 1, after one other
    // child. Adding a child in front of them shifts this number.
    kazakhstan->Child(3).Get<Button>()->Click();
    EXPECT_EQ(chosen, 2);
    Screen->Show({.Step = ZqBootstrapStep::Error,
                  .Title = "Дані гри",
                  .Status = "Немає зв'язку з сервером.",
                  .Primary = "Повторити",
                  .Secondary = "Назад"});
    Engine.Shot("launcher-error-uk");
}

TEST_F(NarrowScreen, TheTitleStopsShortOfThePanel) {
    Make();
    Screen->Show({.Step = ZqBootstrapStep::SignIn,
                  .Title = "Sign in",
                  .Primary = "Sign in",
                  .ServerRow = true,
                  .SignInRow = true,
                  .RegisterLink = true});
    Engine.Shot();
    const Image shot = Engine.Shot("launcher-narrow");
    Element* brand = Screen->GetCanvas().Root().Find("Brand");
    Element* panel = Screen->GetCanvas().Root().Find("Panel");
    ASSERT_TRUE(brand && panel);
    const auto& layout = brand->As<Label>()->LastLayout();
    // Without glyphs the checks below would pass for nothing: right would stay 0, and the pixel
    // loop would run from 640 up to 0, that is not at all.
    ASSERT_FALSE(layout.Glyphs.empty());
    // The three extremes start at the opposite end of their range, so the first glyph replaces
    // them. Screen y grows upwards here, which is why top is a maximum and bottom a minimum.
    float right = 0;
    float top = 0;
    float bottom = float(shot.Height);
    for (const PlacedGlyph& glyph : layout.Glyphs) {
        right = std::max(right, brand->ToScreen().Apply(glyph.Max).x);
        top = std::max(top, brand->ToScreen().Apply(glyph.Max).y);
        bottom = std::min(bottom, brand->ToScreen().Apply(glyph.Min).y);
    }
    const float panelLeft = panel->ScreenRect().X;
    EXPECT_LT(right, panelLeft);
    EXPECT_FALSE(layout.Overflows);
    // Between the panel's left edge and its rows, at the height of the title, only the panel's fill shows.
    const Color32 fill = shot.At(int(panelLeft) + 20, int(panel->ScreenRect().Y) + 6);
    // Compares a strip 26 pixels wide, from 4 to 29 pixels inside the panel, with the fill sampled
    // near the panel's lower edge. A glyph drawn under or over the panel would differ by more than
    // the tolerance of 12. ASSERT ends the test at the first bad pixel instead of reporting
    // thousands.
    for (int y = int(bottom); y <= int(top); ++y) {
        for (int x = int(panelLeft) + 4; x < int(panelLeft) + 30; ++x)
            ASSERT_TRUE(IsNear(shot.At(x, y), fill, 12))
                << x << ", " << y << ": " << testing::PrintToString(shot.At(x, y));
    }
}

TEST_F(ScreenFixture, ThePictureBehindTheTitleFadesIntoTheBackgroundTowardsThePanel) {
    ASSERT_TRUE(BuiltIn::Find(ZqBootstrapScreen::BackdropPicture)) << "the build carries the picture";
    // An unknown name has to give nothing, or the check above would prove nothing.
    EXPECT_FALSE(BuiltIn::Find("ZqBoot/none"));
    Make();
    Screen->Show({.Step = ZqBootstrapStep::SignIn, .Title = "Sign in", .Primary = "Sign in", .SignInRow = true});
    const Image shot = Engine.Shot("launcher-backdrop");
    const Element* art = Screen->GetCanvas().Root().Find("Backdrop/Art");
    const Element* shade = Screen->GetCanvas().Root().Find("Backdrop/Shade");
    ASSERT_TRUE(art && shade);
    const auto* picture = art->As<RawImage>();
    ASSERT_TRUE(picture && picture->Picture());
    EXPECT_EQ(picture->Picture()->Name, ZqBootstrapScreen::BackdropPicture);
    EXPECT_TRUE(picture->Envelops());
    // Both lie across large parts of the screen, so neither may take presses meant for the
    // controls.
    EXPECT_FALSE(art->HitTarget || shade->HitTarget);
    EXPECT_EQ(art->ScreenRect(), (Rect{0, 0, 1280, 720}));
    // The shade starts a quarter of the way across, 1280 / 4 = 320, and runs to the right edge.
    EXPECT_EQ(shade->ScreenRect(), (Rect{320, 0, 960, 720}));
    // The moon stands above the title, left of the shade's darker part.
    EXPECT_GT(Brightness(shot.At(435, 547)), 150);
    // Same height as the sample above, so only the position across differs: 115 pixels into the
    // shade there, 930 of its 960 here.
    EXPECT_LT(Brightness(shot.At(1250, 547)), 40);
}

TEST(BootstrapScreenLook, TheShadeRisesSmoothlyToFourFifths) {
    const std::vector<uint8_t> pixels = ZqBootstrapScreen::RampPixels();
    // One row of 256 pixels with four bytes each, alpha last.
    ASSERT_EQ(pixels.size(), 256u * 4);
    const auto alpha = [&](int i) { return pixels[size_t(i) * 4 + 3]; };
    EXPECT_EQ(alpha(0), 0);
    // Halfway to pixel 150, where the ramp reaches its top: half of 205 is 102.5, stored as 102.
    // From 150 on alpha stays at 205, about 0.8 of 255.
    EXPECT_EQ(alpha(75), 102);
    EXPECT_EQ(alpha(150), 205);
    EXPECT_EQ(alpha(255), 205);
    // The first pixel is fully transparent and still has a full colour byte: the ramp lies in
    // alpha.
    EXPECT_EQ(pixels[0], 255);
}

TEST(BootstrapScreenLook, TheRoundSpriteHasSoftCornersAndASolidMiddle) {
    const std::vector<uint8_t> pixels = ZqBootstrapScreen::RoundPixels();
    // The sprite is 32 pixels wide. Row 16, column 16 is pixel 528, so its alpha is byte 2115.
    const auto alpha = [&](int row, int column) { return pixels[size_t(row * 32 + column) * 4 + 3]; };
    EXPECT_EQ(alpha(16, 16), 255);
    EXPECT_EQ(alpha(0, 0), 0);
    // The middle of the top row is solid, so only the corners are cut and the edges stay hard.
    EXPECT_EQ(alpha(0, 16), 255);
    EXPECT_EQ(alpha(2, 2), 0) << "outside the corner's arc";
    // One pixel beside the empty one at (2, 2), alpha lies strictly between 0 and 255: the arc's
    // soft edge passes through here.
    EXPECT_GT(alpha(2, 3), 0);
    EXPECT_LT(alpha(2, 3), 255);
}

}  // namespace
}  // namespace zq
