/*
 * Runs a siege kit through the phases Off, Deploying, Deployed and Releasing, with the clips of
 * body and kit driven by one clock. Sync or a direct call sets the phase and the start time, and
 * Bind then loads clips and model asynchronously. LateUpdate moves the phase on, corrects clip
 * times and tells the character view whether the kit owns the motion. Since loads can overlap,
 * each has a version number, and one that finds a newer number after a wait gives up.
 */
#include "View/World/ZqSiegeVisual.h"

#include <cmath>

#include "Base/Console.h"
#include "Engine/Render/Renderer.h"
#include "Game/Tables/ZqTables.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/ZqObj.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

constexpr double AnimSeconds = ZqSiegeState::AnimSeconds;

float AngleDegrees(Quat a, Quat b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
    // keeps rounding from pushing acos out of its domain, and a dot above 0.999999, about 0.16
    // degrees, counts as no difference.
    const float dot = std::min(std::abs(glm::dot(a, b)), 1.0f);
    return dot > 0.999999f ? 0 : glm::degrees(2 * std::acos(dot));
}

}  // namespace

void ZqSiegeKitRoot::Init(NodeHandle node, Vec3 pos, Quat rot, Vec3 scale) {
    Node = node;
    // The rest pose must be read before the first Apply, which overwrites the values it is
    // compared with.
    RestPos = node->LocalPosition();
    RestRot = node->LocalRotation();
    RestScale = node->LocalScale();
    LocalPos = pos;
    LocalRot = rot;
    LocalScale = scale;
}

// The position is forced on every call. Rotation and scale are replaced only while they match the
// rest pose, so a clip that really turns or scales the node keeps its effect.
void ZqSiegeKitRoot::Apply() {
    if (!Node) return;
    Node->SetLocalPosition(LocalPos);
    // The fixed pose wins where the kit's own animation leaves the node at rest.
    if (AngleDegrees(Node->LocalRotation(), RestRot) <= 0.05f) Node->SetLocalRotation(LocalRot);
    // This is a squared length, so the tolerance is 0.0001 units.
    if (LengthSquared(Node->LocalScale() - RestScale) < 0.00000001f) Node->SetLocalScale(LocalScale);
}

// Unscaled time keeps the phases running at normal speed when game time is slowed. A set Now
// replaces the clock for all kits.
double ZqSiegeVisual::Time() const {
    return Now ? Now() : GetScene().Time.Unscaled;
}

Handle<ZqSiegeVisual> ZqSiegeVisual::Of(CharacterView* view, bool create) {
    if (!view) return {};
    Handle<ZqSiegeVisual> visual = view->GetNode().Get<ZqSiegeVisual>();
    if (visual || !create) return visual;
    visual = view->GetNode().Add<ZqSiegeVisual>();
    visual->_view = view;
    // Captures the handle, so the callback returns false once the component is gone.
    view->SiegeAttack = [visual](int part) { return visual && visual->Attack(part); };
    return visual;
}

void ZqSiegeVisual::Sync(const WorldEntity* entity, CharacterView* view) {
    if (!entity || !view || entity->Kind != ObjKind::Player) return;
    // The component is created only for a player who wears a kit; others are left without one.
    const Handle<ZqSiegeVisual> visual = Of(view, entity->SiegeKit >= 0);
    if (!visual) return;
    const bool on = visual->Phase == SiegePhase::Deploying || visual->Phase == SiegePhase::Deployed;
    if (entity->SiegeKit < 0 && on) visual->Release();
    // Deploys from Off alone, so repeated calls for the same kit do not restart it. While the kit
    // is releasing, Sync changes nothing.
    if (entity->SiegeKit >= 0 && visual->Phase == SiegePhase::Off) visual->Deploy(entity->SiegeKit);
}

