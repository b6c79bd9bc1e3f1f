#include <gtest/gtest.h>

#include "App/Features/AuctionFeature.h"
#include "App/Features/DarkHoleDoors.h"
#include "App/Features/DungeonFeature.h"
#include "App/Features/PortalPrompts.h"
#include "App/Features/WindowsFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/App/HudLoginTest.h"
#include "Support/App/LoginFixture.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Dungeon/ZqMissionStateWin.h"
#include "UI/Windows/Inventory/InventoryWindow.h"

namespace zq {
namespace {

constexpr uint8_t KeyTable = 23;
constexpr uint8_t SealTable = 29;

/// One login in the world with a map entry, whose dark hole requests are caught, and whose bag holds a stack of three
/// keys (serial 40), one seal (41) and a potion (42). "Burrow Key" stacks; the item table says so.
class DungeonFeatureTest : public ::testing::Test {
protected:
    DungeonFeatureTest() {
        _data.Write("texts.json", R"({"2474": "open", "2565": "level %d for the cauldron", "1885": "on auction"})");
        _data.WriteItems({{ClientItemTable{23}, R"([{"i": 0, "n": "Burrow Key", "dur": 99}])"},
                          {ClientItemTable{29}, R"([{"i": 0, "n": "Dark Hole Seal"}])"}});
        _login.NewLogin().Session.State = SessionState::InWorld;
        _login.NewMap();
        Dungeon().SendFrame = [this](const Bytes& frame) {
            _sent.push_back(frame);
            return true;
        };
        Step3Items& bag = _login.Login().Step3.Inventory;
        bag.Insert(StorageCode::Bag, ServerItemTable{KeyTable}, 0, 40, 3);
        bag.Insert(StorageCode::Bag, ServerItemTable{SealTable}, 0, 41, 1);
        bag.Insert(StorageCode::Bag, ServerItemTable::Potion, 0, 42, 5);
    }

    DungeonFeature& Dungeon() { return _login.Feature<DungeonFeature>(); }
    DarkHoleDoors& Doors() { return _login.MapFeature<DarkHoleDoors>(); }
    const InvItem* Item(uint16_t serial) { return _login.Login().Step3.Items.Find(serial).get(); }
    const std::string& LastLine() { return _login.Login().Combat.System.back(); }
    void Opened(uint8_t code, uint16_t index = 7, uint32_t serial = 0xABCD) {
        ByteWriter body;
        body.U8(code).U16(index).U32(serial);
        _login.Zone(DungeonFeature::OpenResult, body.Take());
    }
    /// The key slot as the request left: the u32 serial after the frame's head.
    uint32_t SentKey() const { return ByteReader(ByteView(_sent.back()).subspan(4)).U32(); }

