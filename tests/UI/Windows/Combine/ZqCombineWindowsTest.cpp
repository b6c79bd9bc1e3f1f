// The combine and result windows over a combine model of the sample game: putting held items into the slots with
// their refusals, the animation frames, and the result pages with their texts by the answer's dialog.
#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combine/CombineModel.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Support/SampleGame.h"
#include "Support/UI/Quiet.h"
#include "Support/UI/UiFixture.h"
#include "UI/Windows/Combine/ZqCombineWindows.h"

namespace zq {
namespace {

// The model and the character are real, while the fixture plays the player's hand through Held and
// the clock through Now. Tests change the model or call a slot's handler, then call Update, which
// is when the windows take over the model's state. Texts the windows want said are gathered in
// Said.
class CombineWindowsTest : public testing::Test {
protected:
    CombineWindowsTest() {
        Windows = std::make_unique<ZqCombineWindows>(
            *Ui.Ui, Ui.Ui->Screen,
            ZqCombineWindows::Providers{.Model = [this] { return &Model; },
                                        .Character = [this]() -> const Step3Model* { return &Character; },
                                        .Now = [this] { return Now; }},
            ZqCombineWindows::Requests{.Close = Quiet{},
                                       .Press = Quiet{},
                                       .Accept = Quiet{},
                                       .Held = [this] { return Held; },
                                       .HoldingOther = Quiet{},
                                       .DropHeld = [this] { Held = nullptr; },
                                       .Say = [this](const std::string& text) { Said.push_back(text); }});
    }
    /// A bag stack of the sample game's ironstone, or a piece of armour, in a storage.
    HeldItem Give(uint16_t serial, uint32_t amount, bool ore = true, uint8_t storage = StorageCode::Bag) {
        // The inventory takes the server's table number, so the client's table is translated
        // first.
        const ServerItemTable table = ZqStep3Data::ServerTable(ClientItemTable{static_cast<uint8_t>(ore ? 16 : 1)});
        Character.Inventory.Insert(storage, table, ore ? 0 : 80, serial, amount, -1, 0);
        // The item is found again by its serial, so the calls within one test each use a serial of
        // their own.
        return Character.Items.Find(serial);
    }
    // Hands the model a result as the server's answer would, then updates the windows and runs a
    // frame so that the new cells are laid out before a test clicks them. Each item has a Dur of
    // 3, which is the count its cell shows, and two may be chosen.
    void Answer(uint8_t dlg, int results, uint8_t clientTable = 17) {
        CombineResult result{.Dlg = dlg, .SelectCount = 2, .Key = 7};
        for (int i = 0; i < results; ++i) {
            result.Items.push_back(
                {.Reward = 1,
                 .Table = static_cast<uint8_t>(ZqStep3Data::ServerTable(ClientItemTable{clientTable})),
                 .Index = 0,
                 .Dur = 3});
        }
        Model.OnResult(result);
        Windows->Update();
        Ui.Frame();
    }

