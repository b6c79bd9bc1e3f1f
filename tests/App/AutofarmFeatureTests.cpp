// The autofarm of a login: the server's messages, the start refusals and retries, the stops and their texts, and
// the driver's decisions in the zone: potions, the way back, targets, boxes and the saved choices per character.
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/AutofarmFeature.h"
#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Services/ZqMachineId.h"
#include "Game/World/WorldModel.h"
#include "Net/Feeds/Common/AttackResult.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Settings.h"
#include "Protocol/ZqWire.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

// The tests feed the operations of this row in through Route as messages of the server. The row
// below holds the requests that go out, which SentOf counts among the caught frames.
constexpr ZqOp State{90, 13}, Zones{90, 14}, Engaged{90, 15}, Refused{90, 16};
constexpr ZqOp Start{90, 10}, Stop{90, 11}, Machine{90, 17};
constexpr uint16_t ZoneId = 7;
// ZonesBody sends this radius and the tests derive their positions from it, so Radius + 10 stays
// just outside the circle if the value changes.
constexpr float Radius = 200;
constexpr uint8_t PotionTable = 13;

// Builds a state message of 26 bytes. Going by the tests, event 0 is a plain state, 1 the answer
// to a start and 2 a stop. Result 0 is success and 12 is "not ready", and reason 1 with event 2
// means that the zone was left. The zone id is 0 unless the farm is active, and `limit` goes into
// two of the time fields.
Bytes StateBody(uint8_t event, uint8_t result, uint8_t reason, bool active, uint32_t limit = 0) {
    ByteWriter out;
    out.U8(1).U8(event).U8(result).U8(reason).Bool(active).U16(active ? ZoneId : 0);
    out.U32(limit).U32(0).U32(limit).U32(3600).Bool(false).U8(0).U8(10);
    return out.Take();
}

// One zone, announced by the count in the second byte, with its centre at the origin. A position's
// x is therefore also its distance from the centre as long as y and z are 0.
Bytes ZonesBody() {
    ByteWriter out;
    out.U8(1).U8(1).U32(0x11);
    out.U16(ZoneId).U16(0).FixedText("map", 16).FixedText("key", 24).FixedText("Meadow", 48);
    out.U8(1).U8(200).F32(0).F32(0).F32(Radius);
    return out.Take();
}

/// A controller in the world at the centre of one farm zone on map 0, whose requests are caught; the item-use data
/// knows potion 3 as an HP potion.
class AutofarmFeatureTest : public testing::Test {
protected:
    AutofarmFeatureTest() {
        // The file and the path override must be in place before the app starts, and the reset
        // drops whatever item-use data an earlier test may have loaded.
        Files::Write(_dir / "item_use.json", R"({"potion": {"3": [0, [1, 0, 0, 0], 0], "4": [1, [1, 0, 0, 0], 0]}})");
        ZqItemUse::Data::PathOverride = _dir / "item_use.json";
        ZqItemUse::Data::ResetForTests();
        _app.Start();
        // The mover's callback accepts every frame and drops it, so moves count as sent but never
        // show up in _sent.
        _app.Session()->Mover.emplace(0, [](Bytes) { return true; });
        _app.ReplaceMap({0, 0, 0}, 0).Ready = true;
        _app.Session()->State = SessionState::InWorld;
        // The session, the combat model and the owner of the boxes in the loot tests all use
        // serial 7. If they differed, the farm would not see the boxes and the hits as the
        // player's own.
        _app.Session()->AvatarSerial = 7;
        Combat().SelfSerial = 7;
        Combat().Hp = Combat().MaxHp = 100;
        // The farm, the step 3 model and the combat model each send through a callback of their
        // own. All three end in Caught, so _sent holds their requests in one order.
        Farm().Link = {.Send = [this](const Bytes& frame) { return Caught(frame); }, .Open = [] { return true; }};
        Step3().Send = [this](const Bytes& frame) { return Caught(frame); };
        Combat().Send = [this](const Bytes& frame) { return Caught(frame); };
        // No potion thresholds unless a test sets them, so that the bag does not stop the farm.
        Farm().AutofarmSettings().HpPct = 0;
    }
    // The path override is static and outlives the fixture. Left set, it would point later tests
    // at a directory that belongs to this one.
    ~AutofarmFeatureTest() override {
        ZqItemUse::Data::PathOverride.reset();
        ZqItemUse::Data::ResetForTests();
    }

