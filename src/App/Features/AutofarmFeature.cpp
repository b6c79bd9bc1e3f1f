/*
 * Connects the autofarm to the login: requests to start, stop and query go out through Link, and
 * the server's packets come back through OnAutofarmPacket into the shared model _af. A play begins
 * only after the server's accepting answer, not when the request is sent, whereas a stop takes
 * effect here at once and is then reported. The pacing object limits requests and schedules
 * retries, which the tick carries out. The settings, the start check and the skill lists serve
 * both the menu calls and the driver's decisions.
 */
#include "App/Features/AutofarmFeature.h"

#include <algorithm>
#include <iterator>

#include "App/Core/LoginContext.h"
#include "App/Features/CastEntry.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/LootFeature.h"
#include "App/Features/PremiumFeature.h"
#include "Game/Autofarm/ZqAutofarmBrain.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Extension/TextTable.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Services/ZqMachineId.h"
#include "Game/Siege/ZqSiegeState.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Settings.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

// The names stand in the order of the enum's values, so a new reason needs its name at the same
// position. A value past the end gives "?" instead of reading outside the array.
std::string_view LocalStopName(ZqAutofarm::LocalStop why) {
    constexpr std::string_view Names[] = {"None",       "Button",     "Hotkey",     "ManualMove",
                                          "NoPotionHp", "NoPotionFp", "NoPotionSp", "BagFull",
                                          "Died",       "MapChange",  "Disconnect", "UnitNoRounds"};
    const auto at = static_cast<size_t>(why);
    return at < std::size(Names) ? Names[at] : "?";
}

}  // namespace

// The connections are kept in the context's Wiring and capture this, so the feature must not be
// destroyed while they can still fire. Both clock callables hold a reference to the application's
// clock and read the current time at each call.
AutofarmFeature::AutofarmFeature(LoginContext& context, CastEntry& cast, ItemUseFeature& items, LootFeature& loot,
                                 PremiumFeature& premium)
    : Link(FarmLink::Of(context)),
      _context(context),
      _cast(cast),
      _items(items),
      _loot(loot),
      _premium(premium),
      _af([&clock = context.App.Clock] { return double(clock.Real); }),
      _farmSfs([&clock = context.App.Clock] { return double(clock.Real); }) {
    AppContext& app = context.App;
    // The machine's digest falls back on an identifier of this installation, kept with the player's settings.
    ZqMachineId::KeepInstallIdIn(Settings::Current());
    context.Wiring += app.Router.Add(ZoneRank::Autofarm, this, &AutofarmFeature::OnAutofarmPacket);
    context.Wiring += app.Frame.Add(TickRank::Autofarm, "autofarm", [this] { TickAutofarm(); });
    context.Wiring += app.Life.MapEntry.Connect([this](const BaseInfo&) { AutofarmOnEnterMap(); });
    // A monster that left the view no longer counts as one that hit the player.
    context.Wiring += context.Model.Removed.Connect([this](const EntityRef& entity) {
        if (entity && entity->Kind == ObjKind::Monster) _afAttackers.erase(entity->Serial);
    });
    context.Wiring += app.Commands.Add(Command::AutofarmStopManual, [this](int) {
        // Read before the stop, which clears the flag; the command's result tells the caller
        // whether there was a play to end.
        const bool playing = _afPlaying;
        AutofarmManualMove();
        return playing;
    });
    context.Wiring += app.Commands.Add(Command::ToggleAutofarm, [this](int) {
        AutofarmHotkeyToggle();
        return true;
    });
}

AutofarmFeature::~AutofarmFeature() = default;

double AutofarmFeature::Now() const {
    return double(_context.App.Clock.Real);
}

void AutofarmFeature::Say(const std::string& text) const {
    _context.Say(text);
}

void AutofarmFeature::Refresh() const {
    MenuRefresh.Emit();
}

// The cached copy is loaded on first use and again when its recorded owner no longer matches the
// context. Changes made through the reference reach storage only with SaveAutofarmSettings, and a
// reload replaces the object, so the reference should not be kept.
ZqAutofarmSettings& AutofarmFeature::AutofarmSettings() {
    if (!_afSettings || !_afSettingsOwner.Same(_context)) {
        _afSettingsOwner.Take(_context);
        _afSettingsKey = FarmSettingsKey(_context, "autofarm");
        _afSettings = ZqAutofarmSettings::Load(SavedSettingsReader(), _afSettingsKey);
    }
    return *_afSettings;
}

// Does nothing before the first load or without a key, so settings cannot be written under an
// empty key.
void AutofarmFeature::SaveAutofarmSettings() {
    if (_afSettings && !_afSettingsKey.empty()) _afSettings->Save(SavedSettingsWriter(), _afSettingsKey);
}

