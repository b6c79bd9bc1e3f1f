#pragma once

#include <optional>
#include <vector>

#include "Engine/Gltf/GltfFile.h"

/// The steps of `GltfDocument::Read`.
namespace zq::gltf {

/// For each node of the file, its place in the document; none for one outside the main scene.
using NodePlaces = std::vector<std::optional<size_t>>;

/// Fills `Images` and `Materials`.
void ReadMaterials(ModelFile& file, GltfDocument& document);

/// Reads a mesh, bent by the skin unless that is null.
GltfMesh ReadMesh(ModelFile& file, const Json& mesh, const Json& skin, const NodePlaces& places);

/// Fills `Clips`; the document must have its nodes.
void ReadClips(ModelFile& file, const NodePlaces& places, GltfDocument& document);

}  // namespace zq::gltf
