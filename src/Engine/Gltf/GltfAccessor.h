#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Gltf/GltfFile.h"

namespace zq::gltf {

/// The elements of the accessor that `index` names, with its stride, normalisation and sparse part applied.
/// `T` is float, uint32_t, Vec2, Vec3, Vec4 or Mat4, and the accessor must have as many components.
/// Refuses data outside its buffer view and numbers that are not finite.
template <class T>
std::vector<T> ReadAccessor(ModelFile& file, const Json& index);

}  // namespace zq::gltf
