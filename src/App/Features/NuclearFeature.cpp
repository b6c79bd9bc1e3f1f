/*
 * Connects the nuclear strike rules held in Nuke to the game: packets, frame ticks, clicks and the
 * escape command go in, and messages, requests, effects, sounds and map marks come out. Nuke never
 * acts on the world itself but queues actions in Out, which ApplyNuke takes and Carry performs.
 * Entry points that depend on the player's race, level, boss code or death therefore call SyncNuke
 * first, and they finish with ApplyNuke. The confirmation box can outlive a single call, so its
 * buttons reach the feature through a weak pointer.
 */
#include "App/Features/NuclearFeature.h"

#include <algorithm>

#include "App/Core/LoginContext.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/WarFeature.h"
#include "App/Play/EffectHooks.h"
#include "App/Session/TextTemplates.h"
#include "Base/Text.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Nuclear/ZqNuclear.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "Net/Connection/ZqRecvRules.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "UI/Hud/HudNotices.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "View/Effects/ZqFx.h"
#include "View/Effects/ZqMagic.h"
#include "View/Sound/ZqSound.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

constexpr int OkCancel = 3;

// Writes bytes as dashed upper-case pairs for the log: 0x0A 0xFF becomes 0A-FF, and an empty body
// an empty string.
std::string Hex(ByteView body) {
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string out;
    for (const uint8_t byte : body) {
        if (!out.empty()) out += '-';
        out += Digits[byte >> 4];
        out += Digits[byte & 15];
    }
    return out;
}

}  // namespace

// The shared pointer in _self holds only the address of this object. Its use is its lifetime: weak
// copies of it expire when the feature is destroyed.
NuclearFeature::NuclearFeature(LoginContext& context, ItemUseFeature& items)
    : _context(context), _items(items), _self(std::make_shared<NuclearFeature*>(this)) {
    AppContext& app = context.App;
    Subscriptions& wiring = context.Wiring;
    Nuke.RaceName = [](int race) { return WarFeature::RaceName(race); };
    wiring += app.Router.Add(ZoneRank::Nuclear, this, &NuclearFeature::OnNuclearPacket);
    wiring += app.Frame.Add(TickRank::Nuke, "nuke", [this] { TickNuclear(); });
    wiring += app.Life.MapEntry.Connect([this](const BaseInfo&) { NuclearOnEnterMap(); });
    wiring += app.Commands.Add(Command::NukeEscape, [this](int) { return NukeEscape(); });
    // A press on the world goes to the picker first while the leader chooses the drop point.
    wiring += app.Interceptors.Add(InterceptRank::Placement, [this, &app] {
        // False lets the press go on to its usual targets when no drop point is being chosen.
        if (!Nuke.Picking || !app.Devices) return false;
        const Vec2 at = app.Devices->Mouse().Position;
        return NukeClick(at.x, at.y);
    });
    // Tells the state which item was used as the control. The hook captures this feature, so the
    // destructor has to clear it, and the item feature must still exist then.
    items.NukeControlHook = [this](const ItemRef& item) {
        if (item) Nuke.ControlUsed(item->Serial);
    };
}

NuclearFeature::~NuclearFeature() {
    _items.NukeControlHook = nullptr;
    // The box's buttons would reach a login that has gone; so would the effects' owner.
    if (_confirm) _confirm->Close();
    // Looping effects and the loop sound do not end by themselves, so the picker, each marker and
    // the sound are stopped here.
    StopNukeMagic(_nukePicker);
    for (auto& [key, marker] : _nukeMarkers)
        StopNukeMagic(marker);
    NukeSound(false);
}

// Cuts off the fraction of a millisecond: 1.2348 seconds gives 1234.
int64_t NuclearFeature::NukeNowMs() const {
    return static_cast<int64_t>(double(_context.App.Clock.Real) * 1000);
}

// Copies the player's current state into Nuke, which would otherwise decide with the values of the
// last call. Without a selected character the race is 0.
void NuclearFeature::SyncNuke() {
    const LoginContext& login = _context;
    const CharacterSlot* selected = login.Session.Selected ? &*login.Session.Selected : nullptr;
    Nuke.MyRace = selected ? RaceOfCode(selected->RaceSex) : 0;
    Nuke.MyLevel = login.Combat.Level;
    Nuke.MyBossCode = ZqNuclear::BossCode(login.Model.SelfStateFlag);
    Nuke.Dead = login.Combat.Dead;
}

// Claims packets that share the radar result's type and that the receive rules list as handled.
// Others return false before anything is counted or changed.
bool NuclearFeature::OnNuclearPacket(ZqOp op, ByteView body) {
    if (op.Type != Op::nuclear_find_rader_result_zocl.Type || !ZqRecvRules::IsHandled(op)) return false;
    SyncNuke();
    ++NukePackets;
    _context.App.Log.Info("nuke", "{0} {1}", op, Hex(body));
    Nuke.OnPacket(op, body, NukeNowMs());
    ApplyNuke();
    return true;
}

