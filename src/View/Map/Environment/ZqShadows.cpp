/*
 * Keeps a fixed array of foliage interactors and hands it to the shaders as global properties.
 */
#include "View/Map/Environment/ZqShadows.h"

#include <algorithm>

#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"

namespace zq::ZqInteractors {
namespace {

std::array<Vec4, Max>& Slots() {
    static std::array<Vec4, Max> slots{};
    return slots;
}

PropertyBlock* Globals() {
    // Null while no engine exists; Set then fills only the slots.
    return Engine::Exists() ? &Engine::Current().GetGraphics().Globals : nullptr;
}

}  // namespace

void Set(std::span<const Vec3> positions, std::span<const float> radii, int count) {
    count = std::clamp(count, 0, Max);
    // The shortest input decides, so neither span is read past its end.
    count = std::min({count, int(positions.size()), int(radii.size())});
    std::array<Vec4, Max>& slots = Slots();
    // Slots beyond the count are zeroed, so no body of an earlier call stays behind.
    for (int i = 0; i < Max; ++i)
        slots[size_t(i)] = i < count ? Vec4(positions[size_t(i)], radii[size_t(i)]) : Vec4(0);
    if (PropertyBlock* globals = Globals()) {
        globals->SetVectorArray("_ZqInteractors", slots);
        globals->SetFloat("_ZqInteractorCount", float(count));
    }
}

void Clear() {
    // Only the count goes to 0; the vectors keep their last values.
    if (PropertyBlock* globals = Globals()) globals->SetFloat("_ZqInteractorCount", 0);
}

}  // namespace zq::ZqInteractors