    // Keeps the operation and drops the body, so tests can count requests but not look into them.
    // The frame must be a complete one, as the result of TryRead is dereferenced unchecked.
    bool Caught(const Bytes& frame) {
        const FrameView view = *ZqWire::TryRead(frame);
        _sent.push_back(view.Op);
        return true;
    }
    int SentOf(ZqOp op) const { return int(std::ranges::count(_sent, op)); }
    // Returns whether some handler took the message. A malformed message still gives true, while
    // an operation nobody handles gives false.
    bool Route(ZqOp op, const Bytes& body) { return _app.App.Router.Route(op, ByteView(body.data(), body.size())); }
    // Only sets the clock, to an absolute time. Nothing that depends on time happens until
    // TickAutofarm is called after it.
    void At(double seconds) { _app.App.Clock.Real = float(seconds); }
    /// The server's answer that the farm runs, with its zone list before it.
    void Running() {
        // The zones come first so that the zone id in the state can be found in the list. Without
        // the list the farm still counts as playing, but the driver does no more than drink.
        Route(Zones, ZonesBody());
        Route(State, StateBody(1, 0, 0, true, 3600));
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(Farm().AutofarmPlaying());
    }
    /// Ticks through `seconds` of decisions.
    void Play(double seconds) {
        // Ticks in steps of 0.05 s, so Play(0.3) makes about six decisions. The clock is a float,
        // and a step may round to just below `end`, which costs one more tick. Tests should
        // therefore not count on an exact number of ticks.
        const double end = _app.App.Clock.Real + seconds;
        while (_app.App.Clock.Real < end) {
            At(_app.App.Clock.Real + 0.05);
            Farm().TickAutofarm();
        }
    }
    // Puts an item into the bag by way of the server's insert message, as the game itself would
    // get it. The serial is what a later use of the item names.
    void InsertItem(uint8_t table, uint16_t index, uint16_t serial, uint32_t amount = 5) {
        ByteWriter out;
        out.U8(StorageCode::Bag).U8(table).U16(index).U32(amount).U16(serial).U32(0);
        Route({17, 15}, out.Take());
    }
    // The serial doubles as the index, so it must fit into 16 bits, and an OnRemove for this
    // monster has to give the same number for both. The position is set once more on the entity so
    // that distances are exact from the first tick.
    EntityRef Monster(uint32_t serial, glm::vec3 at) {
        WorldModel& model = _app.Login()->Model;
        model.OnAppear({.Kind = ObjKind::Monster, .Index = uint16_t(serial), .Serial = serial, .X = at.x, .Z = at.z});
        EntityRef entity = model.TryGet(ObjKind::Monster, serial);
        entity->Pos = at;
        return entity;
    }
    std::string LastSaid() { return Combat().System.empty() ? "" : Combat().System.back(); }

    Step3Model& Step3() { return _app.Login()->Step3; }
    CombatModel& Combat() { return _app.Login()->Combat; }
    LocalPlayer& Local() { return *_app.Local(); }
    AutofarmFeature& Farm() { return FeatureOf<AutofarmFeature>(*_app.OfLogin()); }

    TempDir _dir;
    GameData _data;
    // Declared before _app, which is built with a reference to it and must be destroyed first.
    MemoryLog _log;
    ZqGameApp _app{_log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
    std::vector<ZqOp> _sent;
};

TEST_F(AutofarmFeatureTest, AMalformedMessageIsWarnedOfAndConsumedAndChangesNothing) {
    // Bodies filled with ones carry version 1, so the two short ones fail by their length alone.
    // The second case has the right length and fails by its event.
    const struct {
        ZqOp Op;
        Bytes Body;
    } cases[] = {
        {State, Bytes(25, 1)},              // a byte short
        {State, StateBody(3, 0, 0, true)},  // an event that does not exist
        {Zones, Bytes{1, 2, 0, 0, 0, 0}},   // two zones announced, none there
        {Engaged, Bytes{0, 0}},             // version 0
        {Refused, Bytes(8, 1)},             // a byte short
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Format("({0},{1})", test.Op.Type, test.Op.Sub));
        // The count is taken anew for each case, so every message must add exactly one warning of
        // its own.
        const int warnings = _log.CountAt(NetLogLevel::Warning);
        EXPECT_TRUE(Route(test.Op, test.Body));
        EXPECT_EQ(_log.CountAt(NetLogLevel::Warning), warnings + 1);
        EXPECT_TRUE(_log.Has(Format("({0},{1}) malformed ({2} B)", test.Op.Type, test.Op.Sub, test.Body.size())));
    }
    // Checked after all the cases: none of them may have left a state behind, not even the
    // full-length one with the unknown event.
    EXPECT_FALSE(Farm().Autofarm().Known());
    EXPECT_FALSE(Farm().AutofarmPlaying());
    EXPECT_FALSE(Route({90, 12}, Bytes{1, 1})) << "a request is no message of the server's";
}

