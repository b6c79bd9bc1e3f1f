/*
 * Carries a training session from the start request, through the server's answer, to a per-frame
 * loop that drinks potions, casts and attacks. Requests only ask: a granted start message begins
 * the loop, and _tr.Active holds the server's view while _trPlaying says whether the loop runs
 * here. The two can differ, since a local stop ends the loop at once and the server's stop message
 * comes later. Callbacks placed on the autofarm, scenario and cast features let them see this
 * state, and the destructor takes them back.
 */
#include "App/Features/TrainingFeature.h"

#include <algorithm>
#include <limits>

#include "App/Core/LoginContext.h"
#include "App/Features/AutofarmFeature.h"
#include "App/Features/CastEntry.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/MutantFeature.h"
#include "App/Features/ScenarioFeature.h"
#include "Game/Autofarm/ZqFarmBars.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Extension/TextTable.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

// FP, then SP, then HP: a training cast runs out of force first.
constexpr int PotionOrder[] = {1, 2, 0};

// The names follow the enum's order, so a new value must be added at the same place here. A value
// past the table, such as 11, gives "?".
std::string_view LocalStopName(ZqTraining::LocalStop why) {
    constexpr std::string_view Names[] = {"None",     "Button",     "ManualMove", "ManualAttack",
                                          "Attacked", "NoPotionHp", "NoPotionFp", "NoPotionSp",
                                          "Died",     "MapChange",  "Disconnect"};
    const auto at = static_cast<size_t>(why);
    return at < std::size(Names) ? Names[at] : "?";
}

std::string_view KindName(CombatKind kind) {
    return kind == CombatKind::Monster ? "Monster" : kind == CombatKind::Player ? "Player" : "Npc";
}

}  // namespace

TrainingFeature::TrainingFeature(LoginContext& context, AutofarmFeature& autofarm, CastEntry& cast,
                                 ItemUseFeature& items, MutantFeature& mutant, ScenarioFeature& scenarios)
    : Link(FarmLink::Of(context)),
      _context(context),
      _autofarm(autofarm),
      _cast(cast),
      _items(items),
      _mutant(mutant),
      _scenarios(scenarios),
      _tr([&clock = context.App.Clock] { return double(clock.Real); }) {
    AppContext& app = context.App;
    context.Wiring += app.Router.Add(ZoneRank::Training, this, &TrainingFeature::OnTrainingPacket);
    context.Wiring += app.Frame.Add(TickRank::Training, "training", [this] { TickTraining(); });
    context.Wiring += app.Life.MapEntry.Connect([this](const BaseInfo&) { TrainingOnEnterMap(); });
    context.Wiring += app.Commands.Add(Command::TrainingStopManual, [this](int) {
        // Read before the call, because TrainingManualMove ends the loop and clears _trPlaying.
        // The command answers whether a loop was running.
        const bool playing = _trPlaying;
        TrainingManualMove();
        return playing;
    });
    // Busy covers three stages: a start waiting for its answer, a session active on the server,
    // and the loop running here. Leaving one out would let the autofarm see a gap between them.
    _autofarm.TrainingBusy = [this] { return _tr.Active || _trPlaying || _tr.StartPending; };
    _autofarm.TrainingCanSend = [this] { return TrCanSend(); };
    _scenarios.Farming = [this] { return _trPlaying || _autofarm.AutofarmPlaying(); };
    _cast.TrainingDummy = [this](const WorldEntity& entity) {
        return _tr.Active && _tr.IsSessionDummy(entity.Index, entity.Serial);
    };
    context.Wiring += context.Model.AddMonsterNamer(
        [this](uint16_t index, uint32_t serial) { return TrainingDummyName(index, serial); });
}

TrainingFeature::~TrainingFeature() {
    // These callbacks capture this object and sit in features it does not own, so they are emptied
    // before it goes.
    _autofarm.TrainingBusy = nullptr;
    _autofarm.TrainingCanSend = nullptr;
    _scenarios.Farming = nullptr;
    _cast.TrainingDummy = nullptr;
}

