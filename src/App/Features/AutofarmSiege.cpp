// The autofarm's policy for the siege kit of a Davadezi character: walk into siege reach, deploy, fight from the spot
// and release the kit when the work lies elsewhere, outside the zone or at the end of the farm.
#include <cmath>

#include "App/Core/LoginContext.h"
#include "App/Features/AutofarmFeature.h"
#include "App/Features/ItemUseFeature.h"
#include "Game/Autofarm/ZqAutofarmBrain.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Siege/ZqSiegeState.h"
#include "Game/World/WorldModel.h"

namespace zq {
namespace {

constexpr uint8_t SiegeRaceSex = 4;
constexpr int SiegeWeaponType = 7;
// A deploy that still shows phase Off this long after its request counts as refused.
constexpr double DeployCheck = 0.3;
// The short hold after a kit use that never became a request, against the 60 s of SiegeFailHold
// after a refused one.
constexpr double DeployRetry = 2.0;
constexpr float InReachMargin = 2.0f;

}  // namespace

// _afSiegeSentAt keeps its old value, which does no harm: AfSiegeWatch reads it only while
// _afSiegeWaiting is set, and AfSiegeOn sets both together.
void AutofarmFeature::ResetSiege() {
    _afSiegeWaiting = _afSiegeByAf = false;
    _afSiegeIdleSince = -1;
    _afSiegeHoldUntil = 0;
}

bool AutofarmFeature::AutofarmSiegeOffered() const {
    if (_context.Step3.RaceSex != SiegeRaceSex) return false;
    const ZqSiegeState* siege = Siege();
    // A running siege counts by itself, so the offer stays even when the bag holds no kit with
    // durability left.
    return (siege && siege->Active()) || AfSiegeKit() != nullptr;
}

// The kit in use wins even at zero durability, so that it can still be found for release.
// Otherwise the lowest slot with durability left is taken: slots 3 (Dur 0), 5 and 9 give slot 5.
// Null when neither exists.
ItemRef AutofarmFeature::AfSiegeKit() const {
    HeldItem inUse, lowest;
    _context.Step3.Items.ForEach([&](const HeldItem& item) {
        if (item->Storage != StorageCode::Bag || int(item->Table) != SiegeKitTable) return;
        if (item->Serial == _items.SiegeKitSerial) inUse = item;
        if (item->Dur != 0 && (!lowest || item->Slot < lowest->Slot)) lowest = item;
    });
    return inUse ? inUse : lowest;
}

bool AutofarmFeature::AfSiegeWanted(const ZqAutofarmSettings& s, double now) const {
    // The hold is set by AfSiegeOn and AfSiegeWatch after a failed deploy; until it has run out
    // the kit is not wanted.
    if (!s.Siege || IsRiding() || now < _afSiegeHoldUntil || _context.Step3.RaceSex != SiegeRaceSex) return false;
    if (!Siege() || !AfSiegeKit()) return false;
    const HeldItem weapon = _context.Step3.Inventory.EquipOf(ServerItemTable{6});
    const ItemDef* def = weapon ? weapon->Def() : nullptr;
    return def && def->WeaponType == SiegeWeaponType;
}

float AutofarmFeature::AfSiegeReach(const WorldEntity& t) const {
    const CombatModel& combat = _context.Combat;
    // The bonus is added only while the combat loop has no positive ExtraRange, so the two never
    // add up: a Reach of 200 becomes 250 without ExtraRange and stays 200 with it.
    return combat.Loop.Reach(&t) + (combat.Loop.ExtraRange > 0 ? 0.0f : SiegeReachBonus);
}

bool AutofarmFeature::AfInSiegeReach(const WorldEntity& t) const {
    const LocalPlayer* local = _context.Local();
    // The margin keeps the character from deploying on the very edge: with a reach of 250 the
    // distance must be below 248.
    return local && GroundDist(local->Pos, t.Pos) < AfSiegeReach(t) - InReachMargin;
}

// The use is decided first and goes out only if it comes to a siege kit use with a frame to send.
// True means the kit was handed to UseItem, not that the server agreed.
bool AutofarmFeature::AfUseKit(const ItemRef& kit) {
    if (!kit) return false;
    const UseContext context = _items.BuildUseContext();
    const UseDecision decision = ZqItemUse::Decide(kit, &context);
    if (decision.Kind != UseKind::SiegeKit || decision.Frame.empty()) return false;
    _items.UseItem(kit);
    return true;
}

void AutofarmFeature::AfSiegeOn(double now) {
    const ItemRef kit = AfSiegeKit();
    // Walking and attacking both end before the kit is used.
    if (LocalPlayer* local = _context.Local(); local && (local->Moving() || local->Planning())) local->Halt();
    _context.Combat.StopAttack();
    ZqSiegeState* siege = Siege();
    // The order matters: the phase is read after the kit use, so Requested shows that this use got
    // through.
    if (AfUseKit(kit) && siege && siege->Phase == SiegePhase::Requested) {
        _afSiegeSentAt = now;
        _afSiegeWaiting = _afSiegeByAf = true;
        _afSiegeIdleSince = -1;
        const EntityRef target = AutofarmTarget();
        _context.App.Log.Info("autofarm", "siege kit {0} deployed for {1}", kit->Serial,
                              target ? target->Name : std::string());
        return;
    }
    _afSiegeHoldUntil = now + DeployRetry;
}

void AutofarmFeature::AfSiegeWatch(double now) {
    const ZqSiegeState* siege = Siege();
    if (!_afSiegeWaiting || !siege) return;
    if (siege->Phase == SiegePhase::Deploying || siege->Phase == SiegePhase::Deployed) {
        // The server took the deploy, so the wait ends while _afSiegeByAf stays set.
        _afSiegeWaiting = false;
    } else if (siege->Phase == SiegePhase::Off && now - _afSiegeSentAt > DeployCheck) {
        // Sent at 10.0, a phase of Off at 10.2 still waits; at 10.4 the deploy is given up and the
        // hold runs to 70.4.
        _afSiegeWaiting = _afSiegeByAf = false;
        _afSiegeHoldUntil = now + SiegeFailHold;
        _context.App.Log.Info("autofarm", "siege deploy refused: no siege mode for {0:0} s", SiegeFailHold);
    }
}

void AutofarmFeature::AfSiegeIdle(const ZqAutofarm::Zone& zone, const ZqAutofarmSettings& s, bool pickup, double now) {
    // The first idle call stamps the time and later calls measure from it; AfSiegeOn, ResetSiege
    // and a sent release clear it to -1.
    if (_afSiegeIdleSince < 0) _afSiegeIdleSince = now;
    _context.Combat.StopAttack();
    // The search below runs only once the idle time is long enough for a release, not on each idle
    // decision.
    if (now - _afSiegeIdleSince < ZqAutofarmBrain::SiegeIdleRelease) return;
    const LocalPlayer* local = _context.Local();
    if (!local) return;
    const auto untouchable = [this](const ZqFarmEntity& e) { return AfUntouchable(e); };
    const auto attackedMe = [this, now](const ZqFarmEntity& e) { return AfAttackedMe(e, now); };
    const auto unreachable = [this, now](const ZqFarmEntity& e) { return AfUnreachable(e, now); };
    bool found = ZqAutofarmBrain::PickTarget(_world, local->Pos, &zone, untouchable, attackedMe, s.OnlyAttackers,
                                             unreachable) != nullptr;
    // Boxes count as work in the zone only when pickup is on, and are looked for only when no
    // target was found.
    if (!found && pickup) found = AfAnyBox(zone, now);
    if (ZqAutofarmBrain::SiegeRelease(_afSiegeIdleSince, now, found, false)) AfSiegeOff("nothing in range");
}

void AutofarmFeature::AfSiegeOff(const char* why) {
    // The kit known to be in use is looked up by serial first; a negative serial means none is
    // known.
    ItemRef kit = _items.SiegeKitSerial >= 0 ? _context.Step3.Items.Find(uint16_t(_items.SiegeKitSerial)) : nullptr;
    if (!kit) kit = AfSiegeKit();
    _context.Combat.StopAttack();
    const bool sent = AfUseKit(kit);
    // The idle stamp is cleared only when the use went out, so after a failure the next
    // AfSiegeIdle call can try the release again.
    if (sent) {
        _afSiegeByAf = false;
        _afSiegeIdleSince = -1;
    }
    _context.App.Log.Info("autofarm", "siege kit off ({0}): sent {1}", why, sent);
}

}  // namespace zq