// Each step removes one obstacle, so that the next one in the order of checks shows: no state from
// the server, no zones, outside the circle, no potions, dead. Reordering the checks in the feature
// changes which text the player gets.
TEST_F(AutofarmFeatureTest, AStartIsRefusedWithItsReasonAndNothingGoesOut) {
    // Filled in by AutofarmStartBlock. It is read only after the call has returned no reason, when
    // it names the zone the start would ask for.
    const ZqAutofarm::Zone* zone = nullptr;
    EXPECT_EQ(Farm().AutofarmStartBlock(zone), "This server has no autofarm");
    // An inactive plain state is enough to show that the server has an autofarm.
    Route(State, StateBody(0, 0, 0, false));
    EXPECT_EQ(Farm().AutofarmStartBlock(zone), "No farm zones are open now");
    Route(Zones, ZonesBody());
    Local().Pos = {Radius + 10, 0, 0};
    EXPECT_EQ(Farm().AutofarmStartBlock(zone), "Go into one of the farm zones to start");
    Local().Pos = {0, 0, 0};
    // HP is full at 100 of 100, yet the start is blocked: a threshold above 0 demands potions in
    // the bag whether or not one is needed now.
    Farm().AutofarmSettings().HpPct = 50;
    EXPECT_EQ(Farm().AutofarmStartBlock(zone), "No HP potions in the bag: take some or set its threshold to Off");
    // A refused request says the reason in the chat and sends nothing, while AutofarmStartBlock
    // alone only returns it.
    EXPECT_FALSE(Farm().RequestAutofarmStart());
    EXPECT_EQ(LastSaid(), "No HP potions in the bag: take some or set its threshold to Off");
    Farm().AutofarmSettings().HpPct = 0;
    Combat().Dead = true;
    EXPECT_EQ(Farm().AutofarmStartBlock(zone), "The autofarm cannot start while you are dead");
    Combat().Dead = false;
    EXPECT_EQ(Farm().AutofarmStartBlock(zone), std::nullopt);
    EXPECT_EQ(zone->Id, ZoneId);
    EXPECT_EQ(SentOf(Start), 0);

    // Both the identity held in memory and the stored installation id have to go, or the check
    // below could pass on a value left by an earlier run.
    ZqMachineId::ResetForTests();
    Settings::Current().DeleteKey("zq.install.id");
    ASSERT_TRUE(Farm().RequestAutofarmStart());
    EXPECT_EQ(SentOf(Start), 1);
    EXPECT_EQ(SentOf(Machine), 1) << "the machine identity goes before the first start";
    EXPECT_THAT(Settings::Current().GetString("zq.install.id"), testing::MatchesRegex("[0-9a-f]{32}"))
        << "a machine without identifiers of its own is known by its installation, kept with the settings";
    // The first start is still unanswered, so a second one is turned away with "Starting" and no
    // further frame goes out.
    EXPECT_FALSE(Farm().RequestAutofarmStart());
    EXPECT_EQ(LastSaid(), "Starting");
    EXPECT_EQ(SentOf(Start), 1);
    At(6);
    Farm().TickAutofarm();
    EXPECT_FALSE(Farm().Autofarm().StartPending) << "an unanswered start lapses after 5 s";
}

// The start is asked at 10 s and the retry falls due at 11.5 s. A tick at 11.4 must send nothing
// and one at 11.6 must send the second start.
TEST_F(AutofarmFeatureTest, NotReadyRetriesThePlayersStartOnceAfterASecondAndAHalf) {
    Route(Zones, ZonesBody());
    Route(State, StateBody(0, 0, 0, false));
    At(10);
    ASSERT_TRUE(Farm().RequestAutofarmStart());
    Route(State, StateBody(1, 12, 0, false));
    EXPECT_EQ(LastSaid(), "The server is not ready yet. Try again in a moment.");
    At(11.4);
    Farm().TickAutofarm();
    EXPECT_EQ(SentOf(Start), 1);
    At(11.6);
    Farm().TickAutofarm();
    EXPECT_EQ(SentOf(Start), 2) << "the same zone is asked again";
    // The retry gets the same answer. Even 8.4 s later no third start goes out, so a server that
    // stays unready is not asked without end.
    Route(State, StateBody(1, 12, 0, false));
    At(20);
    Farm().TickAutofarm();
    EXPECT_EQ(SentOf(Start), 2) << "a retry that fails again is only shown";
}