double TrainingFeature::Now() const {
    return double(_context.App.Clock.Real);
}

void TrainingFeature::Say(const std::string& text) const {
    _context.Say(text);
}

void TrainingFeature::Refresh() const {
    MenuRefresh.Emit();
}

ZqTrainingSettings& TrainingFeature::TrainingSettings() {
    // Loaded on first use, and again when the recorded owner no longer matches the login. The key
    // is rebuilt along with the owner, so a later save goes to the same place the settings came
    // from.
    if (!_trSettings || !_trSettingsOwner.Same(_context)) {
        _trSettingsOwner.Take(_context);
        _trSettingsKey = FarmSettingsKey(_context, "training");
        _trSettings = ZqTrainingSettings::Load(SavedSettingsReader(), _trSettingsKey);
    }
    return *_trSettings;
}

void TrainingFeature::SaveTrainingSettings() {
    // Before the first TrainingSettings() call there are neither settings nor a key, and nothing
    // is written.
    if (_trSettings && !_trSettingsKey.empty()) _trSettings->Save(SavedSettingsWriter(), _trSettingsKey);
}

// Returns false for an empty body or a foreign op and true for its own ops, even malformed ones. A
// malformed message is logged and returns early, without the menu refresh.
bool TrainingFeature::OnTrainingPacket(ZqOp op, ByteView body) {
    if (body.empty()) return false;
    INetLog& log = _context.App.Log;
    switch (op.Key()) {
        case Op::training_removed.Key(): {
            ZqTraining::RemovedMsg msg;
            if (!_tr.OnRemoved(body, msg)) {
                log.Warning("training", "{0} malformed ({1} B)", Op::training_removed, body.size());
                return true;
            }
            // TrainingReady asks this same tracker before a skill goes out again, so removals have
            // to reach it.
            _trRecast.Removed(msg.SfCode(), Now());
            break;
        }
        case Op::training_dummies.Key():
            if (!_tr.OnDummies(body)) {
                log.Warning("training", "{0} malformed ({1} B)", Op::training_dummies, body.size());
                return true;
            }
            log.Info("training", "{0} {1} dummies, version {2:x8}", Op::training_dummies, _tr.Dummies.size(),
                     _tr.DummiesVersion);
            NameTrainingDummies();
            break;
        case Op::training_state.Key(): {
            ZqTraining::StateMsg msg;
            if (!_tr.OnState(body, msg)) {
                log.Warning("training", "{0} malformed ({1} B)", Op::training_state, body.size());
                return true;
            }
            log.Info("training",
                     "{0} event {1} result {2} reason {3} active {4} dummy {5} remain {6}s used {7}s limit {8}s "
                     "reset {9}s premium {10} away {11}/{12} monster {13}/{14}",
                     Op::training_state, msg.Event, msg.Result, msg.Reason, msg.Active, msg.Dummy, msg.Remain, msg.Used,
                     msg.Limit, msg.ResetIn, msg.Premium, msg.Away, msg.Grace, msg.MonIndex, msg.MonSerial);
            OnTrainingState(msg);
            break;
        }
        default: return false;
    }
    Refresh();
    return true;
}

