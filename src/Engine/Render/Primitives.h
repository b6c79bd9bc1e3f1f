#pragma once

#include "Engine/Render/Resource.h"

/// Shared meshes of unit size, centred on the origin, with normals and UVs.
namespace zq::Primitives {

/// In the xy plane, facing -z.
const MeshPtr& Quad();
const MeshPtr& Cube();
const MeshPtr& Sphere();
/// Two units tall, along y.
const MeshPtr& Capsule();

}  // namespace zq::Primitives
