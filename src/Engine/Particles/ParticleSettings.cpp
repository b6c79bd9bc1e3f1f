/*
 * Evaluates a factor over a particle's life by linear interpolation, holding the end values
 * outside the keys.
 */
#include "Engine/Particles/ParticleSettings.h"

namespace zq {

float LifeCurve::At(float age) const {
    if (Keys.empty()) return 1;
    if (!(age > Keys.front().Age)) return Keys.front().Value;
    for (size_t next = 1; next < Keys.size(); ++next) {
        const Key& from = Keys[next - 1];
        const Key& to = Keys[next];
        // Keys at 0.8 and 1 with values 1 and 0 give 0.5 at age 0.9.
        if (age < to.Age) return glm::mix(from.Value, to.Value, (age - from.Age) / (to.Age - from.Age));
    }
    return Keys.back().Value;
}

}  // namespace zq