// Handles three cases in turn: a stop ends the loop, a start answer begins it or reports the
// refusal, and any other event can only end it.
void TrainingFeature::OnTrainingState(const ZqTraining::StateMsg& msg) {
    using Event = ZqTimedService::Event;
    using Result = ZqTraining::Result;
    NameTrainingDummies();
    const auto event = static_cast<Event>(msg.Event);
    if (event == Event::Stopped) {
        // Taken before EndTrainingPlay clears the flag, for the log line below.
        const bool was = _trPlaying;
        EndTrainingPlay();
        // Reason 0 after a recorded local stop is the echo of our own request, whose text
        // RequestTrainingStop already handled, so it stays silent. After a Button stop, reason 0
        // says nothing, but reason 3 is still told to the player.
        if (!(msg.Reason == 0 && _trLocalStop != ZqTraining::LocalStop::None)) Say(ZqTraining::StopText(msg.Reason));
        _trLocalStop = ZqTraining::LocalStop::None;
        _context.App.Log.Info("training", "stopped by the server, reason {0} (was playing {1})", msg.Reason, was);
        return;
    }
    if (event == Event::StartAnswer) {
        if (msg.Result == uint8_t(Result::Ok) && msg.Active) {
            Say(ZqTraining::ResultText(msg.Result, _tr.ResetIn()));
            // The player may have died or left the map while the request was on its way. The
            // granted session is then handed back with a stop request, as no loop would use it.
            if (!_context.Combat.Dead && _context.Local() && _context.MapReady()) {
                BeginTrainingPlay();
            } else {
                RequestTrainingStop(ZqTraining::LocalStop::None);
            }
            return;
        }
        Say(ZqTraining::ResultText(msg.Result, _tr.ResetIn()));
        // The pacing is told which kind of refusal this was; TickTraining later asks it whether a
        // retry is due.
        _pacing.Refused(Now(), msg.Result == uint8_t(Result::NotReady), msg.Result == uint8_t(Result::NoMachineId));
        // The server does not accept the dummy that was picked from the local list, so the list is
        // asked for again.
        if (msg.Result == uint8_t(Result::NoDummy)) QueryTraining(ZqTraining::QueryDummies);
        if (msg.Result == uint8_t(Result::NoMachineId)) {
            // The mark is taken back first, since the server has just said that it holds no
            // machine id.
            _autofarm.MachineSent = false;
            _autofarm.SendMachineId();
        }
        return;
    }
    // Other events never start a loop; they only end one that the server no longer counts as
    // active.
    if (!_tr.Active && _trPlaying) EndTrainingPlay();
}

// Link.Open is a callback that may be unset, so it is tested before it is called.
bool TrainingFeature::TrCanSend() const {
    return _tr.Known() && _context.Session.State == SessionState::InWorld && Link.Open && Link.Open();
}

bool TrainingFeature::RequestTrainingStart(bool retry) {
    // Only a start by the player is reported as such to the pacing; a retry from TickTraining
    // leaves that state alone.
    if (!retry) _pacing.PlayerStart();
    const ZqTraining::Dummy* dummy = nullptr;
    const std::optional<std::string> text = TrainingStartBlock(dummy);
    if (text) Say(*text);
    // The two tests differ: while a session already runs, the block gives no text and no dummy,
    // and the request ends silently.
    if (text || !dummy) return false;
    // Goes out ahead of the start request, which the server can refuse for want of a machine id.
    _autofarm.SendMachineId();
    const bool sent = Link.Post(Op::training_start, ZqTraining::StartBody(dummy->Id));
    if (sent) {
        // Marked only when the post succeeded; otherwise a start that never left would be treated
        // as waiting for an answer.
        _tr.StartSent(dummy->Id);
        ++StartsSent;
    }
    // An old local stop must not silence the server's text when this new session ends.
    _trLocalStop = ZqTraining::LocalStop::None;
    _context.App.Log.Info("training", "{0} start dummy {1} sent {2}", Op::training_start, dummy->Id, sent);
    Refresh();
    return sent;
}

