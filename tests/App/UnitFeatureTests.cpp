// The battle units of a login: the messages that the topic takes or passes on, boarding and the walk to a unit,
// the ammunition gate with its spare packs, leaving, and the siege kit's share of the same attack and lock hooks.
#include <gtest/gtest.h>

#include "App/Features/AutofarmFeature.h"
#include "App/Features/CastEntry.h"
#include "App/Features/LootFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/QuestFeature.h"
#include "App/Features/RaceInfoFeature.h"
#include "App/Features/UnitFeature.h"
#include "App/Features/UnitWorkshopFeature.h"
#include "App/Play/VehiclePolicy.h"
#include "Base/Bytes.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Combat/ZqRanged.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Services/ZqFeatures.h"
#include "Game/Ship/ZqShip.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"
#include "Support/App/LoginFixture.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "UI/Input/ZqInput.h"

namespace zq {
namespace {

constexpr uint32_t Self = 100, Other = 200;
constexpr uint32_t UnitSerial = 7000;
/// Rounds word: bullet 0, `rounds` left.
constexpr uint32_t Mag(uint16_t rounds) {
    // The cast comes before the shift because a uint16_t is promoted to int, and a large count
    // moved up 16 bits would not fit a signed int. Mag(3) is 0x00030000 and Mag(300) is
    // 0x012C0000.
    return uint32_t(rounds) << 16;
}

// Each test gets its own login on a map with units switched on. Incoming messages go in through
// Zone, outgoing frames end up in _sent, and the Online flag decides whether sending works at all.
// Tests then compare the feature's state with the exact bytes that left.
class UnitFeatureTest : public testing::Test {
protected:
    UnitFeatureTest() {
        // The place in the parts list matters: the entry with clip 0, range 110 and delay 900 is
        // the arm gun that the reach and delay checks rely on, and the next one, with clip 255 and
        // range 0, leaves the shoulder without a weapon.
        _data.Write("units.json", R"({"parts": [{}, {}, {},
            {"clip": [0], "range": [110], "delay": [900]}, {"clip": [255], "range": [0]}, {}]})");
        _data.Write("unit_speed.json", R"({"frames": [{"i": 0, "seed": 1, "hp": 5000, "df": [0, 0, 0, 0, 0, 0]}],
            "back": [{"i": 0, "bst": 10, "bstcha": 100}]})");
        _data.Write("texts.json", R"({"150": "empty", "482": "already out", "483": "not out", "1787": "on a ship",
            "660": "no money %d"})");
        // The switch is static and outlives a test, and some tests turn it off. Setting it here
        // keeps one test's choice from reaching the next.
        ZqFeatures::SetUnits(true);
        _login.NewLogin();
        SessionScope& login = _login.Login();
        login.Model.SelfSerial = Self;
        // Stands in for the connection. Offline it returns false and records nothing, so a test
        // can tell a refused send from a sent one. Online it splits the frame into opcode and
        // body, and copies the body so that it can be compared after the call. The frame must be
        // readable, since the result of TryRead is dereferenced unchecked.
        login.Step3.Send = [this](const Bytes& frame) {
            if (!Online) return false;
            const FrameView view = *ZqWire::TryRead(frame);
            _sent.emplace_back(view.Op, Bytes(view.Body.begin(), view.Body.end()));
            return true;
        };
        _login.NewMap({0, 0, 0});
        _login.Answers.Ready = true;
        // The feature's own question about the zone reads the same flag as the sender, so Online =
        // false closes both at once.
        Units().ZoneOpen = [this] { return Online; };
    }

    UnitFeature& Units() { return _login.Feature<UnitFeature>(); }
    UnitWorkshopFeature& Workshop() { return _login.Feature<UnitWorkshopFeature>(); }
    // Routes a body as if the zone server had sent it. The result tells whether a topic consumed
    // the message (true) or left it for other readers (false).
    bool Zone(ZqOp op, const Bytes& body) { return _login.App.Router.Route(op, ByteView(body.data(), body.size())); }
    /// A unit of slot 0 with `arm` rounds in the arm gun and one spare pack of 300 in pack 2.
    void Ride(uint16_t arm) {
        ZqUnitSlot& slot = Units().Units.Slots[0];
        slot.Frame = 0;
        slot.Parts = {0, 0, 0, 0, 0, 0};
        // With no rounds the arm gun gets the empty marker instead of a clip of zero rounds. The
        // shoulder gun starts empty in either case.
        slot.Bullet = {arm ? Mag(arm) : ZqUnitSlot::EmptyBullet, ZqUnitSlot::EmptyBullet};
        slot.Spare.fill(ZqUnitSlot::EmptyBullet);
        slot.Spare[2] = Mag(300);
        // The slot is filled and marked as the one that is out before the boarding answer arrives,
        // so that the rider goes up on a complete unit. A result byte of 0 means boarded; another
        // test sends 7 and stays on foot.
        Units().Units.DeliveredSlot = 0;
        Zone({23, 18}, Bytes{0});
    }
    std::vector<ZqOp> SentOps() const {
        std::vector<ZqOp> ops;
        for (const auto& [op, body] : _sent)
            ops.push_back(op);
        return ops;
    }
    // Needs at least one system line to have been written, because back() on an empty list is
    // undefined.
    const std::string& LastLine() { return _login.Login().Combat.System.back(); }

    GameData _data;
    // Must be declared before _login, which is constructed with it; members are built in the order
    // of declaration and destroyed in reverse.
    MemoryLog _log;
    LoginFixture _login{_log};
    bool Online = true;
    std::vector<std::pair<ZqOp, Bytes>> _sent;
};

