#include "Engine/Render/Lighting.h"

#include "Engine/Scene/Scene.h"

namespace zq {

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