// Ends the loop at once without waiting for the server, then tells the player and sends the stop
// if there is anything to stop. The reason is kept in _trLocalStop until the server's stop message
// arrives.
void TrainingFeature::RequestTrainingStop(ZqTraining::LocalStop why) {
    using Stop = ZqTraining::LocalStop;
    const bool was = _trPlaying;
    EndTrainingPlay();
    // Moving, attacking and being hit are ordinary events outside the loop, so without one they
    // neither show a text nor cancel a start still waiting for its answer.
    if ((why == Stop::ManualMove || why == Stop::ManualAttack || why == Stop::Attacked) && !was) return;
    _trLocalStop = why;
    LastLocalStop = why;
    if (const auto text = ZqTraining::LocalStopText(why)) Say(*text);
    // A pending start is stopped as well as a running session. The pacing is asked last, so it is
    // consulted only when a request could really go out.
    if ((was || _tr.Active || _tr.StartPending) && TrCanSend() && _pacing.StopAllowed(Now())) {
        const bool sent = Link.Post(Op::training_stop, ZqTraining::StopBody());
        if (sent) ++StopsSent;
        _context.App.Log.Info("training", "{0} stop ({1}) sent {2}", Op::training_stop, LocalStopName(why), sent);
    }
    Refresh();
}

bool TrainingFeature::QueryTraining(int what) {
    // As with stops, the pacing is consulted only once sending is possible.
    if (!TrCanSend() || !_pacing.QueryAllowed(Now())) return false;
    return Link.Post(Op::training_query, ZqTraining::QueryBody(what));
}

// Gives 0 when no character is selected.
int TrainingFeature::TrainingRace() const {
    const ZqSession& session = _context.Session;
    return session.Selected ? RaceOfCode(session.Selected->RaceSex) : 0;
}

// Three outcomes: a text is the reason to refuse, no text with a dummy means the start may go
// ahead, and no text with a null dummy means training is already under way. The order of the
// checks decides which reason is shown when several apply, and later checks rely on earlier ones,
// such as the local player being present.
std::optional<std::string> TrainingFeature::TrainingStartBlock(const ZqTraining::Dummy*& dummy) {
    using Result = ZqTraining::Result;
    dummy = nullptr;
    if (!_tr.Known()) return ZqLang::T(902215, "This server has no training");
    if (_tr.Active || _trPlaying) return std::nullopt;
    if (_tr.StartPending) return ZqLang::T(902131, "Starting");
    if (_autofarm.Autofarm().Active || _autofarm.AutofarmPlaying())
        return ZqTraining::ResultText(uint8_t(Result::Autofarm), 0);
    if (_tr.Dummies.empty()) return ZqLang::T(902216, "No training dummies stand now");
    const LocalPlayer* local = _context.Local();
    if (!local || !_context.MapReady()) return ZqTraining::ResultText(uint8_t(Result::NotInWorld), 0);
    if (_context.Combat.Dead) return ZqTraining::ResultText(uint8_t(Result::Dead), 0);
    if (_items.RidingUnitHook && _items.RidingUnitHook()) return ZqTraining::ResultText(uint8_t(Result::BadState), 0);
    const ZqTraining::Dummy* here =
        _tr.DummyAt(_context.Session.Base.MapIndex, local->Pos, static_cast<uint8_t>(TrainingRace()));
    if (!here) return ZqLang::T(902217, "Walk up to a training dummy of your race to start");
    // Applies only when the server's state is known and it sets a limit. With a limit of 3600 and
    // nothing remaining the start is blocked, while a limit of 0 passes.
    if (_tr.StateKnown && _tr.Time.Limit > 0 && _tr.Remaining() < 1)
        return ZqTraining::ResultText(uint8_t(Result::NoTime), _tr.ResetIn());
    const std::vector<const SfDef*> chosen = TrainingChosen();
    const ZqTrainingSettings& s = TrainingSettings();
    if (chosen.empty() && !s.NormalAttack) return ZqLang::T(902218, "Choose what to train");
    // The bag is read afresh before CheckStop counts potions through the callback; otherwise the
    // counts would come from an earlier look.
    _bag.Take(_context.Step3);
    const CombatModel& combat = _context.Combat;
    const auto potions = [this](int kind) { return _bag.Count(kind); };
    const ZqTraining::LocalStop why =
        ZqTrainingBrain::CheckStop(chosen, s.NormalAttack, combat.Hp, combat.Fp, combat.Sp, potions);
    if (why == ZqTraining::LocalStop::None) {
        dummy = here;
        return std::nullopt;
    }
    // Potion kinds are numbered 0 for HP, 1 for FP and 2 for SP, the numbering PotionOrder uses
    // too. A reason that is neither HP nor FP is worded as SP.
    const int kind = why == ZqTraining::LocalStop::NoPotionHp ? 0 : why == ZqTraining::LocalStop::NoPotionFp ? 1 : 2;
    return ZqLang::F(902219, "Not enough %s to train and no potions of it in the bag", PotionKindText(kind));
}