// Routes one message after another through the same login, so the rows share state and the checks
// after the loop see what all of them left behind.
TEST_F(UnitFeatureTest, MessagesAreTakenOrPassedOnAsTheWorkshopAndTheFeedsNeedThem) {
    struct Case {
        ZqOp Op;
        Bytes Body;
        bool Consumed;
    };
    // The attack result is an 11-byte head whose last byte is the number of targets, followed by
    // 10 bytes for each. One target makes 21 bytes.
    const Bytes validAttack = [] {
        Bytes body(11 + 10, 0);
        body[10] = 1;
        return body;
    }();
    // The length agrees with the count here, 11 + 330 = 341 bytes for 33 targets, so it is the
    // count itself that gets the message refused and not a short body.
    Bytes tooMany(11 + 10 * 33, 0);
    tooMany[10] = 33;
    const Case cases[] = {
        {{23, 2}, Bytes(22, 0), false},   // the shop and the bag read the purchase too
        {{23, 14}, Bytes(15, 0), false},  // so does item use the delivery
        {{12, 15}, Bytes(21, 0), false},  // the tax reaches the economy topic
        {{3, 14}, Bytes{0}, false},       // the download goes on to the feeds
        {{23, 18}, Bytes{7}, true},
        {{5, 10}, validAttack, true},
        {{5, 10}, tooMany, true},  // malformed, still the topic's
        {{5, 23}, Bytes{9, 1, 2, 0, 0}, true},
        {{17, 103}, Bytes{0}, false},
        {{23, 99}, Bytes{0}, false},
        {{23, 6}, Bytes(32, 0), false},  // the workshop's answers wait for its windows
        {{23, 12}, Bytes(19, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Op.ToString());
        EXPECT_EQ(Zone(c.Op, c.Body), c.Consumed);
    }
    EXPECT_EQ(Units().UnitResults, 1) << "only the well-formed attack result counts";
    EXPECT_FALSE(Units().Units.Riding) << "a refused boarding";
    // The value comes from the {5, 23} row: after the first byte, 1, 2, 0, 0 are read with the low
    // byte first, which gives 0x201, or 513.
    EXPECT_EQ(Units().Units.Hp, 0x00000201u) << "the unit's hit points";

    // With the switch off only the sale result is taken; the download still fills the slots.
    ZqFeatures::SetUnits(false);
    EXPECT_FALSE(Zone({23, 18}, Bytes{0}));
    EXPECT_FALSE(Units().Units.Riding);
    EXPECT_TRUE(Zone({23, 4}, Bytes{1}));
    // One entry of 63 bytes follows the leading byte. Frame 0 is a real frame, so a slot that
    // holds it counts as existing.
    Bytes download(1 + 63, 0);
    download[0] = 1;
    download[1 + 1] = 2;  // slot 2
    download[1 + 2] = 0;  // frame 0
    EXPECT_FALSE(Zone({3, 14}, download));
    EXPECT_TRUE(Units().Units.Slots[2].Exists());
}

// Follows the server's count of rounds into the slot and on to the automatic reload when a gun
// runs dry.
TEST_F(UnitFeatureTest, RoundsLeftAddressTheWeaponCappedAtTheShoulderAndAnEmptyGunLoadsASparePack) {
    Ride(3);
    ASSERT_TRUE(Units().Units.Riding);
    // The body is a weapon number and a 16-bit count, low byte first: weapon 5, 9 rounds. There
    // are just two guns, so any number past the shoulder's index 1 lands on the shoulder, and the
    // arm gun keeps its 3.
    EXPECT_TRUE(Zone({5, 22}, Bytes{5, 9, 0}));
    EXPECT_EQ(ZqUnitSlot::BulletLeft(Units().Units.Slots[0].Bullet[1]), 9) << "weapon 5 is the shoulder's";
    EXPECT_EQ(Units().Units.Slots[0].Bullet[0], Mag(3));
    // Zero rounds for weapon 0 empties the arm gun, which starts the reload without any attack.
    // The pack moves over whole: 300 rounds go into the gun and pack 2 becomes empty.
    EXPECT_TRUE(Zone({5, 22}, Bytes{0, 0, 0}));
    const ZqUnitSlot& slot = Units().Units.Slots[0];
    EXPECT_EQ(slot.Bullet[0], Mag(300)) << "the spare pack went into the arm gun";
    EXPECT_EQ(slot.Spare[2], ZqUnitSlot::EmptyBullet);
    ASSERT_EQ(SentOps(), (std::vector<ZqOp>{{23, 23}}));
    EXPECT_EQ(_sent.back().second, (Bytes{0, 2, 0})) << "slot 0, pack 2, the arm weapon";
}

TEST_F(UnitFeatureTest, TheAmmunitionGateRefusesWhenNoPackIsLeftOrTheRefillCannotBeSent) {
    // The weapon and the bullet share the value 2 in "bt", which is what lets bullet 7 serve
    // weapon 1 in the part on foot.
    _data.WriteItems({{ClientItemTable::Weapon, R"([{"i": 1, "wt": 5, "bt": [2]}])"},
                      {ClientItemTable::Bullet, R"([{"i": 7, "bt": [2]}])"}});
    Ride(0);
    CombatModel& combat = _login.Login().Combat;
    Online = false;
    // The refill is sent first and the slot changes only once that has worked. Moving the pack
    // earlier would show rounds in the gun that the server never heard of.
    EXPECT_EQ(combat.Loop.AmmoCheck(), UnitFeature::AmmoRefusal) << "an unsent refill leaves the gun empty";
    EXPECT_EQ(Units().Units.Slots[0].Spare[2], Mag(300)) << "and the pack where it was";
    Online = true;
    EXPECT_EQ(combat.Loop.AmmoCheck(), 0) << "sent, the pack loads and the blow goes";
    EXPECT_EQ(Units().Units.Slots[0].Bullet[0], Mag(300));
    // The one spare pack was used up by the check above, so emptying the gun again leaves nothing
    // to load.
    Units().Units.Slots[0].Bullet[0] = ZqUnitSlot::EmptyBullet;
    _sent.clear();
    EXPECT_EQ(combat.Loop.AmmoCheck(), UnitFeature::AmmoRefusal);
    EXPECT_TRUE(_sent.empty()) << "nothing to load, nothing sent";

    // Off the unit the gate is the character's own: a worn bow wants arrows.
    Zone({23, 20}, Bytes{0});
    EXPECT_FALSE(Units().Units.Riding);
    EXPECT_EQ(combat.Loop.AmmoCheck(), 0);
    Step3Model& step3 = _login.Login().Step3;
    step3.Inventory.Insert(StorageCode::Worn, ServerItemTable::Weapon, 1, 60, 100);
    EXPECT_EQ(combat.Loop.AmmoCheck(), ZqRanged::TextNoAmmo) << "a bow with no arrows on foot";
    step3.Inventory.Insert(StorageCode::Embellishment, ServerItemTable::Bullet, 7, 61, 50);
    EXPECT_EQ(combat.Loop.AmmoCheck(), 0);
}

// Boarding fills the attack loop's overrides from the unit's arm gun, and getting off takes them
// away again.
TEST_F(UnitFeatureTest, RidingSetsReachDelayAndAttackAndLeavingSendsAPositionKeptInRange) {
    Ride(10);
    ZqAttackLoop& loop = _login.Login().Combat.Loop;
    WorldEntity monster;
    monster.Kind = ObjKind::Monster;
    monster.Index = 42;
    EXPECT_FLOAT_EQ(loop.ReachOverride(monster), 110 + monster.Radius());
    EXPECT_EQ(loop.DelayOverride(), 900 + UnitFeature::ExtraDelayMs);
    ASSERT_TRUE(loop.SiegeAttack);
    EXPECT_FALSE(Units().RidingClip()) << "without a model there is no boarding clip to wait for";
    EXPECT_TRUE(loop.SiegeAttack(monster, 0, 0));
    ASSERT_EQ(SentOps(), (std::vector<ZqOp>{{5, 4}}));
    // The monster's index 42 fills the last two bytes, low byte first.
    EXPECT_EQ(_sent.back().second, (Bytes{1, 0, 0, 0, 1, 0, 42, 0}));
    EXPECT_FALSE(Units().UnitSelectWeapon(UnitPart::Shoulder)) << "the shoulder holds no weapon";

    // A rider far beyond the 16-bit range is sent at its edge, not wrapped to the other side of the map.
    _login.Map().Local.Pos = {40000.4f, -12.5f, -70000};
    _sent.clear();
    // Leaving sends x, y and z as three 16-bit numbers, rounded and held in range. A plain wrap
    // would turn 40000 into -25536 and -70000 into -4464; held at the edge they become 32767 and
    // -32768.
    EXPECT_TRUE(Units().UnitLeave());
    ASSERT_EQ(SentOps(), (std::vector<ZqOp>{{23, 19}}));
    const ByteReader leave(_sent.back().second);
    EXPECT_EQ(leave.I16At(0), 32767);
    EXPECT_EQ(leave.I16At(2), -12) << "a half rounds to the even number";
    EXPECT_EQ(leave.I16At(4), -32768);
    // The first leave stays pending until the server's {23, 20} answer, so a second request sends
    // nothing.
    EXPECT_FALSE(Units().UnitLeave()) << "one leave at a time";
    Zone({23, 20}, Bytes{0});
    EXPECT_FALSE(loop.SiegeAttack) << "on foot the blows are the avatar's own";
    EXPECT_EQ(loop.ReachOverride(monster), 0);
}

TEST_F(UnitFeatureTest, ANewLoginWhileRidingLogsTheResetAndStartsOnFoot) {
    _login.NewLogin();
    EXPECT_FALSE(_log.Has("state reset")) << "a login on foot has nothing to reset";
    _login.NewMap({0, 0, 0});
    Ride(10);
    ASSERT_TRUE(Units().Units.Riding);
    _login.NewLogin();
    // The first new login only retires the ridden one; its scope is destroyed by the second, and
    // the reset line has been written by then. The login in between was never ridden and adds no
    // line of its own, hence a count of one.
    _login.NewLogin();  // the retired login's scope goes with the next one
    EXPECT_EQ(_log.Count("state reset (riding True, slot 0)"), 1) << _log.Text();
    EXPECT_FALSE(Units().Units.Riding);
    EXPECT_EQ(Units().Units.DeliveredSlot, -1);
}

// The unit stands at x = 15.2 and the avatar at 0, just past the boarding distance of 15, so
// boarding has to go through the walk.
TEST_F(UnitFeatureTest, ClicksOnUnitsAreTakenAndBoardingWalksUpFirst) {
    WorldModel& model = _login.Login().Model;
    model.OnAppear({.Kind = ObjKind::Unit, .Serial = UnitSerial, .X = 15.2f, .Z = 0, .Arriving = true});
    EntityRef unit = model.TryGet(ObjKind::Unit, UnitSerial);
    ASSERT_TRUE(unit);
    unit->MasterSerial = Other;
    EXPECT_TRUE(Units().UnitClicked(unit, false));
    EXPECT_TRUE(Units().UnitClicked(unit, true)) << "another's unit is swallowed, and no menu opens without a HUD";
    EXPECT_FALSE(Units().UnitClicked(nullptr, true));

    Online = false;
    EXPECT_FALSE(Units().UnitBoard(unit)) << "without a zone connection there is nothing to board on";
    EXPECT_EQ(Units().BoardTarget(), 0u);
    EXPECT_FALSE(_login.Map().Local.Moving()) << "and no walk to the unit";
    Online = true;
    EXPECT_TRUE(Units().UnitBoard(unit));
    EXPECT_EQ(Units().BoardTarget(), UnitSerial) << "beyond 15 the avatar walks first";
    EXPECT_TRUE(_sent.empty());
    _login.Map().Local.Pos = {0.5f, 0, 0};  // within 15.5 of the unit
    // The tick is what notices the arrival. At x = 0.5 the distance is 14.7, so it clears the
    // target, sends the boarding request and sets TakePending, which blocks another boarding while
    // the answer is awaited.
    Units().TickUnits();
    EXPECT_EQ(Units().BoardTarget(), 0u);
    EXPECT_EQ(SentOps(), (std::vector<ZqOp>{{23, 17}}));
    EXPECT_TRUE(Units().Units.TakePending);
    EXPECT_FALSE(Units().UnitBoard(unit)) << "one boarding at a time";
}

TEST_F(UnitFeatureTest, TakingOutIsRefusedAboardAShipOrWithAUnitOutAndGoesToTheNpcsStore) {
    // Slot 1 is already out, and the ship's map is set on top of that, so both reasons to refuse
    // hold at once and the line shown reveals which is checked first.
    Units().Units.Slots[1].Frame = 0;
    Units().Units.DeliveredSlot = 1;
    // A reference into the live session: each assignment below moves the login to another map
    // without a map change.
    uint16_t& map = _login.Login().Session.Base.MapIndex;
    const uint16_t home = map;
    map = ZqShip::ShipMap;
    EXPECT_FALSE(Workshop().UnitTakeOut(1));
    EXPECT_EQ(LastLine(), "on a ship") << "the ship wins over the unit that is out";
    map = home;
    EXPECT_FALSE(Workshop().UnitTakeOut(1));
    EXPECT_EQ(LastLine(), "already out");
    EXPECT_TRUE(_sent.empty());

    // -1 means that no unit is out, which lifts the last refusal.
    Units().Units.DeliveredSlot = -1;
    EXPECT_TRUE(Workshop().UnitTakeOut(1));
    ASSERT_EQ(SentOps(), (std::vector<ZqOp>{{23, 13}}));
    EXPECT_EQ(_sent.back().second[1], 255) << "without a workshop NPC the store is 255";
    EXPECT_EQ(Workshop().UnitWindowRequests, 1);

    // The delivery's answer puts the unit out; a tax that is no number leaves the last good one.
    Bytes delivered(15, 0);
    // Byte 1 is the slot and byte 3 the low byte of the unit's serial; the result in byte 0 stays
    // 0 for success.
    delivered[1] = 1;
    delivered[3] = 0x2A;
    EXPECT_FALSE(Zone({23, 14}, delivered)) << "item use reads the delivery too";
    EXPECT_EQ(Units().Units.DeliveredSlot, 1);
    EXPECT_EQ(Units().Units.ParkedSerial, 0x2Au);
    // Builds the 21-byte tax message with the rate as a float at offset 5, and returns the tax the
    // workshop holds afterwards. After 0.25, neither NAN nor -1 replaces it.
    const auto tax = [&](float rate) {
        ByteWriter body;
        body.Fill(5).F32(rate).Fill(12);
        Zone({12, 15}, body.Take());
        return Workshop().UnitTax;
    };
    EXPECT_FLOAT_EQ(tax(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(tax(NAN), 0.25f);
    EXPECT_FLOAT_EQ(tax(-1), 0.25f);
}

// Takes the kit through its whole course with a hand-set clock: requested, deploying, deployed,
// and put away by a map change.
TEST_F(UnitFeatureTest, TheSiegeKitHoldsItsAttackUntilDeployedAndLocksTheAvatar) {
    VehiclePolicy& vehicle = _login.Feature<VehiclePolicy>();
    ZqAttackLoop& loop = _login.Login().Combat.Loop;
    _login.App.Clock.Real = 5;
    vehicle.Siege.Request(5, vehicle.SiegeNow());
    vehicle.Siege.OnTransformResult(0, 3, vehicle.SiegeNow());
    vehicle.ApplySiegeCombat();
    vehicle.TickSiege();
    EXPECT_TRUE(loop.NoApproach);
    EXPECT_FLOAT_EQ(loop.ExtraRange, ZqSiegeState::KitRange);
    ASSERT_TRUE(_login.Map().Local.Locked);
    EXPECT_TRUE(_login.Map().Local.Locked()) << "a deploying kit cannot move";
    WorldEntity target;
    target.Kind = ObjKind::Player;
    target.Pos = {-50000, 0, 12.5f};
    ASSERT_TRUE(loop.SiegeAttack);
    // The hook is already in place while the kit deploys, but it returns false and counts the held
    // attack. Nothing is sent, which is why a single frame is expected further down.
    EXPECT_FALSE(loop.SiegeAttack(target, 1, 2)) << "before the deploy time the attack is held";
    EXPECT_EQ(vehicle.Siege.AttacksHeld, 1);
    // The phase began at second 5, so this is the first moment at which it is over. The clock
    // alone changes nothing; the tick moves the kit to Deployed.
    _login.App.Clock.Real = 5 + float(ZqSiegeState::PhaseSeconds);
    vehicle.TickSiege();
    ASSERT_EQ(vehicle.Siege.Phase, SiegePhase::Deployed);
    EXPECT_TRUE(loop.SiegeAttack(target, 1, 2));
    ASSERT_EQ(SentOps(), (std::vector<ZqOp>{{5, 55}}));
    const ByteReader attack(_sent.back().second);
    EXPECT_EQ(attack.U8At(4), 0) << "a player without a wire kind";
    // The target's x and z go out as 16-bit numbers at offsets 5 and 7, without its height: -50000
    // is held at -32768 and 12.5 becomes 12.
    EXPECT_EQ(attack.I16At(5), -32768) << "kept at the range's edge";
    EXPECT_EQ(attack.I16At(7), 12);

    vehicle.SiegeOnEnterMap();
    EXPECT_EQ(vehicle.Siege.Phase, SiegePhase::Off);
    EXPECT_FALSE(loop.SiegeAttack);
    EXPECT_FALSE(loop.NoApproach);
    // The lock stays installed after the kit is gone and now answers false, whereas the attack
    // hook is removed altogether.
    EXPECT_FALSE(_login.Map().Local.Locked());
}

TEST_F(UnitFeatureTest, TheAutofarmSeesTheKitRidingAndAnEmptyUnitThroughTheVehicle) {
    VehiclePolicy& vehicle = _login.Feature<VehiclePolicy>();
    AutofarmFeature& farm = _login.Feature<AutofarmFeature>();
    ASSERT_TRUE(farm.SiegeState && farm.Riding && farm.UnitNoRounds);
    // The farm gets the address of the kit's state and not a copy, so later changes show up
    // without another call.
    EXPECT_EQ(farm.SiegeState(), &vehicle.Siege);
    vehicle.Siege.Request(5, vehicle.SiegeNow());
    EXPECT_NE(farm.SiegeState()->Phase, SiegePhase::Off) << "the farm reads the kit the player asked for";
    vehicle.SiegeOnEnterMap();
    EXPECT_FALSE(farm.Riding());
    EXPECT_FALSE(farm.UnitNoRounds()) << "on foot nothing is out of rounds";

    EXPECT_FALSE(_login.Effects.Riding());
    Ride(0);
    ASSERT_TRUE(farm.Riding());
    EXPECT_TRUE(_login.Effects.Riding()) << "the effects keep the glow off the unit's model";
    EXPECT_FALSE(farm.UnitNoRounds()) << "an empty gun with a filled spare pack still has rounds";
    ZqUnitSlot& slot = Units().Units.Slots[0];
    // Out of rounds means that the chosen gun is empty and no spare pack can fill it; with the
    // packs gone, the empty arm gun is enough.
    slot.Spare.fill(ZqUnitSlot::EmptyBullet);
    EXPECT_TRUE(farm.UnitNoRounds());
    slot.Bullet[1] = Mag(5);
    Units().Units.WeaponPart = UnitPart::Shoulder;
    EXPECT_FALSE(farm.UnitNoRounds()) << "the shoulder gun is the chosen one and has rounds";

    // The switch hides the riding state without clearing it: turned on again, the rider is still
    // aboard with no new boarding.
    ZqFeatures::SetUnits(false);
    EXPECT_FALSE(farm.Riding()) << "with units switched off nobody rides";
    EXPECT_FALSE(_login.Effects.Riding()) << "the effects ask the units' own answer";
    ZqFeatures::SetUnits(true);
    ASSERT_TRUE(_login.Effects.Riding());
    _login.NewLogin();
    EXPECT_FALSE(_login.Effects.Riding()) << "the next login has not boarded the old one's unit";
}

TEST_F(UnitFeatureTest, ABoxIsNotTakenFromAUnitOrInTheSiegeKit) {
    VehiclePolicy& vehicle = _login.Feature<VehiclePolicy>();
    LootFeature& loot = _login.Feature<LootFeature>();
    Step3Model& step3 = _login.Login().Step3;
    // Bag space and a matching owner make the box one the character may take, so the refusals
    // below can only come from the kit and the unit.
    step3.BagNum = 1;
    step3.SelfSerial = Self;
    step3.Loot.OnBox({.BoxIndex = 3, .Table = ServerItemTable::Potion, .Amount = 1, .Owner = Self}, true);
    const GroundRef box = step3.Loot.Ground.at(3);

    vehicle.Siege.Request(5, vehicle.SiegeNow());
    EXPECT_FALSE(loot.TakeBox(box, false)) << "the kit is on its way";
    vehicle.SiegeOnEnterMap();
    Ride(10);
    ASSERT_TRUE(vehicle.Riding());
    EXPECT_FALSE(loot.TakeBox(box, false)) << "a rider of a battle unit";
    EXPECT_EQ(step3.Loot.TakeSends, 0);

    Units().Units.Riding = false;
    ASSERT_FALSE(vehicle.Riding());
    EXPECT_TRUE(loot.TakeBox(box, false)) << "on foot and out of the kit the box is taken";
    EXPECT_EQ(step3.Loot.TakeSends, 1);
}

TEST_F(UnitFeatureTest, TheCastAsksTheKitWhichSkillsItAllows) {
    VehiclePolicy& vehicle = _login.Feature<VehiclePolicy>();
    CastEntry& cast = _login.Feature<CastEntry>();
    ASSERT_TRUE(cast.SiegeRule);
    constexpr uint32_t Kit = ZqSiegeState::KeyCompoundSiege, OtherSkill = 1;
    EXPECT_EQ(cast.SiegeRule(Kit), ZqSiegeState::TextSiegeSkillOnly) << "the kit's skill without the kit";
    // The rule answers with the number of the text to show, and 0 lets the cast go.
    EXPECT_EQ(cast.SiegeRule(OtherSkill), 0);
    _login.App.Clock.Real = 5;
    vehicle.Siege.Request(5, vehicle.SiegeNow());
    vehicle.Siege.OnTransformResult(0, 3, vehicle.SiegeNow());
    // The clock has not moved past the deploy time, so the rule already turns around while the kit
    // is still deploying.
    vehicle.TickSiege();
    EXPECT_EQ(cast.SiegeRule(Kit), 0);
    EXPECT_EQ(cast.SiegeRule(OtherSkill), ZqSiegeState::TextSiegeSkillOnly) << "in the kit only its skills";
}

TEST_F(UnitFeatureTest, UnitKeysInAStoreCartBuyUnitsAndTheRestIsBoughtAsGoods) {
    ItemDef key0{.Table = ClientItemTable::UnitKey, .Index = 0}, key1{.Table = ClientItemTable::UnitKey, .Index = 1};
    ItemDef tonic{.Table = ClientItemTable::Potion, .Index = 3}, bigKey{.Table = ClientItemTable::UnitKey, .Index = 4};
    using Items = std::vector<std::pair<const ItemDef*, uint8_t>>;
    // Items and lines run in parallel, one line for each item, and a key must leave both lists
    // together. Key 0 with count 0 gives one unit, key 1 with count 2 gives two, so the frames are
    // 0, 1, 1 and the goods 11 and 13 remain.
    Items items{{&key0, 0}, {&tonic, 5}, {&key1, 2}, {&bigKey, 1}};
    std::vector<ZqStep3Feed::BuyLine> lines{{0, 10, 0}, {0, 11, 5}, {0, 12, 2}, {0, 13, 1}};
    EXPECT_EQ(UnitWorkshopFeature::SplitUnitKeys(items, lines), (std::vector<int>{0, 1, 1}))
        << "a key of no count still buys one; index 4 is no unit key";
    EXPECT_EQ(items, (Items{{&tonic, 5}, {&bigKey, 1}}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].GoodSerial, 11u);

    Items mismatched{{&key0, 1}};
    std::vector<ZqStep3Feed::BuyLine> none;
    EXPECT_TRUE(UnitWorkshopFeature::SplitUnitKeys(mismatched, none).empty());
    EXPECT_EQ(mismatched.size(), 1u) << "unmatched lists stay as they are";

    // A cart of keys alone asks the workshop for the units and buys no goods.
    Items keys{{&key1, 2}};
    const std::vector<ZqStep3Feed::BuyLine> keyLines{{0, 12, 2}};
    EXPECT_TRUE(_login.Feature<NpcFeature>().Buy(7, keys, keyLines));
    // One request goes out for each unit, so a count of 2 makes two equal frames.
    EXPECT_EQ(SentOps(), (std::vector<ZqOp>{{23, 1}, {23, 1}}));
    EXPECT_EQ(_sent.back().second, Bytes{1});
    EXPECT_EQ(Workshop().UnitBuyFrame, 1);
}

TEST_F(UnitFeatureTest, TheJumpKeyJumpsOnceASecondAndNeverWithTheKitOut) {
    InputSystem keyboard;
    ZqInput keys(&keyboard, ZqKeyMap::Parse("MOVE_JUMP=SPACE\nMOVE_UP=W\nMOVE_DOWN=S\n"), [] { return 0.0; });
    AppContext& app = _login.App;
    app.Input = &keys;
    app.KeyMode = 1;
    VehiclePolicy& vehicle = _login.Feature<VehiclePolicy>();
    _login.Map().Local.Mode = MoveType::Walk;
    keyboard.PressKey(Key::Space);
    keyboard.Settle();
    const auto jumps = [&] { return std::ranges::count(SentOps(), ZqOp{13, 22}); };
    // The key stays down the whole time. It jumps at 1.0, not at 1.5, half a second later, and
    // again at 2.01, when more than a second has passed.
    for (const float at : {1.0f, 1.5f, 2.01f}) {
        app.Clock.Real = at;
        vehicle.TickJump();
    }
    EXPECT_EQ(jumps(), 2) << "held, the key jumps again after a second";
    EXPECT_EQ(_sent.back().second, Bytes{17});
    keyboard.PressKey(Key::S);
    keyboard.Settle();
    app.Clock.Real = 4;
    vehicle.TickJump();
    EXPECT_EQ(jumps(), 2) << "down never jumps";
    keyboard.ReleaseKey(Key::S);
    keyboard.Settle();

    vehicle.Siege.Request(1, 4);
    // Nearly four seconds after the last jump, so the one-second wait cannot be what stops this
    // one; the kit does, and counts it.
    app.Clock.Real = 6;
    vehicle.TickJump();
    EXPECT_EQ(jumps(), 2);
    EXPECT_EQ(vehicle.Siege.JumpsIgnored, 1);
    // The key reader is a local of this test while the login lives on in the fixture, so the
    // pointer must go before the local does.
    app.Input = nullptr;
}

TEST_F(UnitFeatureTest, RaceInformationFillsTheTrackersLinesAndARefusedBodyIsStillTaken) {
    RaceInfoFeature& race = _login.Feature<RaceInfoFeature>();
    // The full message is two single bytes and two 32-bit numbers, 10 bytes in all, so this one is
    // a byte short.
    EXPECT_TRUE(Zone(Op::notify_race_boss_winrate_zocl, Bytes(9, 0))) << "too short, still the race topic's";
    ByteWriter rates;
    rates.U8(3).U8(2).U32(10).U32(40);
    EXPECT_TRUE(Zone(Op::notify_race_boss_winrate_zocl, rates.Take()));
    EXPECT_EQ(_login.Feature<QuestFeature>().RaceInfo.WinTotal, 3);
    EXPECT_FALSE(Zone({13, 102}, Bytes{1}));
    EXPECT_EQ(race.RaceInfoPackets, 2);
}

/// The win rates arrived in one language and the player chose another: the tracker's line, made of a text and the
/// figures, reads in the new language without waiting for the next message.
TEST_F(UnitFeatureTest, RaceInformationIsReadAgainInANewLanguage) {
    _data.Write("lang/en.json", R"json({"3166": "This battle: %d of %d (%s)", "3167": "All: %d of %d (%s)"})json");
    _data.Write("lang/uk.json", R"json({"3166": "Ця битва: %d з %d (%s)", "3167": "Усі: %d з %d (%s)"})json");
    // The files were written after the login began, so the languages are looked up again before
    // one is chosen.
    ZqLang::Rescan();
    ZqLang::Set("en");
    ByteWriter rates;
    rates.U8(4).U8(1).U32(40).U32(10);
    ASSERT_TRUE(Zone(Op::notify_race_boss_winrate_zocl, rates.Take()));
    const ZqRaceInfo& info = _login.Feature<QuestFeature>().RaceInfo;
    EXPECT_EQ(info.Lines[3].Label, "This battle: 1 of 4 (25)");
    ZqLang::Set("uk");
    EXPECT_EQ(info.Lines[3].Label, "Ця битва: 1 з 4 (25)");
    EXPECT_EQ(info.Lines[4].Label, "Усі: 10 з 40 (25)");
    // The language is set by a static call and not per login, so ending on English also leaves it
    // that way for the tests that follow.
    ZqLang::Set("en");
    EXPECT_EQ(info.Lines[3].Label, "This battle: 1 of 4 (25)");
}

}  // namespace
}  // namespace zq
