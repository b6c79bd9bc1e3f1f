// Ore processing's requests and answers: the cut answer is about the ore that the request named, taking a kind
// into the bag joins a stack or makes one, and a dispose sells what is left.
#include <gtest/gtest.h>

#include "App/Features/NpcStubsFeature.h"
#include "App/Features/OreFeature.h"
#include "App/Features/PlayWindows.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Ore/ZqOreProc.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/World/WorldModel.h"
#include "Protocol/ZqWire.h"
#include "Support/App/HudLoginTest.h"
#include "Support/SampleGame.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Ore/ZqOreProcWindow.h"

namespace zq {
namespace {

// These are serials in the bag, not kinds. The kind is the index within a table: the ingots have
// serial 23 but are resource 0, which is how the answers below name them.
constexpr uint16_t Ironstone = 21, Glowstone = 22, Ingots = 23;
constexpr uint8_t Ore = ZqOreProc::TableOre, Resource = ZqOreProc::TableResource;

// Builds the body of a cut answer: a leading 0, the ore left, the new rizazi, another 32-bit
// number, and a count followed by three bytes for each kind. Two kinds make 11 + 6 = 17 bytes.
Bytes Cut(uint8_t left, uint32_t rizazi, std::vector<std::pair<uint16_t, uint8_t>> got) {
    ByteWriter out;
    out.U8(0).U8(left).U32(rizazi).U32(100).U8(static_cast<uint8_t>(got.size()));
    for (const auto& [res, amount] : got)
        out.U16(res).U8(amount);
    return out.Take();
}

/// One login at a smelter of the sample game, with 8 raw ironstones, 5 raw glowstones and 4 iron ingots.
class OreFeatureTest : public HudLoginTest {
protected:
    OreFeatureTest() : HudLoginTest(SampleGameFolder()) {
        Logins.NewLogin().Session.State = SessionState::InWorld;
        Logins.NewMap({0, 0, 0});
        // Catches the frames in place of a connection. Returning true tells the feature that the
        // request went out.
        Stubs().SendFrame = [this](const Bytes& frame) {
            _frames.push_back(frame);
            return true;
        };
        Step3Model& step3 = Logins.Login().Step3;
        step3.BagNum = 1;
        step3.Rizazi = 100000;
        // The arguments after the table are the index, the serial and the count; the count is what
        // the tests read back as Dur.
        step3.Inventory.Insert(StorageCode::Bag, ServerItemTable{Ore}, 0, Ironstone, 8, 0);
        step3.Inventory.Insert(StorageCode::Bag, ServerItemTable{Ore}, 1, Glowstone, 5, 1);
        step3.Inventory.Insert(StorageCode::Bag, ServerItemTable{Resource}, 0, Ingots, 4, 2);
        WorldModel& model = Logins.Login().Model;
        model.OnAppear({.Kind = ObjKind::Npc, .Index = 3, .Serial = 77, .X = 10, .Z = 0, .Arriving = true});
        // The window opens on an NPC that the model knows, so OnAppear has to come first. The
        // lookup goes by serial 77, not by index 3.
        EXPECT_TRUE(Ores().OpenOreProc(model.TryGet(ObjKind::Npc, 77)));
    }

    NpcStubsFeature& Stubs() { return Logins.Feature<NpcStubsFeature>(); }
    OreFeature& Ores() { return Logins.Feature<OreFeature>(); }
    // Requests leave through OreFeature and answers come in through NpcStubsFeature; this model,
    // owned by the latter, is the state that both work on.
    ZqOreProc& Model() { return Stubs().OreProc; }
    HeldItem Item(uint16_t serial) { return Logins.Login().Step3.Items.Find(serial); }
    void Answer(ZqOp op, const Bytes& body) { EXPECT_TRUE(Stubs().OnNpcStubPacket(op, body)); }

    /// The requests sent, each as its type, sub and body.
    std::vector<std::pair<ZqOp, Bytes>> Sent() const {
        // The caught frames are not cleared, so the counts in a test grow from its start.
        std::vector<std::pair<ZqOp, Bytes>> sent;
        for (const Bytes& frame : _frames) {
            const FrameView view = *ZqWire::TryRead(frame);
            sent.emplace_back(view.Op, Bytes(view.Body.begin(), view.Body.end()));
        }
        return sent;
    }

