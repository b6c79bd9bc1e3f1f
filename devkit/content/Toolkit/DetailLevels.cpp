#include "content/Toolkit/DetailLevels.h"

#include <algorithm>
#include <stdexcept>

namespace zq::content {
namespace {

/// A level is kept only with at most this share of the triangles of the finer one before it.
constexpr double LeastSaving = 0.85;

}  // namespace

void AddFigureLevels(Model& model, const std::function<void(Sculptor&)>& sculpt, float figureHeight) {
    if (model.Surfaces.size() != 1) throw std::logic_error("a figure's levels are sculpted as one surface");
    std::size_t finer = model.Surfaces[0].Shape.Triangles();
    for (const FigureLevel& level : FigureLevels) {
        Sculptor coarser(level.Detail);
        sculpt(coarser);
        Mesh shape = coarser.Take();
        // Faceted solids keep their sides; a level that saves little costs a switch and memory for nothing.
        if (double(shape.Triangles()) > LeastSaving * double(finer)) continue;
        finer = shape.Triangles();
        model.Levels.push_back({.Share = level.Share, .Shapes = {std::move(shape)}});
    }
    if (model.Levels.empty()) return;
    // The coarsest level is drawn however small the figure is.
    model.Levels.back().Share = std::min(model.Levels.back().Share, FigureLevels.back().Share);
    model.FullShare = FigureFullShare;
    model.FigureHeight = figureHeight;
}

}  // namespace zq::content