TEST_F(AutofarmFeatureTest, AStopOfThePlayersIsSentOnceAndTheServersPlainStopIsNotSaidTwice) {
    At(10);
    Farm().AutofarmManualMove();
    EXPECT_EQ(Combat().System.size(), 0u) << "a move while nothing plays says nothing";
    Running();
    EXPECT_EQ(LastSaid(), "Autofarm started");
    // The farm stops playing at once, without waiting for the server's answer, which the check
    // before that answer shows.
    Farm().RequestAutofarmStop(ZqAutofarm::LocalStop::Button);
    At(10.3);
    Farm().RequestAutofarmStop(ZqAutofarm::LocalStop::Button);
    EXPECT_EQ(SentOf(Stop), 1) << "two stops 0.3 s apart send one request";
    EXPECT_FALSE(Farm().AutofarmPlaying());
    const size_t lines = Combat().System.size();
    Route(State, StateBody(2, 0, 0, false));
    EXPECT_EQ(Combat().System.size(), lines) << "the player's own stop is not said again";
    Running();
    // Here the server's answer carries a reason of its own. That is news to the player, so it is
    // said although the stop was asked for.
    Farm().RequestAutofarmStop(ZqAutofarm::LocalStop::Hotkey);
    Route(State, StateBody(2, 0, 1, false));
    EXPECT_EQ(LastSaid(), "Autofarm stopped: you left the zone");
    Running();
    Route(State, StateBody(2, 0, 0, false));
    EXPECT_EQ(LastSaid(), "Autofarm stopped") << "an unasked stop is said";
    Running();
    // The command goes the way of a real input and must end in the same stop as a move by hand.
    _app.App.Commands.Run(Command::AutofarmStopManual);
    EXPECT_EQ(LastSaid(), "Autofarm stopped: you moved the character yourself");
    EXPECT_FALSE(Farm().AutofarmPlaying());
}

TEST_F(AutofarmFeatureTest, WithoutItsZoneInTheListTheDriverOnlyDrinks) {
    Farm().AutofarmSettings().HpPct = 50;
    InsertItem(PotionTable, 3, 60);
    // The active state names zone 7, but no list has come that says where it lies.
    Route(State, StateBody(1, 0, 0, true, 3600));  // no zone list: zone 7 is unknown
    ASSERT_TRUE(Farm().AutofarmPlaying());
    // HP 30 of 100 is below the threshold of 50 %. The monster nearby and the player at 500, far
    // from any centre, would tempt a driver that knew the zone to fight and to walk.
    Combat().Hp = 30;
    Monster(40, {20, 0, 0});
    Local().Pos = {500, 0, 0};
    Play(2);
    EXPECT_EQ(Farm().PotionsUsed, 1) << "the next waits for the answer to the first";
    EXPECT_TRUE(_log.Has("potion kind 0 (30/100 < 50%): item 13:3 serial 60"));
    EXPECT_EQ(Farm().Walks, 0);
    EXPECT_EQ(Farm().TargetsTaken, 0);
    EXPECT_FALSE(Combat().Target);
}

TEST_F(AutofarmFeatureTest, TheLastHpPotionGoneStopsTheFarmWithItsReason) {
    Farm().AutofarmSettings().HpPct = 50;
    // Running feeds in the server's answer directly and so passes by the start check, which would
    // have refused an empty bag. That leaves the driver to notice it while playing.
    Running();
    Play(0.3);
    EXPECT_FALSE(Farm().AutofarmPlaying());
    EXPECT_EQ(Farm().LastLocalStop, ZqAutofarm::LocalStop::NoPotionHp);
    EXPECT_EQ(SentOf(Stop), 1);
    // Searches all the lines, so the test does not depend on the reason being the last one said.
    EXPECT_NE(std::ranges::find(Combat().System, "Autofarm stopped: no HP potions left"), Combat().System.end());
}

