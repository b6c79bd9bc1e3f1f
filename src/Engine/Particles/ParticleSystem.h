#pragma once

#include "Engine/Particles/ParticleSimulation.h"
#include "Engine/Render/Renderer.h"

namespace zq {

/// Particles at a node, moved every frame and drawn as squares that cast and take no shadows. It emits nothing until
/// `Play` or `Emit` is called. The material gets UVs from 0 to 1 and each particle's colour as a vertex colour.
class ParticleSystem final : public Renderer, public ParticleSimulation {
public:
    explicit ParticleSystem(MaterialPtr material, ParticleSettings settings = {});

    /// Lets time pass at once; with `restart`, from an empty system that has just begun to play.
    void FastForward(float seconds, bool restart = false);

    void Simulate() override;
    Bounds WorldBounds() const override;
    const Mat4& DrawMatrix() const override { return IdentityMatrix; }
    void PrepareFor(const CameraView& view) override;

private:
    float Scale() const;
};

}  // namespace zq