    GameData _data;
    MemoryLog _log;
    LoginFixture _login{_log};
    std::vector<Bytes> _sent;
};

TEST_F(DungeonFeatureTest, OnlyKeysOfTheTwoTablesGoInTheSlot) {
    DungeonFeature& gate = Dungeon();
    EXPECT_FALSE(gate.GatePutKey(nullptr));
    EXPECT_FALSE(gate.GatePutKey(Item(42)));
    EXPECT_EQ(gate.GateKey(), DungeonFeature::NoKey);
    InvItem stored = *Item(41);
    stored.Storage = StorageCode::Trunk;
    EXPECT_FALSE(gate.GatePutKey(&stored)) << "a key in the storage";
    EXPECT_TRUE(gate.GatePutKey(Item(41)));
    EXPECT_TRUE(gate.GatePutKey(Item(40)));
    EXPECT_EQ(gate.GateKey(), 40);

    // A key on the own auction list, listed or run out, stays out of the slot.
    ZqAuction& auction = _login.Feature<AuctionFeature>().Auction();
    auction.Expired.push_back(std::make_shared<AuctionOwn>(AuctionOwn{.Serial = 41}));
    EXPECT_FALSE(gate.GatePutKey(Item(41)));
    EXPECT_EQ(LastLine(), "on auction");
    EXPECT_EQ(gate.GateKey(), 40);
    auction.Own.push_back(std::make_shared<AuctionOwn>(AuctionOwn{.Serial = 40}));
    EXPECT_FALSE(gate.GatePutKey(Item(40)));
}

TEST_F(DungeonFeatureTest, TheAnswerUsesUpTheKeyThatWasSentWhateverTheSlotHoldsNow) {
    DungeonFeature& gate = Dungeon();
    EXPECT_FALSE(gate.OpenGateRequest()) << "no key in the slot";
    ASSERT_TRUE(gate.GatePutKey(Item(40)));
    ASSERT_TRUE(gate.OpenGateRequest());
    ASSERT_EQ(_sent.size(), 1u);
    EXPECT_EQ(SentKey(), 40u);
    EXPECT_FALSE(gate.OpenGateRequest()) << "one request at a time";
    EXPECT_TRUE(_log.Has("(35,201) dark hole open with key 40"));

    // The player puts the seal in the slot while the answer is on its way.
    ASSERT_TRUE(gate.GatePutKey(Item(41)));
    Opened(0);
    EXPECT_EQ(gate.HoleIndex, 7);
    EXPECT_EQ(gate.HoleSerial, 0xABCDu);
    ASSERT_NE(Item(40), nullptr);
    EXPECT_EQ(Item(40)->Dur, 2u) << "one key of the stack that was sent";
    EXPECT_NE(Item(41), nullptr) << "the seal in the slot is kept";
    EXPECT_EQ(gate.GateKey(), DungeonFeature::NoKey);
    EXPECT_EQ(LastLine(), "open");

    // A single seal goes whole.
    ASSERT_TRUE(gate.GatePutKey(Item(41)));
    ASSERT_TRUE(gate.OpenGateRequest());
    Opened(0, 8, 9);
    EXPECT_EQ(Item(41), nullptr);
    EXPECT_EQ(gate.GateAnswers, 2);
}

TEST_F(DungeonFeatureTest, AnAnswerNobodyAwaitedArmsTheHoleButUsesNothingUpAndAnErrorIsSaidOnlyWhenAwaited) {
    DungeonFeature& gate = Dungeon();
    ASSERT_TRUE(gate.GatePutKey(Item(40)));
    Opened(0, 3, 33);
    EXPECT_EQ(gate.HoleIndex, 3);
    EXPECT_EQ(Item(40)->Dur, 3u);
    EXPECT_EQ(gate.GateKey(), 40) << "the slot stays";
    EXPECT_EQ(LastLine(), "open");

    const size_t lines = _login.Login().Combat.System.size();
    Opened(5);
    EXPECT_EQ(_login.Login().Combat.System.size(), lines);
    ASSERT_TRUE(gate.OpenGateRequest());
    Opened(5);
    EXPECT_EQ(LastLine(), DungeonFeature::HoleErrorText(5));
    EXPECT_EQ(Item(40)->Dur, 3u);

    // A short answer changes nothing but is the feature's.
    EXPECT_TRUE(_login.App.Router.Route(DungeonFeature::OpenResult, Bytes{0, 1}));
    EXPECT_EQ(gate.HoleIndex, 3);
}

TEST_F(DungeonFeatureTest, AWaitThatGetsNoAnswerEndsSilentlyAfterTenSeconds) {
    DungeonFeature& gate = Dungeon();
    ASSERT_TRUE(gate.GatePutKey(Item(40)));
    _login.App.Clock.Real = 100;
    ASSERT_TRUE(gate.OpenGateRequest());
    _login.App.Clock.Real = 109;
    gate.TickDungeon();
    EXPECT_TRUE(gate.Waiting());
    const size_t lines = _login.Login().Combat.System.size();
    _login.App.Clock.Real = 110.5f;
    gate.TickDungeon();
    EXPECT_FALSE(gate.Waiting());
    EXPECT_EQ(_login.Login().Combat.System.size(), lines);
    EXPECT_TRUE(gate.OpenGateRequest());
}

TEST_F(DungeonFeatureTest, TheDungeonDoorAsksOnceAnEntryAndNotWhileAnAnswerIsAwaited) {
    DungeonFeature& gate = Dungeon();
    ZqPortal door{
        .Index = 0, .Code = "DP_BD01", .HasBox = true, .Aabb = true, .Min = {-10, -10, -10}, .Max = {10, 10, 10}};
    _login.MapFeature<PortalPrompts>().Portals = {door};
    LocalPlayer& local = _login.Map().Local;

    local.Pos = {0, 0, 0};
    Doors().TickDoors();
    EXPECT_TRUE(_sent.empty()) << "no hole is known";
    local.Pos = {50, 0, 0};
    Doors().TickDoors();
    Opened(0, 4, 44);
    ASSERT_TRUE(gate.GatePutKey(Item(40)));
    ASSERT_TRUE(gate.OpenGateRequest());
    local.Pos = {0, 0, 0};
    Doors().TickDoors();
    EXPECT_EQ(_sent.size(), 1u) << "an open request awaits its answer";
    Opened(9);
    Doors().TickDoors();
    EXPECT_EQ(_sent.size(), 1u) << "nothing until the avatar leaves the door and comes back";
    local.Pos = {50, 0, 0};
    Doors().TickDoors();
    local.Pos = {5, 0, 0};
    Doors().TickDoors();
    ASSERT_EQ(_sent.size(), 2u);
    ByteReader entry(ByteView(_sent.back()).subspan(4));
    EXPECT_EQ(entry.U16(), 4);
    EXPECT_EQ(entry.U32(), 44u);
    EXPECT_TRUE(_log.Has("(35,203) dark hole enter 4/44"));

    // The session is not in the world: the entry's map change is refused, and the next change is no entry.
    _login.Login().Session.State = SessionState::MapLoading;
    ByteWriter answer;
    answer.U8(0).U32(44).U8(4).I16(10).I16(0).I16(10);
    _login.Zone(DungeonFeature::EnterResult, answer.Take());
    EXPECT_FALSE(gate.Waiting());
    _login.Zone(Op::darkhole_channel_close_inform, {});
    EXPECT_EQ(gate.HoleIndex, DungeonFeature::NoHole);
}

/// The server hears of her steps a little after she takes them, so that an entry asked for as she walks into the door
/// can come back as "not at the door": standing in the door she asks again a second later, a few times at most, and
/// any other refusal is final until she walks in anew.
TEST_F(DungeonFeatureTest, AnEntryRefusedBeforeTheServerSawHerAtTheDoorIsAskedForAgainWhileSheStandsInIt) {
    DungeonFeature& gate = Dungeon();
    ZqPortal door{
        .Index = 0, .Code = "DP_BD01", .HasBox = true, .Aabb = true, .Min = {-10, -10, -10}, .Max = {10, 10, 10}};
    _login.MapFeature<PortalPrompts>().Portals = {door};
    LocalPlayer& local = _login.Map().Local;
    gate.HoleIndex = 4;
    gate.HoleSerial = 44;
    const auto refused = [&](uint8_t code) {
        ByteWriter answer;
        answer.U8(code).U32(44).U8(0).I16(0).I16(0).I16(0);
        _login.Zone(DungeonFeature::EnterResult, answer.Take());
    };
    _login.App.Clock.Real = 100;
    local.Pos = {0, 0, 0};
    Doors().TickDoors();
    ASSERT_EQ(_sent.size(), 1u);
    refused(DungeonFeature::NotAtDoorCode);
    _login.App.Clock.Real = 100.5;
    Doors().TickDoors();
    EXPECT_EQ(_sent.size(), 1u) << "asked again at once";
    for (int retry = 1; retry <= DarkHoleDoors::MostRetries + 2; ++retry) {
        _login.App.Clock.Real += DarkHoleDoors::RetryAfter;
        Doors().TickDoors();
        refused(DungeonFeature::NotAtDoorCode);
    }
    EXPECT_EQ(_sent.size(), 1u + DarkHoleDoors::MostRetries) << "asked again a second after each refusal, a few times";

    // Walking in anew asks at once; a refusal of another kind is not asked again.
    local.Pos = {50, 0, 0};
    Doors().TickDoors();
    local.Pos = {0, 0, 0};
    Doors().TickDoors();
    const size_t asked = _sent.size();
    EXPECT_EQ(asked, 2u + DarkHoleDoors::MostRetries);
    refused(14);
    _login.App.Clock.Real += 5;
    Doors().TickDoors();
    EXPECT_EQ(_sent.size(), asked);
}

TEST_F(DungeonFeatureTest, AnEntryAnswerThatNobodyAskedForMovesThePlayerNowhere) {
    ZqSession& session = _login.Login().Session;
    session.State = SessionState::InWorld;
    ByteWriter answer;
    answer.U8(0).U32(44).U8(4).I16(10).I16(0).I16(10);
    _login.Zone(DungeonFeature::EnterResult, answer.Take());
    EXPECT_EQ(session.State, SessionState::InWorld) << "a stray answer began a map change";
}

TEST_F(DungeonFeatureTest, TheCauldronWantsLevelFortyAndItsPortal) {
    CombatModel& combat = _login.Login().Combat;
    combat.Level = 39;
    EXPECT_FALSE(Doors().EnterCauldron());
    EXPECT_EQ(LastLine(), "level 40 for the cauldron");
    combat.Level = 40;
    EXPECT_FALSE(Doors().EnterCauldron());
    EXPECT_TRUE(_log.Has("cauldron: no DPGOTO_CAULDRON01 portal on this map"));

    ZqPortal other{.Index = 0, .Code = "dpgoto_outpost", .LinkMap = "NeutralBS1", .UseRace = "11111"};
    ZqPortal barred{.Index = 1, .Code = "DPGOTO_CAULDRON01", .LinkMap = "NeutralBS1", .UseRace = "01111"};
    ZqPortal open{.Index = 2, .Code = "dpgoto_cauldron01", .LinkMap = "NeutralBS1", .UseRace = "11111"};
    EXPECT_EQ(DarkHoleDoors::CauldronPortal({other, barred, open}, 0), 2);
    EXPECT_EQ(DarkHoleDoors::CauldronPortal({other, barred, open}, 1), 1);
    EXPECT_EQ(DarkHoleDoors::CauldronPortal({other}, 1), -1);
}

/// The gate's window on an in-world screen, opened at a keeper 10 units from the avatar, whose key (serial 40) is
/// in the bag.
class DungeonGateWindowTest : public HudLoginTest {
protected:
    static constexpr uint32_t Keeper = 77;

