#pragma once

#include <array>
#include <functional>

#include "content/Toolkit/Model.h"
#include "content/Toolkit/Sculptor.h"

namespace zq::content {

/// One coarser level of a figure: the share of the sides that its round solids keep, and the least share of the
/// picture's height at which it is drawn.
struct FigureLevel {
    float Detail;
    float Share;
};

/// A figure keeps its full detail while it is at least 0.12 of the picture's height (at the LOD bias 1: 86 of 720
/// lines; a person at the farthest zoom of the player's camera still is at the High preset's bias), then has fewer
/// sides down to 0.05, and fewer again below.
inline constexpr float FigureFullShare = 0.12f;
inline constexpr std::array FigureLevels{FigureLevel{0.6f, 0.05f}, FigureLevel{0.35f, 0}};

/// Gives a model whose surfaces are all sculpted by `sculpt` the coarser levels of a figure: `sculpt` runs again for
/// each with fewer sides, and must add the same surfaces in the same order. A level that takes off less than a sixth
/// of the triangles before it is left out, so a figure of faceted solids may get none. `figureHeight` is that of the
/// whole figure when the model is one of its parts.
void AddFigureLevels(Model& model, const std::function<void(Sculptor&)>& sculpt, float figureHeight = 0);

}  // namespace zq::content
