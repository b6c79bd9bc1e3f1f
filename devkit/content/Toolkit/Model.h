#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "content/Toolkit/Image.h"
#include "content/Toolkit/Mesh.h"
#include "content/Toolkit/Rig.h"

namespace zq::content {

/// A picture of a material: stored in the model file, or the path of a file beside it.
struct Texture {
    std::string Name;
    std::variant<std::string, Image> Source;
};

enum class Coverage { Opaque, Cutout, Blended };

struct Material {
    std::string Name;
    Texture Base;
    std::optional<Texture> Lightmap{};  ///< Read through the vertices' `LightUv`.
    Coverage Alpha = Coverage::Opaque;
    bool DoubleSided = false;
};

/// The bone that a held item's first node hangs on, and how it sits there.
struct Attachment {
    std::string Bone;
    vec3 Position{};
    quat Rotation = NoTurn;
};

/// A further node of a held item that hangs on a bone of its own, as each blade of a pair does.
struct NodeAttachment {
    int Node = 0;
    Attachment At;
};

/// The triangles of one material.
struct Surface {
    Mesh Shape;
    int Material = 0;
    int Node = 0;  ///< The node that carries a rigid surface; the shape is in the model's space all the same.
};

/// A coarser form of a model's surfaces, which the client draws in place of the finer ones while the figure that the
/// model belongs to covers less of the picture's height than the finer level's share (times its LOD bias).
struct DetailLevel {
    /// The least share at which this level is drawn; the coarsest is drawn below it too.
    float Share = 0;
    /// One for each of the model's surfaces, in their order, with the same paints and bones. An empty one stands in for
    /// the surface's own shape.
    std::vector<Mesh> Shapes{};
};

/// Everything that goes into one model file. The bones are the file's nodes.
struct Model {
    Skeleton Nodes{};
    std::vector<Material> Materials{};
    std::vector<Surface> Surfaces{};
    std::vector<Clip> Clips{};
    std::optional<Attachment> HeldBy{};
    std::vector<NodeAttachment> HeldNodes{};  ///< Nodes after the first that hang on bones of their own.
    bool Skinned = false;                     ///< The surfaces follow their vertices' bones and not one node each.
    /// The least share of the picture's height at which the surfaces themselves are drawn, when there are `Levels`.
    float FullShare = 0;
    std::vector<DetailLevel> Levels{};
    /// The height of the whole figure that the model is a part of, which the shares are of; 0 for the model's own.
    float FigureHeight = 0;
};

}  // namespace zq::content
