/*
 * Gathers the corners of a fall's triangles into square world-space columns and sets a looping
 * spray emitter at the foot of each one that is tall enough. The emitters' nodes belong to the
 * chunk and the list here holds only handles to them, so whatever counts or walks the list first
 * prunes the handles whose emitter is gone. Unloading merely forgets the handles and the shared
 * material.
 */
#include "View/Map/Environment/MapMist.h"

#include <cmath>
#include <map>

#include "Base/Console.h"
#include "Engine/Render/Mesh.h"
#include "View/Map/Environment/ZqEnvironment.h"

namespace zq {

void MapMist::Prune() {
    std::erase_if(_mists, [](const Handle<ParticleSystem>& mist) { return !mist; });
}

size_t MapMist::Count() {
    Prune();
    return _mists.size();
}

void MapMist::FallMist(Renderer& renderer, const Mesh& mesh, size_t sub, Node& chunk) {
    // A mist of a chunk that went is gone too, and no longer counts against the map's limit.
    Prune();
    const MeshData& data = mesh.Data();
    // The clamp below takes one from the count, which would wrap round on an empty list.
    if (data.Submeshes.empty()) return;
    const std::vector<uint32_t>& triangles = data.Submeshes[std::min(sub, data.Submeshes.size() - 1)];
    const Mat4& toWorld = renderer.GetNode().LocalToWorld();
    std::map<std::pair<int, int>, std::pair<Vec3, Vec3>> columns;
    std::vector<std::pair<int, int>> order;
    for (const uint32_t index : triangles) {
        if (index >= data.Positions.size()) continue;
        const Vec3 p = MultiplyPoint(toWorld, data.Positions[index]);
        // Flooring keeps the cells on either side of zero apart: x = -5 gives -1 and x = 5 gives
        // 0, where a plain cast would put both in column 0.
        const std::pair key{int(std::floor(p.x / Column)), int(std::floor(p.z / Column))};
        auto [at, added] = columns.try_emplace(key, p, p);
        if (added) order.push_back(key);
        at->second.first = glm::min(at->second.first, p);
        at->second.second = glm::max(at->second.second, p);
    }
    for (const auto& key : order) {
        const auto& [low, high] = columns.at(key);
        // The limit counts the mists of the whole map, since the list carries over between calls,
        // and columns are taken in the order in which the mesh first reaches them.
        if (high.y - low.y < 3 || _mists.size() >= MostMists) continue;
        if (!_mistMat) {
            const Shader* shader = Shader::Find("ZQ/Particle");
            if (!shader) return;
            _mistMat = Material::Create(*shader, "ZQ fall mist");
        }
        _mistMat->SetFloat("_Shape", 2);
        _mistMat->SetFloat("_Lit", 1);
        ParticleSettings settings;
        settings.Looping = true;
        settings.Prewarm = true;
        settings.Duration = 4;
        settings.StartLifetime = {2.5f, 4};
        settings.StartSpeed = {0.3f, 1.2f};
        settings.StartSize = {1.5f, 3.5f};
        settings.StartColor = Color{0.92f, 0.95f, 1, 0.22f};
        settings.MaxParticles = 200;
        // A column 8 wide and 1 deep gives halves of 4, 0.25 and 1, the depth being raised to 2
        // before halving.
        settings.EmitterBox = {Vec3(0),
                               Vec3(std::max(2.0f, high.x - low.x), 0.5f, std::max(2.0f, high.z - low.z)) / 2.0f};
        settings.EmissionRate = 18;
        settings.VelocityOverLife = {Vec3(-0.3f, 0.2f, -0.3f), Vec3(0.3f, 0.6f, 0.3f)};
        settings.AlphaOverLife = {{{0, 0}, {0.25f, 1}, {1, 0}}};
        const NodeHandle node = chunk.CreateChild("ZQ fall mist");
        node->SetPosition({(low.x + high.x) / 2, low.y + 0.5f, (low.z + high.z) / 2});
        const Handle<ParticleSystem> mist = node->Add<ParticleSystem>(_mistMat, settings);
        mist->Shadows = ShadowCasting::Off;
        mist->ReceivesShadows = false;
        mist->Stop();
        mist->Clear();
        mist->Play();
        // A fall prepared in another look starts hidden, and MistApplyMode shows it later.
        node->SetActive(ZqEnvironment::Improved());
        _mists.push_back(mist);
    }
}

void MapMist::MistApplyMode(bool improved) {
    Prune();
    for (const Handle<ParticleSystem>& mist : _mists)
        mist->GetNode().SetActive(improved);
}

void MapMist::MistSimulate(float seconds, bool restart) {
    Prune();
    for (const Handle<ParticleSystem>& mist : _mists) {
        if (mist->GetNode().IsActiveInHierarchy()) mist->FastForward(seconds, restart);
    }
}

void MapMist::MistUnload() {
    _mists.clear();
    _mistMat = nullptr;
}

}  // namespace zq
