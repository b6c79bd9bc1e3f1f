#include "Engine/Render/Lighting.h"

#include "Engine/Scene/Scene.h"

namespace zq {

std::array<float, 9> AmbientBasis(Vec3 d) {
    return {0.282095f,
            0.488603f * d.y,
            0.488603f * d.z,
            0.488603f * d.x,
            1.092548f * d.x * d.y,
            1.092548f * d.y * d.z,
            0.315392f * (3 * d.z * d.z - 1),
            1.092548f * d.x * d.z,
            0.546274f * (d.x * d.x - d.y * d.y)};
}

Vec3 EvaluateAmbient(const AmbientProbe& probe, Vec3 direction) {
    // The probe holds the light that arrives from each direction; a matt surface gathers it over its half of the
    // sphere, weighted by the cosine, which keeps the constant, damps the first band to 2/3 and the second to 1/4.
    const std::array<float, 9> basis = AmbientBasis(direction);
    Vec3 sum(0);
    for (size_t i = 0; i < probe.size(); ++i)
        sum += probe[i] * (basis[i] * (i == 0 ? 1.0f : i < 4 ? 2.0f / 3 : 0.25f));
    return glm::max(sum, Vec3(0));
}

void Light::OnEnable() {
    GetScene().Service<ComponentList<Light>>().Add(*this);
}

void Light::OnDisable() {
    GetScene().Service<ComponentList<Light>>().Remove(*this);
}

std::unique_ptr<Component> Light::Copy() const {
    return std::make_unique<Light>(*this);
}

void ReflectionProbe::OnEnable() {
    GetScene().Service<ComponentList<ReflectionProbe>>().Add(*this);
}

void ReflectionProbe::OnDisable() {
    GetScene().Service<ComponentList<ReflectionProbe>>().Remove(*this);
}

}  // namespace zq