    // ClickAt counts y from the other edge of the screen than ScreenRect does, so y is turned
    // over: 200 on the 720 high screen becomes 520.
    Vec2 Middle(const Element& rect) const {
        const Vec2 centre = rect.ScreenRect().Center();
        return {centre.x, float(Ui.Canvases.ScreenSize().y) - centre.y};
    }

    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    Step3Model Character{[] { return int64_t{0}; }};
    CombineModel Model{&Character};
    // Held by pointer so that a test can destroy the windows while the UI, the model and an open
    // quantity box live on.
    std::unique_ptr<ZqCombineWindows> Windows;
    HeldItem Held;
    std::vector<std::string> Said;
    // The clock stands still, so an animation runs for as long as the model's AnimUntil lies past
    // 100.
    double Now = 100;
};

TEST_F(CombineWindowsTest, EveryTextAndSpriteItNamesIsInTheSampleGameAndTheStripsCutIntoSevenFrames) {
    using W = ZqCombineWindows;
    for (const int id : {W::TextTitle, W::TextChoose, W::TextSuccess, W::TextFooter, W::TextDestroyed, W::TextDeselect,
                         W::TextNumber, W::TextFailure, W::TextContinue, W::TextOk, W::TextFooterChoose,
                         W::TextFooterTaken, W::TextStorage, 2248, 2249, 2291, 2632})
        EXPECT_FALSE(ZqStep3Data::Text(id).empty()) << id;
    for (const ZqSpriteRef ref : {W::Back, W::ResultBack, W::CounterBack, W::Selected, ZqSpriteRef{27, 1, 0},
                                  ZqSpriteRef{27, 1, 1}, ZqSpriteRef{27, 1, 2}})
        EXPECT_TRUE(Ui.Ui->Skin.Get(ref)) << ref.ToString();
    EXPECT_EQ(Ui.Ui->SpriteSize(W::Back), Vec2(228, 307));
    EXPECT_EQ(Ui.Ui->SpriteSize(W::ResultBack), Vec2(462, 235));
    // Both strips hold seven square frames side by side. The last frame has to end exactly at the
    // strip's right edge, which shows that the cut neither leaves a rest nor runs over.
    for (const auto& [strip, side] : {std::pair{W::SmallStrip, 51.0f}, std::pair{W::BigStrip, 204.0f}}) {
        const SpritePtr whole = Ui.Ui->Skin.Get(strip);
        const std::vector<SpritePtr> frames = W::Strip(whole, 7);
        ASSERT_EQ(frames.size(), 7u) << strip.ToString();
        EXPECT_EQ(frames[6]->Area.X + frames[6]->Area.Width, whole->Area.X + whole->Area.Width);
        EXPECT_EQ(frames[3]->Size(), Vec2(side)) << strip.ToString();
    }
    EXPECT_TRUE(W::Strip(nullptr, 7).empty());
    // Five frames a second from the start of the three seconds, round the seven.
    for (const auto& [now, frame] : {std::pair{10.0, 0}, {10.15, 0}, {10.25, 1}, {11.35, 6}, {11.45, 0}, {12.95, 0}})
        EXPECT_EQ(W::FrameAt(now, 13), frame) << now;
}

TEST_F(CombineWindowsTest, AHeldItemGoesInDirectlyOrByAQuantityAndItemsFromOutsideTheBagAreRefused) {
    Model.OpenWindow();
    Windows->Update();
    ASSERT_TRUE(Windows->CombineVisible());
    EXPECT_EQ(Windows->CombineRoot().Layout().Position.x, 1280 - 471);

    Held = Give(30, 1);
    // The last box is kept by ZqUiKit and not by this fixture, so one may be left from before.
    // Comparing it before and after the click shows that no new box was opened.
    const auto quantity = ZqUiKit::LastQuantity;
    Windows->ClickSlot(0);
    EXPECT_FALSE(Held) << "the held item is dropped back";
    ASSERT_TRUE(Model.Slots[0]);
    EXPECT_EQ(Model.Slots[0]->Amount, 1);
    EXPECT_EQ(ZqUiKit::LastQuantity, quantity) << "one of a stack needs no question";

    // More than a slot takes: the box offers 255 of the 300 at most.
    Held = Give(31, 300);
    Windows->ClickSlot(1);
    ASSERT_TRUE(Windows->Quantity);
    EXPECT_EQ(Windows->Quantity->Max, 255);
    Windows->Quantity->Set(40);
    Windows->Quantity->PressOk();
    ASSERT_TRUE(Model.Slots[1]);
    EXPECT_EQ(Model.Slots[1]->Amount, 40);
    // OK changes the model at once; the cell shows the 40 after the next update.
    Windows->Update();
    EXPECT_EQ(Windows->SlotCell(1).CountShown(), 40);

    // Worn armour and storage 6 each have a text of their own, while the message for storage 3 has
    // to contain the storage's number. The texts are searched for within the message, since it may
    // say more.
    const std::vector<std::pair<HeldItem, std::string>> refused = {
        {Give(32, 1, false, StorageCode::Worn), ZqStep3Data::Text(2248)},
        {Give(33, 5, true, 6), ZqStep3Data::Text(2249)},
        {Give(34, 5, true, 3), "3"},
    };
    for (const auto& [item, text] : refused) {
        Held = item;
        // Slot 2 has not been filled before, so finding it empty shows that the item was refused.
        Windows->ClickSlot(2);
        EXPECT_FALSE(Model.Slots[2]);
        ASSERT_FALSE(Said.empty());
        EXPECT_NE(Said.back().find(text), std::string::npos) << Said.back();
    }

    // A right click takes an item out, but not while the animation runs.
    Model.AnimUntil = Now + 1;
    // No update has run since AnimUntil was set, so the refusal must come from the model's time
    // against Now and not from what was last drawn.
    Windows->RightSlot(0);
    EXPECT_TRUE(Model.Slots[0]);
    Windows->Update();
    EXPECT_TRUE(Windows->Animating());
    EXPECT_FALSE(Windows->CombineButton()->ActiveSelf());
    Model.AnimUntil = -1;
    Windows->RightSlot(0);
    EXPECT_FALSE(Model.Slots[0]);
}

TEST_F(CombineWindowsTest, TheResultShowsSixToAPageWithTheTextsOfItsDialog) {
    // Pages are the results divided by six, rounded up: 24 fill four pages, 7 leave one cell on a
    // second page, and 3 stay on one page without a next button.
    const struct {
        uint8_t Dlg;
        int Results, Pages, LastPageCells;
        uint8_t Table;
        int64_t Count;
    } cases[] = {{0, 24, 4, 6, 17, 3}, {1, 7, 2, 1, 17, 3}, {2, 3, 1, 3, 24, 0}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Results);
        Answer(test.Dlg, test.Results, test.Table);
        ASSERT_TRUE(Windows->ResultVisible());
        EXPECT_EQ(Windows->Pages(), test.Pages);
        EXPECT_EQ(Windows->Shown("choose"), test.Dlg == 0);
        EXPECT_EQ(Windows->Shown("counter"), test.Dlg == 0);
        EXPECT_EQ(Windows->Shown("success"), test.Dlg == 1);
        EXPECT_EQ(Windows->Shown("failure"), test.Dlg == 2);
        EXPECT_EQ(Windows->Shown("destroyed"), test.Dlg == 2);
        EXPECT_EQ(Windows->Shown("next"), test.Pages > 1);
        EXPECT_EQ(Windows->FooterText(), ZqStep3Data::Text(test.Dlg == 0 ? 2379 : 2380));
        EXPECT_EQ(Windows->ItemCell(0).CountShown(), test.Count) << "animus stones show no count";
        // The same windows serve all the cases, so a new answer must start at the first page
        // again: the first case ends on page 3, and one click in the second must lead to page 1.
        for (int page = 1; page < test.Pages; ++page) {
            Ui.ClickAt(Middle(*Windows->NextButton()));
            Windows->Update();
            Ui.Frame();
            ASSERT_EQ(Windows->Page(), page);
        }
        // Cells are counted by their place on the page, not by result, so those past the last
        // result have to be hidden: with 7 results the second page shows one.
        int cells = 0;
        for (int k = 0; k < 6; ++k)
            cells += Windows->ItemRect(k)->ActiveSelf() ? 1 : 0;
        EXPECT_EQ(cells, test.LastPageCells);
        // Page counts from 0 but the text from 1, so the last of four pages reads 4/4. A single
        // page has no text.
        EXPECT_EQ(Windows->PageText(), test.Pages > 1 ? Format("{0}/{0}", test.Pages) : "");
        // Only dialog 0 lets the player choose. The first cell of the fourth page is result 18,
        // yet its mark is asked for as cell 0; the counter shows one chosen of the SelectCount of
        // two.
        if (test.Dlg == 0) {
            Ui.ClickAt(Middle(*Windows->ItemRect(0)));
            Windows->Update();
            EXPECT_EQ(Windows->CounterText(), "1/2");
            EXPECT_TRUE(Windows->MarkShown(0));
        }
        // The window is closed through the model and follows at the update, so the next case
        // starts with it hidden and has to open it itself.
        Model.ResultOpen = false;
        Windows->Update();
        EXPECT_FALSE(Windows->ResultVisible());
    }
}

TEST_F(CombineWindowsTest, TheQuantityBoxPutsOnlyAStackStillHeldAndGoesWithTheWindows) {
    Model.OpenWindow();
    Windows->Update();
    Held = Give(31, 300);
    Windows->ClickSlot(0);
    // A copy of the shared pointer keeps the box alive for the test even after the windows let go
    // of theirs.
    const std::shared_ptr<ZqUiKit::NumInput> used = Windows->Quantity;
    ASSERT_TRUE(used && used->Open());
    // The stack vanishes from the bag while the box still asks about it, so OK has to check again
    // that it is there before filling the slot.
    Character.Inventory.OnItemDelete(StorageCode::Bag, 31);
    used->PressOk();
    EXPECT_FALSE(Model.Slots[0]) << "the stack was used up while the box was open";

    Held = Give(32, 300);
    Windows->ClickSlot(0);
    const std::shared_ptr<ZqUiKit::NumInput> closed = Windows->Quantity;
    ASSERT_TRUE(closed && closed->Open());
    Model.CloseWindow();
    Windows->Update();
    EXPECT_FALSE(closed->Open()) << "closing the combine window closes its box";

    Model.OpenWindow();
    Windows->Update();
    Held = Give(33, 300);
    Windows->ClickSlot(0);
    const std::shared_ptr<ZqUiKit::NumInput> open = Windows->Quantity;
    ASSERT_TRUE(open && open->Open());
    // The box stands on a parent that outlives the windows, as the HUD outlives a login.
    Windows.reset();
    EXPECT_FALSE(open->Open());
    // The box object is still alive here although the windows are gone, so its OK must not call
    // back into them; the empty slot shows that nothing was put in.
    open->PressOk();
    EXPECT_FALSE(Model.Slots[0]);
}

}  // namespace
}  // namespace zq