    DungeonGateWindowTest() {
        Ui.Data.WriteItems({{ClientItemTable{23}, R"([{"i": 0, "n": "Burrow Key", "dur": 99}])"}});
        Logins.NewLogin().Session.State = SessionState::InWorld;
        Logins.NewMap({0, 0, 0});
        Logins.Login().Step3.Inventory.Insert(StorageCode::Bag, ServerItemTable{KeyTable}, 0, 40, 3);
        Appear();
        Open();
    }

    DungeonFeature& Dungeon() { return Logins.Feature<DungeonFeature>(); }
    void Appear() {
        Logins.Login().Model.OnAppear(
            {.Kind = ObjKind::Npc, .Index = 3, .Serial = Keeper, .X = 10, .Z = 0, .Arriving = true});
    }
    void Open() {
        ASSERT_TRUE(Dungeon().OpenGate(Logins.Login().Model.TryGet(ObjKind::Npc, Keeper)));
        ASSERT_TRUE(Dungeon().GatePutKey(Logins.Login().Step3.Items.Find(40).get()));
        ASSERT_TRUE(Dungeon().GateOpen());
    }
    /// Whether the character model holds the key in place; the bag window must show it and keep it the same way.
    bool KeyLocked() {
        const HeldItem key = Logins.Login().Step3.Items.Find(40);
        WindowsFeature& windows = Logins.Feature<WindowsFeature>();
        windows.EnsureWindows();
        const InventoryWindow* bag = windows.Inventory();
        const bool locked = Logins.Login().Step3.ItemLocked(*key);
        EXPECT_TRUE(bag && bag->IsBagLocked(key.get()) == locked) << "the bag shows the lock that the model keeps";
        return locked;
    }
};

TEST_F(DungeonGateWindowTest, TheGateLocksItsKeyAndClosesAtThirtyUnitsOrWhenItsKeeperIsNoLongerThere) {
    DungeonFeature& gate = Dungeon();
    LocalPlayer& local = Logins.Map().Local;
    EXPECT_TRUE(KeyLocked()) << "the key shown in the slot";
    local.Pos = {29.9f, 0, 0};
    gate.TickDungeon();
    EXPECT_TRUE(gate.GateOpen());
    EXPECT_EQ(gate.GateKey(), 40) << "a tick keeps the key that is still in the bag";
    local.Pos = {0, 0, 30};
    gate.TickDungeon();
    EXPECT_FALSE(gate.GateOpen()) << "30 units from where the talk ended";
    EXPECT_EQ(gate.GateKey(), DungeonFeature::NoKey);
    EXPECT_FALSE(KeyLocked());

    local.Pos = {0, 0, 0};
    Open();
    Logins.Login().Model.OnRemove({.Kind = ObjKind::Npc, .Index = 3, .Serial = Keeper});
    gate.TickDungeon();
    EXPECT_FALSE(gate.GateOpen()) << "the keeper went";

    // The keeper comes back as another entity of the same serial: the gate was opened at the one that went.
    Appear();
    Open();
    const EntityRef first = Logins.Login().Model.TryGet(ObjKind::Npc, Keeper);
    Logins.Login().Model.OnRemove({.Kind = ObjKind::Npc, .Index = 3, .Serial = Keeper});
    Appear();
    ASSERT_NE(Logins.Login().Model.TryGet(ObjKind::Npc, Keeper), first);
    gate.TickDungeon();
    EXPECT_FALSE(gate.GateOpen());
}

/// The bag opens beside the gate, where the key comes from, and goes with it; a bag that the player opened herself,
/// before the gate or while it stood, is hers and stays.
TEST_F(DungeonGateWindowTest, TheBagThatOpenedWithTheGateClosesWithItAndTheOneThePlayerOpenedStays) {
    DungeonFeature& gate = Dungeon();
    ZqWindows& windows = *Logins.Feature<WindowsFeature>().Windows();
    const auto bag = [&] { return windows.InventoryVisible(); };
    ASSERT_TRUE(bag()) << "the bag opened beside the gate";
    gate.CloseGate();
    EXPECT_FALSE(bag()) << "and closed with it";

    windows.SetOpen(ZqWindows::Kind::Inventory, true);
    Open();
    gate.CloseGate();
    EXPECT_TRUE(bag()) << "open before the gate";

    windows.SetOpen(ZqWindows::Kind::Inventory, false);
    Open();
    ASSERT_TRUE(bag());
    windows.SetOpen(ZqWindows::Kind::Inventory, false);
    gate.TickDungeon();
    windows.SetOpen(ZqWindows::Kind::Inventory, true);
    gate.TickDungeon();
    gate.CloseGate();
    EXPECT_TRUE(bag()) << "closed and opened again by the player while the gate stood";
}

TEST_F(DungeonGateWindowTest, AKeyThatLeftTheBagLeavesTheSlotAtTheNextTick) {
    DungeonFeature& gate = Dungeon();
    Logins.Login().Step3.Inventory.OnItemDelete(StorageCode::Bag, 40);
    gate.TickDungeon();
    EXPECT_TRUE(gate.GateOpen());
    EXPECT_EQ(gate.GateKey(), DungeonFeature::NoKey);
    EXPECT_FALSE(gate.OpenGateRequest()) << "nothing to open with";
}

/// A login on the HUD, inside the dungeon of its map with a mission under way, whose requests are caught.
class DungeonLeaveTest : public HudLoginTest {
protected:
    DungeonLeaveTest() {
        Logins.NewLogin().Session.State = SessionState::InWorld;
        Logins.NewMap();
        // The HUD stands as it does in the world.
        Hud.Root()->SetActive(true);
        Dungeon().SendFrame = [this](const Bytes& frame) {
            Sent.push_back(frame);
            return true;
        };
        ZqDarkHole& hole = Dungeon().DarkHole;
        hole.In = true;
        hole.DungeonMap = Logins.Login().Session.Base.MapIndex;
        hole.State = ZqDarkHole::StateInProgress;
        EXPECT_TRUE(Dungeon().EnsureMissionWin());
        if (Dungeon().MissionWin()) Dungeon().MissionWin()->Refresh(&hole);
    }