// Cuts the stand clip's name at its mode marker: "DUDODIR_PEACE_1" gives "DUDODIR". The combat
// stand serves when the rig has no peace stand, and a marker at the very start gives nullopt,
// since the prefix would be empty.
std::optional<std::string> ZqSiegeVisual::Prefix(const CharacterRig& rig) {
    const std::string& stand = rig.Stand.empty() ? rig.CombatStand : rig.Stand;
    if (stand.empty()) return std::nullopt;
    size_t at = stand.find("_PEACE_");
    if (at == std::string::npos) at = stand.find("_COMBAT_");
    if (at == std::string::npos || at == 0) return std::nullopt;
    return stand.substr(0, at);
}

std::optional<std::string> ZqSiegeVisual::ClipOn() const {
    return _prefix ? std::optional(ZqSiegeState::ClipOn(*_prefix, _kind)) : std::nullopt;
}
std::optional<std::string> ZqSiegeVisual::ClipOff() const {
    return _prefix ? std::optional(ZqSiegeState::ClipOff(*_prefix, _kind)) : std::nullopt;
}
std::optional<std::string> ZqSiegeVisual::ClipStand() const {
    return _prefix ? std::optional(ZqSiegeState::ClipStand(*_prefix, _kind)) : std::nullopt;
}

// False until Bind has finished, and also when the rig lacks the deploying clip. The phase can
// thus be on while the kit does not claim the body.
bool ZqSiegeVisual::OwnsMotion() const {
    if (Phase == SiegePhase::Off || !_bound || !_bound->Anim || _bound->Dead()) return false;
    const std::optional<std::string> on = ClipOn();
    return on && _bound->Anim->HasClip(*on);
}

int ZqSiegeVisual::Order() const {
    return int(LateOrder::SiegeKit);
}

void ZqSiegeVisual::Deploy(int kitIndex) {
    KitIndex = kitIndex;
    std::string glb(ZqTables::PartGlb(9, kitIndex));
    // An index without a model of its own borrows that of index 0, while KitIndex keeps the
    // requested number.
    if (glb.empty()) glb = ZqTables::PartGlb(9, 0);
    KitGlb = glb;
    _kind = ZqSiegeState::KitKind(KitGlb);
    Phase = SiegePhase::Deploying;
    Since = Time();
    // Phase and start time are set first because the load reads them to choose the clip and its
    // position. Forcing starts a new load even if one is running.
    BindNow(true);
}

void ZqSiegeVisual::SetDeployed(int kitIndex) {
    Deploy(kitIndex);
    Phase = SiegePhase::Deployed;
    // Dates the start back by the whole animation, so the equip clip counts as finished. The
    // second bind outdates the one begun in Deploy.
    Since = Time() - AnimSeconds;
    BindNow(true);
}

// Starts the unequip clips and leaves the kit mounted; Step calls Clear once the animation time is
// over. Calling this again while releasing restarts that time.
void ZqSiegeVisual::Release() {
    if (Phase == SiegePhase::Off) return;
    Phase = SiegePhase::Releasing;
    Since = Time();
    if (const auto off = ClipOff()) PlayBody(*off, WrapMode::ClampForever, 0);
    PlayKit("UNEQUIP", 0);
}

void ZqSiegeVisual::Clear() {
    Phase = SiegePhase::Off;
    RemoveKit();
    // Makes the rig choose its own motion again after the siege clips.
    if (_bound) _bound->Invalidate();
    BodyClip.reset();
}

void ZqSiegeVisual::RemoveKit() {
    ZqObj::Kill(_kit);
    _kit = {};
    _kitAnim = {};
    _kitRoot = {};
}

void ZqSiegeVisual::BindNow(bool force) {
    if (!_view) _view = GetNode().Get<CharacterView>();
    const Handle<CharacterRig> rig = _view ? _view->Rig() : Handle<CharacterRig>();
    // Without a usable rig nothing happens, and Step asks again on later frames. The loading flag
    // keeps those requests from starting a new load each time.
    if (!rig || !rig->Anim || rig->Race.empty() || (_loading && !force)) return;
    Spawn(Bind(++_loadVersion));
}

