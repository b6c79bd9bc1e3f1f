// The stepped slider and the options window on a canvas of their own, with the sample game's skin and texts: the
// slider's steps and pointer, the window's rows, its requests, its subscriptions and the graphics page's handlers.
#include <algorithm>

#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Canvas/TextLayout.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Settings.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/ScopedPlatform.h"
#include "Support/UI/UiFixture.h"
#include "UI/Common/ZqSlider.h"
#include "UI/Options/ZqOptionWindow.h"
#include "UI/Options/ZqOptions.h"
#include "View/Characters/ZqPhysicsFx.h"
#include "View/Map/Environment/ZqEnvironment.h"

namespace zq {
namespace {

// The centre of an element as a point for ClickAt. Screen rects and clicks count y in opposite
// directions, so y is turned over: on a screen 720 high, a centre at 700 becomes 20.
Vec2 Middle(const UiFixture& ui, const Element& rect) {
    const Vec2 centre = rect.ScreenRect().Center();
    return {centre.x, float(ui.Canvases.ScreenSize().y) - centre.y};
}

float ThumbX(const ZqSlider& slider) {
    return slider.Thumb()->Layout().Position.x;
}

// The track is what the two arrows leave, 182 - 2 * 11 = 160, and the thumb travels 160 - 9 = 151
// along it. Positions are whole units: value 80 of 160 gives 75.5, drawn at 76, and value 1 gives
// 0.94, drawn at 1. Values outside the range stop at its ends, so 500 stands where 160 does.
TEST(Slider, TheThumbAndThePointerFollowTheStepsAsTheSkinMeasuresThem) {
    UiFixture ui;  // no skin: the fallback widths of 11 and 9
    std::vector<int> told;
    ZqSlider& slider = ZqSlider::Create(*ui.Ui, ui.Ui->Screen, 10, 10, 182, 160, [&](int v) { told.push_back(v); });
    EXPECT_FLOAT_EQ(slider.Track().Layout().SizeDelta.x, 160);
    const std::pair<int, float> thumbs[] = {{80, 76}, {1, 1}, {160, 151}, {0, 0}, {500, 151}, {-3, 0}};
    for (const auto [value, x] : thumbs) {
        slider.Set(value, false);
        EXPECT_FLOAT_EQ(ThumbX(slider), x) << value;
    }
    EXPECT_EQ(slider.Value, 0);
    EXPECT_TRUE(told.empty()) << "a refresh tells nothing";
    // Only a change is told: the second call sets the value the slider already has, so the list
    // holds a single 5.
    slider.Set(5, true);
    slider.Set(5, true);
    EXPECT_EQ(told, (std::vector<int>{5}));

    slider.Max = 2;
    // A press counts from the thumb's middle, so half its width is taken off first. With Max at 2,
    // 42.25 gives (42.25 - 4.5) / 151 * 2 = 0.5 and 117.75 gives 1.5. These halves go to the even
    // step, 0 and 2; rounding them up would make the first one 1. Presses beyond the track take
    // the nearest end.
    const std::pair<float, int> presses[] = {{42.25f, 0}, {117.75f, 2}, {0, 0}, {160, 2}, {-40, 0}, {400, 2}};
    for (const auto [x, value] : presses)
        EXPECT_EQ(slider.ValueAt(x), value) << x;
}

TEST(Slider, ArrowsStepOnceAndStopAtTheEnds) {
    UiFixture ui;
    std::vector<int> told;
    ZqSlider& slider = ZqSlider::Create(*ui.Ui, ui.Ui->Screen, 10, 10, 182, 3, [&](int v) { told.push_back(v); });
    ui.Frame();
    Element& root = *slider.Track().Parent();
    // The arrows are found by their place among the root's children, so a change in the order in
    // which the slider builds its parts breaks this test.
    Element& left = root.Child(1);
    Element& right = root.Child(2);
    ui.ClickAt(Middle(ui, left));
    EXPECT_TRUE(told.empty()) << "nothing below 0";
    // One click more than there are steps: the fourth finds the slider at 3 already and tells
    // nothing.
    for (int k = 0; k < 4; ++k)
        ui.ClickAt(Middle(ui, right));
    EXPECT_EQ(told, (std::vector<int>{1, 2, 3}));
    ui.ClickAt(Middle(ui, left));
    EXPECT_EQ(slider.Value, 2);
    // A press on the track jumps there at once.
    const Rect track = slider.Track().ScreenRect();
    // Two units into the track is left of the middle of a thumb standing at its start, so the
    // press gives step 0 straight from 2, without passing 1.
    ui.ClickAt({track.X + 2, float(ui.Canvases.ScreenSize().y) - track.Center().y});
    EXPECT_EQ(slider.Value, 0);
}

/// The window on the sample game's skin and texts, with requests that the test records.
class OptionWindowTest : public ::testing::Test {
protected:
    // The options and the environment are static state shared between tests, so both are reset
    // before the window is built. The requests are filled in first too, because the constructor
    // receives them. They capture the fixture, so a test can change InBattle, InWorld or Gfx later
    // and the window sees it at its next call.
    OptionWindowTest() {
        ZqOptions::V = {};
        ZqEnvironment::Set(EnvOptions{}, false);
        requests.InBattle = [this] { return InBattle; };
        requests.Say = [this](const std::string& text) { Said.push_back(text); };
        requests.SendBlock = [this](std::string_view id) {
            // Returning false reports that nothing went out; the window must keep the option's new
            // value even then.
            if (!InWorld) return false;
            Sent.push_back(ZqOptions::BlockFrame(id));
            return true;
        };
        requests.Logout = [this] { ++Logouts; };
        // Hands out a copy, so a change made by the window reaches Gfx only through ApplyGraphics.
        requests.Graphics = [this] { return Gfx; };
        requests.ApplyGraphics = [this](GraphicsOptions options) { Gfx = std::move(options); };
        Window = std::make_unique<ZqOptionWindow>(*Ui.Ui, Ui.Ui->Screen, requests);
    }
    // The window goes before the store is reset, so no window is left to show the reset values.
    ~OptionWindowTest() override {
        Window.reset();
        ZqOptions::V = {};
    }
    CanvasImage& Image(Element* element) { return *element->As<CanvasImage>(); }
    // Compares sprite pointers, not pixels: the element must hold the very sprite that the skin
    // returns for this reference.
    bool Shows(Element* element, ZqSpriteRef ref) { return Image(element).GetSprite() == Ui.Ui->Skin.Get(ref); }

