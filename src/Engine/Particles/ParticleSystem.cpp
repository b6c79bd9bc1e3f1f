/*
 * Moves the particles of one node and turns them into a world-space mesh to draw. `Simulate`
 * advances them by the scene's time step, and `PrepareFor` then rebuilds the billboards in the
 * shared mesh for the view it is given. `WorldBounds` knows no camera, so it allows for a
 * particle's full reach in every direction.
 */
#include "Engine/Particles/ParticleSystem.h"

#include <algorithm>
#include <utility>

#include "Engine/Particles/Billboards.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/Scene.h"

namespace zq {

ParticleSystem::ParticleSystem(MaterialPtr material, ParticleSettings settings)
    : Renderer(Mesh::Create("Particles"), {std::move(material)}), ParticleSimulation(Id()) {
    Settings = std::move(settings);
    Shadows = ShadowCasting::Off;
    ReceivesShadows = false;
}

void ParticleSystem::FastForward(float seconds, bool restart) {
    if (restart) {
        Clear();
        Play();
    }
    Advance(seconds, GetNode().LocalToWorld());
}

void ParticleSystem::Simulate() {
    FastForward(GetScene().Time.Delta);
}

Bounds ParticleSystem::WorldBounds() const {
    if (Particles().empty()) return {GetNode().Position(), Vec3(0)};
    Vec3 min = Particles().front().Position;
    Vec3 max = min;
    float largest = 0;
    float fastestSquared = 0;
    for (const Particle& particle : Particles()) {
        min = glm::min(min, particle.Position);
        max = glm::max(max, particle.Position);
        largest = std::max(largest, CurrentSize(particle));
        fastestSquared = std::max(fastestSquared, LengthSquared(particle.TotalVelocity()));
    }
    // With a largest size of 0.5, a scale of 2, a LengthScale of 3, a top speed of 4 and a
    // VelocityScale of 0.1, each side moves out by 3 + 0.4 = 3.4.
    const float reach =
        largest * Scale() * std::max(Settings.LengthScale, 1.0f) + std::sqrt(fastestSquared) * Settings.VelocityScale;
    return Bounds::FromMinMax(min - reach, max + reach);
}

void ParticleSystem::PrepareFor(const CameraView& view) {
    // The picture is 2 high after the projection, which divides by a w that is either the depth or 1.
    const float heightPerW = 2 / view.Projection[1][1];
    // A perspective projection has 0 at [3][3], which leaves only the height per depth; an
    // orthographic one has 0 at [2][3], which leaves only the fixed height.
    const BillboardView facing{.Position = view.Position,
                               .Rotation = view.Rotation,
                               .FixedHeight = heightPerW * view.Projection[3][3],
                               .HeightPerDepth = heightPerW * std::abs(view.Projection[2][3])};
    BuildBillboards(*this, Scale(), facing, SharedMesh->Edit());
}

float ParticleSystem::Scale() const {
    // The scale along x stands for all three axes.
    return glm::length(Vec3(GetNode().LocalToWorld()[0]));
}

}  // namespace zq
