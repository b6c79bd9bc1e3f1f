// The held object's drops that the windows share: on the hot bar and on the world.
#include <gtest/gtest.h>

#include "Game/Character/Step3Model.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Support/LogCapture.h"
#include "Support/UI/UiFixture.h"
#include "UI/Common/ZqHeldKinds.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

// Picks objects up into the windows' hold, drops them on hot-bar slots or on the world, and checks
// the links, sounds, messages and throws that follow. The constructor writes the small tables
// first, then hooks the model and Windows.Ask to logs that the tests compare. A drop ends the hold
// even when it is refused, so each step can pick up the next object at once. Items live in the
// model under their serials, and both links and throws name them that way.
class WindowsDrag : public testing::Test {
protected:
    WindowsDrag() {
        Ui.Data.Write("skills.json", R"({"skill": [{"i": 3, "active": true}, {"i": 4, "active": false}]})");
        Ui.Data.WriteItems({{ClientItemTable::Potion, R"([{"i": 1}])"}, {ClientItemTable::Helmet, R"([{"i": 1}])"}});
        Model.Message = [this](const std::string& text) { Said.push_back(text); };
        // Reads the flag at each call, so a test can start a trade halfway through.
        Model.Trading = [this] { return Trading; };
        // Every slot starts as Empty, so a slot that still reads Empty after a drop shows that
        // nothing was linked.
        Model.HotBar.Links.fill(Step3HotBar::Empty);
        Windows.Ask.Sound = [this](int sound) { Sounds.push_back(sound); };
        // Records the question and leaves it unanswered, so the helmet is still in the model for
        // the trading case.
        Windows.Ask.ConfirmThrow = [this](const HeldItem& item, int amount) {
            Thrown.push_back({item->Serial, amount});
        };
        Ui.Frame();
    }
    // Index 1 is the one row the constructor writes for potions and helmets. The returned pointer
    // keeps the item alive even after the model drops it.
    HeldItem Give(uint16_t serial, ServerItemTable table, uint32_t dur) {
        auto item = std::make_shared<InvItem>(InvItem{.Table = table, .Index = 1, .Serial = serial, .Dur = dur});
        Model.Items.Put(item);
        return item;
    }
    void HoldSf(int index) { Windows.PickUp(std::make_shared<ZqHeldSf>(ZqStep3Data::Sf(0, index))); }

    ConsoleCapture _console;
    UiFixture Ui{{1280, 720}};
    ZqWindowLayout Layout;
    Step3Model Model{[] { return int64_t(0); }};
    ZqWindows Windows{*Ui.Ui, Ui.Ui->Screen, Layout, &Model};
    std::vector<std::string> Said;
    std::vector<int> Sounds;
    std::vector<std::pair<uint16_t, int>> Thrown;
    bool Trading = false;
};