// False means that the packet is not one of these, or is empty. A malformed one is logged and
// still counts as handled, but skips the refresh of the menu because it brought nothing new.
bool AutofarmFeature::OnAutofarmPacket(ZqOp op, ByteView body) {
    if (body.empty()) return false;
    INetLog& log = _context.App.Log;
    switch (op.Key()) {
        case Op::autofarm_engaged.Key(): {
            if (!_af.OnEngaged(body)) {
                log.Warning("autofarm", "{0} malformed ({1} B)", Op::autofarm_engaged, body.size());
                return true;
            }
            const EntityRef target = AutofarmTarget();
            // The news may concern the monster being fought; it is dropped now instead of at the
            // next decision.
            if (target && _af.Untouchable(target->Index, target->Serial)) DropAutofarmTarget();
            break;
        }
        case Op::autofarm_refused.Key(): {
            ZqAutofarm::RefusedMsg msg;
            if (!_af.OnRefused(body, msg)) {
                log.Warning("autofarm", "{0} malformed ({1} B)", Op::autofarm_refused, body.size());
                return true;
            }
            log.Info("autofarm", "{0} refused: monster {1}/{2} engaged, free in {3}s", Op::autofarm_refused, msg.Index,
                     msg.Serial, msg.FreeIn);
            if (_afTarget == msg.Serial) DropAutofarmTarget();
            const double now = Now();
            const auto said = _afRefusedSaid.find(msg.Serial);
            // The notice is given at most once per monster within RefusedNoticeEvery, so repeated
            // refusals do not fill the player's chat. The target is dropped each time regardless.
            if (said == _afRefusedSaid.end() || now - said->second >= RefusedNoticeEvery) {
                _afRefusedSaid[msg.Serial] = now;
                Say(ZqAutofarm::RefusedText());
            }
            break;
        }
        case Op::autofarm_state.Key(): {
            ZqAutofarm::StateMsg msg;
            if (!_af.OnState(body, msg)) {
                log.Warning("autofarm", "{0} malformed ({1} B)", Op::autofarm_state, body.size());
                return true;
            }
            log.Info("autofarm",
                     "{0} event {1} result {2} reason {3} active {4} zone {5} remain {6}s used {7}s limit {8}s "
                     "reset {9}s premium {10} outside {11}/{12}",
                     Op::autofarm_state, msg.Event, msg.Result, msg.Reason, msg.Active, msg.Zone, msg.Remain, msg.Used,
                     msg.Limit, msg.ResetIn, msg.Premium, msg.Outside, msg.Grace);
            OnAutofarmState(msg);
            break;
        }
        case Op::autofarm_zones.Key():
            if (!_af.OnZones(body)) {
                log.Warning("autofarm", "{0} malformed ({1} B)", Op::autofarm_zones, body.size());
                return true;
            }
            log.Info("autofarm", "{0} {1} zones, version {2:x8}", Op::autofarm_zones, _af.Zones.size(),
                     _af.ZonesVersion);
            break;
        default: return false;
    }
    Refresh();
    return true;
}

// Called after _af has taken in the message, so _af.Active already holds the new state. Stops and
// start answers have their own branches; any other event only ends a play that the server no
// longer reports as active.
void AutofarmFeature::OnAutofarmState(const ZqAutofarm::StateMsg& msg) {
    using Event = ZqTimedService::Event;
    using Result = ZqAutofarm::Result;
    const auto event = static_cast<Event>(msg.Event);
    if (event == Event::Stopped) {
        const bool was = _afPlaying;
        EndAutofarmPlay();
        // A stop asked for here has already been explained by RequestAutofarmStop. The server's
        // confirmation with reason 0 is then left unsaid, while any other reason is still shown.
        if (!(msg.Reason == 0 && _afLocalStop != ZqAutofarm::LocalStop::None)) Say(ZqAutofarm::StopText(msg.Reason));
        _afLocalStop = ZqAutofarm::LocalStop::None;
        _context.App.Log.Info("autofarm", "stopped by the server, reason {0} (was playing {1})", msg.Reason, was);
        return;
    }
    if (event == Event::StartAnswer) {
        if (msg.Result == uint8_t(Result::Ok) && msg.Active) {
            Say(ZqAutofarm::ResultText(msg.Result, _af.ResetIn()));
            // The player may have died or begun a map change while the answer was on its way. The
            // server's session is then stopped at once instead of running without a play.
            if (Alive() && _context.MapReady()) {
                BeginAutofarmPlay();
            } else {
                RequestAutofarmStop(ZqAutofarm::LocalStop::None);
            }
            return;
        }
        Say(ZqAutofarm::ResultText(msg.Result, _af.ResetIn()));
        // The pacing learns which refusals were NotReady or NoMachineId; TickAutofarm later asks
        // it whether a retry is due.
        _pacing.Refused(Now(), msg.Result == uint8_t(Result::NotReady), msg.Result == uint8_t(Result::NoMachineId));
        if (msg.Result == uint8_t(Result::NoZone)) QueryAutofarm(ZqAutofarm::QueryZones);
        if (msg.Result == uint8_t(Result::NoMachineId)) {
            // The flag must be cleared first, because SendMachineId returns early while it is set.
            MachineSent = false;
            SendMachineId();
        }
        return;
    }
    if (!_af.Active && _afPlaying) EndAutofarmPlay();
}

