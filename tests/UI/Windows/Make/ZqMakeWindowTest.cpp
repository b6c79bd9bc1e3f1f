// The crafting window over a crafting model of the sample game: its tabs by the tool's kind, the recipe marker,
// the material lines and the produce button, and the bare Leon window beside it.
#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Items/InvItem.h"
#include "Game/Make/MakeModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Support/SampleGame.h"
#include "Support/UI/UiFixture.h"
#include "UI/Windows/Make/ZqMakeWindow.h"

namespace zq {
namespace {

// Runs the crafting window on the sample game's skin and texts over a real MakeModel whose
// callbacks are stubs. A test changes Model, calls Window->Update and then reads what the window
// shows, since the window follows the model at an update. Model points at Character and Window
// borrows from all the other members, so Window is declared last and destroyed first.
class MakeWindowTest : public testing::Test {
protected:
    MakeWindowTest() {
        Model.Classes = [] { return std::vector<int32_t>{0}; };
        Model.CurrentBag = [] { return 0; };
        Model.Skip = [](const InvItem&) { return false; };
        Model.Sound = [](int32_t) {};
        // The providers hand out the fixture's own objects, so a test can change Model in place.
        // Hud answers null, which means these tests run without a hud.
        Window = std::make_unique<ZqMakeWindow>(
            *Ui.Ui, Ui.Ui->Screen,
            ZqMakeWindow::Providers{.Model = [this] { return &Model; },
                                    .Character = [this]() -> const Step3Model* { return &Character; },
                                    .Hud = [] { return static_cast<ZqHud*>(nullptr); }});
    }
    // Puts the tool in the bag and opens the model with it; the tool's index is its kind, so
    // Open(2) makes item 2 of table 11. OpenWith answers 0 on success. A failed ASSERT leaves this
    // helper but not the test that called it.
    void Open(int kind) {
        const InvItem tool{.Table = ServerItemTable{11}, .Index = static_cast<uint16_t>(kind), .Serial = 40};
        Character.Inventory.Insert(StorageCode::Bag, tool.Table, tool.Index, tool.Serial, 50, 0);
        ASSERT_EQ(Model.OpenWith(&tool), 0);
        Window->Update();
    }
    float TabX(int k) const { return Window->TabRect(k)->Layout().Position.x; }

    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    Step3Model Character{[] { return int64_t{0}; }};
    MakeModel Model{&Character};
    std::unique_ptr<ZqMakeWindow> Window;
};

TEST_F(MakeWindowTest, EveryTextAndSpriteItNamesIsInTheSampleGame) {
    for (const int id : {976, 977, 978, 979, 980, 981, 194, 386, 387, 388, 389})
        EXPECT_FALSE(ZqStep3Data::Text(id).empty()) << id;
    for (const ZqSpriteRef ref :
         {ZqMakeWindow::Back, ZqMakeWindow::LeonBack, ZqMakeWindow::LeonBar, ZqMakeWindow::Picked,
          ZqSpriteRef{1, 0, 21}, ZqSpriteRef{1, 0, 22}, ZqSpriteRef{1, 0, 23}, ZqSpriteRef{14, 1, 9},
          ZqSpriteRef{14, 2, 5}, ZqSpriteRef{14, 3, 2}, ZqSpriteRef{14, 1, 0}, ZqSpriteRef{14, 3, 1}})
        EXPECT_TRUE(Ui.Ui->Skin.Get(ref)) << ref.ToString();
    // LeonBack's width of 800 is also what the last test centres on the screen with.
    EXPECT_EQ(Ui.Ui->SpriteSize(ZqMakeWindow::Back), Vec2(228, 395));
    EXPECT_EQ(Ui.Ui->SpriteSize(ZqMakeWindow::LeonBack), Vec2(800, 600));
}

TEST_F(MakeWindowTest, TheMaterialCaptionsFitBesideTheirLinesInEveryLanguage) {
    for (const std::string_view language : {"en", "uk"}) {
        // The language is set before the window is built, so that text written during construction
        // is already in it. The setting is global, hence the return to "en" after the loop.
        ZqLang::Set(language);
        Window = std::make_unique<ZqMakeWindow>(
            *Ui.Ui, Ui.Ui->Screen,
            ZqMakeWindow::Providers{.Model = [this] { return &Model; },
                                    .Character = [this]() -> const Step3Model* { return &Character; },
                                    .Hud = [] { return static_cast<ZqHud*>(nullptr); }});
        // Each caption shares its row with a material line: past its 60 units it runs into that line.
        for (const char* name : {"label_main", "label_sub"}) {
            const Element* caption = Window->Root().FindDeep(name);
            ASSERT_NE(caption, nullptr) << name;
            EXPECT_LE(caption->As<Label>()->Measure().x, 60) << language << " " << name;
        }
    }
    ZqLang::Set("en");
}

TEST_F(MakeWindowTest, TheToolsKindLaysOutItsTabsCentredWithItsTitle) {
    // The first positions agree with tabs 23 apart, centred on the back of 228 with the half
    // dropped: (228 - 9 * 23) / 2 = 10.5 gives 10, (228 - 5 * 23) / 2 = 56.5 gives 56, and (228 -
    // 2 * 23) / 2 = 91.
    const struct {
        int Kind, Tabs;
        float FirstX;
        int Title;
    } cases[] = {{0, 9, 10, 979}, {1, 5, 56, 980}, {2, 2, 91, 194}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Kind);
        Open(test.Kind);
        EXPECT_TRUE(Window->Visible());
        EXPECT_EQ(Window->TitleText(), ZqStep3Data::Text(test.Title));
        EXPECT_EQ(TabX(0), test.FirstX);
        // Tabs past the kind's count stay in the tree and are switched off, so TabRect must answer
        // for each of them.
        for (int k = 0; k < ZqMakeWindow::Tabs; ++k)
            EXPECT_EQ(Window->TabRect(k)->ActiveSelf(), k < test.Tabs) << k;
        EXPECT_EQ(Window->Root().Layout().Position.x, 1280 - 471);
        Model.Close();
        Window->Update();
        EXPECT_FALSE(Window->Visible());
    }
}

TEST_F(MakeWindowTest, APickedRecipeShowsItsMarkerAndItsLinesAndAnotherPageHidesTheMarker) {
    Open(ZqMake::Weapon);
    Model.SelectTab(1);
    ASSERT_TRUE(Model.At(0));
    ASSERT_TRUE(Model.Pick(0));
    Window->Update();
    const Element* marker = Window->Root().Find("picked");
    // The marker is hidden by disabling its image, not by removing the element, so this pointer is
    // still good after the page changes below.
    EXPECT_TRUE(marker->As<CanvasImage>()->Enabled());
    EXPECT_EQ(marker->Layout().Position.x, 20);
    // Nothing in the bag: each line of the recipe is short, and the button is greyed.
    EXPECT_NE(Window->LineText(0)->find(Model.Lines[0].Def->Name()), std::string::npos);
    EXPECT_EQ(Window->LineColor(0), Color::FromBytes(0xFF, 0x8B, 0x82, 255));
    EXPECT_FALSE(Window->ProduceEnabled());
    EXPECT_FALSE(Window->LineText(5));

    Model.Page = 1;  // as a page board with more pages would
    Window->Update();
    EXPECT_FALSE(marker->As<CanvasImage>()->Enabled());
}

TEST_F(MakeWindowTest, ARecipesTooltipReadsItsBladeAsSoundAsTheServerMakesIt) {
    Open(ZqMake::Weapon);
    Model.SelectTab(1);
    const MakeRecipe* knife = Model.At(0);
    // The durability must be above 0, or the search below for " / " and that number would prove
    // nothing about wear.
    ASSERT_TRUE(knife && knife->Output() && knife->Output()->Durability > 0);
    const std::string tip = Window->RecipeTip(0);
    // Made gear comes out unworn, as the server gives it; never at the last of its durability.
    EXPECT_NE(tip.find(ZqStep3Data::Text(888)), std::string::npos) << tip;
    EXPECT_EQ(tip.find(" / " + std::to_string(knife->Output()->Durability)), std::string::npos) << tip;
    EXPECT_EQ(Window->RecipeTip(19), "") << "an empty slot has no tooltip";
}

TEST_F(MakeWindowTest, ALineShowsItsAmountPaddedAndTheLeonWindowFollowsItsOwnFlag) {
    Open(ZqMake::Weapon);
    Model.SelectTab(1);
    Model.Pick(0);
    // The amount is padded to three places, so 5 reads as two spaces and a 5.
    Model.Lines[0].Amount = 5;
    Window->Update();
    EXPECT_EQ(*Window->LineText(0), "  5 " + Model.Lines[0].Def->Name()) << "the sample game's template is %3d %s";

    Model.LeonOpen = true;
    Window->Update();
    EXPECT_TRUE(Window->LeonVisible());
    EXPECT_TRUE(Window->Visible()) << "each window follows its own flag";
    EXPECT_EQ(Window->LeonRoot().Layout().Position.x, (1280 - 800) / 2);
}

}  // namespace
}  // namespace zq
