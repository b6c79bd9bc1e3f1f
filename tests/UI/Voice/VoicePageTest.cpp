// The voice page on the options window, on a canvas of its own with the sample game's skin and texts: each control
// writes and saves the settings, the page shows what the host tells it, and a language change builds it again.
#include <gtest/gtest.h>

#include "Base/Format.h"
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
#include "UI/Kit/ZqLangUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Options/ZqOptionWindow.h"
#include "UI/Voice/ZqVoicePage.h"
#include "Voice/Settings/VoiceSettings.h"

namespace zq {
namespace {

// ScreenRect counts y from the opposite edge of the screen to the one ClickAt counts from, so the
// centre is turned over: on the 720 high screen a centre at y 100 is clicked at 620.
Vec2 Middle(const UiFixture& ui, const Element& rect) {
    const Vec2 centre = rect.ScreenRect().Center();
    return {centre.x, float(ui.Canvases.ScreenSize().y) - centre.y};
}

// The fixture plays the page's host. The callbacks read its fields at the moment they are called,
// so a test changes Level, Devices or Rebinding, calls Tick and looks at the page; what the page
// asks for shows up in the counters and in the store.
class VoicePageTest : public ::testing::Test {
protected:
    VoicePageTest() {
        // The store is global state of VoiceSettings, so it is set, and the current settings
        // dropped, before the page is built and reads them.
        VoiceSettings::UseStore(&_store);
        VoiceSettings::ClearCurrent();
        ZqVoicePage::Requests requests;
        requests.Level = [this] { return Level; };
        requests.Rebinding = [this] { return Rebinding; };
        requests.BeginRebind = [this] { Rebinding = true; };
        requests.MicRetry = [this] { ++MicRetries; };
        requests.MicChanged = [this] { ++MicChanges; };
        requests.Devices = [this] { return Devices; };
        requests.Now = [this] { return Now; };
        Page = std::make_unique<ZqVoicePage>(Options, requests, Dirty);
        Options.Show(true);
        Page->ShowPage(true);
        Ui.Frame();
    }
    ~VoicePageTest() override {
        // The page goes first, while the options window and the store it works with still exist.
        // The global store pointer is then cleared, as _store dies with the fixture.
        Page.reset();
        VoiceSettings::UseStore(nullptr);
        VoiceSettings::ClearCurrent();
    }
    const VoiceSettings& Stored() {
        // Reads the saved text back and not the settings in memory, so a control that changes a
        // value without saving it fails. The result refers to _saved, which the next call
        // overwrites.
        _saved = VoiceSettings::FromText(_store.GetString(VoiceSettings::Key));
        return _saved;
    }
    void Click(Element* element) {
        // A failed assertion leaves this helper alone: the click is skipped, the failure is
        // recorded and the calling test goes on.
        ASSERT_NE(element, nullptr);
        Ui.ClickAt(Middle(Ui, *element));
    }
    // Looks at direct children of the options window's root, where the page puts its button and
    // its panel; deeper elements are not counted.
    int Count(std::string_view name) {
        int count = 0;
        for (size_t i = 0; i < Options.Root()->ChildCount(); ++i)
            count += Options.Root()->Child(i).Name == name ? 1 : 0;
        return count;
    }
    // The clock moves before the page is ticked. The default step of 0.2 seconds is longer than
    // the tenth of a second that the page leaves between updates, so the tick takes effect.
    void Tick(double seconds = 0.2) {
        Now += seconds;
        Page->PageTick();
    }