    DungeonFeature& Dungeon() { return Logins.Feature<DungeonFeature>(); }
    const auto& Lines() { return Logins.Login().Combat.System; }
    void Answer(ZqOp op, uint8_t code) { Logins.Zone(op, Bytes{code, 0, 0, 0, 0, 0, 0, 0, 0}); }
    /// The way out pressed on the mission window, as the player's hand does.
    void PressLeave() {
        const std::optional<Rect> leave = Dungeon().MissionWin()->LeaveHud();
        ASSERT_TRUE(leave) << "the way out is shown";
        Ui.ClickAt(leave->Center());
    }

    std::vector<Bytes> Sent;
};

TEST_F(DungeonLeaveTest, AMissionUnderWayIsGivenUpOnlyOnceTheQuestionIsAnswered) {
    DungeonFeature& dungeon = Dungeon();
    PressLeave();
    const ZqUiKit::MessageBox* question = dungeon.LeaveQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->Text, "Give up the mission and leave the dungeon?");
    EXPECT_TRUE(Sent.empty()) << "nothing before the answer";
    EXPECT_FALSE(dungeon.LeaveDungeon()) << "one question at a time";
    ZqUiKit::LastMessage->PressCancel();
    EXPECT_TRUE(Sent.empty()) << "cancelled";