ZqTrainingBrain::Kind TrainingFeature::KindOf(const SfDef* sf) const {
    return ZqTrainingBrain::KindOf(sf);
}

// Keeps the order of the autofarm's usable list and drops entries that have no training kind.
std::vector<std::pair<const SfDef*, ZqTrainingBrain::Kind>> TrainingFeature::TrainingSfs() {
    std::vector<std::pair<const SfDef*, ZqTrainingBrain::Kind>> list;
    for (const SfDef* sf : _autofarm.UsableSfs()) {
        if (const ZqTrainingBrain::Kind kind = KindOf(sf); kind != ZqTrainingBrain::Kind::None)
            list.emplace_back(sf, kind);
    }
    return list;
}

// A null skill counts as not capped, so callers have to check for null themselves.
bool TrainingFeature::TrainingCapped(const SfDef* sf) const {
    if (!sf) return false;
    const Step3Abilities& abilities = _context.Step3.Abilities;
    return ZqTrainingBrain::AtCap(abilities.SectionLevel(sf), abilities.MasteryCap(sf->Type, sf->Mastery), sf->Type,
                                  abilities.LevelOf(sf));
}

// Turns the saved bar codes into the skills the loop may cast. It walks the buff, debuff and
// attack bars, keeps what is usable, learned and below its cap, and has the brain order the
// result. It is worked out anew on each decision, so a skill that reaches its cap drops out while
// the loop runs.
std::vector<const SfDef*> TrainingFeature::TrainingChosen() {
    const ZqTrainingSettings& s = TrainingSettings();
    const std::vector<std::pair<const SfDef*, ZqTrainingBrain::Kind>> usable = TrainingSfs();
    std::vector<const SfDef*> list;
    for (const int bar : {ZqFarmBars::Buff, ZqFarmBars::Debuff, ZqFarmBars::Attack}) {
        for (const uint16_t code : s.Bars.Codes(bar)) {
            const auto found =
                std::ranges::find_if(usable, [code](const auto& entry) { return entry.first->Code() == code; });
            // Saved codes can be out of date: one that is no longer usable is skipped, as is one
            // whose kind does not fit its bar, such as an attack saved on the buff bar.
            if (found == usable.end() || found->second != ZqFarmBars::KindOfBar(bar)) continue;
            const SfDef* sf = found->first;
            if (!_context.Step3.Abilities.Learned(sf) || TrainingCapped(sf)) continue;
            // A skill placed in two slots is listed once.
            if (std::ranges::find(list, sf) == list.end()) list.push_back(sf);
        }
    }
    return ZqTrainingBrain::Ordered(list);
}

// The lookup goes by serial and is then checked against the index, so an entity that matches only
// one of them is not taken for the dummy. A dead dummy also gives null.
EntityRef TrainingFeature::TrainingDummyEntity() const {
    uint16_t index = 0;
    uint32_t serial = 0;
    if (!_tr.SessionMonster(index, serial)) return nullptr;
    const EntityRef entity = _context.Model.TryGet(ObjKind::Monster, serial);
    return entity && entity->Index == index && !entity->Dead ? entity : nullptr;
}

bool TrainingFeature::TrainingEffectOn(uint16_t code) const {
    const auto& buffs = _context.Step3.Effects.Buffs;
    return std::ranges::any_of(buffs, [code](const Buff& buff) { return buff.Code == code; });
}