Task<> ZqSiegeVisual::Bind(int version) {
    _loading = true;
    struct Done {
        ZqSiegeVisual& Self;
        int Version;
        ~Done() {
            // Runs however the coroutine ends. An outdated load must not clear the flag, because
            // it now belongs to the newer one.
            if (Self._loadVersion == Version) Self._loading = false;
        }
    } done{*this, version};
    try {
        const Handle<CharacterRig> rig = _view->Rig();
        _prefix = Prefix(*rig);
        ZqWorldView* world = ZqWorldView::Instance;
        if (world && _prefix) {
            if (world->Factory.Clips.HasIndex(rig->Race)) {
                // Reading the optionals directly is allowed here because the prefix was checked
                // above. With the three attack parts the list holds six clips.
                std::vector<std::string> names = {*ClipOn(), *ClipOff(), *ClipStand()};
                for (int part = 0; part < 3; ++part)
                    names.push_back(ZqSiegeState::ClipAttack(*_prefix, _kind, part));
                co_await world->Factory.Clips.Ensure(rig->Anim, rig->Race, names);
            }
            // The rig may have been destroyed or a newer load begun during the wait, so both are
            // checked again after each one.
            if (!rig || version != _loadVersion) co_return;
            // A kit already mounted under this rig is kept; after a change of rig it is mounted
            // anew.
            const bool attached = _kit && _kit->Parent() && _kit->IsWithin(rig->GetNode());
            if (!KitGlb.empty() && !attached) co_await AttachKit(world->Cache, rig, version);
            if (!rig || version != _loadVersion) co_return;
        }
        _bound = rig;
        // Forgetting the body clip makes Step start the one for the current phase, at the time
        // already elapsed.
        BodyClip.reset();
        if (Phase == SiegePhase::Deployed) PlayStand();
    } catch (const Cancelled&) {
        // Passed on so that a cancelled load is not logged as a failure.
        throw;
    } catch (const std::exception& error) {
        Console::Warning("[zq] siege visual: {0}", std::string(error.what()));
    }
}

Task<> ZqSiegeVisual::AttachKit(GltfCache& cache, Handle<CharacterRig> rig, int version) {
    RemoveKit();
    const std::vector<ItemLink>& links = ZqItemLinks::Of(KitGlb);
    const auto link = std::ranges::find_if(links, [](const ItemLink& l) { return l.Local.has_value(); });
    if (link == links.end()) co_return;
    NodeHandle bone;
    rig->GetNode().Visit(
        [&](Node& node) {
            if (!bone && node.Name == link->Bone) bone = node;
        },
        Search::All);
    if (!bone) co_return;
    // The copy stays valid across the wait, whatever happens to the list it came from.
    const ItemLink chosen = *link;
    const NodeHandle kit = co_await cache.Instantiate(KitGlb, bone, "SiegeKit");
    if (!kit) co_return;
    // The newer load mounts its own kit, so this one is destroyed instead of leaving two on the
    // character.
    if (version != _loadVersion || !bone) {
        ZqObj::Kill(kit);
        co_return;
    }
    _kitRoot = PlaceKit(kit, bone, chosen);
    for (const Handle<Renderer>& renderer : kit->GetAllInChildren<Renderer>(Search::All))
        renderer->Shadows = ShadowCasting::On;
    _kit = kit;
    _kitAnim = kit->GetInChildren<Animation>(Search::All);
    if (_kitAnim) _kitAnim->PlayAutomatically = false;
    // A model that arrives 0.4 seconds after the phase began starts its clip 0.4 seconds in, level
    // with the body. For the deployed phase Bind sets the pose afterwards.
    const double at = Time() - Since;
    if (Phase == SiegePhase::Deploying) PlayKit("EQUIP", at);
    if (Phase == SiegePhase::Releasing) PlayKit("UNEQUIP", at);
    if (_kitRoot) _kitRoot->Apply();
}

