/*
 * Works out which post-processing effects a scene has in force. Volumes enter a component list of
 * the scene when enabled and leave it when disabled. The merge treats each effect on its own, so
 * bloom may come from one volume and tone mapping from another.
 */
#include "Engine/Render/PostVolume.h"

#include "Engine/Scene/Scene.h"

namespace zq {
namespace {

template <class Effect>
void Merge(std::span<PostVolume* const> volumes, std::optional<Effect> PostVolume::* member, Effect& result) {
    // Ids break ties, so list order does not matter.
    const auto rank = [](const PostVolume* volume) { return std::pair(volume->Priority, volume->Id()); };
    const PostVolume* winner = nullptr;
    for (const PostVolume* volume : volumes) {
        if (volume->*member && (!winner || rank(volume) > rank(winner))) winner = volume;
    }
    // If no volume sets the effect, `result` keeps its default.
    if (winner) result = *(winner->*member);
}

}  // namespace

PostEffects PostEffects::Of(Scene& scene) {
    const auto volumes = scene.Running<PostVolume>();
    PostEffects effects;
    Merge(volumes, &PostVolume::Bloom, effects.Bloom);
    Merge(volumes, &PostVolume::Tone, effects.Tone);
    Merge(volumes, &PostVolume::Adjustments, effects.Adjustments);
    Merge(volumes, &PostVolume::Balance, effects.Balance);
    Merge(volumes, &PostVolume::GammaOffset, effects.GammaOffset);
    return effects;
}

void PostVolume::OnEnable() {
    GetScene().Service<ComponentList<PostVolume>>().Add(*this);
}

void PostVolume::OnDisable() {
    GetScene().Service<ComponentList<PostVolume>>().Remove(*this);
}

}  // namespace zq