// Asks the recast tracker first and the casting rules last, where 0 means that nothing forbids the
// use. Self-buffs need no dummy; other kinds are not ready without one.
bool TrainingFeature::TrainingReady(const SfDef& sf, const WorldEntity* dummy, double now) {
    const ZqTrainingBrain::Kind kind = KindOf(&sf);
    if (kind == ZqTrainingBrain::Kind::None) return false;
    const bool self = kind == ZqTrainingBrain::Kind::SelfBuff;
    // Whether the effect is still on is looked up for self-buffs only; a debuff sits on the dummy,
    // not in the player's own list.
    if (_trRecast.Blocked(sf.Code(), now, self && TrainingEffectOn(sf.Code()))) return false;
    if (!self && !dummy) return false;
    const CastTarget target = self ? CastTarget::Self : sf.OnEnemy() ? CastTarget::Enemy : CastTarget::OtherRace;
    const CombatModel& combat = _context.Combat;
    return _context.Step3.Casting.CheckUse(&sf, combat.Hp, combat.Fp, combat.Sp, combat.Dead, target, false) == 0;
}

void TrainingFeature::TrainingCast(const SfDef& sf, const EntityRef& dummy, double now) {
    const ZqTrainingBrain::Kind kind = KindOf(&sf);
    bool sent = false;
    if (kind == ZqTrainingBrain::Kind::SelfBuff) {
        sent = _cast.CastSf(&sf, false, nullptr, true);
    } else {
        CombatModel& combat = _context.Combat;
        // Combat mode is turned on before an attack goes out; buffs and debuffs leave the mode as
        // it is.
        if (kind == ZqTrainingBrain::Kind::Attack && !combat.CombatMode) combat.SetCombatMode(true, true);
        sent = _cast.CastSf(&sf, false, dummy, false);
    }
    if (sent) {
        _trRecast.Sent(sf.Code(), now);
        ++Casts;
        CastTimes.push_back(now);
        // Keeps the latest 64 times: the 65th cast pushes out the oldest.
        if (CastTimes.size() > 64) CastTimes.erase(CastTimes.begin());
        // Only buffs and debuffs wait for their result, and only the latest one is remembered. An
        // attack leaves the remembered skill untouched.
        if (kind != ZqTrainingBrain::Kind::Attack) {
            _trInFlight = &sf;
            _trInFlightAt = now;
        }
        return;
    }
    ++Refusals;
    // A refused skill is held so the next decisions can pick another one instead of repeating the
    // refusal. Refused at 10.0, it is held until 13.0.
    _trRecast.Hold(sf.Code(), now, RefusedHold);
    _context.App.Log.Info("training", "{0} not cast (refusal {1}), held 3 s", sf.NameEn, _cast.LastCastRefusal);
}