    ScopedPlatform _platform;
    ConsoleCapture _console;
    UiFixture Ui{{1000, 720}, SampleGameFolder()};
    ZqOptionWindow::Requests requests;
    bool InBattle = false, InWorld = true;
    int Logouts = 0;
    std::vector<std::string> Said;
    std::vector<Bytes> Sent;
    GraphicsOptions Gfx = GraphicsOptions::ForDesktop(GraphicsPreset::High);
    std::unique_ptr<ZqOptionWindow> Window;
};

// The other tests of this fixture compare sprites by pointer, and two missing sprites would both
// be null and look equal. This test makes sure that the pieces listed here exist.
TEST_F(OptionWindowTest, EveryPieceItNamesIsInTheSampleGame) {
    for (const ZqSpriteRef ref : {ZqSpriteRef{5, 0, 0},
                                  {5, 0, 1},
                                  {5, 0, 2},
                                  {5, 0, 4},
                                  {5, 0, 9},
                                  {5, 0, 13},
                                  {5, 0, 17},
                                  {1, 4, 0},
                                  {1, 0, 0},
                                  {1, 0, 1},
                                  {1, 0, 2},
                                  {1, 0, 3},
                                  {1, 0, 4},
                                  {1, 0, 5},
                                  {1, 1, 4},
                                  {1, 1, 5},
                                  {1, 1, 6},
                                  {1, 8, 0},
                                  {1, 8, 1},
                                  {1, 8, 2},
                                  {1, 8, 3},
                                  {1, 8, 4},
                                  {1, 8, 5}})
        EXPECT_NE(Ui.Ui->Skin.Get(ref), nullptr) << ref.Pack << "/" << ref.Group << "/" << ref.Frame;
    EXPECT_FLOAT_EQ(Ui.Ui->SpriteSize({5, 0, 0}).x, 12);
    // These two widths, 11 and 9, equal the fallbacks that the slider uses without a skin, so the
    // slider arithmetic tested above gives the same numbers with the sample skin.
    EXPECT_FLOAT_EQ(Ui.Ui->SpriteSize({1, 8, 2}).x, 11);
    EXPECT_FLOAT_EQ(Ui.Ui->SpriteSize({1, 8, 1}).x, 9);
    EXPECT_FLOAT_EQ(Ui.Ui->SpriteSize({5, 0, 17}).y, 571);
}

TEST_F(OptionWindowTest, OpeningPlacesItAtTheTopCentreAndRefreshesOnce) {
    EXPECT_FALSE(Window->Visible());
    EXPECT_FALSE(Window->AdvancedVisible());
    Window->Toggle();
    EXPECT_TRUE(Window->Visible());
    EXPECT_EQ(Window->Root()->Layout().Position, Vec2(386, 0)) << "(1000 - 228) / 2";
    // Counting refreshes shows whether a call did any work, which the window's visible state alone
    // would not tell.
    const int refreshes = Window->Refreshes;
    Window->Show(true);
    EXPECT_EQ(Window->Refreshes, refreshes) << "showing a shown window does nothing";
    Window->Toggle();
    EXPECT_FALSE(Window->Visible());
    // The graphics page is asked for while the window is closed. The flag must survive until the
    // window opens, and only then is the page checked for being active.
    Window->ShowAdvanced(true);
    EXPECT_TRUE(Window->AdvancedVisible()) << "the page keeps its own flag while the window is hidden";
    Window->Show(true);
    EXPECT_TRUE(Window->GraphicsPage()->IsActive());
}

TEST_F(OptionWindowTest, SlidersAndBoxesChangeTheStoreAndTheBlocksReachTheServerOnlyInTheWorld) {
    Window->Show(true);
    Ui.Frame();
    Window->SetSlider("sfx", 100);
    EXPECT_EQ(ZqOptions::V.sfx, 100);
    EXPECT_EQ(Window->SliderValue("sfx"), 100);
    // -1 is the answer for an unknown name. It cannot be mistaken for a position, since sliders
    // stop at 0.
    EXPECT_EQ(Window->SliderValue("nothing"), -1);
    // This goes to the store directly and not through the window, so the slider can only follow by
    // way of the window's subscription.
    ZqOptions::Set("gamma", 7);
    EXPECT_EQ(Window->SliderValue("gamma"), 7) << "the store's change refreshes the window";

    Ui.ClickAt(Middle(Ui, *Window->CheckOf("tellBlock")));
    EXPECT_TRUE(ZqOptions::V.tellBlock);
    // One click must store the option and send exactly one frame. SendBlock builds the frame from
    // the id when the window calls it, so the bytes compared here are those made at the moment of
    // the click.
    EXPECT_EQ(Sent, (std::vector<Bytes>{{5, 0, 13, 31, 1}}));
    EXPECT_TRUE(Shows(Window->CheckOf("tellBlock"), {5, 0, 0}));
    Ui.ClickAt(Middle(Ui, *Window->CheckOf("helpOn")));
    EXPECT_FALSE(ZqOptions::V.helpOn);
    EXPECT_EQ(Sent.size(), 1u) << "help is no block";
    InWorld = false;
    // SendBlock now returns false before it records anything. The option still changes, so storing
    // must not depend on sending.
    Window->Click("tradeBlock");
    EXPECT_TRUE(ZqOptions::V.tradeBlock) << "stored outside the world";
    EXPECT_EQ(Sent.size(), 1u) << "and not sent";

    Ui.ClickAt(Middle(Ui, *Window->CameraButton(3)));
    EXPECT_EQ(ZqOptions::V.cameraMode, 3);
    // The camera buttons act as one group: the chosen mode has its own sprite and the other four
    // share the plain one, so a button left marked from an earlier mode would fail here.
    for (int mode = 0; mode < 5; ++mode)
        EXPECT_TRUE(Shows(Window->CameraButton(mode), mode == 3 ? ZqSpriteRef{5, 0, 12} : ZqSpriteRef{5, 0, 4}));
}

TEST_F(OptionWindowTest, LogoutAndQuitAreRefusedInBattleAndTheAutoLootRowWaitsForTheServer) {
    Window->Show(true);
    // The flag is read at the press, through the InBattle request, so the window can stay open
    // while a battle starts or ends. A refusal says why, calls no logout and leaves the window
    // open; a logout that goes through closes it.
    InBattle = true;
    Window->LogoutPressed();
    Window->QuitPressed();
    EXPECT_EQ(Said,
              (std::vector<std::string>{"You cannot log out during a battle.", "You cannot quit during a battle."}));
    EXPECT_TRUE(Window->Visible());
    EXPECT_EQ(Logouts, 0);
    InBattle = false;
    Window->LogoutPressed();
    EXPECT_EQ(Logouts, 1);
    EXPECT_FALSE(Window->Visible());

    // Until the server reports the service the row is greyed and unchecked, and a click returns
    // false.
    EXPECT_TRUE(Window->AutoLootGreyed()) << "no premium service reported";
    EXPECT_FALSE(Window->AutoLootChecked());
    EXPECT_FALSE(Window->ClickAutoLoot());
}

TEST_F(OptionWindowTest, TheWindowsSubscriptionsEndWithItAndEveryConstructionIsAnnounced) {
    std::vector<const ZqOptionWindow*> built;
    // Built is shared by all windows. The fixture's own window was announced before this
    // connection, so only the second one is recorded.
    const Subscription announced =
        ZqOptionWindow::Built().Connect([&](ZqOptionWindow& window, ZqUi&) { built.push_back(&window); });
    // Throws while the second window is being announced. The exception must not leave the
    // constructor, or make_unique would fail and there would be no window to check.
    const Subscription failing =
        ZqOptionWindow::Built().Connect([](ZqOptionWindow&, ZqUi&) { throw std::runtime_error("a page failed"); });
    auto second = std::make_unique<ZqOptionWindow>(*Ui.Ui, Ui.Ui->Screen, requests);
    EXPECT_EQ(built, (std::vector<const ZqOptionWindow*>{second.get()}));
    EXPECT_NE(second->Root(), nullptr) << "a failing handler leaves the window whole";

    // With the first window gone, a change in the store must refresh the second exactly once.
    Window.reset();
    const int refreshes = second->Refreshes;
    ZqOptions::Set("bgm", 9);
    EXPECT_EQ(second->Refreshes, refreshes + 1);
    second.reset();
    ZqOptions::Set("bgm", 10);  // nothing of either window is reached
    EXPECT_EQ(ZqOptions::V.bgm, 10);
}

TEST_F(OptionWindowTest, TheGraphicsChoicesWorkOnACopyAndMarkWhatIsInForce) {
    Gfx.uiHd = false;
    // Custom changes only the preset's name: the view distance stays that of High. A real preset,
    // as with 0 below, brings its own values but leaves uiHd alone.
    Window->SetChoice("preset", 4);
    EXPECT_EQ(Gfx.preset, GraphicsPreset::Custom);
    EXPECT_FLOAT_EQ(Gfx.viewDistance, GraphicsOptions::ForDesktop(GraphicsPreset::High).viewDistance);
    Window->SetChoice("preset", 0);
    GraphicsOptions low = GraphicsOptions::For(GraphicsPreset::Low);
    EXPECT_EQ(Gfx.preset, GraphicsPreset::Low);
    EXPECT_FLOAT_EQ(Gfx.viewDistance, low.viewDistance);
    EXPECT_FALSE(Gfx.uiHd) << "the HD switches stay as they were";

    // Changing a single value by hand turns the preset to Custom, since the settings no longer
    // match the preset they came from.
    Window->SetSlider("renderScale", 50);
    EXPECT_FLOAT_EQ(Gfx.renderScale, 0.75f);
    EXPECT_EQ(Gfx.preset, GraphicsPreset::Custom);
    EXPECT_EQ(Window->Info()->Text().substr(0, 18), "Custom, scale 0.75");
    // Written past the window, so Refresh is needed to read the options again and move the
    // sliders.
    Gfx.shadowDistance = 37.5f;
    Gfx.viewDistance = 1600;
    Window->Refresh();
    EXPECT_EQ(Window->SliderValue("shadowDist"), 12);
    EXPECT_EQ(Window->SliderValue("viewDist"), 50);

    // The preset is put back by hand to show the difference between two flags: uiHd is no part of
    // a preset and leaves High in place, while vSync is part of one and turns it to Custom.
    Gfx.preset = GraphicsPreset::High;
    Window->SetGfxFlag("uiHd");
    EXPECT_TRUE(Gfx.uiHd);
    EXPECT_EQ(Gfx.preset, GraphicsPreset::High);
    Window->SetGfxFlag("vSync");
    EXPECT_EQ(Gfx.preset, GraphicsPreset::Custom);
    Window->SetChoice("upscaler", 1);
    EXPECT_EQ(Gfx.upscaler, GraphicsOptions::Fsr);
    Window->SetChoice("textures", 2);
    EXPECT_EQ(Gfx.textureMipLimit, 2);
    // The index of the button in a row whose label has the Marked tint, or -1 when none has. The
    // tint is read from the label, so this tests what the player sees and not the stored option.
    const auto marked = [&](std::string_view row) {
        int k = -1;
        for (size_t i = 0; i < Window->ChoiceButtons(row)->size(); ++i) {
            const Label* label = (*Window->ChoiceButtons(row))[i]->Find("label")->As<Label>();
            if (label->Style().Tint == ZqOptionWindow::Marked) k = int(i);
        }
        return k;
    };
    EXPECT_EQ(marked("upscaler"), 1);
    EXPECT_EQ(marked("textures"), 2);
    EXPECT_EQ(marked("preset"), 4);
    // This row stands among the graphics choices, but its value lives in the options store and not
    // in Gfx.
    Window->SetChoice("effects", 2);
    EXPECT_EQ(ZqOptions::V.effects, 2);
    EXPECT_EQ(marked("effects"), 2);

    // What this renderer cannot do stays as it is, however often it is clicked.
    const bool streaming = Gfx.mipStreaming;
    Window->Click("mipStreaming");
    EXPECT_EQ(Gfx.mipStreaming, streaming);
    // The reason doubles as the test for a disabled switch: it is empty for one that works, such
    // as hdr.
    EXPECT_FALSE(ZqOptionWindow::WhyDisabled("mipStreaming").empty());
    EXPECT_TRUE(ZqOptionWindow::WhyDisabled("hdr").empty());
}

// Every word of the window, depth first.
void Words(const Element& at, std::vector<std::string>& out) {
    if (const Label* label = at.As<Label>()) out.emplace_back(label->Text());
    for (size_t i = 0; i < at.ChildCount(); ++i)
        Words(at.Child(i), out);
}

/// A window switched to Ukrainian reads word for word as one opened in Ukrainian: the Display heading and the
/// graphics page's "Low" choices among them, whose English words other texts share.
TEST_F(OptionWindowTest, AWindowSwitchedToALanguageReadsAsOneOpenedInIt) {
    ZqLang::Set("en");
    ZqOptionWindow switched(*Ui.Ui, Ui.Ui->Screen, requests);
    switched.Show(true);
    std::vector<std::string> english;
    Words(*switched.Root(), english);
    // The first window is already open and must change its texts in place; the second is built
    // after the switch and serves as the model.
    ZqLang::Set("uk");
    ZqOptionWindow opened(*Ui.Ui, Ui.Ui->Screen, requests);
    opened.Show(true);
    std::vector<std::string> ukrainian, after;
    Words(*opened.Root(), ukrainian);
    Words(*switched.Root(), after);
    // The language is shared by all tests, so it is put back before the first assertion that could
    // leave this one early.
    ZqLang::Set("en");
    ASSERT_EQ(std::ranges::count(english, "Display"), 1) << "the heading of the gamma row";
    EXPECT_EQ(std::ranges::count(ukrainian, "Зображення"), 1);
    // Asserted, not expected, because the loop below uses the same index in both lists.
    ASSERT_EQ(after.size(), ukrainian.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], ukrainian[i]) << "word " << i << ", in English \"" << english[i] << "\"";
}

/// A preset's name is the language's text of the nearest preset; a number off the list is only the fallback of a
/// language without that text.
TEST(OptionWindowNames, APresetOffTheListTakesTheNearestPresetsText) {
    ScopedPlatform platform;
    UiFixture ui{{1000, 720}, SampleGameFolder()};
    ZqLang::Set("en");
    // 4 is on the list and means Custom. Numbers off the list go to the nearest fixed preset: 9
    // becomes Ultra and not Custom, and -3 becomes Low.
    const std::pair<int, std::string_view> english[] = {{4, "Custom"}, {2, "High"}, {9, "Ultra"}, {-3, "Low"}};
    for (const auto& [preset, name] : english)
        EXPECT_EQ(ZqOptionWindow::PresetName(preset), name) << preset;
    ZqLang::Set("uk");
    EXPECT_EQ(ZqOptionWindow::PresetName(9), ZqLang::T(900105, "?"));
    EXPECT_NE(ZqOptionWindow::PresetName(9), "Ultra") << "the sample game translates the presets";
    ZqLang::Set("en");
}

TEST_F(OptionWindowTest, TheEnvironmentButtonsStepThroughTheirStates) {
    const auto env = [] { return ZqEnvironment::Options(); };
    const auto text = [](Element* button) { return button->Find("label")->As<Label>()->Text(); };
    EnvOptions start;
    start.dayNight = false;
    ZqEnvironment::Set(start, false);
    // From off, the clicks go through 20, 60, 120 and 240 minutes and then off again. Switching
    // off leaves the length at 240, which is why the last pair still has it.
    const std::pair<bool, int> days[] = {{true, 20}, {true, 60}, {true, 120}, {true, 240}, {false, 240}};
    for (const auto [on, minutes] : days) {
        Window->CycleDayNight();
        EXPECT_EQ(env().dayNight, on);
        EXPECT_EQ(env().dayNightMinutes, minutes);
    }
    EXPECT_EQ(text(Window->DayButton()), "Day/night: Off");
    start.dayNight = true;
    // 30 minutes is not one of the lengths in the cycle, so there is no next step to find and the
    // click falls back to 60.
    start.dayNightMinutes = 30;
    ZqEnvironment::Set(start, false);
    Window->CycleDayNight();
    EXPECT_EQ(env().dayNightMinutes, 60) << "a length off the list goes to an hour";
    EXPECT_EQ(text(Window->DayButton()), "Day/night: 1 h");

    // Snowfall 3 is the last state, so the next click wraps round to 0. The button's text is
    // checked as well as the value, since the two could drift apart.
    start.snowfall = 3;
    ZqEnvironment::Set(start, false);
    Window->CycleSnowfall();
    EXPECT_EQ(env().snowfall, 0);
    EXPECT_EQ(text(Window->SnowButton()), "Snow: Off");
    for (const std::string_view name : {"AA: TAA", "AA: Off", "AA: SMAA"}) {
        Window->CycleAa();
        EXPECT_EQ(text(Window->AaButton()), name);
    }
    // The buttons count from 0 and the stored season from -1, so button 0 gives -1 and button 4
    // gives 3.
    Window->SetSeason(0);
    EXPECT_EQ(env().season, -1);
    Window->SetSeason(4);
    EXPECT_EQ(env().season, 3);
    // The environment choice sets two options at once: button 3 stores mode 2 together with dense
    // grass, and going to button 2 must take the grass away again.
    Window->SetEnvironment(3);
    EXPECT_EQ(env().mode, 2);
    EXPECT_TRUE(env().denseGrass);
    Window->SetEnvironment(2);
    EXPECT_FALSE(env().denseGrass);
    Window->Click("envSsao");
    EXPECT_NE(env().ssao, start.ssao);

    // High is the last level, so one click wraps to Off.
    ZqPhysicsFx::Set(PhysicsLevel::High, false);
    Window->CyclePhysics();
    EXPECT_EQ(ZqPhysicsFx::Level(), PhysicsLevel::Off);
    EXPECT_EQ(text(Window->PhysicsButton()), "Physics: Off");
}

/// The graphics page's words, by what they say: those wider than their rect at the size they are shown in, and those
/// whose rect leaves the page or comes within 5 units of its edge, where the page's frame lies, and those whose words
/// themselves come within 8 units of a side, where they would touch the frame.
std::vector<std::string> Crowded(const Element& page) {
    std::vector<std::string> found;
    FontLibrary& fonts = CanvasSystem::Current().Fonts();
    const Rect outer = page.ScreenRect();
    const float margin = 5 * outer.Width / ZqOptionWindow::Width;
    const Rect bounds{outer.X + margin, outer.Y + margin, outer.Width - 2 * margin, outer.Height - 2 * margin};
    // A std::function, because the lambda calls itself and needs a name to do it by.
    const std::function<void(const Element&)> visit = [&](const Element& element) {
        if (const Label* label = element.As<Label>(); label && !label->Text().empty()) {
            const Rect rect = element.ScreenRect();
            // A word that may shrink is measured at the size it settles on, which is never below its least size.
            TextStyle style = label->Style();
            if (style.BestFit) style.Size = label->Fit().UsedSize;
            // Switched off so that the text is measured at the size just set and not fitted a
            // second time.
            style.BestFit = false;
            // A wrapping text is measured at its rect's width and may fail by its height; other
            // texts get 0 for no limit and show their full width.
            const Vec2 size = MeasureText(fonts, style, label->Text(), style.Wrap ? rect.Width : 0);
            const bool inside = rect.X >= bounds.X - 0.5f && rect.Y >= bounds.Y - 0.5f &&
                                rect.X + rect.Width <= bounds.X + bounds.Width + 0.5f &&
                                rect.Y + rect.Height <= bounds.Y + bounds.Height + 0.5f;
            // Where the words stand across the rect, by their alignment.
            const int column = static_cast<int>(style.Alignment) % 3;
            const float left = rect.X + (column == 0   ? 0
                                         : column == 1 ? (rect.Width - size.x) / 2
                                                       : rect.Width - size.x);
            const float clear = 8 * outer.Width / ZqOptionWindow::Width;
            const bool clearOfSides =
                left >= outer.X + clear - 0.5f && left + size.x <= outer.X + outer.Width - clear + 0.5f;
            // A word too wide for its rect carries no remark in the report; a remark means that
            // the page's edge or frame is involved, and being outside takes precedence.
            if (size.x > rect.Width + 0.5f || size.y > rect.Height + 0.5f || !inside || !clearOfSides)
                found.push_back(Format("{0} ({1:0} x {2:0} in {3:0} x {4:0}{5})", label->Text(), size.x, size.y,
                                       rect.Width, rect.Height,
                                       !inside         ? ", outside"
                                       : !clearOfSides ? ", against the frame"
                                                       : ""));
        }
        for (size_t at = 0; at < element.ChildCount(); ++at)
            visit(element.Child(at));
    };
    visit(page);
    return found;
}

TEST(OptionWindowLayout, EveryWordOfTheGraphicsPageFitsItsRectInsideThePage) {
    // Each language is tried on both screen sizes, and each pass builds its own platform, fixture
    // and window, so no fitted text size carries over from the pass before.
    for (const std::string_view language : {"en", "uk"}) {
        for (const Vec2i& screen : {Vec2i{1280, 720}, Vec2i{1024, 640}}) {
            SCOPED_TRACE(Format("{0} at {1}x{2}", language, screen.x, screen.y));
            ScopedPlatform platform;
            UiFixture ui{screen, SampleGameFolder()};
            // Set before the window is built, so its texts are made in this language from the
            // start.
            ZqLang::Set(language);
            ZqOptionWindow::Requests requests;
            // Declared before the window, which is therefore destroyed first; the requests hold a
            // reference to it.
            GraphicsOptions gfx = GraphicsOptions::ForDesktop(GraphicsPreset::High);
            requests.Graphics = [&gfx] { return gfx; };
            requests.ApplyGraphics = [&gfx](GraphicsOptions options) { gfx = std::move(options); };
            ZqOptionWindow window(*ui.Ui, ui.Ui->Screen, requests);
            window.Show(true);
            window.ShowAdvanced(true);
            // Runs a frame with the page open, before rects and fitted sizes are read.
            ui.Frame();
            const Element* page = ui.Ui->Screen.FindDeep("CGUIOptionWindow (graphics)");
            ASSERT_TRUE(page);
            EXPECT_EQ(Crowded(*page), std::vector<std::string>{});
        }
    }
    ZqLang::Set("en");
}

}  // namespace
}  // namespace zq
