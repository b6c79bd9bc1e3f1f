/*
 * Turns a model spec into a node in the scene and answers questions about a shown model: its box,
 * its run clip, pending materials and its place on the screen. The spec's prefix picks the route:
 * monsters and NPCs go to the world's factory, while glTF parts are loaded here one after the
 * other under a common node. Building is a coroutine, and a standard exception on the way ends as
 * a console warning and an empty handle. The same renderer box decides whether a glTF build shows
 * anything and later serves the measuring.
 */
#include "Tours/Env/ProbeModels.h"

#include <optional>

#include "Base/Console.h"
#include "Base/Text.h"
#include "Engine/Animation/Animation.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Renderer.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Assets/Modern/ZqPbrSwitch.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"

namespace zq::ProbeModels {

namespace {

/// The box of the enabled renderers under the node, particles left out, the first one's box grown by the others'.
std::optional<Bounds> RendererBox(Node& node) {
    std::optional<Bounds> box;
    for (const Handle<Renderer>& renderer : node.GetAllInChildren<Renderer>(Search::Active)) {
        if (!renderer->IsEnabled() || dynamic_cast<const ParticleSystem*>(&*renderer)) continue;
        if (box)
            box->Encapsulate(renderer->WorldBounds());
        else
            box = renderer->WorldBounds();
    }
    return box;
}

// Text that does not parse throws before the factory is called; BuildModel turns the exception
// into its warning.
uint16_t Record(std::string_view text) {
    const std::optional<uint16_t> record = ParseInt<uint16_t>(text);
    if (!record) throw std::invalid_argument("\"" + std::string(text) + "\" is no record number");
    return *record;
}

// `spec` is a reference that must stay valid across the awaits; BuildModel holds the string in its
// own coroutine frame while it waits for this task.
Task<NodeHandle> BuildParts(ZqWorldView& world, const std::string& spec, NodeHandle parent) {
    const NodeHandle model = world.WorldRoot->GetScene().Create(ProbeStats::ModelName(spec));
    model->SetParent(parent, KeepPose::Local);
    const std::string rest = spec.substr(4);
    for (const std::string_view piece : Split(rest, "+")) {
        const std::string path(piece);
        NodeHandle part;
        try {
            part = co_await world.Cache.Instantiate(path, model);
        } catch (...) {
            // A failed load leaves no half-built model behind.
            if (model) model->Destroy();
            throw;
        }
        if (!part) continue;
        ZqCharacterPbr::Attach(part, path);
        if (const Handle<Animation> animation = part->Get<Animation>()) {
            // Without a default clip the first state's name steps in, so a part with states but no
            // default still gets a looping clip. A part with neither is left unplayed.
            if (animation->DefaultClip.empty() && !animation->States().empty())
                animation->DefaultClip = animation->States().front().Name();
            if (!animation->DefaultClip.empty())
                if (AnimationState* state = animation->Play(animation->DefaultClip)) state->Wrap = WrapMode::Loop;
        }
    }
    // Every piece may have come back empty or without an enabled renderer. Such a node has no box
    // to measure, so it is destroyed and the caller gets an empty handle.
    if (!RendererBox(*model)) {
        model->Destroy();
        co_return NodeHandle{};
    }
    co_return model;
}

}  // namespace

Task<NodeHandle> BuildModel(ZqWorldView& world, std::string spec, NodeHandle parent) {
    try {
        // The awaits sit inside the try block so that a failure within the awaited task reaches
        // the catch below.
        if (spec.starts_with("monster:"))
            co_return co_await world.Factory.CreateMonster(Record(std::string_view(spec).substr(8)), parent);
        if (spec.starts_with("npc:"))
            co_return co_await world.Factory.CreateNpc(Record(std::string_view(spec).substr(4)), parent);
        if (spec.starts_with("glb:")) co_return co_await BuildParts(world, spec, parent);
    } catch (const std::exception& error) {
        Console::Warning("[zq] glints model {0}: {1}", spec, error.what());
    }
    co_return NodeHandle{};
}

Bounds ModelBounds(CharacterView& view) {
    return RendererBox(view.GetNode()).value_or(Bounds{view.GetNode().Position(), Vec3(0.5f)});
}

bool HasMoveClip(CharacterView& view) {
    const Handle<CharacterRig> rig = view.GetNode().GetInChildren<CharacterRig>();
    return rig && !rig->Run.empty();
}

bool PbrPending(CharacterView& view) {
    for (const Handle<ZqPbrSwitch>& pbr : view.GetNode().GetAllInChildren<ZqPbrSwitch>(Search::Active))
        if (pbr->Pending()) return true;
    return false;
}

ProbeStats::Rect AvatarRect(ZqWorldView& world, int w, int h, int margin) {
    const Handle<CharacterView> avatar = world.Avatar();
    const Handle<Camera> camera = world.MainCamera();
    if (!avatar || !camera) return {};
    const std::optional<Bounds> box = RendererBox(avatar->GetNode());
    if (!box) return {};
    std::vector<ProbeStats::ScreenPoint> corners;
    // Corners behind the camera are passed on with their depth, because ScreenRect drops them by
    // it.
    for (const Vec3& corner : box->Corners()) {
        const Vec3 at = camera->WorldToScreen(corner);
        corners.push_back({at.x, at.y, at.z});
    }
    return ProbeStats::ScreenRect(corners, w, h, margin);
}

}  // namespace zq::ProbeModels