// The first steps run even when no loop is playing, because the machine id, lapsed starts and
// retries all belong to the time before a session.
void TrainingFeature::TickTraining() {
    const double now = Now();
    if (_tr.Known()) _autofarm.SendMachineId();
    // Done before the retry: a start still pending makes TrainingStartBlock answer "Starting",
    // which would turn the retry away.
    _tr.ExpirePending(FarmPacing::PendingLapse);
    if (_pacing.RetryDue(now)) RequestTrainingStart(true);
    if (!_trPlaying) return;
    CombatModel& combat = _context.Combat;
    // Ends the loop here only; no stop request is sent on this path.
    if (!_tr.Active || !_context.Local() || combat.Dead || !_context.MapReady()) {
        EndTrainingPlay();
        return;
    }
    HookTraining();
    if (now < _trNextDecision) return;
    // Counted from now and not from the last due time, so a slow frame causes no burst of catching
    // up. A decision at 10.25 puts the next one at 10.35 or later.
    _trNextDecision = now + DecisionStep;
    ++Decisions;
    const EntityRef dummy = TrainingDummyEntity();
    // An attack on anything but the dummy means the player has taken over. When the dummy cannot
    // be found, an attack on any target counts.
    if (combat.Attacking && combat.Target && combat.Target != dummy) {
        RequestTrainingStop(ZqTraining::LocalStop::ManualAttack);
        return;
    }
    // Out of time the loop idles but stays on, and the server's stop message ends it.
    if (_tr.StateKnown && _tr.Time.Limit > 0 && _tr.Remaining() < 1) return;
    const std::vector<const SfDef*> chosen = TrainingChosen();
    const ZqTrainingSettings& s = TrainingSettings();
    _bag.Take(_context.Step3);
    const auto potions = [this](int kind) { return _bag.Count(kind); };
    // The same check that guards the start, so a session also ends here once points and potions no
    // longer suffice.
    if (const ZqTraining::LocalStop why =
            ZqTrainingBrain::CheckStop(chosen, s.NormalAttack, combat.Hp, combat.Fp, combat.Sp, potions);
        why != ZqTraining::LocalStop::None) {
        RequestTrainingStop(why);
        return;
    }
    if (now >= _trPotionUntil) {
        const auto wanted = [&](int kind) {
            return ZqTrainingBrain::PotionWanted(FarmPoints(combat, kind), FarmMaxPoints(combat, kind), s.Pct(kind),
                                                 ZqTrainingBrain::HighestCost(chosen, kind));
        };
        if (const std::optional<FarmPotion> used = DrinkPotion(PotionOrder, wanted, _bag, _items, _context.Step3)) {
            // Holds back the next potion for one second. Drinking does not end the decision, so a
            // cast can still follow in the same tick.
            _trPotionUntil = now + 1;
            ++PotionsUsed;
            _context.App.Log.Info("training", "potion kind {0} ({1}/{2}, threshold {3}%): item {4}:{5} serial {6}",
                                  used->Kind, FarmPoints(combat, used->Kind), FarmMaxPoints(combat, used->Kind),
                                  s.Pct(used->Kind), int(used->Item->Table), used->Item->Index, used->Item->Serial);
        }
    }
    // Nothing new goes out while a cast waits, a motion plays or the spacing after the last cast
    // still runs.
    if (_cast.CastWaiting() || (combat.MotionBusy && combat.MotionBusy()) || now < _trCastUntil) return;
    const auto ready = [&](const SfDef& sf) { return TrainingReady(sf, dummy.get(), now); };
    const auto lastCast = [this](uint16_t code) { return _trRecast.LastCast(code); };
    if (const SfDef* sf = ZqTrainingBrain::Pick(chosen, ready, lastCast)) {
        TrainingCast(*sf, dummy, now);
        // Adds 0.1 s plus a random share of 0.2 s: a cast at 20.0 allows the next from between
        // 20.1 and 20.3. The pause is set even when the cast was refused.
        _trCastUntil = now + CastSpacing + std::uniform_real_distribution<double>(0, 1)(_trRandom) * CastSpread;
        return;
    }
    // Normal attacks fill the time when no chosen skill is ready. A target the player has selected
    // is not replaced, and the attack starts only if that target is the dummy.
    if (s.NormalAttack && dummy) {
        if (!combat.Target) combat.Select(dummy);
        if (combat.Target == dummy && !combat.Attacking) {
            if (!combat.CombatMode) combat.SetCombatMode(true, true);
            combat.StartAttack();
        }
    }
}

