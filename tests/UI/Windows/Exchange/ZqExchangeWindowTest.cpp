// The currency exchange window on the sample game's skin and texts: its rate graph, its plan and buttons, and the
// confirmation that sends the exchange.
#include <gtest/gtest.h>

#include "Engine/Canvas/Label.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Support/SampleGame.h"
#include "Support/UI/UiFixture.h"
#include "UI/Common/ZqSlider.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Exchange/ZqExchangeWindow.h"

namespace zq {
namespace {

using Kind = ZqExchange::Kind;

// The window reads the money through a callback, so a test changes Purse to play the server's
// update and the window sees the new sums. What it would send to the server lands in Sent. With
// the rate at 1000, the amounts are easy to follow.
class ExchangeWindowTest : public testing::Test {
protected:
    ExchangeWindowTest() {
        Model.Rate = 1000;
        Window = std::make_unique<ZqExchangeWindow>(
            *Ui.Ui, Ui.Ui->Screen, Model, [this] { return Purse; },
            [this](Kind kind, uint32_t amount) { Sent.emplace_back(kind, amount); });
    }
    // The last message is kept by ZqUiKit beyond the test. It is let go here, before the members
    // are destroyed, so that it does not outlive the UI it was shown on.
    ~ExchangeWindowTest() override { ZqUiKit::LastMessage.reset(); }

