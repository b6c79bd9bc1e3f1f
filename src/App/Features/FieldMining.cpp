/*
 * Runs mining by hand by feeding the `Mining` model with packets, the avatar's place and a
 * per-frame answer to whether mining is possible. The model decides when a cycle runs, and while
 * its `Mining` flag is up each tick calls `PlayLoop` to repeat the tool swing. The swing clip is
 * looked up on first need and, if the avatar's animation lacks it, loaded by a task while the
 * frames go on. `StopLoop` ends the swing, both on the model's request and on a change of
 * character.
 */
#include "App/Features/FieldMining.h"

#include <algorithm>

#include "App/Core/LoginContext.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Field/ZqFieldBag.h"
#include "Game/Player/LocalPlayer.h"
#include "Net/Connection/ZqRecvRules.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Field/ZqMiningWindow.h"
#include "View/Characters/CharacterFactory.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// Seconds. The next swing starts slightly before the clip ends, so that no gap shows: a clip of
// 1.2 follows after 1.15. A clip of 0.2 would give 0.15 and is held to 0.3.
constexpr float ShortestSwing = 0.3f, SwingOverlap = 0.05f;

// Empty when the world view, the avatar or its rig is absent, so callers must test the result.
Handle<CharacterRig> AvatarRig(const LoginContext& login) {
    ZqWorldView* world = login.World();
    const Handle<CharacterView> avatar = world ? world->Avatar() : Handle<CharacterView>();
    return avatar ? avatar->Rig() : Handle<CharacterRig>();
}

}  // namespace

FieldMining::FieldMining(LoginContext& login) : Mining(login.Step3), _login(login) {
    Mining.Send = [&login](const Bytes& frame) { return login.Send(frame); };
    Mining.Say = [&login](const std::string& text) {
        if (!text.empty()) login.Combat.Message(text);
    };
    Mining.Log = [&login](const std::string& line) { FieldShared::Log(login, line); };
    Mining.NowMs = [&login] { return FieldShared::NowMs(login); };
    Mining.StopLoop = [this] { StopLoop(); };
    login.Wiring += login.App.Router.Add(ZoneRank::Field, this, &FieldMining::OnFieldPacket);
    login.Wiring += login.App.Frame.Add(TickRank::Field, "TickField mining", [this] { Tick(); });
}

FieldMining::~FieldMining() = default;

bool FieldMining::Possible() const {
    return _login.Combat.CombatMode && !_login.Combat.Dead && ZqFieldBag::MiningToolWorn(_login.Step3);
}

void FieldMining::ToggleMode() {
    if (!ZqFieldFeed::Enabled()) return;
    MiningSpot spot = FieldShared::Spot(_login);
    // `Spot` fills in the map and place only, so the avatar's death is added here for the model to
    // judge.
    spot.Dead = _login.Combat.Dead;
    Mining.ToggleMode(spot);
}

bool FieldMining::OnFieldPacket(ZqOp op, ByteView body) {
    if (_character.Changed(_login, op)) {
        // The swing is stopped along with the reset, before the gates below, so that the last
        // character's loop does not run on.
        StopLoop();
        Mining.Reset();
    }
    if (!ZqFieldFeed::Enabled() || !ZqRecvRules::IsHandled(op)) return false;
    return Mining.OnPacket(op, body, FieldShared::Spot(_login));
}

void FieldMining::Tick() {
    const LocalPlayer* local = _login.Local();
    if (!ZqFieldFeed::Enabled() || !local) return;
    // Taken once, so that the model and the window act on the same answer in this frame. The model
    // ticks before `PlayLoop`, which therefore sees a cycle that has just ended.
    const bool possible = Possible();
    Mining.Tick(possible, local->Moving(), FieldShared::NowMs(_login));
    TickWindow(possible);
    if (Mining.Mining) PlayLoop();
}