    ScopedPlatform _platform;
    ConsoleCapture _console;
    Settings _store;
    VoiceSettings _saved;
    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    // Built from Ui, so it has to be declared below it.
    ZqOptionWindow Options{*Ui.Ui, Ui.Ui->Screen, {}};
    // No value means that the host has no level to show, which the meter draws as empty.
    std::optional<float> Level;
    bool Rebinding = false, Dirty = false;
    int MicRetries = 0;
    int MicChanges = 0;
    double Now = 10;
    // The page's list puts the default microphone before these, so "Desk mic" is index 1 and
    // "Headset" index 2.
    std::vector<std::string> Devices{"Desk mic", "Headset"};
    std::unique_ptr<ZqVoicePage> Page;
};

TEST_F(VoicePageTest, ControlsWriteAndSaveTheSettings) {
    Click(Page->EnableBox());
    EXPECT_TRUE(Stored().enabled);
    EXPECT_EQ(MicRetries, 1) << "the host may try the microphone again";
    EXPECT_EQ(MicChanges, 0) << "the switch leaves a running capture to the host's own update";
    Click(Page->ModeButton(1));
    EXPECT_EQ(Stored().mode, 1);
    Click(Page->KeyButton());
    EXPECT_FALSE(Rebinding) << "voice activation needs no key: the button is dimmed";
    Click(Page->ModeButton(0));
    Click(Page->KeyButton());
    EXPECT_TRUE(Rebinding);
    EXPECT_EQ(Page->Shown(Page->KeyText()), "Press a key or a mouse button (Esc: cancel)");
    // The host ends the rebinding without telling the page, which finds out by asking again on its
    // next tick.
    Rebinding = false;
    Tick();
    EXPECT_EQ(Page->Shown(Page->KeyText()), "Key: Middle mouse button") << "the prompt goes once the key is set";

    // One slider step is five percent: 13 gives 65, and further down a master of 200 puts the
    // slider at 40.
    Page->MasterSlider()->Set(13, true);
    EXPECT_EQ(Stored().master, 65);
    // The slider counts decibels up from -70, so its ends 0 and 60 store -70 and -10.
    Page->ThresholdSlider()->Set(0, true);
    EXPECT_EQ(Stored().thresholdDb, -70);
    Page->ThresholdSlider()->Set(60, true);
    EXPECT_EQ(Stored().thresholdDb, -10);
    Click(Page->HearBox(2));
    EXPECT_FALSE(Stored().hear[2]);
    Page->VolumeSlider(4)->Set(30, true);
    EXPECT_EQ(Stored().volume[4], 30);

    // These changes go past the controls, so the page cannot know of them until RefreshPage reads
    // the settings again.
    VoiceSettings& settings = VoiceSettings::Current();
    settings.Block(77, "Spammer");
    settings.master = 200;
    settings.Save();
    Page->RefreshPage();
    EXPECT_EQ(Page->MasterSlider()->Value, 40);
    EXPECT_EQ(Page->Shown(Page->MasterText()), "200%");
    EXPECT_EQ(Page->Shown(Page->BlockedLine()), "Blocked players: 1");
    Click(Page->ClearButton());
    EXPECT_TRUE(Stored().blocked.empty());

    Page->PickDevice(2);
    EXPECT_EQ(Stored().device, "Headset");
    EXPECT_EQ(MicChanges, 1) << "a new device has the capture opened again";
    EXPECT_EQ(Page->DeviceIndex(), 2);
    // 0 is the default microphone and 9 lies beyond the list; both fall back to the default.
    for (const int index : {0, 9}) {
        Page->PickDevice(index);
        EXPECT_EQ(Stored().device, "") << index;
    }
    EXPECT_EQ(Page->DeviceNames().front(), "Default microphone");
}

TEST_F(VoicePageTest, TheMeterTheMarkAndTheStatusFollowTheHost) {
    EXPECT_EQ(Page->Shown(Page->StatusLine()), "Voice chat is off on this server.");
    EXPECT_EQ(Page->Shown(Page->RadiusLine()), "");
    VoiceSettings& settings = VoiceSettings::Current();
    // The range from -70 to -10 dB is spread over 182 units and held at both ends: -40 gives 30 /
    // 60 x 182 = 91, and 5 is drawn like -10. The -40 comes last because the check at the end of
    // the test starts from its 91.
    const std::tuple<std::optional<float>, float> levels[] = {
        {-10.0f, 182}, {5.0f, 182}, {-70.0f, 0}, {std::nullopt, 0}, {-40.0f, 91}};
    for (const auto& [level, width] : levels) {
        Level = level;
        Tick();
        EXPECT_FLOAT_EQ(Page->MeterFill()->Layout().SizeDelta.x, width);
    }
    // The mark uses the same scale, moved by the bar's left edge at 23: -10 dB lands on 23 + 182 =
    // 205.
    for (const auto [db, x] : {std::pair{-70, 23.0f}, {-10, 205.0f}}) {
        settings.thresholdDb = db;
        Tick();
        EXPECT_FLOAT_EQ(Page->MeterMark()->Layout().Position.x, x) << db;
    }
    // At most ten updates a second.
    Level = -10;
    // A level of -10 would fill 182, but only 0.05 seconds have passed since the last update, so
    // the 91 stays.
    Tick(0.05);
    EXPECT_FLOAT_EQ(Page->MeterFill()->Layout().SizeDelta.x, 91);
}

/// The words of every button on the page, at the size they are drawn in, measured against the button's own width.
std::vector<std::string> WiderThanTheirButton(const Element& page) {
    std::vector<std::string> found;
    FontLibrary& fonts = CanvasSystem::Current().Fonts();
    // A std::function, because the lambda has to call itself for the children.
    const std::function<void(const Element&)> visit = [&](const Element& element) {
        const Element* label = element.Name == "button" ? element.Find("label") : nullptr;
        if (const Label* text = label ? label->As<Label>() : nullptr; text && !text->Text().empty()) {
            TextStyle style = text->Style();
            // A best-fit label is drawn smaller than its style says. The size it really uses is
            // put into the copy and the fitting switched off, so that the measurement is of the
            // words as drawn.
            if (style.BestFit) style.Size = text->Fit().UsedSize;
            style.BestFit = false;
            const float width = MeasureText(fonts, style, text->Text()).x;
            // Half a unit is allowed for rounding.
            if (width > element.ScreenRect().Width + 0.5f)
                found.push_back(Format("{0} ({1:0} in {2:0})", text->Text(), width, element.ScreenRect().Width));
        }
        for (size_t at = 0; at < element.ChildCount(); ++at)
            visit(element.Child(at));
    };
    visit(page);
    return found;
}

TEST_F(VoicePageTest, TheWordsOfEachButtonStayInsideItInBothLanguages) {
    for (const std::string_view language : {"en", "uk"}) {
        SCOPED_TRACE(language);
        // Setting the language does not touch the page: the signal asks for the rebuild, the tick
        // does it and the frame lays the new page out. The page is looked up after that, inside
        // the loop.
        ZqLang::Set(language);
        ZqLangUi::Changed().Emit();
        Tick();
        Ui.Frame();
        const Element* page = Ui.Ui->Screen.FindDeep("CGUIOptionWindow (voice)");
        ASSERT_TRUE(page);
        EXPECT_EQ(WiderThanTheirButton(*page), std::vector<std::string>{});
    }
    // The language is global and would carry over into later tests.
    ZqLang::Set("en");
}

TEST_F(VoicePageTest, ALanguageChangeBuildsThePageAgainOpenAndWithOneButton) {
    ASSERT_TRUE(Page->PageVisible());
    const int builds = Page->Builds;
    ZqLangUi::Changed().Emit();
    Tick();
    EXPECT_EQ(Page->Builds, builds + 1);
    EXPECT_TRUE(Page->PageVisible()) << "open again after the next step";
    // A count of one shows that the old button and page were taken away when the new ones were
    // built.
    EXPECT_EQ(Count("voice_button"), 1);
    EXPECT_EQ(Count("CGUIOptionWindow (voice)"), 1);
    Ui.Frame();
    Click(Page->VoiceButton());
    EXPECT_FALSE(Page->PageVisible());
    // The destructor resets the pointer once more, which does nothing when it is already empty.
    Page.reset();
    Ui.Frame();
    EXPECT_EQ(Count("voice_button"), 0) << "the page goes with its owner";
}

}  // namespace
}  // namespace zq
