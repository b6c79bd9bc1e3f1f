#pragma once

#include <string>

#include "content/Toolkit/Model.h"
#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// Which further forms of a model's texture to write beside the plain one.
enum class Variants {
    None,
    All,  ///< Physically based maps for desktops and phones, and the colours as ASTC.
};

/// A model of one rigid mesh.
Model RigidModel(std::string name, Mesh mesh);

Model SkinnedModel(Skeleton skeleton, Mesh mesh);

/// Gives the model one material, made from the paints of its surfaces, and writes it to `path` among the assets.
void WritePaintedModel(Workshop& shop, const std::string& path, Model model, Variants variants = Variants::None);

}  // namespace zq::content