Handle<ZqSiegeKitRoot> ZqSiegeVisual::PlaceKit(NodeHandle kit, NodeHandle bone, const ItemLink& link) {
    if (!kit || !bone || !link.Local) return {};
    kit->SetParent(bone, KeepPose::Local);
    kit->SetLocalPose(Vec3(0), NoRotation, Vec3(1));
    NodeHandle node;
    kit->Visit(
        [&](Node& n) {
            if (!node && n.Name == link.Node) node = n;
        },
        Search::All);
    if (!node) return {};
    // The ten numbers are position, rotation as x, y, z, w, and scale. Mirroring x negates the
    // position's x and the rotation's y and z: position (2, 3, 4) becomes (-2, 3, 4).
    const auto& l = *link.Local;
    // The file's axes are right-handed: mirror x, as every model of the content is mirrored on load.
    Quat rot(l[6], l[3], -l[4], -l[5]);
    // Normalises the rotation, and replaces one of almost zero length with no rotation to avoid
    // dividing by zero.
    const float length = glm::length(rot);
    rot = length < std::numeric_limits<float>::min() ? NoRotation : rot / length;
    const Handle<ZqSiegeKitRoot> root = kit->GetOrAdd<ZqSiegeKitRoot>();
    root->Init(node, {-l[0], l[1], l[2]}, rot, {l[7], l[8], l[9]});
    root->Apply();
    return root;
}

void ZqSiegeVisual::PlayBody(const std::string& clip, WrapMode wrap, double at) {
    if (!_bound || !_bound->Anim || !_bound->Anim->HasClip(clip)) return;
    AnimationState* state = _bound->Anim->State(clip);
    state->Wrap = wrap;
    // A clip started from its beginning blends in over 0.1 seconds; one joined midway starts at
    // full weight and jumps to its time, at most its end.
    if (at <= 0) {
        _bound->Anim->CrossFade(clip, 0.1f);
    } else {
        _bound->Anim->Play(clip);
        state->Time = float(std::min(at, double(state->Length())));
    }
    // Set only when the clip really plays, so Step tries again while it is absent.
    BodyClip = clip;
}

void ZqSiegeVisual::PlayKit(std::string_view what, double at) {
    if (!_kitAnim) return;
    const std::string clip = ZqSiegeState::KitClip(KitGlb, what);
    AnimationState* state = _kitAnim->State(clip);
    if (!state) return;
    state->Wrap = what == "ATTACK" ? WrapMode::Once : WrapMode::ClampForever;
    _kitAnim->Play(clip);
    state->Time = float(std::min(at, double(state->Length())));
    if (what == "ATTACK") {
        // After the shot the kit settles back into its deployed pose.
        const std::string equip = ZqSiegeState::KitClip(KitGlb, "EQUIP");
        if (AnimationState* settle = _kitAnim->PlayQueued(equip)) {
            settle->Wrap = WrapMode::ClampForever;
            // Starting at the end shows the finished pose; from the beginning the kit would unfold
            // again after each shot.
            settle->Time = settle->Length();
        }
    }
}

void ZqSiegeVisual::PlayStand() {
    if (const auto stand = ClipStand()) PlayBody(*stand, WrapMode::Loop, 0);
    if (!_kitAnim) return;
    const std::string equip = ZqSiegeState::KitClip(KitGlb, "EQUIP");
    if (AnimationState* state = _kitAnim->State(equip)) {
        state->Wrap = WrapMode::ClampForever;
        _kitAnim->Play(equip);
        state->Time = state->Length();
        // Writes the pose to the nodes now, without waiting for the next animation update.
        _kitAnim->Sample();
    }
}

