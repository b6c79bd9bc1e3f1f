/*
 * Runs scripted checks of slope walking, melee, force casting, and death with revival in a live
 * game session, and writes result lines with measured counts. Each routine is a coroutine that
 * gives an order, by admin command or as the player would, then waits with a time limit for the
 * game state to show the outcome. Verdicts mostly come from running totals read before and after a
 * step, so the first reading must precede the order. CombatQa hands over to MageQa when the
 * spiritualist option is set; both share the steps for taking a staff, learning a force, casting
 * rounds and reviving. Burst and CastPose run beside the casting or fighting, so they check the
 * app and its views again after each wait.
 */
#include <cmath>
#include <limits>
#include <set>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/CastEntry.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Play/PointerInput.h"
#include "App/Play/SfEffects.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Format.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Engine/Scene/Node.h"
#include "Game/Character/Step3Abilities.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/SfDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Soak/ZqSoak.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/FxAnchor.h"
#include "View/Effects/ZqFx.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

using ZqCoords::DistXZ;

// The refusal for which CastRounds waits briefly and presses the slot a second time.
constexpr int ComboRefusal = 1124;
constexpr int StaffType = 9;

struct SlopePoint {
    float X, Y, Z;
    glm::vec3 At() const { return {X, Y, Z}; }
};
/// The planted fault of the slope check: the walks are never ordered, so that nothing is refused and nothing moves.
constexpr std::string_view StillPlant = "still";
// Every walk is reset to this point, so the walks can be compared and SlopeWalked can measure from
// a known start.
constexpr SlopePoint SlopeStart{7234.4f, -344.4f, 1352.2f};
// The goals lie between about 6.6 and 28.5 away from the start in the XZ plane. The summary line
// counts walks as rounds times 5, so it has to change along with the number of goals here.
constexpr SlopePoint SlopeGoals[] = {
    {7231.8f, -343.6f, 1366}, {7228, -343.6f, 1380}, {7215, -345, 1356}, {7250, -345, 1360}, {7232.5f, -349, 1358.5f}};

// An empty hand, an item from another table or a weapon without a record all give false. The table
// is tested first because an index only has a meaning within its own table.
bool IsStaff(const HeldItem& item) {
    if (!item || item->Table != ServerItemTable::Weapon) return false;
    const ItemDef* def = ZqStep3Data::ItemOf(item->Table, item->Index);
    return def && def->WeaponType == StaffType;
}

// Returns the first match in storage order, or null if there is none. Entries are passed to the
// test unchecked, so the test itself must reject an empty handle, as IsStaff does.
HeldItem FirstIn(const Step3Model& step3, uint8_t storage, const std::function<bool(const HeldItem&)>& test) {
    for (const HeldItem& item : step3.Inventory.InStorage(storage)) {
        if (test(item)) return item;
    }
    return nullptr;
}

// The fallback text covers three cases: no item, no record for it, and a record with an empty
// English name.
std::string NameOf(const HeldItem& item, std::string_view none) {
    const ItemDef* def = item ? ZqStep3Data::ItemOf(item->Table, item->Index) : nullptr;
    return def && !def->NameEn.empty() ? def->NameEn : std::string(none);
}

}  // namespace

// A cast is held back by one still pending, by a cooldown with time left, or by an attack motion
// still playing. Without a world, avatar or rig there is no motion to wait for, and the answer
// rests on the first two alone.
bool ZqSoak::CastReady(const SfDef& force) const {
    const Step3Model& step3 = Tour.Login().Step3;
    if (step3.Casting.Pending) return false;
    if (step3.Cooldowns.Remaining(&force, Tour.Session().NowMs()) > 0) return false;
    const ZqWorldView* world = _app->World();
    const CharacterView* avatar = world ? world->Avatar().Get() : nullptr;
    const CharacterRig* rig = avatar && avatar->Rig() ? avatar->Rig().Get() : nullptr;
    return !rig || !rig->InAttackMotion();
}

// Slope.