void FieldMining::TickWindow(bool possible) {
    ZqHud* hud = _login.Hud();
    if (!hud || !hud->Root()) return;
    // A new interface takes a new window.
    if (_hud != hud) _window.reset();
    _hud = hud;
    // The window is first built when mining becomes possible; afterwards it is kept and only shown
    // or hidden.
    if (!_window && !possible) return;
    if (!_window) {
        _window = std::make_unique<ZqMiningWindow>(
            hud->Ui, *hud->Root(),
            ZqMiningWindow::Requests{.OreChosen = [this](int i) { Mining.OreSelected = i; },
                                     .ModeToggled = [this] { ToggleMode(); }});
        // A window built for a new interface takes over the ore chosen in the last one.
        _window->SelectOre(Mining.OreSelected);
    }
    _window->ShowMining(possible);
    _window->SetMode(Mining.Mode);
    _window->Tick(_login.App.Clock.Real);
}

void FieldMining::PlayLoop() {
    const Handle<CharacterRig> rig = AvatarRig(_login);
    Animation* anim = rig ? rig->Anim.Get() : nullptr;
    if (!anim) return;
    const float now = _login.App.Clock.Frame;
    if (now < _nextSwing) return;
    // The name alone is not enough: an avatar built again may lack the clip, and then the lookup
    // and load below run anew.
    if (!_clip.empty() && anim->State(_clip)) {
        const AnimationState* state = anim->State(_clip);
        // A refused clip leaves `_nextSwing` as it was, so the next frame tries again.
        if (!rig->PlayOnceClip(_clip)) return;
        ++Swings;
        _nextSwing = now + std::max(ShortestSwing, state->Length() - SwingOverlap);
        return;
    }
    if (_clipLoading) return;
    const std::optional<std::string> name = SwingClip(*rig);
    if (!name) {
        if (!_missingLogged) FieldShared::Log(_login, "no mining clip for " + rig->Race);
        _missingLogged = true;
        return;
    }
    // Held already, it plays from the next frame on; else the library adds it to the avatar's animation first.
    if (anim->State(*name)) {
        _clip = *name;
        return;
    }
    // Raised before the spawn, because a load that ends at once lowers it again; raised
    // afterwards, it would stay up and block later loads.
    _clipLoading = true;
    ++ClipLoads;
    _tasks.Spawn(LoadClip(rig, rig->Race, *name));
}

std::optional<std::string> FieldMining::SwingClip(const CharacterRig& rig) const {
    ZqWorldView* world = _login.World();
    if (world && world->Factory.Clips.HasIndex(rig.Race)) {
        const std::string_view words[] = {SwingKey};
        if (auto found = world->Factory.Clips.Find(rig.Race, "", words)) return found;
    }
    // Without a library clip, a clip of the model's own that swings the tool; one that only holds it will not do.
    return CharacterFactory::FindWithAll(rig.Anim.Get(), {"MININGTOOL", "ATTACK"});
}

// The arguments are taken by value, since the task outlives the call that started it. After the
// wait the rig is tested again, as it may be gone by then.
Task<> FieldMining::LoadClip(Handle<CharacterRig> rig, std::string race, std::string name) {
    // Whatever the end, cancelled with the feature included, a later frame may try again.
    struct Done {
        bool& Loading;
        ~Done() { Loading = false; }
    } done{_clipLoading};
    try {
        ZqWorldView* world = _login.World();
        if (world && rig && rig->Anim) co_await world->Factory.Clips.Ensure(rig->Anim, race, {name});
        // The avatar may have been built again meanwhile: the clip counts only on the rig that asked for it.
        if (rig && rig->Anim && rig->Anim->State(name)) {
            _clip = name;
            ++ClipsLoaded;
        }
        FieldShared::Log(_login, "mining clip " + name + ": " + (_clip == name ? "loaded" : "missing"));
    } catch (const Cancelled&) {
        // Cancelling is passed on, so it is not logged as a failed load.
        throw;
    } catch (const std::exception& error) {
        _login.App.Log.Warning("field", "mining clip: {0}", std::string(error.what()));
    }
}

void FieldMining::StopLoop() {
    // Zero lies behind the clock, so the next cycle swings at once instead of waiting out the old
    // clip.
    _nextSwing = 0;
    if (const Handle<CharacterRig> rig = AvatarRig(_login)) rig->Invalidate();
}

}  // namespace zq