void TrainingFeature::HookTraining() {
    // Both ends of this are permanent: the connections stay for the login, so a second hook would
    // handle each signal twice. Since they outlive a session, each handler checks _trPlaying
    // itself.
    if (_trHooked) return;
    _trHooked = true;
    _context.Wiring +=
        _context.Combat.Attacked.Connect([this](CombatKind kind, uint32_t serial, const AttackResult& result) {
            if (!_trPlaying) return;
            const uint32_t self = _context.Combat.SelfSerial;
            // Monsters and other players count as hostile; the player's own attacks and those of
            // NPCs do not.
            const bool hostile = kind == CombatKind::Monster || (kind == CombatKind::Player && serial != self);
            if (!hostile) return;
            // One attack can hit several targets, so the whole list is searched for the player's
            // serial.
            const bool onMe = std::ranges::any_of(result.Targets, [self](const DamageEntry& e) {
                return e.Kind == CombatKind::Player && e.Serial == self;
            });
            if (!onMe) return;
            _context.App.Log.Info("training", "attacked by {0} {1}: the loop stops", KindName(kind), serial);
            RequestTrainingStop(ZqTraining::LocalStop::Attacked);
        });
    _context.Wiring += _context.Step3.SfOneResult.Connect([this](uint8_t type, uint8_t error) {
        const double now = Now();
        // An answer carries only a type, so it is matched to the remembered cast by type and age.
        // For a cast sent at 30.0, an answer at 35.5 is past the 5 s window and is ignored.
        if (!_trPlaying || !_trInFlight || _trInFlight->Type != type || now - _trInFlightAt > InFlightWindow) return;
        const SfDef* sf = _trInFlight;
        // Cleared before the result is recorded, so a second answer of the same type is not
        // counted again.
        _trInFlight = nullptr;
        _trRecast.Result(sf->Code(), error, ZqTrainingBrain::WaitsForRemoval(sf, KindOf(sf)), now);
        if (error != 0)
            _context.App.Log.Info("training", "{0} ({1:x4}) refused, error {2}", sf->NameEn, sf->Code(), error);
    });
}

void TrainingFeature::BeginTrainingPlay() {
    _trPlaying = true;
    _trRecast.Clear();
    _trInFlight = nullptr;
    // Zero times make the first tick decide at once, with no wait left over from an earlier
    // session.
    _trCastUntil = _trNextDecision = _trPotionUntil = 0;
    HookTraining();
    _context.App.Log.Info("training", "loop starts at dummy {0}", _tr.SessionDummy);
}

// May be called repeatedly; without a running loop it does nothing. It sends nothing to the
// server, which is the job of RequestTrainingStop.
void TrainingFeature::EndTrainingPlay() {
    if (!_trPlaying) return;
    _trPlaying = false;
    _trInFlight = nullptr;
    CombatModel& combat = _context.Combat;
    const EntityRef dummy = TrainingDummyEntity();
    // An attack on something other than the dummy belongs to the player and goes on. If the dummy
    // cannot be found, the attack is stopped.
    if (combat.Attacking && (!dummy || combat.Target == dummy)) combat.StopAttack();
    _context.App.Log.Info("training", "loop ends");
}

void TrainingFeature::TrainingOnEnterMap() {
    EndTrainingPlay();
    // Recast records are dropped on every map entry, even when no loop was running.
    _trRecast.Clear();
}

void TrainingFeature::TrainingManualMove() {
    if (_trPlaying) RequestTrainingStop(ZqTraining::LocalStop::ManualMove);
}

// Also serves as the model's monster namer; no value means this feature has no name to give.
std::optional<std::string> TrainingFeature::TrainingDummyName(uint16_t index, uint32_t serial) const {
    // The terminal of the HQ-defence event keeps its name, whichever topic names monsters first.
    if (_tr.IsDummy(index, serial) && !_mutant.Mutant.IsTerminal(index, serial)) return ZqTraining::DummyName();
    return std::nullopt;
}

// Covers monsters that were in the model before the server's list named them as dummies. One that
// has left the list keeps the name it has.
void TrainingFeature::NameTrainingDummies() {
    for (const EntityRef& entity : _context.Model.Entities()) {
        if (entity->Kind != ObjKind::Monster) continue;
        if (std::optional<std::string> name = TrainingDummyName(entity->Index, entity->Serial)) entity->Name = *name;
    }
}

}  // namespace zq
