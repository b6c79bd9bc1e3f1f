/*
 * Checks what combat and war messages do to the visible world: cast sequences, held damage
 * numbers, the avatar's clothes, holy stones and siege kits. A headless engine gives the started
 * controller a real world view, and the tests either emit the models' signals or route raw message
 * bodies as the network would. Results are read from feature counters, entities and views. A
 * damage number may be held until the blow of its sequence lands, so some tests run engine frames
 * or apply the parts by hand. A new login brings new models and views, and the effects must follow
 * it.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/QuestFeature.h"
#include "App/Features/SiegeFeature.h"
#include "App/Features/WarFeature.h"
#include "App/Play/AvatarDress.h"
#include "App/Play/EffectHooks.h"
#include "App/Play/SfEffects.h"
#include "App/Session/WorldEntry.h"
#include "Base/Bytes.h"
#include "Game/Text/ZqLang.h"
#include "Net/Delivery/ZqDistServers.h"
#include "Platform/Device.h"
#include "Platform/Settings.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqFxSequence.h"
#include "View/World/ZqHolyObjects.h"
#include "View/World/ZqSiegeVisual.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// A started controller on a headless engine, so that it has a world view bound to its first login, with two
/// players and a monster in view.
class CombatVisualsTest : public ::testing::Test {
protected:
    // The controller has to be started before World() and Model() lead anywhere. Loading models is
    // switched off before the first entity appears, so the views come up without model files.
    CombatVisualsTest() {
        _app.Start();
        World().SetLoadModels(false);
        for (uint32_t serial : {7u, 9u})
            Model().OnAppear({.Kind = ObjKind::Player, .Serial = serial, .X = 10, .Z = 10, .Arriving = true});
        Model().OnAppear({.Kind = ObjKind::Monster, .Index = 3, .Serial = 8, .X = 30, .Z = 10, .Arriving = true});
        // Serial 9 is now a player and a monster at once. Entities are looked up by kind and
        // serial together, so the two do not clash.
        Model().OnAppear({.Kind = ObjKind::Monster, .Index = 3, .Serial = 9, .X = 30, .Z = 10, .Arriving = true});
    }

    ZqWorldView& World() { return *_app.World(); }
    WorldModel& Model() { return _app.Login()->Model; }
    Step3Model& Step3() { return _app.Login()->Step3; }
    // Compares the serial without the kind, so it suits serials that belong to one entity, such as
    // the monster 8.
    int Held(uint32_t serial) {
        int held = 0;
        for (const DamagePopup& popup : _app.Login()->Combat.Popups.Items)
            held += popup.Serial == serial && popup.Held;
        return held;
    }

    ScopedPlatform _platform;
    // The engine is declared before the app, so it exists when the controller starts and is still
    // there when the controller is destroyed.
    HeadlessEngine _engine;
    MemoryLog _log;
    ZqGameApp _app{_log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
};

TEST_F(CombatVisualsTest, AnAttackPlaysItsSequenceAndHoldsOnlyTheNumbersOfTargetsInView) {
    ASSERT_NE(_app.World(), nullptr);
    // Both views must exist first, since a missing one would change what is played and held below.
    ASSERT_TRUE(World().Casts.ViewOf(CombatKind::Player, 7));
    ASSERT_TRUE(World().Casts.ViewOf(CombatKind::Monster, 8));
    const size_t sequences = World().Sequences.FxSequences.size();

    SfAttackResult attack{.Force = true, .AttackerSerial = 7, .Index = 4, .Level = 0};
    // Serial 55 was not announced to the model and so has no view. Its number has no blow to wait
    // for.
    attack.Targets = {{.Kind = CombatKind::Monster, .Serial = 8, .Damage = 30},
                      {.Kind = CombatKind::Monster, .Serial = 55, .Damage = 12}};
    Step3().SfAttacked.Emit(attack);

    EXPECT_EQ(FeatureOf<SfEffects>(*_app.OfLogin()).FxSfPlayed, 1);
    ASSERT_EQ(World().Sequences.FxSequences.size(), sequences + 1);
    const FxSequenceInfo& info = *World().Sequences.FxSequences.back();
    EXPECT_EQ(info.Table, 1) << "a force plays from the force table";
    EXPECT_EQ(info.Index, 4);
    EXPECT_EQ(info.Level, 1) << "level 0 plays as the first";
    EXPECT_EQ(Held(55), 0) << "a target out of view shows its number at once";
    EXPECT_EQ(Held(8), 1) << "the one in view waits for the blow";
    // The hold ends with the sequence's own timing, so the engine has to run for the number to be
    // released.
    _engine.Frames(90);
    EXPECT_EQ(Held(8), 0) << "and shows it when the blow lands";
}

TEST_F(CombatVisualsTest, CastsOfOthersPlayOnlyForGoodResultsAndTheCasterStopsToFaceItsTarget) {
    const EntityRef caster = Model().TryGet(ObjKind::Player, 7);
    // Moving is set by hand and the yaw remembered, so the end of the test can tell that a cast
    // stopped the caster and turned it.
    caster->Moving = true;
    const float yaw = caster->Yaw;
    // The last column is the running total. Results 0 and 100 play and bring it to 2; result 3 and
    // the unseen performer 404 leave it there.
    const struct {
        uint8_t ret;
        uint32_t performer;
        int played;
    } cases[] = {{0, 7, 1}, {100, 7, 2}, {3, 7, 2}, {0, 404, 2}};
    for (const auto& c : cases) {
        Step3().SfOther.Emit({.Type = 0,
                              .Ret = c.ret,
                              .Index = 2,
                              .Level = 3,
                              .PerformerSerial = c.performer,
                              .TargetKind = CombatKind::Monster,
                              .TargetSerial = 8});
        EXPECT_EQ(FeatureOf<SfEffects>(*_app.OfLogin()).FxSfPlayed, c.played) << int(c.ret) << " " << c.performer;
    }
    EXPECT_FALSE(caster->Moving);
    EXPECT_NE(caster->Yaw, yaw) << "the monster stands 20 units away";
    EXPECT_EQ(World().Sequences.FxSequences.back()->Level, 3);
}

TEST_F(CombatVisualsTest, ASupportCastOfTheAvatarPlaysOnceOnItsConfirmationAndNotOnARefusal) {
    // With the avatar's serial set to 1, an event naming performer 1 is the avatar's own cast
    // echoed back, and must not play here.
    World().AvatarSerial = 1;
    Step3().SfOther.Emit({.Ret = 0, .PerformerSerial = 1});
    EXPECT_EQ(FeatureOf<SfEffects>(*_app.OfLogin()).FxSfPlayed, 0)
        << "the avatar's own casts play through their confirmation";

    // Stands for a support cast that is waiting for its answer. The refusal that follows has to
    // clear it, or a later answer could play a cast that was turned down.
    FeatureOf<SfEffects>(*_app.OfLogin()).SupportSent = SfEffects::Support{.Type = 1, .Index = 5};
    Step3().SfOneResult.Emit(1, 3);
    EXPECT_FALSE(FeatureOf<SfEffects>(*_app.OfLogin()).SupportSent) << "any answer ends the wait";
    EXPECT_EQ(FeatureOf<SfEffects>(*_app.OfLogin()).FxSfPlayed, 0);
}

TEST_F(CombatVisualsTest, TheAvatarsOwnResultWaitsForItsBlowAndItsPartsAddUpToTheDamage) {
    World().AvatarSerial = 1;
    SfEffects& fx = FeatureOf<SfEffects>(*_app.OfLogin());
    SfDef strike{.Type = SfDef::SkillType, .Index = 6};
    strike.Attack = true;
    // Stands for the record that a real send leaves: the skill, the time of sending and the
    // running sequence which the struck views join.
    auto sent = std::make_shared<SfEffects::SentSf>();
    sent->Sf = &strike;
    // The sending time is what ties a result to this cast. Here it is the current time, so the
    // result is accepted; the end of the test shows one that is too old.
    sent->Sent = _app.App.Clock.Real;
    sent->Info = std::make_shared<FxSequenceInfo>();
    fx.Sent = sent;
    const uint64_t view = Handle<CharacterView>(World().Casts.ViewOf(CombatKind::Monster, 8)).Id();

    SfAttackResult result{.AttackerSerial = 1, .Index = 6, .Level = 1};
    result.Targets = {{.Kind = CombatKind::Monster, .Serial = 8, .Damage = 100}};
    Step3().SfAttacked.Emit(result);
    EXPECT_TRUE(sent->HasResult);
    EXPECT_EQ(fx.FxSfPlayed, 0) << "the own cast's sequence is the one started at the send";
    EXPECT_EQ(Held(8), 1) << "the number waits for the blow";
    ASSERT_EQ(sent->Info->Targets.size(), 1u) << "the struck view joins the sequence";

    // Adds up the numbers already released for serial 8. A number still held counts as nothing, so
    // this is what the player sees at the moment.
    const auto shown = [&] {
        int total = 0;
        for (const DamagePopup& popup : _app.Login()->Combat.Popups.Items)
            total += popup.Serial == 8 && !popup.Held ? popup.Text.Value : 0;
        return total;
    };
    // Parts 0 and 1 of three each show a share of the 100. The closing ApplySfDamage shows
    // whatever they left over, so the sum comes out exact however the shares were rounded.
    fx.ApplySfPart(*sent, view, 0, 3);
    fx.ApplySfPart(*sent, view, 1, 3);
    EXPECT_GT(shown(), 0);
    EXPECT_LE(shown(), 100);
    fx.ApplySfDamage(*sent, view);
    EXPECT_EQ(shown(), 100) << "three numbers that add up to the damage";
    // The blow may be applied again for the same view, and the total must stay at 100.
    fx.ApplySfDamage(*sent, view);
    EXPECT_EQ(shown(), 100) << "a target's damage shows once";

    // A result long after the send is another caster's, as far as the effects go.
    auto late = std::make_shared<SfEffects::SentSf>(*sent);
    // The copy brought HasResult along as true, so it is lowered first. Skill, index and result
    // are the same as before, which leaves the age of five seconds as the reason for the mismatch.
    late->HasResult = false;
    late->Sent = _app.App.Clock.Real - 5;
    fx.Sent = late;
    Step3().SfAttacked.Emit(result);
    EXPECT_FALSE(late->HasResult);
}

TEST_F(CombatVisualsTest, ANewLoginWiresTheNewCharacterModelAndLeavesTheOldOne) {
    Step3Model& old = Step3();
    _app.Entry.NewSession();
    ASSERT_NE(&Step3(), &old);
    // The effects listen to the new login's model now, so a signal from the old one must not reach
    // them.
    old.SfOther.Emit({.Ret = 0, .PerformerSerial = 7, .TargetKind = CombatKind::Monster, .TargetSerial = 8});
    EXPECT_EQ(FeatureOf<SfEffects>(*_app.OfLogin()).FxSfPlayed, 0);
    // The new login's views are its own: the caster and its target are seen again first.
    Model().OnAppear({.Kind = ObjKind::Player, .Serial = 7, .X = 10, .Z = 10, .Arriving = true});
    Model().OnAppear({.Kind = ObjKind::Monster, .Index = 3, .Serial = 8, .X = 30, .Z = 10, .Arriving = true});
    Step3().SfOther.Emit({.Ret = 0, .PerformerSerial = 7, .TargetKind = CombatKind::Monster, .TargetSerial = 8});
    EXPECT_EQ(FeatureOf<SfEffects>(*_app.OfLogin()).FxSfPlayed, 1);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(CombatVisualsTest, TakingOffAWornItemClearsItsSlotAndDressesTheAvatarUnlessItRides) {
    CombatModel& combat = _app.Login()->Combat;
    // Slot 2 is the worn slot that belongs to item table 2, so taking off an item of that table
    // has to empty it.
    combat.SelfEquip[2] = 40;
    auto worn = std::make_shared<InvItem>();
    worn->Table = ServerItemTable(2);
    worn->Storage = StorageCode::Worn;
    Step3().Inventory.Unequipped.Emit(worn);
    EXPECT_EQ(combat.SelfEquip[2], CombatModel::NoItem);
    EXPECT_EQ(FeatureOf<AvatarDress>(*_app.OfLogin()).Redresses, 1);
    // A change of the worn items redresses the avatar by itself, without an item being taken off,
    // so the count goes from 1 to 2.
    combat.SelfEquipChanged.Emit();
    EXPECT_EQ(FeatureOf<AvatarDress>(*_app.OfLogin()).Redresses, 2);

    // The units' answer that the own character rides.
    const Subscription riding = _app.App.Queries.Add(Query::RidingUnit, [] { return true; });
    // While the subscription lives the query answers yes, and neither signal below may redress.
    // Table 9 has no worn slot, so it must not be used as an index into SelfEquip either.
    combat.SelfEquipChanged.Emit();
    worn->Table = ServerItemTable(9);  // beyond the worn slots
    Step3().Inventory.Unequipped.Emit(worn);
    EXPECT_EQ(FeatureOf<AvatarDress>(*_app.OfLogin()).Redresses, 2) << "a rider keeps the unit's model";
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

// Builds a stone's appearance, 2+2+4+2+2+2+1+1+1+4 = 21 bytes. With oper 0 the stone starts dark.
Bytes StoneAt(uint32_t serial, uint8_t race, uint8_t oper, uint8_t chip) {
    ByteWriter out;
    out.U16(1).U16(2).U32(serial).U16(30).U16(0).U16(10).U8(race).U8(oper).U8(chip).U32(600);
    return out.Take();
}

TEST_F(CombatVisualsTest, HolyStonesComeLightUpAndGoDarkThroughTheWarMessages) {
    const auto route = [&](ZqOp op, const Bytes& body) {
        return _app.App.Router.Route(op, ByteView(body.data(), body.size()));
    };
    // One byte short of the 21 a stone takes. It is not consumed, and it leaves no line in the war
    // log counted below.
    EXPECT_FALSE(route({4, 166}, Bytes(20, 0))) << "a stone message of the wrong length is not the war's";
    EXPECT_TRUE(route({4, 166}, StoneAt(70, 1, 0, 0)));
    const EntityRef stone = Model().TryGetHoly(WorldEntity::HolyStoneWire, 70);
    ASSERT_TRUE(stone);
    EXPECT_EQ(FeatureOf<WarFeature>(*_app.OfLogin()).HolyObjects, 1);
    EXPECT_EQ(stone->HolyLook, ZqHolyObjects::LookOff);
    ASSERT_TRUE(_app.Login()->Combat.HolyRefusalReason);

    ByteWriter state;
    // The serial comes first and the byte after it switches the light: 1 turns the look from off
    // to on.
    state.U32(70).U8(1).U16(5000);
    EXPECT_TRUE(route({25, 14}, state.Take()));
    EXPECT_EQ(stone->HolyLook, ZqHolyObjects::LookOn) << "an operating stone lights up";

    ByteWriter destroy;
    destroy.U32(70).U8(0).U32(0);
    EXPECT_TRUE(route({3, 209}, destroy.Take()));
    EXPECT_EQ(stone->HolyLook, ZqHolyObjects::LookOff);
    // The three messages that were taken make three lines. The last body is 4 + 1 + 4 = 9 bytes,
    // the size the log line gives.
    EXPECT_EQ(FeatureOf<WarFeature>(*_app.OfLogin()).WarLog.size(), 3u);
    EXPECT_EQ(FeatureOf<WarFeature>(*_app.OfLogin()).WarLog.back(), "(3,209) 9 B");
}

TEST_F(CombatVisualsTest, TheWarNamesTheChipCarrierAndSaysItsNotices) {
    Model().SelfSerial = 77;
    const auto inform = [&](uint8_t sub, const Bytes& body) {
        return _app.App.Router.Route({25, sub}, ByteView(body.data(), body.size()));
    };
    Bytes carrier(28, 0);
    // The carrier's serial starts at byte 24, low byte first, so 77 there and zeros after it name
    // the player's own character.
    carrier[24] = 77;
    inform(11, carrier);
    EXPECT_TRUE(FeatureOf<WarFeature>(*_app.OfLogin()).IAmChipCarrier);
    // A body of zeros names someone other than 77, so the own flag must fall.
    inform(17, Bytes(23, 0));
    EXPECT_FALSE(FeatureOf<WarFeature>(*_app.OfLogin()).IAmChipCarrier) << "the chip went to someone";

    inform(25, Bytes{60});
    ASSERT_FALSE(_app.Login()->Combat.System.empty());
    EXPECT_EQ(_app.Login()->Combat.System.back(), "Unable to teleport during a battle.");
    const size_t said = _app.Login()->Combat.System.size();
    // A notice number without a line must add nothing, not even an empty one, so the count of
    // lines is compared.
    inform(25, Bytes{50});
    EXPECT_EQ(_app.Login()->Combat.System.size(), said) << "50 says nothing";

    // The outer blanks and quotes go, a doubled quote becomes one and %% becomes a percent sign.
    // Placeholders take the arguments in order whatever their letter; the third has none left and
    // turns into nothing, which leaves the space at the end.
    EXPECT_EQ(WarFeature::Fmt(R"( "%s holds ""%d""%% %s" )", {"Rivo", "3"}), R"(Rivo holds "3"% )");
    EXPECT_EQ(WarFeature::Fmt("", {"x"}), "");
    EXPECT_EQ(WarFeature::Fmt("%d%%", {}), "%");
}

TEST_F(CombatVisualsTest, TheWarCallsToItsQuestOnlyWhenItsNoticesSaySo) {
    const auto inform = [&](uint8_t sub, const Bytes& body) {
        return _app.App.Router.Route({25, sub}, ByteView(body.data(), body.size()));
    };
    const ZqEventQueue& events = _app.App.Events;
    const int before = events.Count();
    // The call hangs on one flag that must be exactly 1: the third byte of (25,16) and the first
    // of (25,26). 0, 2 and an empty body are tried here.
    const std::pair<uint8_t, Bytes> quiet[] = {{16, {60, 0, 0}}, {16, {60, 0, 2}}, {26, {0}}, {26, {2}}, {26, {}}};
    for (const auto& [sub, body] : quiet)
        inform(sub, body);
    EXPECT_EQ(events.Count(), before) << "no call without its flag";
    inform(16, {120, 0, 1});
    inform(26, {1});
    ASSERT_EQ(events.Count(), before + 2);
    // The pointer form of any_cast gives null for a tag of another type, so the type is asserted
    // before the fields are read.
    const auto* tag = std::any_cast<QuestEventTag>(&events.Items().back()->Tag);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->Slot, ZqQuestFlow::SlotHolyQuest);
    EXPECT_EQ(tag->Sub, 0);
}

TEST_F(CombatVisualsTest, TheWikiOpensOnTheSavedRegionsSiteInTheCurrentLanguage) {
    Device& device = Device::Current();
    // The device is shared by the process. Its opener is kept here and put back at the end,
    // because the replacement refers to a local list that is gone once the test ends.
    const auto open = device.OpenUrl;
    std::vector<std::string> opened;
    // The comma keeps the address and then returns true, which the caller takes as opened.
    device.OpenUrl = [&](std::string_view url) { return opened.emplace_back(url), true; };
    Settings& store = Settings::Current();
    // A known server choice wins and "auto" takes the automatic region. The unknown "xx" falls
    // back to eu and not to the automatic kz.
    const struct {
        std::string Server, Auto, Region;
    } cases[] = {{"kz", "eu", "kz"}, {"auto", "kz", "kz"}, {"auto", "eu", "eu"}, {"xx", "kz", "eu"}};
    for (const auto& each : cases) {
        store.SetString("zq.boot.server", each.Server);
        store.SetString("zq.boot.serverAuto", each.Auto);
        EXPECT_TRUE(_app.App.Commands.Run(Command::OpenWiki));
        ASSERT_FALSE(opened.empty());
        // The start of the address is compared, so further parameters may follow the language.
        EXPECT_TRUE(
            opened.back().starts_with(ZqDistServers::Site(each.Region).ToString() + "wiki?lang=" + ZqLang::Code()))
            << each.Server << " " << each.Auto << ": " << opened.back();
    }
    EXPECT_EQ(opened.size(), std::size(cases));
    device.OpenUrl = open;
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(CombatVisualsTest, AnotherPlayersKitUnfoldsAndFoldsOnItsView) {
    const auto route = [&](ZqOp op, const Bytes& body) {
        return _app.App.Router.Route(op, ByteView(body.data(), body.size()));
    };
    // A kit message is 9 bytes: the player's serial from byte 0, low byte first, and the kit at
    // byte 6.
    Bytes on(9, 0);
    on[0] = 7;
    on[6] = 2;
    EXPECT_FALSE(route({28, 3}, Bytes(8, 0))) << "too short to be a kit";
    EXPECT_TRUE(route({28, 3}, on));
    // The kit has to arrive in two places, on the entity in the model and on the visual of its
    // view. Both are checked.
    const EntityRef player = Model().TryGet(ObjKind::Player, 7);
    EXPECT_EQ(player->SiegeKit, 2);
    CharacterView* view = World().Casts.ViewOf(CombatKind::Player, 7);
    const Handle<ZqSiegeVisual> siege = ZqSiegeVisual::Of(view, false);
    ASSERT_TRUE(siege);
    EXPECT_EQ(siege->KitIndex, 2);
    EXPECT_NE(siege->Phase, SiegePhase::Off);

    Bytes off(6, 0);
    off[0] = 7;
    EXPECT_TRUE(route({28, 6}, off));
    EXPECT_EQ(player->SiegeKit, -1);
    // Folding may take time or be over at once, so either phase is accepted; the entity itself
    // loses its kit immediately.
    EXPECT_TRUE(siege->Phase == SiegePhase::Releasing || siege->Phase == SiegePhase::Off);
    // Nobody with serial 99 is in view. The message is still consumed and counted, which brings
    // the number of folded kits to 2 against 1 unfolded.
    off[0] = 99;
    EXPECT_TRUE(route({28, 6}, off)) << "a player out of view is counted too";
    EXPECT_EQ(FeatureOf<SiegeFeature>(*_app.OfLogin()).SiegeOthersOn, 1);
    EXPECT_EQ(FeatureOf<SiegeFeature>(*_app.OfLogin()).SiegeOthersOff, 2);
    EXPECT_FALSE(route({5, 122}, Bytes(3, 0)));
}

}  // namespace
}  // namespace zq