    PressLeave();
    ZqUiKit::LastMessage->PressOk();
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0], ZqWire::Build(_darkhole_giveup_out_request_clzo{}));
    EXPECT_TRUE(Log.Has("(35,205) dark hole give up"));
    EXPECT_FALSE(dungeon.LeaveDungeon()) << "an answer awaited";
    const size_t lines = Lines().size();
    Answer(DungeonFeature::GiveUpResult, 0);
    EXPECT_FALSE(dungeon.LeaveWaiting());
    EXPECT_EQ(dungeon.LeaveAnswers, 1);
    EXPECT_EQ(Lines().size(), lines) << "the way out itself says it";

    // A question still open when she has left by another way sends nothing when answered.
    PressLeave();
    dungeon.DarkHole.DungeonMap = -1;
    ZqUiKit::LastMessage->PressOk();
    EXPECT_EQ(Sent.size(), 1u);
}

TEST_F(DungeonLeaveTest, ADoneMissionIsLeftAtOnceAndARefusalIsSaidOnce) {
    DungeonFeature& dungeon = Dungeon();
    dungeon.DarkHole.State = ZqDarkHole::StateComplete;
    dungeon.MissionWin()->Refresh(&dungeon.DarkHole);
    EXPECT_EQ(dungeon.MissionWin()->LeaveText(), "Leave the dungeon");
    PressLeave();
    EXPECT_FALSE(dungeon.LeaveQuestion()) << "nothing to lose";
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0], ZqWire::Build(_darkhole_clear_out_request_clzo{}));

    // A refusal shows its text; the one in battle is the model's, and it is not said twice.
    Answer(DungeonFeature::ClearOutResult, 13);
    EXPECT_EQ(Lines().back(), DungeonFeature::HoleErrorText(13));
    ASSERT_TRUE(dungeon.LeaveDungeon());
    const size_t lines = Lines().size();
    Answer(DungeonFeature::ClearOutResult, 60);
    EXPECT_EQ(Lines().size(), lines + 1);
    EXPECT_EQ(Lines().back(), "Unable to teleport during a battle.");

    // An answer that nobody awaits says nothing; a wait without an answer ends after ten seconds.
    Answer(DungeonFeature::ClearOutResult, 13);
    EXPECT_EQ(Lines().size(), lines + 1);
    Logins.App.Clock.Real = 100;
    ASSERT_TRUE(dungeon.LeaveDungeon());
    Logins.App.Clock.Real = 110.5f;
    dungeon.TickDungeon();
    EXPECT_FALSE(dungeon.LeaveWaiting());

    // Outside the dungeon there is no way out to take.
    dungeon.DarkHole.DungeonMap = -1;
    EXPECT_FALSE(dungeon.LeaveDungeon());
    EXPECT_EQ(Sent.size(), 3u);
}

