// What a login opens on the in-world screen ends with it: every box, quantity box and pop-up of its features and
// windows, and the events that it queued. A late key or click on one of them finds it closed and answers nothing.
// Also the player's throw of a bag item: picked from the bag, released over the world, one question for it.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "App/Features/AuctionFeature.h"
#include "App/Features/CombineFeature.h"
#include "App/Features/GuildBoardFeature.h"
#include "App/Features/GuildNpcFeature.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/LootFeature.h"
#include "App/Features/MailFeature.h"
#include "App/Features/PartyExtrasFeature.h"
#include "App/Features/PartyWindowFeature.h"
#include "App/Features/SocialFeature.h"
#include "App/Features/WindowsFeature.h"
#include "Base/Bytes.h"
#include "Game/Character/Step3Model.h"
#include "Game/Guild/ZqGuildNpc.h"
#include "Game/Items/InvItem.h"
#include "Game/World/WorldModel.h"
#include "Protocol/ZqWire.h"
#include "Support/App/HudLoginTest.h"
#include "Support/SampleGame.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/HudNotices.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Auction/ZqAuctionWindows.h"
#include "UI/Windows/Guild/ZqGuildWindow.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Mail/ZqMailWindows.h"

namespace zq {
namespace {

constexpr ZqOp ThrowOp{7, 5};
constexpr uint32_t Guild = 77;

/// A login in the world on the sample game's tables, with the play windows up and the inventory open; the frames
/// that the character model sends are kept.
class LoginBoxesTest : public HudLoginTest {
protected:
    LoginBoxesTest() : HudLoginTest(SampleGameFolder()) {
        Hud.SetVisible(true);
        Enter();
    }
    ~LoginBoxesTest() override {
        ZqUiKit::LastMessage.reset();
        ZqUiKit::LastQuantity.reset();
    }

    void Enter() {
        Logins.NewLogin().Session.State = SessionState::InWorld;
        Logins.NewMap({0, 0, 0});
        Logins.Login().Step3.BagNum = 1;
        Logins.Login().Step3.Send = [this](const Bytes& frame) {
            Sent.push_back(frame);
            return true;
        };
        ASSERT_TRUE(Logins.Feature<WindowsFeature>().EnsureWindows());
        ASSERT_TRUE(Logins.App.Commands.Run(Command::OpenWindow, int(ZqWindows::Kind::Inventory)));
        Frame();
    }
    void Frame() {
        Ui.Frame();
        Logins.App.Frame.Run(TickRank::Windows, TickRank::Windows);
    }
    /// The player's press on a bag slot, which picks its item up: what the slot's button runs.
    void PressBag(int slot) {
        Logins.Feature<WindowsFeature>().Inventory()->ClickBag(slot);
        Frame();
    }
    /// The press on the world that follows: the in-world input offers it to the interceptors first.
    bool PressWorld() { return Logins.App.Interceptors.Offer(); }
    HeldItem Give(uint16_t serial, int slot, uint32_t amount) {
        Logins.Login().Step3.Inventory.Insert(StorageCode::Bag, ServerItemTable::Potion, 0, serial, amount, slot);
        Frame();
        return Logins.Login().Step3.Items.Find(serial);
    }
    int ThrowsSent() const {
        int n = 0;
        for (const Bytes& frame : Sent) {
            const auto read = ZqWire::TryRead(ByteView(frame.data(), frame.size()));
            if (read && read->Op == ThrowOp) ++n;
        }
        return n;
    }
    bool BoxOnScreen() const { return Hud.Root()->Find("Messagebox") || Hud.Root()->Find("NumInputDlg"); }