    std::vector<Bytes> _frames;
};

TEST_F(OreFeatureTest, TheCutAnswerChangesTheOreThatWasSentNotWhatTheSlotHoldsByThen) {
    Model().PutOre(*Item(Ironstone), 5);
    Ores().OreProcess();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].first, (ZqOp{14, 9}));
    // Waiting holds the sub of the open request, here the 9 of {14, 9}, and 0 when none is open.
    // While it is set, a second cut sends nothing.
    EXPECT_EQ(Model().Waiting, 9);
    Ores().OreProcess();
    EXPECT_EQ(Sent().size(), 1u) << "one cut at a time";

    // The player empties the slot and puts the other ore in before the answer comes.
    Model().ClearOre();
    Model().PutOre(*Item(Glowstone), 2);
    // Of 8 ironstones 5 were sent, so 3 are left. The answer names no ore; the feature has to
    // remember the serial it sent. Going by the slot instead would set the glowstones from 5 to 3.
    Answer({14, 10}, Cut(3, 99000, {{0, 5}, {52, 1}}));
    EXPECT_EQ(Item(Ironstone)->Dur, 3u) << "the ore that was cut keeps what is left";
    EXPECT_EQ(Item(Glowstone)->Dur, 5u) << "the ore put in since is untouched";
    EXPECT_EQ(Model().OreSerial, Glowstone) << "and stays in the slot";
    EXPECT_EQ(Logins.Login().Step3.Rizazi, 99000u);
    EXPECT_EQ(Model().Results, (std::vector<ZqOreProc::Result>{{0, 5}, {52, 1}}));
    EXPECT_EQ(Model().Waiting, 0);
}

TEST_F(OreFeatureTest, ACutSentAfterTheWaitAndBothAnswersLeaveWhatTheLastAnswerSays) {
    // The wait is measured on this clock, so moving it by hand makes an answer overdue without any
    // real delay.
    auto at = [this](double seconds) { Logins.App.Clock.Real = float(seconds); };
    at(1);
    Model().PutOre(*Item(Ironstone), 3);
    Ores().OreProcess();
    at(12);
    // Eleven seconds after the request the tick gives up waiting. That frees the next cut but must
    // not forget the first request, whose answer can still come.
    Stubs().TickNpcStubs();
    ASSERT_EQ(Model().Waiting, 0) << "the first answer is overdue";
    Ores().OreProcess();
    ASSERT_EQ(Sent().size(), 2u);
    // The amounts run 8 - 3 = 5 for the first answer and 5 - 3 = 2 for the second. Both requests
    // have to keep their own ore until they are answered.
    Answer({14, 10}, Cut(5, 99000, {{0, 3}}));
    EXPECT_EQ(Item(Ironstone)->Dur, 5u);
    Answer({14, 10}, Cut(2, 98000, {{0, 3}}));
    EXPECT_EQ(Item(Ironstone)->Dur, 2u) << "the second answer is about the same ore";
    EXPECT_EQ(Logins.Login().Step3.Rizazi, 98000u);
    // Both cuts gave kind 0, so the amounts join in one entry, 3 + 3 = 6, rather than two entries
    // of 3.
    EXPECT_EQ(Model().Results, (std::vector<ZqOreProc::Result>{{0, 6}}));
}

