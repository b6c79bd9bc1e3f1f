#pragma once

#include <string_view>

#include "Engine/Core/Color.h"
#include "View/Effects/ZqFxRecords.h"

namespace zq {

/// Recolours the few particle definitions whose look belongs to their owner, as they are read.
namespace ZqFxOwnerColors {

inline bool Enabled = true;
inline constexpr std::string_view Dir = "particle/effect/character/loop/src/theone/";

constexpr Color C(int r, int g, int b) {
    return Color::FromBytes(r, g, b);
}
/// Whether a particle file (below the effect folder) has colours of its own here.
bool Has(std::string_view file);
void Apply(ParticleDef& def);

}  // namespace ZqFxOwnerColors
}  // namespace zq