void NuclearFeature::TickNuclear() {
    SyncNuke();
    Nuke.Tick(NukeNowMs());
    if (Nuke.Picking) {
        AppContext& app = _context.App;
        const bool holding = app.Queries.Any(Query::Holding);
        ZqWorldView* world = _context.World();
        Vec3 ground{0};
        // Choosing goes on only while the player leads, lives and has no Holding query answered.
        // Otherwise it is cancelled, and if the state refuses the cancel, the picker is reset
        // outright.
        if (Nuke.Leader() && !holding && !Nuke.Dead) {
            const bool over =
                world && app.Devices &&
                world->Picker.PickGround(app.Devices->Mouse().Position.x, app.Devices->Mouse().Position.y, ground);
            // When the mouse is not over ground, the picker stays at its last place.
            if (over) {
                Nuke.Hover(ground);
                if (ZqMagic* picker = _nukePicker.Get()) picker->MoveTo(ZqCoords::ServerToLocal(ground));
            }
        } else if (!Nuke.CancelPicking()) {
            Nuke.ResetPicker();
        }
    }
    // Runs even when nothing is being picked, since the state's own tick may have queued actions.
    ApplyNuke();
}

bool NuclearFeature::NukeClick(float x, float y) {
    if (!Nuke.Picking) return false;
    SyncNuke();
    // Stays empty when the press misses the ground; the state is still asked, and its answer
    // decides whether the press is used up.
    std::optional<glm::vec3> point;
    Vec3 ground{0};
    if (const ZqWorldView* world = _context.World(); world && world->Picker.PickGround(x, y, ground)) point = ground;
    const bool taken = Nuke.Click(point);
    ApplyNuke();
    return taken;
}

// Uses up the command whenever a choice was in progress, whatever CancelPicking returns.
bool NuclearFeature::NukeEscape() {
    if (!Nuke.Picking) return false;
    SyncNuke();
    Nuke.CancelPicking();
    ApplyNuke();
    return true;
}

void NuclearFeature::NuclearOnEnterMap() {
    Nuke.Clear();
    ApplyNuke();
}

bool NuclearFeature::ConfirmOpen() const {
    return _confirm && _confirm->Open();
}

void NuclearFeature::ApplyNuke() {
    if (Nuke.Out.empty()) return;
    // The queue is emptied into a local list first, because Carry can come back here: a
    // confirmation without a HUD cancels the drop and applies again. The loop's list then stays
    // intact, no action is carried out twice, and newly queued actions run before the rest of this
    // list.
    std::vector<NukeAction> actions;
    actions.swap(Nuke.Out);
    for (const NukeAction& action : actions)
        Carry(action);
}