bool AutofarmFeature::Alive() const {
    return !_context.Combat.Dead && _context.Local() != nullptr;
}

// Link.Open is a callable that may be unset, and an unset one counts as closed.
bool AutofarmFeature::AfCanSend() const {
    return _af.Known() && _context.Session.State == SessionState::InWorld && Link.Open && Link.Open();
}

// Returns true only if the request went out. When a farm is already running, the check gives
// neither a text nor a zone, and the call ends silently.
bool AutofarmFeature::RequestAutofarmStart(bool retry) {
    if (!retry) _pacing.PlayerStart();
    const ZqAutofarm::Zone* zone = nullptr;
    const std::optional<std::string> text = AutofarmStartBlock(zone);
    if (text) Say(*text);
    if (text || !zone) return false;
    SendMachineId();
    const bool sent = Link.Post(Op::autofarm_start, ZqAutofarm::StartBody(zone->Id));
    if (sent) {
        _af.StartSent(zone->Id);
        ++StartsSent;
    }
    // A reason left from an earlier stop would otherwise silence the text of the next stop by the
    // server.
    _afLocalStop = ZqAutofarm::LocalStop::None;
    _context.App.Log.Info("autofarm", "{0} start zone {1} sent {2}", Op::autofarm_start, zone->Id, sent);
    Refresh();
    return sent;
}

// The play ends here first, even if the request cannot be sent or the pacing forbids it. The
// packet goes out only if there was something to stop: a play, an active session or a start still
// waiting for its answer.
void AutofarmFeature::RequestAutofarmStop(ZqAutofarm::LocalStop why) {
    const bool was = _afPlaying;
    EndAutofarmPlay();
    // Walking by hand is ordinary outside a play, so it then causes neither a message nor a
    // request.
    if (why == ZqAutofarm::LocalStop::ManualMove && !was) return;
    _afLocalStop = why;
    LastLocalStop = why;
    if (const auto text = ZqAutofarm::LocalStopText(why)) Say(*text);
    if ((was || _af.Active || _af.StartPending) && AfCanSend() && _pacing.StopAllowed(Now())) {
        const bool sent = Link.Post(Op::autofarm_stop, ZqAutofarm::StopBody());
        if (sent) ++StopsSent;
        _context.App.Log.Info("autofarm", "{0} stop ({1}) sent {2}", Op::autofarm_stop, LocalStopName(why), sent);
    }
    Refresh();
}

// The pacing is asked last, so a query that could not be sent anyway does not reach it.
bool AutofarmFeature::QueryAutofarm(int what) {
    if (!AfCanSend() || !_pacing.QueryAllowed(Now())) return false;
    const bool sent = Link.Post(Op::autofarm_query, ZqAutofarm::QueryBody(what));
    if (sent) ++QueriesSent;
    return sent;
}

// Called at each tick, but posts once per map entry unless the server asks again. A failed post
// leaves MachineSent false, so the next tick tries once more. The training's link may allow the
// sending when the autofarm's does not.
void AutofarmFeature::SendMachineId() {
    const bool canSend = AfCanSend() || (TrainingCanSend && TrainingCanSend());
    if (MachineSent || !canSend || !_context.MapReady()) return;
    const Sha256Digest digest = ZqMachineId::Digest();
    const ByteView view(digest.data(), digest.size());
    const Bytes body = ZqAutofarm::MachineBody(view);
    if (body.empty()) return;
    MachineSent = Link.Post(Op::autofarm_machine, body);
    _context.App.Log.Info("autofarm", "{0} machine {1} sent {2}", Op::autofarm_machine, ZqMachineId::Short(view),
                          MachineSent);
}