TEST_F(DungeonLeaveTest, RisingOnAnotherMapEndsTheMissionAndRisingInTheDungeonKeepsIt) {
    // A revival and a town return move her without counting as map changes; only the map she stands on tells.
    struct Case {
        const char* Name;
        int MapStep;
        bool StillIn;
    };
    for (const Case& c : {Case{"rises in the dungeon", 0, true}, Case{"rises in town", 1, false}}) {
        SCOPED_TRACE(c.Name);
        DungeonFeature& dungeon = Dungeon();
        ZqSession& session = Logins.Login().Session;
        dungeon.DarkHole.In = true;
        dungeon.DarkHole.TimerOn = true;
        dungeon.DarkHole.DungeonMap = session.Base.MapIndex;
        dungeon.MissionWin()->Refresh(&dungeon.DarkHole);
        dungeon.TickDungeon();
        ASSERT_TRUE(dungeon.MissionWin()->LeaveHud()) << "the way out is shown inside";

        const int changes = session.MapChanges;
        session.State = SessionState::MapLoading;
        session.Base.MapIndex = static_cast<uint16_t>(session.Base.MapIndex + c.MapStep);
        dungeon.TickDungeon();
        session.State = SessionState::InWorld;
        dungeon.TickDungeon();
        ASSERT_EQ(session.MapChanges, changes);
        EXPECT_EQ(dungeon.DarkHole.In, c.StillIn);
        EXPECT_EQ(dungeon.DarkHole.DungeonMap >= 0, c.StillIn);
        EXPECT_EQ(dungeon.MissionWin()->LeaveHud().has_value(), c.StillIn) << "the way out and its mission go along";
    }
}

TEST(DungeonErrors, EveryCodeHasItsText) {
    const GameData data;
    data.Write("texts.json",
               R"({"574": "first", "583": "tenth", "584": "code %d", "2109": "eleven", "2475": "twenty"})");
    EXPECT_EQ(DungeonFeature::HoleErrorText(1), "first");
    EXPECT_EQ(DungeonFeature::HoleErrorText(10), "tenth");
    EXPECT_EQ(DungeonFeature::HoleErrorText(11), "eleven");
    EXPECT_EQ(DungeonFeature::HoleErrorText(20), "twenty");
    EXPECT_EQ(DungeonFeature::HoleErrorText(13), "code 13");
    EXPECT_EQ(DungeonFeature::HoleErrorText(60), "Unable to teleport during a battle.");
}

}  // namespace
}  // namespace zq
