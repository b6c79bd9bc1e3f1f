/*
 * Shows casts, hits and gestures on character views. Requests name a participant by kind and
 * serial; `ViewOf` turns that into a view, while the player's own character comes from the
 * `_avatar` callback. Each cast or hit then puts a short-lived glow into the scene through `Glow`
 * and `Fx`, and casts also start a motion on the rig. Clips that may need loading run as tasks
 * spawned on the rig, which check the rig handle again after the wait. The glow component animates
 * and destroys its own node, so nothing here keeps track of it.
 */
#include "View/World/ZqCasts.h"

#include <algorithm>

#include "Engine/Core/Engine.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Game/Gestures/ZqGestures.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldEntity.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "View/Assets/ZqClipLibrary.h"
#include "View/Assets/ZqObj.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/World/EntityViews.h"

namespace zq {

// Reparenting keeps the world rotation and scale; only the position is then dropped to the
// carrier's origin. `GetOrAdd` lets an object be handed on to another carrier without gaining a
// second follower.
void ZqFxFollow::Ride(const NodeHandle& object, const NodeHandle& carrier) {
    object->SetParent(carrier, KeepPose::World);
    object->SetLocalPosition(Vec3(0));
    object->GetOrAdd<ZqFxFollow>();
}

void ZqFxFollow::LateUpdate() {
    // Undoes any offset the object was given during the frame. Without a parent the local origin
    // would be the world's, so a detached object is left where it is.
    if (GetNode().Parent()) GetNode().SetLocalPosition(Vec3(0));
}

int ZqFxFollow::Order() const {
    return int(LateOrder::RaysAndDecals);
}

// Reads the node's scale and first material, so both must be set before this call.
void ZqFxPlaceholder::Init(Color c) {
    _c = c;
    _size = GetNode().LocalScale().x;
    if (const Handle<Renderer> renderer = GetNode().Get<Renderer>()) _m = renderer->FirstMaterial();
    if (_m) _m->SetColor("_BaseColor", c);
}

void ZqFxPlaceholder::Step(float dt) {
    _t += dt;
    // With a `Life` of 0.5 and a `Grow` of 3, a glow of size 0.6 stands at 1.5 and half its alpha
    // after 0.25 s, and ends at 2.4. A `Life` of 0 counts as over and goes on the first step.
    const float share = Life > 0 ? _t / Life : 1;
    // Grows from the size it was given, so that a small glow stays small.
    GetNode().SetLocalScale(Vec3(_size * (1 + share * Grow)));
    if (_m) _m->SetColor("_BaseColor", {_c.R, _c.G, _c.B, std::clamp(1 - share, 0.0f, 1.0f) * _c.A});
    if (_t >= Life) GetNode().Destroy();
}

void ZqFxPlaceholder::OnDestroy() {
    // Each glow has its own material, which goes with it.
    _m.reset();
}

ZqCasts::ZqCasts(EntityViews& views, ZqClipLibrary& clips, std::function<Handle<CharacterView>()> avatar,
                 std::function<uint32_t()> avatarSerial)
    : _views(views), _clips(clips), _avatar(std::move(avatar)), _avatarSerial(std::move(avatarSerial)) {}

// Holy stones and keepers have keys of their own. Other kinds up to 3 share their number with
// `ObjKind`, and higher ones are mapped by `ObjOf`. The answer is null when no view is registered
// under the key.
CharacterView* ZqCasts::ViewOf(CombatKind kind, uint32_t serial) const {
    uint64_t key = 0;
    if (kind == CombatKind::HolyStone || kind == CombatKind::HolyKeeper) {
        key = WorldEntity::HolyKey(uint8_t(kind), serial);
    } else {
        const ObjKind obj = uint8_t(kind) > 3 ? ZqFieldFeed::ObjOf(kind) : ObjKind(uint8_t(kind));
        key = WorldEntity::Keyof(obj, serial);
    }
    const auto found = _views.All().find(key);
    return found == _views.All().end() ? nullptr : found->second.Get();
}

uint8_t ZqCasts::RaceOf(std::string_view skel) {
    if (skel == "Zivoror_Female") return 1;
    if (skel == "Rivo_Male") return 2;
    if (skel == "Rivo_Female") return 3;
    if (skel == "Davadezi") return 4;
    return 0;
}

// True means that a jump or clip was found and asked for, not that it is already playing: the clip
// may still have to load. With `self` the serial is ignored.
bool ZqCasts::PlayGesture(uint32_t serial, int wire, bool self) {
    const CharacterView* view = self ? _avatar().Get() : ViewOf(CombatKind::Player, serial);
    const Handle<CharacterRig> rig = view ? view->Rig() : Handle<CharacterRig>();
    if (!rig || !rig->Anim || rig->Race.empty() || !_clips.HasIndex(rig->Race)) return false;
    // A jump that cannot play falls through to the ordinary clip lookup.
    if (wire == 17 && rig->PlayJump()) return true;
    const std::string_view prefix = ZqTables::PlayerModel(RaceOf(rig->Race)).Prefix;
    // Wire numbers start one lower than the clip numbers: wire 4 asks for clip 5.
    const std::optional<std::string> clip = ZqGestures::ClipName(prefix, wire + 1);
    if (!clip || _clips.Find(rig->Race, *clip, {}) != clip) return false;
    PlayGestureClip(*rig, *clip);
    return true;
}

void ZqCasts::PlayGestureClip(CharacterRig& rig, std::string clip) {
    rig.Spawn(GestureClip(Handle<CharacterRig>(&rig), rig.Race, std::move(clip)));
}

// The strings are taken by value because the task can outlast the call that started it.
Task<> ZqCasts::GestureClip(Handle<CharacterRig> rig, std::string race, std::string clip) {
    const bool loaded = co_await _clips.Ensure(rig->Anim, race, {clip});
    if (loaded && rig) rig->PlayOnceClip(clip);
}

Task<bool> ZqCasts::GenericClip(ZqClipLibrary* clips, Handle<CharacterRig> rig, std::string key) {
    if (!rig || !rig->Anim) co_return false;
    const std::string own = std::string(ZqTables::PlayerModel(RaceOf(rig->Race)).Prefix) + key;
    const std::string_view contains[] = {own, key};
    const std::optional<std::string> clip = rig->Race.empty() ? std::nullopt : clips->Find(rig->Race, {}, contains);
    bool played = false;
    if (clip) {
        const bool loaded = co_await clips->Ensure(rig->Anim, rig->Race, {*clip});
        // The rig may have gone while the clip loaded; the fallback motion below needs it too.
        if (!rig) co_return false;
        played = loaded && rig->PlayOnceClip(*clip);
    }
    if (!played) rig->PlayOnce(ZqMotion::Attack, 1);
    co_return played;
}

void ZqCasts::Glow(const CharacterView& view, float factor, Color c, float size, float life) {
    const Node& node = view.GetNode();
    // `Height` is scaled by a tenth: a height of 18 with a factor of 0.5 puts the glow 0.9 above
    // the node, along its own up axis.
    Fx(node.Position() + node.Up() * (view.Height * factor * 0.1f), c, size, life);
}

void ZqCasts::PlayCast(bool force, bool /*attack*/) {
    const Handle<CharacterView> avatar = _avatar();
    if (!avatar) return;
    Glow(*avatar, 0.6f, force ? Color{0.4f, 0.6f, 1, 0.7f} : Color{1, 0.85f, 0.4f, 0.7f}, 0.6f, 0.5f);
    if (const Handle<CharacterRig> rig = avatar->Rig())
        rig->Spawn(GenericClip(&_clips, rig, force ? "_FORCE_" : "_SKILL_"));
}

void ZqCasts::PlayOtherCast(uint32_t serial, bool force) {
    CharacterView* view = ViewOf(CombatKind::Player, serial);
    if (!view) return;
    Glow(*view, 0.6f, force ? Color{0.4f, 0.6f, 1, 0.6f} : Color{1, 0.85f, 0.4f, 0.6f}, 0.5f, 0.5f);
    if (const Handle<CharacterRig> rig = view->Rig()) rig->PlayOnce(ZqMotion::Attack, 1);
}

void ZqCasts::PlayHitEffect(CombatKind kind, uint32_t serial, bool force) {
    // Counted before the view is looked up, so hits on participants without a view count as well.
    ++HitEffects;
    const bool own = kind == CombatKind::Player && _avatarSerial && serial == _avatarSerial();
    const CharacterView* view = own ? _avatar().Get() : ViewOf(kind, serial);
    if (!view) return;
    Glow(*view, 0.5f, force ? Color{0.5f, 0.7f, 1, 0.8f} : Color{1, 0.6f, 0.2f, 0.8f}, 0.8f, 0.6f);
}

// Makes a new material per call, since each glow fades its own alpha. The blend adds colour
// weighted by alpha, so at alpha 0 the glow adds nothing to the picture.
MaterialPtr ZqCasts::FxMaterial(Color c) {
    MaterialPtr material = Material::Create(BuiltinShader::Unlit, "FX placeholder");
    material->SetColor("_BaseColor", c);
    material->MakeTransparent(BlendFactor::SrcAlpha, BlendFactor::One);
    material->Queue = 3100;
    material->CastsShadows = false;
    return material;
}

void ZqCasts::Fx(Vec3 world, Color c, float size, float life) {
    if (!Engine::Exists()) return;
    const NodeHandle node = Engine::Current().GetScene().Create("FX placeholder");
    node->SetPosition(world);
    node->SetLocalScale(Vec3(size));
    const Handle<MeshRenderer> renderer = node->Add<MeshRenderer>(Primitives::Sphere(), FxMaterial(c));
    renderer->Shadows = ShadowCasting::Off;
    const Handle<ZqFxPlaceholder> glow = node->Add<ZqFxPlaceholder>();
    glow->Life = life;
    // Comes last: `Init` picks up the scale and the renderer set above.
    glow->Init(c);
    ++Casts;
}

}  // namespace zq