void NuclearFeature::Carry(const NukeAction& action) {
    ZqHud* hud = _context.Hud();
    switch (action.Kind) {
        case NukeOut::Text: {
            std::vector<TextTemplates::Argument> args(action.Args.begin(), action.Args.end());
            _context.Combat.Message(TextTemplates::Fmt(action.Text, args));
            return;
        }
        case NukeOut::Send:
            // A request that did not go out must not be reported to the item feature as sent, as
            // no answer would come for it.
            if (!_context.Send(action.Frame)) return;
            _items.SentFor(UseKind::Trap, ZqItemUse::OpOf(action.Frame));
            _context.App.Log.Info("nuke", "sent {0}", ZqItemUse::OpOf(action.Frame).ToString());
            return;
        case NukeOut::Unlock: _items.AnsweredFor(UseKind::Trap); return;
        case NukeOut::PickerOn: {
            // Stops a picker still running before its handle is overwritten, or the old loop could
            // no longer be reached. The new one starts at the avatar, or at the origin without
            // one, until the mouse moves it.
            StopNukeMagic(_nukePicker);
            const LocalPlayer* local = _context.Local();
            _nukePicker = PlayNukeLoop(local ? local->Pos : glm::vec3(0));
            // Kept apart from the effect handle, which stays empty when no effects are attached,
            // while the sound still has to know that picking is on.
            _pickerOn = true;
            NukeSound(true);
            return;
        }
        case NukeOut::PickerFreeze:
            if (ZqMagic* picker = _nukePicker.Get()) picker->MoveTo(ZqCoords::ServerToLocal(action.Pos));
            return;
        case NukeOut::PickerOff:
            StopNukeMagic(_nukePicker);
            _pickerOn = false;
            // The picker and the markers share one loop sound, so it goes on as long as a marker
            // is left.
            NukeSound(!_nukeMarkers.empty());
            return;
        case NukeOut::Confirm: Confirm(); return;
        case NukeOut::MarkerOn: {
            // One key for each class and race pair: class 3 of race 2 gives 3 + 2 * 256 = 515.
            // Pairs stay distinct while the class is within 0 to 255.
            const int32_t key = action.Cls + action.Race * 256;
            // A repeated marker replaces the running one, which must be stopped before its handle
            // is lost.
            if (auto found = _nukeMarkers.find(key); found != _nukeMarkers.end()) StopNukeMagic(found->second);
            _nukeMarkers[key] = PlayNukeLoop(action.Pos);
            NukeSound(true);
            return;
        }
        case NukeOut::MarkerOff: {
            const int32_t key = action.Cls + action.Race * 256;
            if (auto found = _nukeMarkers.find(key); found != _nukeMarkers.end()) {
                StopNukeMagic(found->second);
                _nukeMarkers.erase(found);
            }
            NukeSound(!_nukeMarkers.empty() || _pickerOn);
            return;
        }
        case NukeOut::Missile:
            ++NukeMissiles;
            // Without attached effects only the picture is left out; the count and the sound still
            // happen.
            if (ZqFx::Attached())
                ZqFx::Play(ZqNuclear::MissileScript,
                           FxAnchor::At(ZqCoords::ServerToLocal(action.Pos), ZqNuclear::MissileYaw));
            ZqSound::Play(ZqNuclear::MissileSound, 1);
            return;
        case NukeOut::Explosion:
            ++NukeExplosions;
            if (ZqFx::Attached())
                ZqFx::Play(ZqNuclear::ExplosionScript, FxAnchor::At(ZqCoords::ServerToLocal(action.Pos), 0));
            ZqSound::Play(ZqNuclear::ExplosionSound, 1);
            return;
        case NukeOut::MapMarkOn:
            if (hud) {
                const ZqNuclearState::Bomb* bomb = Nuke.Get(action.Race, action.Cls);
                // The position recorded for the bomb goes before the action's own, which serves
                // only when none is known.
                hud->Notices->SetNukeMark(action.Cls, bomb && bomb->HasPos ? bomb->Pos : action.Pos);
            }
            return;
        case NukeOut::MapMarkOff:
            if (hud) hud->Notices->SetNukeMark(action.Cls, std::nullopt);
            return;
    }
}

void NuclearFeature::Confirm() {
    ZqHud* hud = _context.Hud();
    // Nobody can be asked without a HUD, so the drop is cancelled rather than left waiting for an
    // answer.
    if (!hud || !hud->Root()) {
        Nuke.CancelDrop();
        ApplyNuke();
        return;
    }
    if (_confirm) _confirm->Close();
    const std::weak_ptr<NuclearFeature*> self = _self;
    // Wraps a button's action so that it runs only if the feature still exists at the press; the
    // lock keeps just the pointer holder alive, not the feature.
    const auto with = [self](auto act) {
        return [self, act] {
            if (const auto alive = self.lock()) act(**alive);
        };
    };
    _confirm = ZqUiKit::Message(_context.Owned, hud->Ui, *hud->Root(), TextTemplates::Fmt(ZqNuclear::TextConfirm, {}),
                                OkCancel, with([](NuclearFeature& nuke) {
                                    // Level, death or boss code may have changed while the box
                                    // stood open, so they are read again before the drop is
                                    // confirmed.
                                    nuke.SyncNuke();
                                    nuke.Nuke.ConfirmDrop();
                                    nuke.ApplyNuke();
                                }),
                                with([](NuclearFeature& nuke) {
                                    nuke.Nuke.CancelDrop();
                                    nuke.ApplyNuke();
                                }));
}

// Takes a server position and returns a looping effect, or an empty handle when no effects are
// attached, which the callers and StopNukeMagic accept.
Handle<ZqMagic> NuclearFeature::PlayNukeLoop(glm::vec3 pos) {
    if (!ZqFx::Attached()) return {};
    Handle<ZqMagic> effect = ZqFx::Play(ZqNuclear::MarkerScript, FxAnchor::At(ZqCoords::ServerToLocal(pos), 0));
    if (ZqMagic* magic = effect.Get()) magic->Loop = true;
    return effect;
}

void NuclearFeature::StopNukeMagic(Handle<ZqMagic>& effect) {
    if (ZqMagic* magic = effect.Get()) magic->Stop();
    effect = {};
}

void NuclearFeature::NukeSound(bool on) {
    // Acts only on a change, so a second marker does not start the loop again.
    if (on == _nukeSoundOn) return;
    _nukeSoundOn = on;
    if (on) {
        ZqSound::PlayLoop(ZqNuclear::MarkerSound, 1);
    } else {
        ZqSound::Stop(ZqNuclear::MarkerSound);
    }
}

}  // namespace zq