// Pins both clips to the phase clock, so body and kit cannot drift apart. The body is left alone
// until its weight passes one half, and times beyond the end stop at the last pose.
void ZqSiegeVisual::Hold(const std::optional<std::string>& body, std::string_view kit, double t) {
    if (body && _bound && _bound->Anim) {
        AnimationState* state = _bound->Anim->State(*body);
        if (state && state->Enabled && state->Weight > 0.5f) state->Time = float(std::min(t, double(state->Length())));
    }
    if (_kitAnim) {
        AnimationState* state = _kitAnim->State(ZqSiegeState::KitClip(KitGlb, kit));
        if (state && state->Enabled) state->Time = float(std::min(t, double(state->Length())));
    }
}

bool ZqSiegeVisual::Attack(int part) {
    if (Phase != SiegePhase::Deploying && Phase != SiegePhase::Deployed) return false;
    // The attack counts as handled although nothing can be played yet.
    if (!OwnsMotion()) return true;
    ++Attacks;
    std::string clip = ZqSiegeState::ClipAttack(*_prefix, _kind, part);
    // A race without a clip for this part uses the one for part 1.
    if (!_bound->Anim->HasClip(clip)) clip = ZqSiegeState::ClipAttack(*_prefix, _kind, 1);
    if (AnimationState* state = _bound->Anim->State(clip)) {
        PlayBody(clip, WrapMode::Once, 0);
        // Holds back the stance in Step until the clip ends: an attack at 10 with a length of 1.5
        // lets it return at 11.5.
        _attackUntil = Time() + state->Length();
    }
    PlayKit("ATTACK", 0);
    return true;
}

void ZqSiegeVisual::Step() {
    if (!_view) _view = GetNode().Get<CharacterView>();
    if (Phase == SiegePhase::Off) return;
    const Handle<CharacterRig> rig = _view ? _view->Rig() : Handle<CharacterRig>();
    // A new rig has none of the siege state, so the old binding is dropped and Step waits here
    // until Bind has set the new one.
    if (rig != _bound) {
        _bound = {};
        BindNow(false);
        return;
    }
    if (!_bound || _bound->Dead()) return;
    const double now = Time();
    const double at = now - Since;
    if (Phase == SiegePhase::Releasing) {
        if (at >= AnimSeconds) {
            Clear();
            return;
        }
        const std::optional<std::string> off = ClipOff();
        // The clip differs after a fresh bind, and it is then joined at the elapsed time. Once it
        // runs, Hold only corrects its time.
        if (off && BodyClip != off) {
            PlayBody(*off, WrapMode::ClampForever, at);
            PlayKit("UNEQUIP", at);
        } else {
            Hold(off, "UNEQUIP", at);
        }
    } else if (Phase == SiegePhase::Deployed) {
        // Brings back the stance after an attack, and also when a bind has cleared the body clip.
        if (now >= _attackUntil && BodyClip != ClipStand()) PlayStand();
    } else if (Phase == SiegePhase::Deploying) {
        if (at >= AnimSeconds) {
            Phase = SiegePhase::Deployed;
            Since = now;
            PlayStand();
            return;
        }
        const std::optional<std::string> on = ClipOn();
        if (on && BodyClip != on) {
            PlayBody(*on, WrapMode::ClampForever, at);
            PlayKit("EQUIP", at);
        } else {
            Hold(on, "EQUIP", at);
        }
    }
}

void ZqSiegeVisual::LateUpdate() {
    Step();
    if (_view) {
        // Published after Step, so the view sees the phase of this frame, including a release that
        // has just ended.
        _view->SiegeMotion = OwnsMotion();
        _view->SiegeOn = Phase != SiegePhase::Off;
    }
    // Comes last so that clips started or moved in Step cannot undo the fixed pose before it is
    // set.
    if (_kitRoot) _kitRoot->Apply();
}

void ZqSiegeVisual::OnDestroy() {
    RemoveKit();
    // The view may outlive this component, so its flags and callback are reset; otherwise it would
    // go on treating the kit as deployed.
    if (_view) {
        _view->SiegeMotion = false;
        _view->SiegeOn = false;
        _view->SiegeAttack = nullptr;
    }
}

}  // namespace zq