Task<> ZqSoak::SlopeQa() {
    // Walks from one start to each goal in turn and counts how often the server put the player
    // back. It passes only with no refusal and no short walk.
    Phase = "slope";
    const int map = Tour.Session().Base.MapIndex;
    // A wrong map is only reported; the walks still run.
    if (map != 1) Write(Format("slope: map {0}, not NeutralC (1): use a Rivo character", map));
    int refusals = 0;
    int shortWalks = 0;
    // The count is held to 1 to 20 rounds: an option of 0 still gives one round, and 50 gives 20.
    const int rounds = std::clamp(Options.Count, 1, 20);
    for (int round = 0; round < rounds; ++round) {
        for (const SlopePoint& goal : SlopeGoals) {
            Admin(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", Zone(), SlopeStart.X, SlopeStart.Y, SlopeStart.Z));
            // Being near the start is not enough: a walk still under way would carry the player
            // off again and spoil the next measurement.
            co_await Until([this] { return DistXZ(Tour.Local().Pos, SlopeStart.At()) < 1 && !Tour.Local().Moving(); },
                           10);
            co_await Wait(1);
            const LocalPlayer& local = Tour.Local();
            // These are running totals over the whole session, so each walk is judged by the
            // difference from this reading.
            const int corrections = local.Corrections, edges = local.EdgeStops, gates = local.GateReports;
            const double issued = Now();
            Combat().StopAttack();
            // Under the plant only the order is left out. The player then stays at the start,
            // covers nothing, and each walk counts as short, which turns the verdict to FAIL.
            if (Options.Plant != StillPlant) Tour.Local().MoveTo(goal.At());
            // The 0.3 minimum keeps the wait from ending at once if the player does not yet count
            // as moving just after the order.
            co_await Until([this, issued] { return !Tour.Local().Moving() && Now() - issued > 0.3; }, 12);
            // A correction that arrives shortly after the player has stopped is still counted for
            // this walk.
            co_await Wait(1.5);
            const LocalPlayer& after = Tour.Local();
            const int refused = after.Corrections - corrections;
            refusals += refused;
            // Where the walk began is where the position was reset to, which the wait above saw.
            const bool walked = SlopeWalked(SlopeStart.At(), goal.At(), after.Pos);
            // Adds one for a walk that fell short and nothing for one that went far enough.
            shortWalks += !walked;
            const std::string suffix = refused == 0 ? std::string()
                                                    : Format(", last refused at ({0:0.0} {1:0.0})",
                                                             after.LastRefusedAt.x, after.LastRefusedAt.z);
            Write(Format("slope round {0} goal ({1:0.0} {2:0.0}): stopped at ({3:0.0} {4:0.0} {5:0.0}), ", round,
                         goal.X, goal.Z, after.Pos.x, after.Pos.y, after.Pos.z) +
                  Format("refused {0}, edge stops {1}, gate (4,2) {2}{3}, covered {4:0.0} of {5:0.0}", refused,
                         after.EdgeStops - edges, after.GateReports - gates, suffix, DistXZ(SlopeStart.At(), after.Pos),
                         DistXZ(SlopeStart.At(), goal.At())));
        }
    }
    // No refusal means nothing when the walks never went: each must have covered most of its way.
    Write(Format("QA slope: {0} walks, server refusals {1}, edge stops {2}, gate (4,2) {3}, short walks {4} -> {5}",
                 rounds * 5, refusals, Tour.Local().EdgeStops, Tour.Local().GateReports, shortWalks,
                 refusals == 0 && shortWalks == 0 ? "PASS" : "FAIL"));
}

// Measures progress along the straight line to the goal, not plain distance. With a goal 20 ahead,
// stopping 15 ahead and 5 aside covers 15, while stopping 20 straight to the side covers 0.
// Overshooting counts as covered.
bool ZqSoak::SlopeWalked(glm::vec3 start, glm::vec3 goal, glm::vec3 stopped) {
    const float way = DistXZ(start, goal);
    // The lower bound avoids dividing by zero when start and goal coincide; the test for a
    // positive way then makes that case false.
    const glm::vec2 along = glm::vec2(goal.x - start.x, goal.z - start.z) / std::max(way, 1e-3f);
    const float covered = glm::dot(glm::vec2(stopped.x - start.x, stopped.z - start.z), along);
    return way > 0 && covered >= SlopeWalkShare * way;
}

// Screenshots.

Task<> ZqSoak::Burst(std::string name, std::function<bool()> start, int n) {
    // Beside another routine, and perhaps after it: everything it needs is its own copy.
    co_await Until(std::move(start), 30);
    // The result of the wait above is not looked at, so the pictures are taken even if the start
    // condition never came true. A count of zero takes none.
    for (int i = 0; i < n; ++i) {
        // The index is padded to three digits so that names sort in order: tag "a", name "melee"
        // and index 7 give qa_a_melee_007.png.
        const Path file = Path(Options.Dir) / Format("qa_{0}_{1}_{2:000}.png", Options.Tag, name, i);
        if (_app && _app->App.Screenshot) _app->App.Screenshot(file);
        co_await Tour.Frames(1);
        const double taken = Now();
        // Spaces the pictures at least 0.1 s apart whatever the frame rate, so ten of them span
        // about a second or more.
        co_await Until([this, taken] { return Now() - taken >= 0.1; }, 1);
    }
}

// Death and revival, as both combat checks have it.

Task<> ZqSoak::DeathAndRevival(bool& died) {
    // This command goes out before the kill, and both callers send it once more after this routine
    // returns. Keep the two together when changing either.
    Admin(Format("/gm as {0} matchless", _name));
    Admin(Format("/player kill {0}", Zone()));
    // If no death is seen in time, died stays false, the revival is skipped, and both callers turn
    // that into a FAIL.
    died = co_await Until([this] { return Combat().Dead; }, 8);
    if (died) {
        co_await Wait(2);
        _app->App.Commands.Run(Command::Revive);
        co_await Until(
            [this] {
                // Being alive again is only the first condition. The session must be in the world,
                // the map ready and the loading screen gone before the callers can fight with the
                // avatar again.
                return !Combat().Dead && Tour.Session().State == SessionState::InWorld && _app->MapReady() &&
                       !_app->Gate.Visible();
            },
            60);
    }
    co_await Wait(3);
}

// Leaves a staff in the hand if it can, but reports nothing when it cannot. MageQa therefore looks
// at the hand itself afterwards.
Task<> ZqSoak::TakeStaff() {
    const auto staffInHand = [this] { return IsStaff(Tour.Login().Step3.Inventory.EquipOf(ServerItemTable::Weapon)); };
    if (staffInHand()) co_return;
    // The bag is searched before a new staff is asked for, so repeated runs do not pile up staves.
    HeldItem staff = FirstIn(Tour.Login().Step3, StorageCode::Bag, IsStaff);
    if (!staff) {
        Admin(Format("/player give {0} {1} 1", Zone(), Options.Staff));
        // The condition stores what it finds, so success ends the wait with staff already set. On
        // a timeout it stays null and the equip step is skipped.
        co_await Until(
            [this, &staff] { return (staff = FirstIn(Tour.Login().Step3, StorageCode::Bag, IsStaff)) != nullptr; }, 8);
    }
    const auto model = [this] {
        const CharacterView* avatar = _app->World() ? _app->World()->Avatar().Get() : nullptr;
        return avatar && avatar->HasModel();
    };
    if (staff) {
        FeatureOf<ItemUseFeature>(*_app->OfLogin()).UseItem(staff);
        co_await Until(staffInHand, 8);
    }
    // The avatar must have its model before the casts that follow, whose clips and pose are
    // measured on it.
    co_await Until(model, 10);
    co_await Wait(1.5);
}

// Casting.

Task<> ZqSoak::CastRounds(const SfDef* force, int link, int rounds, std::string qa, std::string shotName, int shots,
                          bool mage) {
    // The mage's rounds fight only monsters within 80 and start the pose probe; the combat check's within 150.
    const float limit = mage ? 80 : 150;
    SfEffects& fx = FeatureOf<SfEffects>(*_app->OfLogin());
    const ZqWorldView* world = _app->World();
    const Step3Casting& casting0 = Tour.Login().Step3.Casting;
    // Several of these totals are static and carry over from earlier phases, so only their growth
    // during these rounds is judged.
    const int started0 = fx.FxSfStartedAtSend, clips0 = world ? world->Sequences.SfClipsStarted : 0,
              missing0 = world ? world->Sequences.SfClipsMissing : 0, magics0 = ZqFx::Magics,
              fxMissing0 = ZqFx::Missing, attacks0 = casting0.SfAttackResults, results0 = casting0.CastResults,
              cuts0 = ZqBlows::CutsAvatar;
    int presses = 0;
    for (int round = 0; round < rounds; ++round) {
        EntityRef monster = NearestMonster(limit);
        if (!monster) {
            co_await SpawnNear();
            // After a spawn the mage keeps its limit of 80, while the combat check accepts a
            // monster at practically any distance.
            const float after = mage ? limit : 1e30f;
            co_await Until([this, &monster, after] { return (monster = NearestMonster(after)) != nullptr; }, 8);
        }
        // Ending early still leads to the report below. If no round ran, nothing was started and
        // the verdict is FAIL.
        if (!monster) break;
        _app->Pointer.ClickObject(monster, true);
        co_await Until([this, monster] { return Combat().Target == monster; }, 5);
        // Waiting here keeps the press from being refused for a reason that has nothing to do with
        // the check. After the time limit the slot is pressed all the same.
        co_await Until([this, force] { return CastReady(*force); }, 15);
        // Both are read just before the press: a higher Casts marks the send for the side
        // routines, and a higher CastResults ends the round.
        const int casts = Tour.Login().Step3.Casting.Casts, results = Tour.Login().Step3.Casting.CastResults;
        if (mage) Admin(Format("/gm as {0} fullmiracle", _name));
        if (round == 0) {
            // These may outlive this routine: they hold copies, and ask the soak, which outlives both, for the rest.
            const std::function<bool()> sent = [this, casts] {
                return _app && _app->Login() && _app->Login()->Step3.Casting.Casts > casts;
            };
            // The mage's pictures begin at the send; in the combat check they begin at once.
            if (shots > 0) Alongside(Burst(shotName, mage ? sent : [] { return true; }, shots));
            if (mage) Alongside(CastPose(shotName, monster, sent));
        }
        _app->App.Commands.Run(Command::UseLinkSlot, link);
        ++presses;
        // The refusal is read right after the command, and one retry is made. Presses can
        // therefore exceed the number of rounds.
        if (FeatureOf<CastEntry>(*_app->OfLogin()).LastCastRefusal == ComboRefusal) {
            co_await Wait(0.6);
            _app->App.Commands.Run(Command::UseLinkSlot, link);
            ++presses;
        }
        co_await Until([this, results] { return Tour.Login().Step3.Casting.CastResults > results; }, 10);
        // Gives clips and effects of this cast time to start before the next round or the final
        // count.
        co_await Wait(2.5);
    }
    const Step3Casting& casting = Tour.Login().Step3.Casting;
    const ZqWorldView* view = _app->World();
    const int started = FeatureOf<SfEffects>(*_app->OfLogin()).FxSfStartedAtSend - started0;
    const int clips = (view ? view->Sequences.SfClipsStarted : 0) - clips0;
    const int clipsMissing = (view ? view->Sequences.SfClipsMissing : 0) - missing0;
    const int magics = ZqFx::Magics - magics0, fxMissing = ZqFx::Missing - fxMissing0;
    const int results = casting.CastResults - results0, attacks = casting.SfAttackResults - attacks0;
    const int cuts = ZqBlows::CutsAvatar - cuts0;
    const int refusal = FeatureOf<CastEntry>(*_app->OfLogin()).LastCastRefusal;
    // Every started sequence needs a cast clip: 3 started with 3 clips passes, 3 with 2 fails. One
    // attack result and one magic effect are enough, however many rounds were run.
    const bool shown = started >= 1 && attacks >= 1 && clips >= started && clipsMissing == 0 && magics >= 1;
    const std::string tail = Format("results {0} (attack {1}), errors {2} (last {3}), refusal {4} -> ", results,
                                    attacks, casting.CastErrors, casting.LastSfError, refusal);
    if (!mage) {
        Write(Format("{0} ({1}, delivery {2}): presses {3}, sequences started {4}, cast clips {5} missing {6}, ", qa,
                     force->NameEn, force->Delivery, presses, started, clips, clipsMissing) +
              Format("magics {0} missing {1}, ", magics, fxMissing) + tail + (shown ? "PASS" : "FAIL"));
        co_return;
    }
    std::string clip = "-";
    if (view) {
        // If several sequences match this force, the clip of the last one is reported; "-" means
        // none was found.
        for (const auto& sequence : view->Sequences.FxSequences) {
            if (sequence && sequence->Table == 1 && sequence->Index == force->Index && sequence->Clip)
                clip = *sequence->Clip;
        }
    }
    Write(Format("{0} ({1}, delivery {2}, clip {3}): presses {4}, sequences started {5}, cast clips {6} missing {7}, ",
                 qa, force->NameEn, force->Delivery, clip, presses, started, clips, clipsMissing) +
          Format("cut by a move {0}, magics {1} missing {2}, ", cuts, magics, fxMissing) + tail +
          (shown && cuts == 0 ? "PASS" : "FAIL"));
}

// Gives the angle in degrees from a to b seen in the XZ plane; height is dropped. From (0,0,1) to
// (1,0,0) the sign term is 1 and the result is 90; to (-1,0,0) it is -90. The flag decides whether
// a vector of almost no length gives NaN or a plain number.
float ZqSoak::SignedAngle(glm::vec3 a, glm::vec3 b, bool undefinedWhenShort) {
    a.y = b.y = 0;
    const float aa = a.x * a.x + a.z * a.z, bb = b.x * b.x + b.z * b.z;
    if (undefinedWhenShort && (aa <= 1e-6f || bb <= 1e-6f)) return std::numeric_limits<float>::quiet_NaN();
    const float lengths = std::sqrt(aa) * std::sqrt(bb);
    if (lengths < 1e-15f) return 0;
    // Rounding can push the cosine slightly past 1 or -1, where acos would return NaN, hence the
    // clamp.
    const float angle = glm::degrees(std::acos(std::clamp((a.x * b.x + a.z * b.z) / lengths, -1.0f, 1.0f)));
    return a.z * b.x - a.x * b.z < 0 ? -angle : angle;
}

// Samples the avatar each frame after the send and finds the moment its root bone is farthest from
// where it stood relative to the avatar. It only reports the figures and gives no verdict.
Task<> ZqSoak::CastPose(std::string name, EntityRef target, std::function<bool()> start) {
    co_await Until(std::move(start), 30);
    // The views are reached through handles every frame: either may go while the probe samples.
    const auto avatarView = [this]() -> CharacterView* {
        return _app && _app->World() ? _app->World()->Avatar().Get() : nullptr;
    };
    const auto targetView = [this, target]() -> CharacterView* {
        return _app && _app->World() && target ? _app->World()->ViewOf(target.get()) : nullptr;
    };
    CharacterView* avatar = avatarView();
    const NodeHandle bone = avatar ? ZqFxBones::Find(avatar, "Bip01") : NodeHandle();
    if (!avatar || !targetView() || !bone) {
        Write(Format("cast pose {0}: no avatar / target view / Bip01", name));
        co_return;
    }
    co_await NextFrame();
    // The pointer from before the frame wait may be stale, so it is fetched again, and the bone
    // and target are checked again too.
    avatar = avatarView();
    if (!avatar || !bone || !targetView()) {
        Write(Format("cast pose {0}: no avatar / target view / Bip01", name));
        co_return;
    }
    const auto flat = [](glm::vec3 v) { return glm::vec3(v.x, 0, v.z); };
    const auto rigClip = [](const CharacterView* view) -> std::optional<std::string> {
        return view && view->Rig() ? view->Rig()->CurrentClip() : std::nullopt;
    };
    const glm::vec3 towardTarget = flat(targetView()->GetNode().Position() - avatar->GetNode().Position());
    // Taken relative to the avatar's node, so that moving the whole avatar does not count as a
    // lunge of the body.
    const glm::vec3 boneOffset = flat(bone->Position() - avatar->GetNode().Position());
    glm::vec3 best(0), facingAtBest(0, 0, 1), targetAtBest = towardTarget;
    // A clip time of -1 in the report means that the clip never changed while sampling.
    double bestTime = 0, clipTime = -1;
    std::optional<std::string> clip = rigClip(avatar);
    const std::optional<std::string> firstClip = clip;
    // The facing at the send is a plain angle: a target on the avatar's own spot reads 0, not undefined.
    const float facing = SignedAngle(flat(avatar->GetNode().Forward()), towardTarget, false);
    const double began = Now();
    while (Now() - began < 1.7 && (avatar = avatarView()) != nullptr && bone) {
        const std::optional<std::string> current = rigClip(avatar);
        // Only the first change away from the clip playing at the start is recorded; later changes
        // leave name and time alone.
        if (clipTime < 0 && current != firstClip) {
            clipTime = Now() - began;
            clip = current;
        }
        const glm::vec3 moved = flat(bone->Position() - avatar->GetNode().Position()) - boneOffset;
        // Squared lengths are enough to find the farthest frame, and facing and target direction
        // are kept from that same frame.
        if (glm::dot(moved, moved) > glm::dot(best, best)) {
            best = moved;
            bestTime = Now() - began;
            facingAtBest = flat(avatar->GetNode().Forward());
            const CharacterView* aim = targetView();
            // If the target's view has gone by now, the direction measured at the send stands in
            // for it.
            targetAtBest = aim ? flat(aim->GetNode().Position() - avatar->GetNode().Position()) : towardTarget;
        }
        co_await NextFrame();
    }
    // The placeholders follow the argument positions, not the order in the text: {8} is the clip
    // time, shown second. An argument inserted in the middle would shift all later ones.
    Write(
        Format("cast pose {0} ({1} from {8:0.000} s after the send): facing {2:0} deg from the target at the send, "
               "{6:0} deg at the lunge; body root moved {3:0.00} m at {4:0.00} s, {5:0} deg from the target "
               "direction, {7:0} deg from the facing",
               name, clip.value_or("-"), facing, glm::length(best), bestTime, SignedAngle(targetAtBest, best),
               SignedAngle(facingAtBest, targetAtBest), SignedAngle(facingAtBest, best), clipTime));
}

// An item counts as learned only once it sits in the force storage. The same item still in the bag
// gives null.
const SfDef* ZqSoak::TaughtBy(const HeldItem& item) {
    return item && item->Storage == StorageCode::Force ? ZqStep3Data::Sf(1, Step3Abilities::ForceRecordOf(item->Index))
                                                       : nullptr;
}

// The item is handed back through the reference. Null means nothing suitable arrived; a set item
// may still be unlearned, so callers ask TaughtBy afterwards.
Task<> ZqSoak::GiveAndLearn(std::string code, std::function<bool(const HeldItem&)> accept, HeldItem& item) {
    Admin(Format("/player give {0} {1} 1", Zone(), code));
    co_await Until(
        [this, &item, &accept] { return (item = FirstIn(Tour.Login().Step3, StorageCode::Bag, accept)) != nullptr; },
        8);
    if (!item) co_return;
    FeatureOf<ItemUseFeature>(*_app->OfLogin()).UseItem(item);
    // Watches the storage of the very item that was used, relying on that object being updated
    // when it moves.
    co_await Until([&item] { return item->Storage == StorageCode::Force; }, 8);
}

Task<> ZqSoak::LearnForce(std::string code, std::function<void(const SfDef*)> got) {
    // Serials of the force items already held, in every storage up to the trunk. With serial 10 in
    // the bag and 11 newly given, only 11 is accepted, so an old item is not mistaken for the
    // requested one.
    std::set<uint16_t> known;
    for (uint8_t storage = 0; storage <= StorageCode::Trunk; ++storage) {
        for (const HeldItem& item : Tour.Login().Step3.Inventory.InStorage(storage)) {
            if (item && item->Table == ServerItemTable::Force) known.insert(item->Serial);
        }
    }
    const auto fresh = [known](const HeldItem& held) {
        return held && held->Table == ServerItemTable::Force && !known.contains(held->Serial);
    };
    HeldItem item;
    co_await GiveAndLearn(code, fresh, item);
    const SfDef* force = TaughtBy(item);
    if (force) {
        Write(Format("mage: learn {0} -> {1} (force window)", code, force->NameEn));
    } else {
        // A storage of "-" means the item never arrived; a number shows where it stayed instead of
        // being learned.
        Write(Format("mage: learn {0} -> FAILED, storage {1}, refusal text {2}", code,
                     item ? std::to_string(item->Storage) : std::string("-"),
                     FeatureOf<CastEntry>(*_app->OfLogin()).LastCastRefusal));
    }
    // Called on failure too, with null, so the receiver must be ready for that.
    got(force);
}

// The combat check.

Task<> ZqSoak::CombatQa() {
    const int shots = Options.Shots;
    CloseEverything(false);
    // With this option the mage check replaces everything below, melee included.
    if (Options.Spiritualist()) {
        co_await MageQa();
        co_return;
    }
    Phase = "combat melee";
    const HeldItem weapon = Tour.Login().Step3.Inventory.EquipOf(ServerItemTable::Weapon);
    // The order of these six values is fixed: meleePass and both reports read them by position.
    // Without a world the three blow counts read 0.
    const auto counters = [this] {
        const ZqWorldView* world = _app->World();
        return std::array<int, 6>{Combat().AttackResults,
                                  world ? world->Blows.BlowsStarted : 0,
                                  world ? world->Blows.BlowsJoined : 0,
                                  world ? world->Blows.BlowsMissing : 0,
                                  ZqBlows::CutsLost,
                                  ZqFx::Magics.load()};
    };
    const auto diag = [this](int swings) {
        if (_app->World()) _app->World()->Blows.BlowDiag = swings;
    };
    diag(12);
    std::array<int, 6> before = counters();
    if (shots > 0) {
        const int results = before[0];
        Alongside(Burst(
            "melee", [this, results] { return _app && _app->Login() && _app->Login()->Combat.AttackResults > results; },
            shots));
    }
    co_await FightNearest(40);
    std::array<int, 6> after = counters();
    // Needs at least one result and one started blow, with none missing and no hit lost. A
    // difference of {5, 5, 1, 0, 0, 3} passes, while a single missing blow fails; joined blows and
    // magics are only reported.
    const auto meleePass = [](const std::array<int, 6>& d) { return d[0] >= 1 && d[3] == 0 && d[4] == 0 && d[1] >= 1; };
    std::array<int, 6> d{};
    for (size_t i = 0; i < d.size(); ++i)
        d[i] = after[i] - before[i];
    Write(Format("QA melee ({0}): results {1}, blows {2} (joined {3}), missing {4}, hits lost to a move {5} ",
                 NameOf(weapon, "unarmed"), d[0], d[1], d[2], d[3], d[4]) +
          Format("(swings cut {0}), magics {1} -> {2}", ZqBlows::CutsAvatar, d[5], meleePass(d) ? "PASS" : "FAIL"));

    Phase = "combat revive";
    bool died = false;
    co_await DeathAndRevival(died);
    Admin(Format("/gm as {0} matchless", _name));
    CloseEverything(true);
    // A fresh reading, so the fight after the revival is judged without the first one's counts.
    before = counters();
    diag(4);
    if (shots > 0) {
        const int results = before[0];
        Alongside(Burst(
            "revived",
            [this, results] { return _app && _app->Login() && _app->Login()->Combat.AttackResults > results; }, shots));
    }
    co_await FightNearest(30);
    after = counters();
    for (size_t i = 0; i < d.size(); ++i)
        d[i] = after[i] - before[i];
    const CharacterView* avatar = _app->World() ? _app->World()->Avatar().Get() : nullptr;
    const CharacterRig* rig = avatar && avatar->Rig() ? avatar->Rig().Get() : nullptr;
    // The death itself is part of the verdict, since a good fight without it would prove nothing
    // about revival. The rig's dead state is printed but not judged.
    Write(Format("QA melee after a death + revival (died {0}, rig dead {1}): results {2}, blows {3} (joined {4}), ",
                 died, rig ? Format("{0}", rig->Dead()) : std::string(), d[0], d[1], d[2]) +
          Format("missing {0}, hits lost to a move {1} (swings cut {2}) -> {3}", d[3], d[4], ZqBlows::CutsAvatar,
                 died && meleePass(d) ? "PASS" : "FAIL"));

    // Ends the check without a PASS or FAIL for forces.
    if (Options.Race > 3) {
        Write("QA force: Davadezi has no forces (skipped)");
        co_return;
    }
    Phase = "combat force";
    co_await TakeStaff();
    const std::string code = Options.Force;
    // Whatever force item the bag holds is learned, be it the one asked for or another.
    HeldItem item;
    co_await GiveAndLearn(
        code, [](const HeldItem& held) { return held && held->Table == ServerItemTable::Force; }, item);
    const SfDef* force = TaughtBy(item);
    if (!force) {
        Write(Format("QA force: FAIL no force registered (item {0}, storage {1})", code,
                     item ? std::to_string(item->Storage) : std::string()));
        co_return;
    }
    // The force goes into slot 1, and the call below must press that same number.
    Tour.Login().Step3.HotBar.SetLink(1, 1, force->Index);
    co_await CastRounds(force, 1, 4, "QA force", "force", shots, false);
}

Task<> ZqSoak::MageQa() {
    const int shots = Options.Shots;
    Phase = "mage staff";
    co_await TakeStaff();
    const HeldItem weapon = Tour.Login().Step3.Inventory.EquipOf(ServerItemTable::Weapon);
    const ItemDef* def = weapon ? ZqStep3Data::ItemOf(weapon->Table, weapon->Index) : nullptr;
    const CharacterView* avatar = _app->World() ? _app->World()->Avatar().Get() : nullptr;
    const CharacterRig* rig = avatar && avatar->Rig() ? avatar->Rig().Get() : nullptr;
    // Shows the weapon in the inventory beside the one on the rig, so a difference between the two
    // can be seen.
    Write(Format("mage: weapon {0} (type {1}), rig weapon {2}", NameOf(weapon, "none"),
                 def ? std::to_string(def->WeaponType) : std::string(), rig ? rig->Weapon : std::string()));
    if (!IsStaff(weapon)) {
        Write("QA force: FAIL no staff in the hand");
        co_return;
    }
    Phase = "mage learn";
    std::vector<const SfDef*> attacks;
    // The option may list several codes separated by commas; blanks around them are trimmed and
    // empty parts skipped.
    for (const std::string_view part : Split(Options.Force, ",")) {
        const std::string code(Trim(part));
        if (code.empty()) continue;
        co_await LearnForce(code, [&attacks](const SfDef* force) {
            // Codes that failed are left out, and slots are numbered from this list: if the second
            // of three fails, the third gets slot 2.
            if (force) attacks.push_back(force);
        });
    }
    // An explicit option wins over the default for the race, and the word "none" leaves out the
    // support cast altogether.
    const std::string supportCode =
        Options.Support.value_or(Options.Race == 2 || Options.Race == 3 ? "icdls01" : "ichls01");
    const SfDef* support = nullptr;
    if (supportCode != "none") co_await LearnForce(supportCode, [&support](const SfDef* force) { support = force; });
    std::vector<std::string> names;
    for (const HeldItem& held : Tour.Login().Step3.Inventory.InStorage(StorageCode::Force)) {
        const SfDef* taught = held ? ZqStep3Data::Sf(1, Step3Abilities::ForceRecordOf(held->Index)) : nullptr;
        // A held force without a record is listed by its number, such as #12, so that it still
        // shows up.
        names.push_back(taught ? taught->NameEn : Format("#{0}", held ? held->Index : 0));
    }
    Write("mage: force window [" + Join(names, ", ") + "]");
    if (attacks.empty()) {
        Write("QA force: FAIL no attack force learned (" + Options.Force + ")");
        co_return;
    }
    for (size_t i = 0; i < attacks.size(); ++i)
        Tour.Login().Step3.HotBar.SetLink(int(i) + 1, 1, attacks[i]->Index);
    // Support takes the slot after the last attack: two attacks fill slots 1 and 2, support gets
    // 3.
    const int supportSlot = int(attacks.size()) + 1;
    if (support) Tour.Login().Step3.HotBar.SetLink(supportSlot, 1, support->Index);
    Phase = "mage force";
    // The first attack gets three rounds and each further one a single round, with a verdict line
    // for each.
    for (size_t i = 0; i < attacks.size(); ++i)
        co_await CastRounds(attacks[i], int(i) + 1, i == 0 ? 3 : 1, "QA force", Format("force{0}", i), shots, true);
    if (support) {
        Phase = "mage support";
        // The avatar is found among the entities by its serial and then selected, so that it is
        // the current target when the support force is cast.
        EntityRef self;
        for (const EntityRef& entity : Tour.Login().Model.Entities()) {
            if (entity && entity->Kind == ObjKind::Player && entity->Serial == Tour.Session().AvatarSerial)
                self = entity;
        }
        co_await Until([this, support] { return CastReady(*support); }, 15);
        if (self) Combat().Select(self);
        const Step3Casting& c = Tour.Login().Step3.Casting;
        const ZqWorldView* world = _app->World();
        const int casts0 = c.Casts, results0 = c.CastResults, errors0 = c.CastErrors,
                  played0 = FeatureOf<SfEffects>(*_app->OfLogin()).FxSfPlayed,
                  clips0 = world ? world->Sequences.SfClipsStarted : 0,
                  missing0 = world ? world->Sequences.SfClipsMissing : 0, magics0 = ZqFx::Magics;
        const size_t buffs0 = Tour.Login().Step3.Effects.Buffs.size();
        if (shots > 0)
            Alongside(Burst(
                "support",
                [this, casts0] { return _app && _app->Login() && _app->Login()->Step3.Casting.Casts > casts0; },
                shots));
        _app->App.Commands.Run(Command::UseLinkSlot, supportSlot);
        // An unchanged count right after the command means that nothing was sent, so the slot is
        // pressed once more after a short pause.
        if (Tour.Login().Step3.Casting.Casts == casts0) {
            co_await Wait(0.4);
            _app->App.Commands.Run(Command::UseLinkSlot, supportSlot);
        }
        // Unlike the attack rounds, this wait also ends on an error, which then fails the check
        // without using up the time limit.
        co_await Until(
            [this, results0, errors0] {
                const Step3Casting& now = Tour.Login().Step3.Casting;
                return now.CastResults > results0 || now.CastErrors > errors0;
            },
            10);
        co_await Wait(2.5);
        const Step3Casting& n = Tour.Login().Step3.Casting;
        const ZqWorldView* view = _app->World();
        const int sent = n.Casts - casts0, results = n.CastResults - results0, errors = n.CastErrors - errors0;
        const int played = FeatureOf<SfEffects>(*_app->OfLogin()).FxSfPlayed - played0;
        const int clips = (view ? view->Sequences.SfClipsStarted : 0) - clips0;
        const int missing = (view ? view->Sequences.SfClipsMissing : 0) - missing0;
        // A server result is not required here: results and the change in buffs are only reported.
        // What counts is a cast sent without error, an effect played, and a clip started with none
        // missing.
        const bool pass = sent >= 1 && errors == 0 && played >= 1 && clips >= 1 && missing == 0;
        Write(Format("QA support ({0}, delivery {1}): sent {2}, results {3}, errors {4} (last {5}), played {6}, ",
                     support->NameEn, support->Delivery, sent, results, errors, n.LastSfError, played) +
              Format("cast clips {0} missing {1}, magics {2}, buffs {3} -> {4}, refusal {5} -> {6}", clips, missing,
                     ZqFx::Magics - magics0, buffs0, Tour.Login().Step3.Effects.Buffs.size(),
                     FeatureOf<CastEntry>(*_app->OfLogin()).LastCastRefusal, pass ? "PASS" : "FAIL"));
    }
    Phase = "mage revive";
    bool died = false;
    co_await DeathAndRevival(died);
    Admin(Format("/gm as {0} matchless", _name));
    CloseEverything(true);
    if (died) {
        // Slot 1 still holds the first attack, and the list cannot be empty here because that case
        // returned earlier.
        co_await CastRounds(attacks.front(), 1, 1, "QA force after a death + revival", "revived", shots, true);
    } else {
        Write("QA force after a death + revival: FAIL the avatar did not die");
    }
}

}  // namespace zq