TEST_F(AutofarmFeatureTest, WithNothingToFightItKeepsNearTheCentre) {
    // With a radius of 200 the cases stand at 80, 120 and 260 from the centre. The first is near
    // enough to stay, the others walk back to x = 100, also from outside the circle.
    const struct {
        float From;  ///< Share of the radius from the centre.
        bool Walks;
    } cases[] = {{0.4f, false}, {0.6f, true}, {1.3f, true}};
    Running();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.From);
        // Drops the walk of the case before, whose goal would otherwise still stand.
        Local().Halt();
        Local().Pos = {test.From * Radius, 0, 0};
        // Walks counts up over the whole test, so each case compares it with its own start.
        const int walks = Farm().Walks;
        Play(2);
        EXPECT_EQ(Farm().Walks > walks, test.Walks);
        if (test.Walks) {
            EXPECT_NEAR(Local().Goal.x, Radius / 2, 1) << "back to half the radius on the line to the centre";
            EXPECT_NEAR(Local().Goal.z, 0, 1);
        }
    }
}

TEST_F(AutofarmFeatureTest, ItTakesTheNearestMonsterInsideAndThePlayersChoiceOnlyInside) {
    Running();
    // The farther monster appears first, so a driver that took the first one it found would fail.
    const EntityRef far = Monster(41, {120, 0, 0});
    const EntityRef near = Monster(42, {30, 0, 0});
    const EntityRef outside = Monster(43, {Radius + 20, 0, 0});
    Play(0.3);
    EXPECT_EQ(Farm().AutofarmTarget(), near);
    EXPECT_EQ(Combat().Target, near);
    EXPECT_TRUE(Combat().Attacking) << "the normal attack runs by default";
    // Select stands for a click of the player. At 220 from the centre this monster lies beyond the
    // circle of 200.
    Combat().Select(outside);
    Play(0.3);
    EXPECT_EQ(Farm().AutofarmTarget(), near) << "a monster outside the circle is not adopted";
    Combat().Select(far);
    Play(0.3);
    EXPECT_EQ(Farm().AutofarmTarget(), far) << "the player's own choice inside the circle is";
    // Only the target goes. The monster at 30 is still there and becomes the nearest again.
    _app.Login()->Model.OnRemove({.Kind = ObjKind::Monster, .Index = 41, .Serial = 41, .Code = 1});
    Play(0.3);
    EXPECT_EQ(Farm().AutofarmTarget(), near) << "a target that left is forgotten by its serial";
}

TEST_F(AutofarmFeatureTest, ABoxThatKeepsFailingIsTriedAgainAfterTwoTwoThirtyAndThirtySeconds) {
    Step3().SelfSerial = 7;
    // The owner is the player's serial 7, and no answer to a pick-up ever arrives, so each try
    // counts as failed. The next box belongs to 99 and lies just as close at hand.
    Step3().Loot.OnBox({.BoxIndex = 3, .Table = ServerItemTable(PotionTable), .Amount = 1, .Owner = 7, .X = 4}, true);
    Step3().Loot.OnBox({.BoxIndex = 4, .Table = ServerItemTable(PotionTable), .Amount = 1, .Owner = 99, .X = 6}, true);
    At(100);
    Running();
    std::vector<int> tries;
    // 1400 steps of 0.05 s cover at least 70 s, enough for the last expected try at 68. The times
    // are taken relative to the start at 100 s and rounded to whole seconds.
    for (int step = 0; step < 1400; ++step) {
        const int before = Farm().BoxesTried;
        Play(0.05);
        if (Farm().BoxesTried > before) tries.push_back(int(std::lround(_app.App.Clock.Real - 100)));
    }
    // The waits are 2, 2, 30 and 30 s, which gives 0, 2, 4, 34 and 64. After that they begin again
    // with 2 and 2, hence 66 and 68.
    EXPECT_EQ(tries, (std::vector<int>{0, 2, 4, 34, 64, 66, 68})) << "another's box is never tried";
}

TEST_F(AutofarmFeatureTest, AMonsterThatHitThePlayerHoldsBackTheLootOnlyUntilItLeaves) {
    Step3().SelfSerial = 7;
    Step3().Loot.OnBox({.BoxIndex = 3, .Table = ServerItemTable(PotionTable), .Amount = 1, .Owner = 7, .X = 4}, true);
    At(100);
    Running();
    // Outside the circle, so that it never becomes the target.
    Monster(51, {Radius + 50, 0, 0});
    // The hit is emitted on the combat model's signal with monster 51 as the attacker and the
    // player among the targets, which is how the driver learns who attacks.
    AttackResult hit;
    hit.Targets.push_back({.Kind = CombatKind::Player, .Serial = 7, .Damage = 3});
    Combat().Attacked.Emit(CombatKind::Monster, 51, hit);
    Play(0.5);
    EXPECT_EQ(Farm().BoxesTried, 0) << "a fresh hit holds back the pick-up";
    // Same serial as the attacker of the hit. By the next check the hit is only about a second
    // old.
    _app.Login()->Model.OnRemove({.Kind = ObjKind::Monster, .Index = 51, .Serial = 51, .Code = 1});
    Play(0.5);
    EXPECT_EQ(Farm().BoxesTried, 1) << "the monster left, so its hit no longer counts";
}

