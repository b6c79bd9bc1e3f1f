// The macro window on a canvas of its own over a macro set: thresholds from the slider and the box, the chat lines
// written into the set, Tab going round one chat set, hiding that saves only after a showing, and the icons inset in
// the larger slots.
#include <gtest/gtest.h>

#include "Engine/Canvas/InputField.h"
#include "Game/Macros/MacroSet.h"
#include "Support/UI/Quiet.h"
#include "Support/UI/UiFixture.h"
#include "UI/Common/ZqSlider.h"
#include "UI/Windows/Macro/ZqMacroWindow.h"

namespace zq {
namespace {

// Runs the macro window over a real macro set, with most of its requests stubbed out. Edits
// through the window are checked in the set, and changes made to the set or the maximum are
// checked in the window after a reload. The two live requests are the stat, which supplies the
// maximum for thresholds, and the hidden notice, which counts saves.
class MacroWindowTest : public testing::Test {
protected:
    MacroWindowTest() {
        // The stat request reads Max at each call, so a test can change the maximum under a window
        // that is already built.
        Window = std::make_unique<ZqMacroWindow>(
            *Ui.Ui, Ui.Ui->Screen, Set,
            ZqMacroWindow::Requests{.PotionLeft = Quiet{},
                                    .PotionRight = Quiet{},
                                    .StepLeft = Quiet{},
                                    .StepRight = Quiet{},
                                    .LauncherLeft = Quiet{},
                                    .LauncherRight = Quiet{},
                                    .PotionLook = Quiet{},
                                    .StepLook = Quiet{},
                                    .LauncherLook = Quiet{},
                                    .PotionTip = Quiet{},
                                    .StepTip = Quiet{},
                                    .LauncherTip = Quiet{},
                                    .Stat = [this](int) { return std::pair<int64_t, int64_t>{100, Max}; },
                                    .Holding = Quiet{},
                                    .EndDrag = Quiet{},
                                    .Hidden = [this] { ++Saves; }});
    }

    UiFixture Ui;
    MacroSet Set;
    int64_t Max = 400;
    int Saves = 0;
    std::unique_ptr<ZqMacroWindow> Window;
};

TEST_F(MacroWindowTest, ThresholdsComeFromTheSliderAndTheBoxWithinTheMaximum) {
    Window->ShowMacro(true);
    // The slider's value is a percentage: 25 of a maximum of 400 gives the threshold 100, which
    // the box shows as well.
    Window->SetThreshold(0, 25);
    EXPECT_EQ(Set.Potions.Value[0], 100u);
    EXPECT_EQ(Window->ThresholdEdit(0)->Text(), "100");
    // Text that is no number gives 0, blanks around a number are dropped, and 123456 is cut to the
    // maximum of 400.
    const std::pair<std::string_view, uint32_t> edits[] = {{"abc", 0}, {" 250 ", 250}, {"123456", 400}};
    for (const auto& [text, want] : edits) {
        Window->EditThreshold(1, text);
        EXPECT_EQ(Set.Potions.Value[1], want) << text;
    }
    Max = 0;
    Window->EditThreshold(2, "50");
    EXPECT_EQ(Set.Potions.Value[2], 0u) << "no maximum, no threshold";
    // The slider shows a share of the maximum, so with a maximum of 0 it must still come out as 0.
    Window->RefreshMacro();
    EXPECT_EQ(Window->Slider(2)->Value, 0);
}

TEST_F(MacroWindowTest, ChatLinesGoIntoTheSetAndTabStaysInItsSet) {
    Window->ShowMacro(true);
    Window->SetMacroPage(2);
    InputField* line = Window->ChatEdit(7);
    line->SetText("hi\tthere");
    // Compared with the field's own text, so the test leaves open what becomes of the tab.
    EXPECT_EQ(Set.Chat.Line(1, 2), line->Text()) << "line 2 of chat set 1";
    EXPECT_EQ(Set.Chat.Line(1, 2).find('\t'), std::string::npos) << "no control character is stored";

    Window->ChatEdit(9)->Activate();
    Window->Tick(1, true);
    EXPECT_FALSE(Window->ChatEdit(9)->IsFocused());
    EXPECT_TRUE(Window->ChatEdit(5)->IsFocused()) << "the last line of set 1 wraps to its first line";
    EXPECT_FALSE(Window->ChatEdit(0)->IsFocused());

    // Written straight into the set, the line reaches its field through the load below, the
    // opposite way to typing.
    Set.Chat.SetLine(0, 0, "from the record");
    Window->LoadChatEdits();
    EXPECT_EQ(Window->ChatEdit(0)->Text(), "from the record");
}

TEST_F(MacroWindowTest, ShowingTwiceCountsOnceAndOnlyAShownWindowSavesWhenHidden) {
    Window->ShowMacro(false);
    EXPECT_EQ(Saves, 0) << "never shown, nothing to save";
    Window->ShowMacro(true);
    Window->ShowMacro(true);
    EXPECT_EQ(Window->Shown, 1);
    Window->ShowMacro(false);
    // Only the change from shown to hidden saves, so hiding a second time must not add another
    // save.
    Window->ShowMacro(false);
    EXPECT_EQ(Saves, 1);
}

TEST_F(MacroWindowTest, IconsKeepTheirSizeAndSitInsetInTheLargerPotionSlots) {
    const struct {
        Element* Slot;
        // The distance of the icon from the slot's left and top edges.
        float Inset;
    } cases[] = {{Window->PotionSlot(0), 3},
                 {Window->PotionSlot(2), 3},
                 {Window->StepSlot(29), 0},
                 {Window->LauncherSlot(4), 0}};
    for (const auto& c : cases) {
        ASSERT_NE(c.Slot, nullptr);
        // Both parts need the same size and place, or one would not cover the other.
        for (const std::string_view part : {"icon", "cd"}) {
            const Element* image = nullptr;
            for (size_t i = 0; i < c.Slot->ChildCount(); ++i)
                if (c.Slot->Child(i).Name == part) image = &c.Slot->Child(i);
            ASSERT_NE(image, nullptr) << c.Slot->Name << " " << part;
            EXPECT_EQ(image->Layout().SizeDelta, Vec2(32, 32)) << c.Slot->Name << " " << part;
            // Layout positions count y upwards, so an inset of 3 is (3, -3).
            EXPECT_EQ(image->Layout().Position, Vec2(c.Inset, -c.Inset)) << c.Slot->Name << " " << part;
        }
    }
}

}  // namespace
}  // namespace zq