    // Gives each race the same level history of the given length. The values are written straight
    // into Guide, so Touch has to follow for the graph to take them up.
    void History(size_t length) {
        for (auto& values : Model.Guide)
            values.assign(length, 150);
        Model.Touch();
    }
    /// The segments under the graph, in drawing order.
    std::vector<const Element*> Segments() const {
        // Children are drawn in their order, so the last one found lies on top. Without a graph
        // the list is empty.
        std::vector<const Element*> found;
        const Element* graph = Window->Graph();
        for (size_t i = 0; graph && i < graph->ChildCount(); ++i)
            found.push_back(&graph->Child(i));
        return found;
    }

    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    ZqExchange Model;
    ZqExchangeWindow::Purse Purse{.Gold = 10, .Currency = 110000, .Race = 0};
    std::vector<std::pair<Kind, uint32_t>> Sent;
    std::unique_ptr<ZqExchangeWindow> Window;
};

TEST_F(ExchangeWindowTest, EveryTextAndSpriteItNamesIsInTheSampleGame) {
    for (const int id : {927, 928, 929, 930, 931,  932,  933, 934, 935, 936, 937, 938, 939,
                         942, 408, 409, 410, 1760, 1761, 0,   1,   2,   9,   10,  11,  12})
        EXPECT_FALSE(ZqStep3Data::Text(id).empty()) << id;
    EXPECT_TRUE(Ui.Ui->Skin.Get(ZqExchangeWindow::Background));
    EXPECT_EQ(Ui.Ui->SpriteSize(ZqExchangeWindow::Background), Vec2(ZqExchangeWindow::W, ZqExchangeWindow::H));
}

TEST_F(ExchangeWindowTest, TheGraphDrawsElevenSegmentsPerRaceOfTwelvePointsAndNoneForASinglePoint) {
    Window->Show();
    const struct {
        size_t Length;
        int Segments;
    } cases[] = {{0, 0}, {1, 0}, {2, 3}, {12, 33}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Length);
        History(test.Length);
        Ui.Frame();
        EXPECT_EQ(Window->GraphSegments(), test.Segments);
        EXPECT_EQ(static_cast<int>(Segments().size()), test.Segments) << "the old segments are gone";
    }
}

TEST_F(ExchangeWindowTest, TheNewestPointLiesAtTheRightEdgeAndTheOwnRaceIsDrawnLast) {
    Purse.Race = 7;  // treated as the nearest race, 2
    Window->Show();
    // Each race gets a shape of its own, falling, level and rising, so the rotation tells whose
    // segment it is. Values run from the oldest to the newest.
    Model.Guide = {std::vector<int32_t>{300, 0}, std::vector<int32_t>{150, 150}, std::vector<int32_t>{0, 300}};
    Model.Touch();
    const std::vector<const Element*> segments = Segments();
    ASSERT_EQ(segments.size(), 3u);
    // Two points: the older one at x 180 * 10 / 11, the newer at 180; 300 is the top, 0 the bottom of 45.
    const Element& own = *segments.back();
    EXPECT_NEAR(own.Layout().Position.x, 180.0f * 10 / 11, 0.01);
    EXPECT_NEAR(-own.Layout().Position.y, 45, 0.01);
    // The segment is as long as the slope between its points: 16.36 across and 45 up make about
    // 47.88.
    EXPECT_NEAR(own.Layout().SizeDelta.x, std::hypot(180.0f / 11, 45.0f), 0.01);
    EXPECT_GT(own.Layout().Rotation, 0) << "rising on the screen turns it counter-clockwise";
    EXPECT_LT(segments[0]->Layout().Rotation, 0) << "race 0 falls";
    EXPECT_NEAR(segments[1]->Layout().Rotation, 0, 0.01) << "race 1 stays level";
}

TEST_F(ExchangeWindowTest, TheSliderStartsAtNoChangeAndItsEndsBuyOrSellAllThatMay) {
    Window->Show();
    // The slider runs from buying to selling: 0 buys as much as the money allows, the position buy
    // changes nothing, and span sells all 10 gold.
    const auto [span, buy] = Model.Range(Purse.Gold, Purse.Currency);
    EXPECT_EQ(Window->SliderMax(), span);
    EXPECT_EQ(Window->SliderValue(), buy);
    EXPECT_EQ(Window->Planned(), std::make_pair(Purse.Gold, Purse.Currency));
    EXPECT_FALSE(ZqUiKit::Enabled(Window->ExchangeButton()));
    EXPECT_FALSE(ZqUiKit::Enabled(Window->RestoreButton()));

    Window->SetSlider(0);
    EXPECT_EQ(Window->Planned().first, Purse.Gold + buy);
    // The price of the largest purchase must still be covered by the currency held.
    EXPECT_LE(Model.Cost(buy), Purse.Currency);
    EXPECT_TRUE(ZqUiKit::Enabled(Window->ExchangeButton()));
    Window->SetSlider(span);
    EXPECT_EQ(Window->Planned().first, 0) << "all gold sold";
    EXPECT_EQ(Window->Planned().second, Purse.Currency + Model.Gain(Purse.Gold));
}

TEST_F(ExchangeWindowTest, OkOfTheConfirmationSendsOnceAndWaitingGreysTheButton) {
    Window->Show();
    // Three steps towards the buying end plan three more gold.
    Window->SetSlider(Window->SliderValue() - 3);
    Window->PressExchange();
    ASSERT_TRUE(Window->ConfirmOpen());
    EXPECT_NE(ZqUiKit::LastMessage->Text.find("3"), std::string::npos) << ZqUiKit::LastMessage->Text;
    EXPECT_TRUE(Window->ConfirmYes());
    ASSERT_EQ(Sent.size(), 1u);
    // The amount sent is in currency, 3 gold at 1000 each, and not the gold wanted. What the purse
    // pays is reckoned apart, by Cost.
    EXPECT_EQ(Sent[0], std::make_pair(Kind::Buy, uint32_t{3000})) << "the race currency at the plain rate";
    EXPECT_TRUE(Model.Waiting);
    EXPECT_FALSE(ZqUiKit::Enabled(Window->ExchangeButton()));
    // Called directly, past the greyed button, so the window itself has to refuse while an answer
    // is due.
    Window->PressExchange();
    EXPECT_FALSE(Window->ConfirmOpen()) << "nothing to confirm while waiting";
    EXPECT_FALSE(Window->ConfirmYes());

    // The money changes before the result arrives, so the slider must go back to no change as
    // reckoned from the new purse and not from the old one.
    Purse.Gold += 3;
    Purse.Currency -= Model.Cost(3);
    Window->OnResult(true);
    EXPECT_FALSE(Model.Waiting);
    EXPECT_EQ(Window->Planned(), std::make_pair(Purse.Gold, Purse.Currency)) << "back to no change";
}

TEST_F(ExchangeWindowTest, ARefusalShowsItsTextAndAConfirmationOfMoneyThatChangedSendsNothing) {
    Window->Show();
    Window->SetSlider(Window->SliderMax());
    Window->PressExchange();
    Purse.Gold = 0;  // spent meanwhile
    // The box was open, so the press counts and ConfirmYes is true. The plan to sell 10 gold is
    // then checked against the purse as it is now, and nothing is sent or waited for.
    EXPECT_TRUE(Window->ConfirmYes());
    EXPECT_TRUE(Sent.empty());
    EXPECT_FALSE(Model.Waiting);

    Window->OnResult(false);
    ASSERT_TRUE(ZqUiKit::LastMessage);
    EXPECT_EQ(ZqUiKit::LastMessage->Text, ZqStep3Data::Text(ZqExchangeWindow::TextFailed));
}

}  // namespace
}  // namespace zq
