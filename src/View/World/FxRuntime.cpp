/*
 * Binds the hooks through which the world view reaches effects to functions that work on `ZqFx`,
 * `ZqFxData` and their neighbours. `UseFxRuntime` installs them, on `FxPort` and on the arrow,
 * corpse and blow classes, and `DropFxRuntime` sets the same ones back to null. Calls then go from
 * a hook to a script lookup or a started effect, and a started script comes back wrapped as an
 * `FxRun`. Positions are turned into the local space of `ZqFx::Root`, which may be null, so code
 * that needs it tests it first.
 */
#include "View/World/FxRuntime.h"

#include <map>

#include "Base/Format.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqCorpseVanish.h"
#include "View/Effects/ZqFx.h"
#include "View/Effects/ZqFxData.h"
#include "View/Effects/ZqFxProjectile.h"
#include "View/Effects/ZqItemGlow.h"
#include "View/Effects/ZqMagic.h"
#include "View/World/FxPort.h"
#include "View/World/ZqBlows.h"
#include "View/World/ZqCasts.h"
#include "View/World/ZqFlights.h"

namespace zq {
namespace {

/// A running script of the runtime as the world view sees it.
class MagicRun final : public FxRun {
public:
    explicit MagicRun(Handle<ZqMagic> magic) : _magic(std::move(magic)) {}
    // An empty handle reads as a run that has ended, so callers need no separate check.
    bool Running() const override { return _magic && !_magic->Stopped(); }
    void Stop() override {
        if (_magic) _magic->Stop();
    }
    NodeHandle Object() const override { return _magic ? NodeHandle(&_magic->GetNode()) : NodeHandle(); }
    // -1 means that no hit time is known, as 0 could be a real one.
    float HitTime() const override { return _magic && _magic->Script ? _magic->Script->HitTime : -1; }

private:
    Handle<ZqMagic> _magic;
};

// The first source that is set wins: character, then node, then point. A node's world position is
// converted to Root space, while `AtPoint` is taken as it stands; a node without a Root falls
// through to the point, or to the origin.
FxAnchor AnchorOf(const FxPlay& play) {
    if (play.At) return FxAnchor::Of(play.At);
    if (play.AtNode && ZqFx::Root)
        return FxAnchor::At(ZqFx::Root->InverseTransformPoint(play.AtNode->Position()), play.Yaw);
    return FxAnchor::At(play.AtPoint.value_or(Vec3(0)), play.Yaw);
}

FxRunPtr Play(const FxPlay& play) {
    const Handle<ZqMagic> magic = ZqFx::Play(play.Script, AnchorOf(play),
                                             play.Target ? FxAnchor::Of(play.Target) : FxAnchor{}, {}, play.Essential);
    if (!magic) return nullptr;
    // An unset `Loop` keeps what the started effect already has; a set one overrides it either
    // way, so false also ends looping.
    if (play.Loop) magic->Loop = *play.Loop;
    if (play.Follow) magic->Follow = true;
    magic->TrackScale = play.Scale;
    return std::make_shared<MagicRun>(magic);
}

// False means that nothing was started and `arrived` will not be called from here. True promises
// only the projectile: if the script yields no effect, it still flies, carrying nothing.
bool Fly(const Handle<CharacterView>& from, const Handle<CharacterView>& to, const std::optional<std::string>& script,
         std::function<void()> arrived, float speed) {
    if (!ZqFx::Root || !from || !to) return false;
    const std::shared_ptr<const MagicScript> carried = script ? ZqFxData::Magic(*script) : nullptr;
    const NodeHandle node = ZqFx::Root->CreateChild("FX projectile");
    const FxAnchor start = FxAnchor::Of(from);
    // Without a script, or with one that has no data, the start point falls back to create type 3.
    node->SetLocalPosition(start.Point(carried ? carried->CreateType : 3));
    const Handle<ZqFxProjectile> projectile = node->Add<ZqFxProjectile>();
    projectile->Target = FxAnchor::Of(to);
    projectile->Arrived = std::move(arrived);
    projectile->Speed = speed;
    ++ZqFx::Projectiles;
    if (script) {
        // The node is a child of Root, so its local position is already in the space that the
        // anchor takes.
        const Handle<ZqMagic> magic =
            ZqFx::Play(*script, FxAnchor::At(node->LocalPosition(), start.YawNow()), FxAnchor::Of(to));
        if (magic) {
            ZqFxFollow::Ride(NodeHandle(&magic->GetNode()), node);
            magic->SetEnabled(true);
            projectile->Carried = magic;
        }
    }
    return true;
}

// Keeps two cases apart: no value for an id that the list lacks, an empty string for a listed id
// that plays nothing.
std::optional<std::string> ListScript(uint32_t id) {
    const FxRef* ref = ZqFxData::ListMagic(id);
    if (!ref) return std::nullopt;
    if (ref->None || !ref->Script) return std::string();
    return *ref->Script;
}

// Never waits: the first call starts the load and returns null, and callers ask again until it has
// succeeded. A finished load stays in the map, even a failed one, so each path is requested once.
MaterialPtr TemplateMaterial(const std::string& glb) {
    // One shared load per path, read once it has come back.
    static std::map<std::string, Task<FxTemplatePtr>> loads;
    auto found = loads.find(glb);
    if (found == loads.end()) {
        // Leaves before an entry is made, so a call after attaching can still start the load.
        if (!ZqFx::Attached()) return nullptr;
        found = loads.emplace(glb, ZqFx::Template(glb)).first;
    }
    const Task<FxTemplatePtr>& load = found->second;
    if (!load.Succeeded()) return nullptr;
    const FxTemplatePtr& tpl = load.Result();
    if (!tpl || tpl->Parts.empty() || tpl->Parts.front().Mats.empty()) return nullptr;
    return tpl->Parts.front().Mats.front();
}

// `meshRef` is taken by value because the coroutine may outlive the caller's string while it is
// suspended.
Task<NodeHandle> ArrowTemplate(std::string meshRef) {
    const std::shared_ptr<const FxMeshInfo> info = ZqFxData::MeshInfo(meshRef);
    if (!info || info->Glb.empty()) co_return NodeHandle();
    const FxTemplatePtr tpl = co_await ZqFx::Template(info->Glb, meshRef);
    co_return tpl ? tpl->Go : NodeHandle();
}

// Takes the first usable track in order: with a mesh spawn that has no ref, then one with ref "a"
// and scale 2, the result is ("a", 2).
std::optional<std::pair<std::string, float>> ArrowMesh(const std::string& script) {
    const std::shared_ptr<const MagicScript> magic = ZqFxData::Magic(script);
    if (!magic) return std::nullopt;
    for (const MagicTrack& track : magic->Tracks) {
        if (track.Kind == "spawn" && track.EntityKind == "mesh" && !track.Ref.empty())
            return std::pair(track.Ref, track.Scale);
    }
    return std::nullopt;
}

}  // namespace

void UseFxRuntime() {
    FxPort::ListScript = ListScript;
    FxPort::Play = Play;
    FxPort::Fly = Fly;
    FxPort::ApplyEff = [](NodeHandle model, const std::string& file) { return ZqItemGlow::ApplyEff(model, file); };
    FxPort::QualityProps = [](PropertyBlock& block) { ZqFx::QualityProps(block); };
    FxPort::QualityLow = [] { return ZqFx::Quality == FxQuality::Low; };
    FxPort::TemplateMaterial = TemplateMaterial;
    FxPort::Sound = [](uint32_t id, Vec3 at) {
        // Tested at each call, so the sound function may be bound or removed after this hook is
        // installed.
        if (ZqFx::Sound) ZqFx::Sound(id, at);
    };
    // With no check bound, every id counts as existing.
    FxPort::SoundExists = [](uint32_t id) { return !ZqFx::SoundExists || ZqFx::SoundExists(id); };
    FxPort::Note = [](const std::string& line) { ZqFx::Note(line); };
    FxPort::Prewarm = [](const std::string& script) { ZqFx::Prewarm(script); };
    FxPort::ScriptSpeed = [](const std::string& script) -> std::optional<float> {
        const auto magic = ZqFxData::Magic(script);
        return magic ? std::optional(magic->Speed) : std::nullopt;
    };
    FxPort::ArrowMesh = ArrowMesh;
    ZqArrowFlight::MeshTemplate = ArrowTemplate;
    ZqCorpseVanish::Dissolve = [](ZqCorpseVanish& vanish, const std::optional<std::string>& script, Vec3 world,
                                  uint32_t sound) {
        // The effect needs the point in Root space, while the sound below keeps the world
        // position.
        const Vec3 point = ZqFx::Root ? ZqFx::Root->InverseTransformPoint(world) : world;
        vanish.Point = point;
        if (script) ZqFx::Play(*script, FxAnchor::At(point, 0));
        if (ZqFx::Sound) ZqFx::Sound(sound, world);
        ZqFx::Note(Format("corpse vanish {0}: material {1} magic 0x{2:X8} {3} sound {4}", vanish.GetNode().Name,
                          vanish.Material, vanish.MagicId(), script.value_or("(none)"), sound));
    };
    ZqBlows::SwingSound = [](CharacterView& attacker, int part) { ZqFxSounds::Swing(&attacker, part); };
    ZqBlows::HitSound = [](CharacterView* attacker, CharacterView& target, bool critical) {
        ZqFxSounds::Hit(attacker, &target, critical);
    };
}

// Must mirror `UseFxRuntime`: a hook added there needs its reset here. It only unbinds; running
// effects and the loaded templates are left alone.
void DropFxRuntime() {
    FxPort::ListScript = nullptr;
    FxPort::Play = nullptr;
    FxPort::Fly = nullptr;
    FxPort::ApplyEff = nullptr;
    FxPort::QualityProps = nullptr;
    FxPort::QualityLow = nullptr;
    FxPort::TemplateMaterial = nullptr;
    FxPort::Sound = nullptr;
    FxPort::SoundExists = nullptr;
    FxPort::Note = nullptr;
    FxPort::Prewarm = nullptr;
    FxPort::ScriptSpeed = nullptr;
    FxPort::ArrowMesh = nullptr;
    ZqArrowFlight::MeshTemplate = nullptr;
    ZqCorpseVanish::Dissolve = nullptr;
    ZqBlows::SwingSound = nullptr;
    ZqBlows::HitSound = nullptr;
}

}  // namespace zq