TEST_F(OreFeatureTest, AKindJoinsItsStackOrANewSlotAndADisposeSellsTheRest) {
    // The results are set directly, as a cut would leave them: five of kind 0, which the bag
    // already holds as ingots, and one of kind 52, which it does not.
    Model().Results = {{0, 5}, {52, 1}};
    Ores().OreTake(0);
    ASSERT_EQ(Sent().size(), 1u);
    const Bytes take = Sent()[0].second;
    // Bytes 2 and 3 of the request carry the serial to stack on, low byte first.
    EXPECT_EQ(take[2] | take[3] << 8, Ingots) << "the ingots' own stack has room";
    Ores().OreTake(1);
    EXPECT_EQ(Sent().size(), 1u) << "nothing while the first waits";
    // The answer is a result byte and the 16-bit serial where the kind went. Serial 23 is already
    // in the bag, so its 4 become 4 + 5 = 9.
    Answer({14, 12}, Bytes{0, Ingots, 0});
    EXPECT_EQ(Item(Ingots)->Dur, 9u);
    EXPECT_EQ(Model().Results, (std::vector<ZqOreProc::Result>{{52, 1}}));

    // OreTake takes a position in the list, not a kind. The ingots are gone, so kind 52 has moved
    // from position 1 to 0.
    Ores().OreTake(0);
    // Serial 40 is not in the bag, so a new item is made there with the index of the kind that was
    // taken.
    Answer({14, 12}, Bytes{0, 40, 0});
    ASSERT_TRUE(Item(40));
    EXPECT_EQ(Item(40)->Index, 52);
    EXPECT_TRUE(Model().Results.empty());

    Model().Results = {{0, 2}};
    Ores().OreDispose();
    EXPECT_EQ(Sent().back().first, (ZqOp{14, 13}));
    // The dispose answer ends with its result byte: 1 refuses and keeps the results, 0 accepts and
    // clears them.
    Answer({14, 14}, ByteWriter().U32(7).U8(1).Take());
    EXPECT_FALSE(Model().Results.empty()) << "a refused dispose keeps them";
    Ores().OreDispose();
    Answer({14, 14}, ByteWriter().U32(7).U8(0).Take());
    EXPECT_TRUE(Model().Results.empty());
    EXPECT_EQ(Logins.Login().Step3.Gold, 7u);
}

// Two takes on the wire at once (the second after the wait ran out): each answer adds what its own request asked for,
// though the first answer moves the second kind up the list.
TEST_F(OreFeatureTest, ATakeSentAfterTheWaitAndBothAnswersEachAddTheirOwnKind) {
    auto at = [this](double seconds) { Logins.App.Clock.Real = float(seconds); };
    Model().Results = {{0, 5}, {52, 1}};
    at(1);
    Ores().OreTake(0);
    at(12);
    Stubs().TickNpcStubs();
    ASSERT_EQ(Model().Waiting, 0) << "the first answer is overdue";
    // Position 1 is right when the request is sent, but the first answer removes the ingots and
    // moves kind 52 to position 0. A request that kept only its position would then point past the
    // end of the list.
    Ores().OreTake(1);
    ASSERT_EQ(Sent().size(), 2u);
    Answer({14, 12}, Bytes{0, Ingots, 0});
    EXPECT_EQ(Item(Ingots)->Dur, 9u) << "the first answer stacks the ingots";
    EXPECT_FALSE(Item(40));
    Answer({14, 12}, Bytes{0, 40, 0});
    ASSERT_TRUE(Item(40)) << "the second answer makes the other kind's new slot";
    EXPECT_EQ(Item(40)->Index, 52);
    EXPECT_EQ(Item(40)->Dur, 1u);
    EXPECT_EQ(Item(Ingots)->Dur, 9u);
    EXPECT_TRUE(Model().Results.empty());
}

// What the auction lists stays out of the slot, with the text that says why.
TEST_F(OreFeatureTest, AnOreListedOnTheAuctionIsNotPutInTheSlot) {
    Logins.Feature<PlayWindows>().EnsureWindows();
    // As the auction signs its listings in.
    const Subscription listing = Logins.Login().Step3.Locks.Add(
        [](const InvItem& item) { return item.Serial == Glowstone; }, ItemLocks::Why::Listed);
    // The lock goes by serial, so it stops the glowstones and leaves the ironstones free for the
    // drop further down.
    Ores().OreDrop(Item(Glowstone));
    EXPECT_FALSE(Model().HasOre());
    // Asserted rather than expected, because back() on an empty list is undefined.
    ASSERT_FALSE(Logins.Login().Combat.System.empty());
    EXPECT_EQ(Logins.Login().Combat.System.back(), ZqStep3Data::Text(OreFeature::TextListed));
    Ores().OreDrop(Item(Ironstone));
    ASSERT_TRUE(ZqUiKit::LastQuantity && ZqUiKit::LastQuantity->Open()) << "an ore not listed is asked for";
    // A drop that passes the lock only asks for the amount; the ore enters the slot when the
    // question is confirmed.
    ZqUiKit::LastQuantity->PressOk();
    EXPECT_EQ(Model().OreSerial, Ironstone);
}

}  // namespace
}  // namespace zq