TEST_F(WindowsDrag, SkillsItemsAndLinksDropOnTheHotBar) {
    HoldSf(3);
    Windows.DropOnLink(12);
    // A skill's link is its bare number, whereas an item's link carries 0x4000 as well.
    EXPECT_EQ(Model.HotBar.Links[12], 0x0003);
    EXPECT_EQ(Sounds, std::vector<int>{ZqWindows::DropSound});
    EXPECT_FALSE(Windows.Holding());

    // A passive skill is told and not linked.
    HoldSf(4);
    Windows.DropOnLink(13);
    EXPECT_EQ(Model.HotBar.Links[13], Step3HotBar::Empty);
    EXPECT_EQ(Said, std::vector<std::string>{ZqStep3Data::Text(ZqWindows::TextPassiveLink)});
    EXPECT_EQ(Windows.Hold.Drag.LastEnd, "drop");
    // From a farm slot it is only dropped, without a word.
    Windows.PickUp(std::make_shared<ZqHeldValue>(HeldFarmSlot{.Code = 4}, DragSource::FarmBar, nullptr));
    Windows.DropOnLink(13);
    EXPECT_EQ(Model.HotBar.Links[13], Step3HotBar::Empty);
    // The one message is still that of the refusal above; the farm bar as source is what keeps
    // this drop silent.
    EXPECT_EQ(Said.size(), 1u);
    EXPECT_FALSE(Windows.Holding());

    // An item by its serial; a serial beyond 12 bits would name another item, so it is only dropped.
    const HeldItem potion = Give(77, ServerItemTable::Potion, 5);
    Windows.PickUp(Windows.HeldItemOf(*potion));
    Windows.DropOnLink(14);
    EXPECT_EQ(Model.HotBar.Links[14], 0x4000 | 77);
    // 4101 is 0x1005, whose low 12 bits are 5, so a shortened link would point at the item with
    // serial 5.
    const HeldItem far = Give(4101, ServerItemTable::Potion, 5);
    Windows.PickUp(Windows.HeldItemOf(*far));
    Windows.DropOnLink(15);
    EXPECT_EQ(Model.HotBar.Links[15], Step3HotBar::Empty);
    EXPECT_NE(Model.HotBar.Links[5], 0x4000 | 5) << "never item 5";

    // A link moves, with Ctrl it is copied, and on its own slot nothing happens.
    Windows.PickUpLink(12, false);
    // With false the old slot is emptied, as slot 12 is here; with true, as below, slot 20 keeps
    // its link.
    Windows.DropOnLink(20);
    EXPECT_EQ(Model.HotBar.Links[20], 0x0003);
    EXPECT_EQ(Model.HotBar.Links[12], Step3HotBar::Empty);
    Windows.PickUpLink(20, true);
    Windows.DropOnLink(21);
    EXPECT_EQ(Model.HotBar.Links[20], 0x0003);
    EXPECT_EQ(Model.HotBar.Links[21], 0x0003);
    const size_t sounds = Sounds.size();
    Windows.PickUpLink(21, false);
    Windows.DropOnLink(21);
    // Dropping a link back on its own slot does not even play the drop sound.
    EXPECT_EQ(Sounds.size(), sounds);
    Windows.PickUpLink(30, false);
    EXPECT_FALSE(Windows.Holding()) << "an empty slot gives nothing to hold";
}

TEST_F(WindowsDrag, TheWorldTakesAnItemByAQuestionAndAStackByItsAmount) {
    const HeldItem helmet = Give(5, ServerItemTable::Helmet, 900);
    Windows.PickUp(Windows.HeldItemOf(*helmet));
    EXPECT_TRUE(Windows.ClickWorld());
    // A helmet is thrown as one piece; its Dur of 900 is not taken as an amount.
    EXPECT_EQ(Thrown, (std::vector<std::pair<uint16_t, int>>{{5, 1}}));
    EXPECT_EQ(Windows.ThrowsAsked, 1);

    const HeldItem stack = Give(6, ServerItemTable::Potion, 40);
    Windows.PickUp(Windows.HeldItemOf(*stack));
    EXPECT_TRUE(Windows.ClickWorld());
    // A stack asks for its amount first, with its Dur of 40 as the upper limit; ConfirmThrow has
    // not been called for it yet.
    ASSERT_TRUE(Windows.Quantity && Windows.Quantity->Open());
    EXPECT_EQ(Windows.Quantity->Max, 40);
    // Used up meanwhile: the answer throws nothing rather than another item.
    Model.Items.Remove(6);
    // The pointer in stack keeps the object alive, so only a fresh look in the model at OK can
    // tell that serial 6 is gone.
    Windows.Quantity->PressOk();
    EXPECT_EQ(Thrown.size(), 1u);

    Trading = true;
    Windows.PickUp(Windows.HeldItemOf(*helmet));
    // True means the click was used up by the held object, even though the throw is refused; with
    // an empty hand it is false.
    EXPECT_TRUE(Windows.ClickWorld());
    EXPECT_EQ(Windows.LastRefusal, ZqDragState::TextThrowTrading);
    EXPECT_EQ(Said.back(), ZqStep3Data::Text(ZqDragState::TextThrowTrading));
    EXPECT_FALSE(Windows.ClickWorld()) << "nothing held";
}

}  // namespace
}  // namespace zq