    std::vector<Bytes> Sent;
};

TEST_F(LoginBoxesTest, AnItemReleasedOverTheWorldIsThrownOnlyAfterTheOneQuestion) {
    const HeldItem single = Give(21, 0, 1);
    Give(22, 1, 5);
    ASSERT_TRUE(single && single->Def()) << "the sample game's item table is not beside the tests";
    LootFeature& loot = Logins.Feature<LootFeature>();

    PressBag(0);
    ASSERT_TRUE(Logins.Feature<WindowsFeature>().Windows()->Holding());
    EXPECT_TRUE(PressWorld());
    ASSERT_TRUE(Hud.Menus->ConfirmOpen()) << "the throw asks first";
    EXPECT_FALSE(loot.ThrowQuestion().empty());
    EXPECT_EQ(ThrowsSent(), 0);
    Hud.Menus->ConfirmKey(true);
    EXPECT_EQ(ThrowsSent(), 1);
    EXPECT_EQ(loot.Throws, 1);
    EXPECT_FALSE(BoxOnScreen()) << "one question, not a second box of the bag's own";

    // A stack asks how many, then the same question for that many.
    Logins.Login().Step3.Loot.OnThrow(0);
    PressBag(1);
    EXPECT_TRUE(PressWorld());
    ASSERT_TRUE(ZqUiKit::LastQuantity && ZqUiKit::LastQuantity->Open());
    ZqUiKit::LastQuantity->Set(3);
    ZqUiKit::LastQuantity->PressOk();
    ASSERT_TRUE(Hud.Menus->ConfirmOpen());
    Hud.Menus->ConfirmKey(true);
    ASSERT_EQ(ThrowsSent(), 2);
    EXPECT_EQ(Sent.back().back(), 3) << "the amount asked for";
}

TEST_F(LoginBoxesTest, NoBoxOfALoginOutlivesItAndAnOkPressedAfterItsEndAnswersNothing) {
    std::vector<std::shared_ptr<ZqUiKit::MessageBox>> boxes;
    std::vector<std::shared_ptr<ZqUiKit::NumInput>> amounts;
    const auto kept = [&] {
        ASSERT_TRUE(ZqUiKit::LastMessage && ZqUiKit::LastMessage->Open());
        boxes.push_back(ZqUiKit::LastMessage);
    };

    // The guild window's leave question, whose OK runs the window's own request.
    ZqGuildWindow* guild = Logins.Feature<GuildBoardFeature>().Window();
    ASSERT_NE(guild, nullptr);
    guild->AskLeave();
    kept();
    // The guild room's offer, its cost and its entry.
    GuildNpcFeature& npc = Logins.Feature<GuildNpcFeature>();
    npc.EnsureGuildNpc().OwnGrade = 3;
    npc.EnsureGuildNpc().OwnRizazi = 1e9;
    Logins.Login().Step3.Group.GuildSerial = Guild;
    npc.GuildRoom();
    kept();
    npc.RoomRentAsk(Guild, 0);
    kept();
    npc.AskRoomEnter(Guild, 0);
    kept();
    // The combining window's refusal and its fee question, on the HUD's root.
    CombineFeature& combine = Logins.Feature<CombineFeature>();
    combine.TickCombine();
    combine.OpenCombine(nullptr);
    combine.CombinePress();
    kept();
    ZqUiKit::LastMessage->Close();
    Logins.Login().Step3.Inventory.Insert(StorageCode::Bag, ServerItemTable::Resource, 60, 40, 1, 3);
    ASSERT_EQ(combine.Combine().Put(0, Logins.Login().Step3.Items.Find(40), 1, Logins.App.Clock.Real), 0);
    combine.CombinePress();
    kept();
    ASSERT_GE(combine.Combine().Recipe, 0) << "the coffer's recipe asks for its fee";
    // The mail's questions: the amount of a stack to attach, the postage before sending, giving up the letter.
    int posted = 0;
    MailFeature& mail = Logins.Feature<MailFeature>();
    mail.Send = [&](const Bytes&) { return ++posted > 0; };
    ASSERT_TRUE(mail.EnsureMailWindows());
    ZqMailWindows& letters = *mail.MailWindows();
    letters.OpenWrite("Bob");
    letters.SetTitle("Hi");
    Logins.Login().Step3.Gold = 1000;
    ASSERT_TRUE(letters.TryAttach(Give(41, 2, 6)));
    ASSERT_TRUE(ZqUiKit::LastQuantity && ZqUiKit::LastQuantity->Open());
    amounts.push_back(ZqUiKit::LastQuantity);
    letters.SendPressed();
    kept();
    letters.CancelWritePressed();
    kept();
    // The auction's buy question for what lies in the cart.
    int bought = 0;
    AuctionFeature& auction = Logins.Feature<AuctionFeature>();
    auction.SendFrame = [&](const Bytes&) { return ++bought > 0; };
    ASSERT_TRUE(auction.EnsureAuctionWindows());
    auction.Auction().Cart.push_back({.L = {.Regist = 10, .Table = ServerItemTable::Ore, .Dur = 3, .Price = 100}});
    auction.Windows()->PurchasePressed();
    kept();
    // The bag's amount for a stack released over the world, and the throw question that the HUD asks.
    Give(31, 0, 5);
    PressBag(0);
    EXPECT_TRUE(PressWorld());
    ASSERT_TRUE(ZqUiKit::LastQuantity && ZqUiKit::LastQuantity->Open());
    amounts.push_back(ZqUiKit::LastQuantity);
    Logins.Feature<LootFeature>().ConfirmThrow(Logins.Login().Step3.Items.Find(31));
    ASSERT_TRUE(Hud.Menus->ConfirmOpen());
    // An event of the login in the run's queue.
    int answered = 0;
    Logins.App.Events.Add(
        EventKind::Trade, true, [] { return std::string("trade?"); }, [&] { ++answered; }, [&] { ++answered; }, 0);

    // The relog as the controller makes it: the old login retires at once and is destroyed a frame later.
    Logins.NewLogin();
    Frame();
    EXPECT_FALSE(BoxOnScreen()) << "the old login's boxes went as it retired";
    EXPECT_FALSE(Hud.Menus->ConfirmOpen());
    EXPECT_EQ(Logins.App.Events.Count(), 0);
    Logins.NewLogin();
    Frame();

    // Late answers of every box: each finds its box closed and the features that it would have called gone.
    for (const auto& box : boxes) {
        EXPECT_FALSE(box->Open());
        box->PressOk();
        box->PressCancel();
    }
    for (const auto& amount : amounts) {
        EXPECT_FALSE(amount->Open());
        amount->Set(2);
        amount->PressOk();
    }
    Hud.Menus->ConfirmKey(true);
    EXPECT_EQ(ThrowsSent(), 0);
    EXPECT_EQ(posted, 0) << "no letter went";
    EXPECT_EQ(bought, 0) << "nothing was bought";
    EXPECT_EQ(answered, 0);
    EXPECT_FALSE(ZqUiKit::ModalOpen());
}

// The play windows are made before the guild board and the party window and go after them: what those two bound
// on the windows goes with them. A second of each, on the login's own windows, shows it without waiting for the
// login's end; no frame runs after it, since its sign-ins stay in the login's wiring.
TEST_F(LoginBoxesTest, TheGuildAndPartyEntriesOfThePlayWindowsGoWithTheirFeatures) {
    ZqWindows& windows = *Logins.Feature<WindowsFeature>().Windows();
    PlayWindows& play = Logins.Feature<WindowsFeature>();
    constexpr auto Guild = static_cast<size_t>(ZqWindows::Kind::Guild),
                   Party = static_cast<size_t>(ZqWindows::Kind::Party);
    ASSERT_TRUE(windows.GuildOpened && windows.Refresh[Guild] && windows.Refresh[Party]);
    {
        GuildBoardFeature board(Logins.Login().Context, play, Logins.Feature<SocialFeature>());
        ASSERT_NE(board.Window(), nullptr);
        PartyWindowFeature party(Logins.Login().Context, play, Logins.Feature<PartyExtrasFeature>());
        ASSERT_NE(party.Window(), nullptr);
    }
    EXPECT_FALSE(windows.GuildOpened) << "the guild window's opening would reach a destroyed feature";
    EXPECT_FALSE(windows.Refresh[Guild]);
    EXPECT_FALSE(windows.Refresh[Party]);
}

TEST_F(LoginBoxesTest, TheRadarScanItsReuseDelayAndTheStrikeMarksGoWithTheirLogin) {
    const auto route = [&](ZqOp op, const Bytes& body) {
        return Logins.App.Router.Route(op, ByteView(body.data(), body.size()));
    };
    const InvItem radar{.Table = static_cast<ServerItemTable>(34), .Index = 0, .Serial = 50};
    HudNotices& notices = *Hud.Notices;

    // A radar item's answer starts the scan with its reuse delay, the server's page fills it, and its delay message
    // sets the delay again; the own race's drop position marks the big map.
    ByteWriter used;
    used.U8(0).U16(0).U32(300);
    ASSERT_TRUE(route({7, 50}, used.Take()));
    ByteWriter page;
    page.U8(1).U8(1).U8(1).F32(100).F32(-200);
    ASSERT_TRUE(route({7, 52}, page.Take()));
    ByteWriter delay;
    delay.U32(240000);
    ASSERT_TRUE(route({7, 53}, delay.Take()));
    ByteWriter strike;
    strike.U32(0).F32(1200).F32(40).F32(-800).U8(1);
    ASSERT_TRUE(route({60, 3}, strike.Take()));
    ASSERT_TRUE(notices.Scan.Active);
    ASSERT_EQ(notices.Scan.Blips().size(), 1u);
    ASSERT_NE(Logins.Feature<ItemUseFeature>().ItemCooldownOf(radar), ZqItemCooldown::None);
    ASSERT_EQ(notices.NukeMarks().size(), 1u);

    // Another character logs in: none of it is its own.
    Enter();
    EXPECT_FALSE(notices.Scan.Active);
    EXPECT_TRUE(notices.Scan.Blips().empty());
    EXPECT_EQ(Logins.Feature<ItemUseFeature>().ItemCooldownOf(radar), ZqItemCooldown::None)
        << "the old character's radar delay is not the new one's";
    EXPECT_TRUE(notices.NukeMarks().empty());
}

}  // namespace
}  // namespace zq