// There are three outcomes: a text says why a start is blocked; no text with a zone means it may
// go ahead there; no text with a null zone means a farm is already running. A caller must
// therefore test the zone as well as the text.
std::optional<std::string> AutofarmFeature::AutofarmStartBlock(const ZqAutofarm::Zone*& zone) {
    using Result = ZqAutofarm::Result;
    zone = nullptr;
    if (!_af.Known()) return ZqLang::T(902127, "This server has no autofarm");
    if (_af.Active || _afPlaying) return std::nullopt;
    if (_af.StartPending) return ZqLang::T(902131, "Starting");
    if (TrainingBusy && TrainingBusy())
        return ZqLang::T(902220, "Stop the training first: training and autofarm cannot run together");
    if (_af.Zones.empty()) return ZqLang::T(902128, "No farm zones are open now");
    const LocalPlayer* local = _context.Local();
    if (!local || !_context.MapReady()) return ZqAutofarm::ResultText(uint8_t(Result::NotInWorld), 0);
    if (_context.Combat.Dead) return ZqAutofarm::ResultText(uint8_t(Result::Dead), 0);
    const uint16_t map = _context.Session.Base.MapIndex;
    const ZqAutofarm::Zone* here = _af.ZoneAt(map, local->Pos);
    if (!here) return ZqLang::T(902132, "Go into one of the farm zones to start");
    const ZqAutofarm::ZoneStatus status = ZqAutofarm::StatusOf(*here, map, local->Pos, _context.Combat.Level);
    if (status != ZqAutofarm::ZoneStatus::Here) return ZqAutofarm::StatusText(status);
    // The time left is judged only when the server has told it and a limit exists; a Limit of 0
    // does not block. Less than one second counts as used up.
    if (_af.StateKnown && _af.Time.Limit > 0 && _af.Remaining() < 1)
        return ZqAutofarm::ResultText(uint8_t(Result::NoTime), _af.ResetIn());
    _bag.Take(_context.Step3);
    const auto count = [this](int kind) { return _bag.Count(kind); };
    const ZqAutofarm::LocalStop why =
        ZqAutofarmBrain::CheckStop(AutofarmSettings(), count, false, false, IsRiding(), NoRounds());
    if (why == ZqAutofarm::LocalStop::None) {
        zone = here;
        return std::nullopt;
    }
    if (why == ZqAutofarm::LocalStop::UnitNoRounds) return *ZqAutofarm::LocalStopText(why);
    const int kind = why == ZqAutofarm::LocalStop::NoPotionHp ? 0 : why == ZqAutofarm::LocalStop::NoPotionFp ? 1 : 2;
    return ZqLang::F(902179, "No %s potions in the bag: take some or set its threshold to Off", PotionKindText(kind));
}

void AutofarmFeature::AutofarmHotkeyToggle() {
    // A session active on the server counts as running even without a play here, so the key can
    // end that too.
    if (_afPlaying || _af.Active) {
        RequestAutofarmStop(ZqAutofarm::LocalStop::Hotkey);
    } else {
        RequestAutofarmStart();
    }
}

// The farm skill lists.

const std::vector<const SfDef*>& AutofarmFeature::UsableSfs() {
    return _farmSfs.UsableSfs(&_context.Step3);
}

// Gives null for a code that is not among the usable skills. The driver hands the result straight
// to the brain's tests, which therefore also receive null.
const SfDef* AutofarmFeature::AfUsable(uint16_t code) {
    for (const SfDef* sf : UsableSfs()) {
        if (sf->Code() == code) return sf;
    }
    return nullptr;
}

// Keeps the order of UsableSfs, so the attack, buff and debuff lists show skills in the same
// sequence.
std::vector<const SfDef*> AutofarmFeature::UsableWhere(bool (*fits)(const SfDef*)) {
    std::vector<const SfDef*> list;
    std::ranges::copy_if(UsableSfs(), std::back_inserter(list), fits);
    return list;
}

std::vector<const SfDef*> AutofarmFeature::AutofarmAttackSfs() {
    return UsableWhere(ZqAutofarmBrain::AttackSf);
}

std::vector<const SfDef*> AutofarmFeature::AutofarmBuffSfs() {
    return UsableWhere(ZqAutofarmBrain::BuffSf);
}

std::vector<const SfDef*> AutofarmFeature::AutofarmDebuffSfs() {
    return UsableWhere(ZqAutofarmBrain::DebuffSf);
}

int AutofarmFeature::FarmSfRefusal(const SfDef* sf) {
    return _farmSfs.FarmSfRefusal(&_context.Step3, sf);
}

std::vector<uint16_t> AutofarmFeature::AutofarmBarCodes() const {
    return ZqFarmSfs::BarCodes(_context.Step3);
}

}  // namespace zq