TEST_F(AutofarmFeatureTest, TheSeriesSkipsAStepThatCannotGoAndADebuffGoesOncePerTarget) {
    // Strike, Bash and Jab attack; Bash costs more than the character has. Hex is a debuff.
    _data.Write("skills.json", R"({"skill": [
        {"i": 3, "name": "Strike", "active": true, "attack": true, "range": 20, "race": [1, 1, 1, 1, 1],
         "dst": [0, 0, 0, 1, 0]},
        {"i": 6, "name": "Bash", "active": true, "attack": true, "range": 20, "race": [1, 1, 1, 1, 1],
         "dst": [0, 0, 0, 1, 0], "sp": 500},
        {"i": 8, "name": "Jab", "active": true, "attack": true, "range": 20, "race": [1, 1, 1, 1, 1],
         "dst": [0, 0, 0, 1, 0]},
        {"i": 5, "name": "Hex", "active": true, "race": [1, 1, 1, 1, 1], "dst": [0, 0, 0, 1, 0],
         "range": 20, "dur": [20000, 20000, 20000, 20000, 20000, 20000, 20000]}]})");
    // 100 SP against a cost of 500 makes Bash the one step that cannot go. The other pools are
    // filled so that nothing else holds a skill back.
    Combat().Sp = Combat().MaxSp = Combat().Fp = Combat().MaxFp = 100;
    ZqAutofarmSettings& s = Farm().AutofarmSettings();
    // Without the normal attack the casts come from the bars alone.
    s.NormalAttack = false;
    s.Bars.Fill(ZqFarmBars::Attack, {3, 6, 8});
    s.Bars.Fill(ZqFarmBars::Debuff, {5});
    Running();
    Monster(40, {5, 0, 0});
    std::vector<int> casts;
    // Ends at five casts, or after 80 steps, about 4 s, so that a stuck series fails the
    // comparison and does not hang the test.
    for (int step = 0; step < 80 && casts.size() < 5; ++step) {
        Play(0.05);
        if (const SfDef* sent = Step3().Casting.Pending) {
            casts.push_back(sent->Index);
            Step3().Casting.Pending = nullptr;  // the server answers at once
        }
    }
    // Hex (5) comes before any attack and is not repeated on the same monster. Of the bar 3, 6, 8
    // the series then plays 3, skips 6, plays 8 and starts over.
    EXPECT_EQ(casts, (std::vector<int>{5, 3, 8, 3, 8})) << "Hex once, then Strike and Jab in turn without Bash";
    EXPECT_EQ(Farm().DebuffsCast, 1);
}

TEST_F(AutofarmFeatureTest, SavedChoicesComeBackForTheSameCharacterOnly) {
    // The key holds the host and the character's serial. The fixture has already used the settings
    // of character 7, so the stored text shows only once the serial has changed and come back.
    Settings::Current().SetString(ZqAutofarmSettings::PrefKey(_app.App.Config.Host, 7),
                                  "v=3;n=0;a=;b=;d=;hp=20;fp=0;sp=0;pick=0;only=1;siege=0");
    _app.Session()->AvatarSerial = 8;
    // Neither the 20 stored for character 7 nor the 0 set by the fixture may carry over.
    EXPECT_EQ(Farm().AutofarmSettings().HpPct, 50) << "another character starts from the defaults";
    Farm().AutofarmSettings().SpPct = 40;
    Farm().SaveAutofarmSettings();
    _app.Session()->AvatarSerial = 7;
    // Compared before the serial changes again, as the reference is meant for character 7 only.
    const ZqAutofarmSettings& seven = Farm().AutofarmSettings();
    EXPECT_EQ(seven.HpPct, 20);
    EXPECT_FALSE(seven.Pickup);
    EXPECT_TRUE(seven.OnlyAttackers);
    _app.Session()->AvatarSerial = 8;
    EXPECT_EQ(Farm().AutofarmSettings().SpPct, 40);
}

}  // namespace
}  // namespace zq
