// The money slider: its range, its knob, its step buttons and the pointer, on the sample game's skin.
#include <gtest/gtest.h>

#include "Support/SampleGame.h"
#include "Support/UI/UiFixture.h"
#include "UI/Common/ZqMoneySlider.h"

namespace zq {
namespace {

// A slider 192 wide at (100, 200). Told collects each value the slider reports, so an empty list
// proves that a call was silent.
class MoneySliderTest : public testing::Test {
protected:
    void SetUp() override {
        Slider = &ZqMoneySlider::Create(*Ui.Ui, Ui.Ui->Screen, 100, 200, 192, [this](int64_t v) { Told.push_back(v); });
        Ui.Frame();
    }
    float KnobX() const { return Slider->Thumb()->Layout().Position.x; }
    /// A point of the track, `p` units from its left edge, in the UI's top-left units.
    static Vec2 OnTrack(float p) { return {100 + 12 + p, 207}; }

    UiFixture Ui{{800, 600}, SampleGameFolder()};
    ZqMoneySlider* Slider = nullptr;
    std::vector<int64_t> Told;
};

TEST_F(MoneySliderTest, TheSampleGameHasItsPiecesAtTheirSizes) {
    for (const ZqSpriteRef ref : {ZqSpriteRef{1, 8, 6}, {1, 8, 8}, {1, 8, 9}, {1, 8, 10}, {1, 8, 11}}) {
        EXPECT_TRUE(Ui.Ui->Skin.Get(ref)) << ref.ToString();
    }
    EXPECT_EQ(Ui.Ui->SpriteSize({1, 8, 7}), Vec2(11, 15));
    // The track is what remains between the two step buttons: 192 - 2 * 12 = 168.
    EXPECT_EQ(Slider->Track().Layout().SizeDelta.x, 168);
    EXPECT_EQ(Slider->ThumbWidth(), 11);
}

TEST_F(MoneySliderTest, TheKnobStandsAtTheValueRoundedToEven) {
    Slider->Setup(1000, 0);
    // The knob's left edge travels 168 - 11 = 157 units. 500 of 1000 gives 78.5, which rounds to
    // the even 78, and 999 gives 156.84, so 157.
    const std::pair<int64_t, float> cases[] = {{500, 78}, {1000, 157}, {1, 0}, {0, 0}, {999, 157}};
    for (const auto& [value, x] : cases) {
        Slider->Set(value, false);
        EXPECT_EQ(KnobX(), x) << value;
    }
    // Both amounts exceed 32 bits; half of the maximum must still land on 78.
    Slider->Setup(int64_t{1} << 40, int64_t{1} << 39);
    EXPECT_EQ(Slider->Value, int64_t{1} << 39);
    EXPECT_EQ(KnobX(), 78) << "large amounts keep their place";
    EXPECT_TRUE(Told.empty()) << "neither Setup nor a quiet Set tells";
}

TEST_F(MoneySliderTest, ValuesAreClampedAndOnlyChangesAreTold) {
    // A negative maximum becomes 0 and pulls the value down with it. The knob must then stay at 0,
    // although its place is normally a share of the maximum.
    Slider->Setup(-5, 3);
    EXPECT_EQ(Slider->Max, 0);
    EXPECT_EQ(Slider->Value, 0);
    Slider->Set(-1, true);
    Ui.ClickAt({100 + 186, 207});
    Ui.ClickAt({100 + 6, 207});
    Ui.ClickAt(OnTrack(150));
    EXPECT_EQ(Slider->Value, 0);
    EXPECT_EQ(KnobX(), 0);
    EXPECT_TRUE(Told.empty()) << "nothing can change with a maximum of 0";

    Slider->Setup(1000, 10);
    // 1010 is clamped to 1000 before it is told, so setting 1000 afterwards is no change.
    Slider->Set(1010, true);
    EXPECT_EQ(Slider->Value, 1000);
    Slider->Set(1000, true);
    EXPECT_EQ(Told, std::vector<int64_t>{1000}) << "the same value again tells nothing";
}

TEST_F(MoneySliderTest, TheStepButtonsMoveByOneAndThePointerByItsPlace) {
    Slider->Setup(1000, 500);
    Ui.ClickAt({100 + 186, 207});
    Ui.ClickAt({100 + 6, 207});
    Ui.ClickAt({100 + 6, 207});
    EXPECT_EQ(Told, (std::vector<int64_t>{501, 500, 499}));

    // The pointer aims at the knob's middle, 5.5 units in from its edge: (84 - 5.5) / 157 is one
    // half, so 500. Points in the outer 5.5 units are clamped to 0 or 1000.
    const std::pair<float, int64_t> points[] = {{5.5f, 0}, {162.5f, 1000}, {84, 500}, {0, 0}, {168, 1000}};
    for (const auto& [p, value] : points) {
        EXPECT_EQ(Slider->ValueAt(p), value) << p;
    }
    Ui.ClickAt(OnTrack(162.5f));
    EXPECT_EQ(Slider->Value, 1000);
    Ui.Drag(OnTrack(160), OnTrack(84));
    EXPECT_EQ(Slider->Value, 500);
    EXPECT_EQ(KnobX(), 78);
    // Only the last report is checked, because the drag may tell other values on its way.
    EXPECT_EQ(Told.back(), 500);
}

}  // namespace
}  // namespace zq
