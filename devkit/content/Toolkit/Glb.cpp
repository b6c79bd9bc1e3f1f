/*
 * Writes a model as a binary glTF file. `GlbEncoder` walks the model once and feeds a
 * `GlbDocument`, whose `Add` calls answer the indices by which the parts refer to each other, so
 * what is referred to is mostly added first. Materials come before nodes with their meshes, then
 * the skin if there is one, then the clips. A rigid model hangs its surfaces on their own nodes,
 * while a skinned one has a single mesh on an extra node and binds its vertices to the bones.
 */
#include "content/Toolkit/Glb.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "content/Toolkit/GlbDocument.h"
#include "content/Toolkit/ImageFiles.h"
#include "content/Toolkit/JsonValues.h"

namespace zq::content {
namespace {

using Component = GlbDocument::Component;

// `function` may be a lambda or a pointer to a member such as `&Vertex::Normal`, as `std::invoke`
// takes both. The decay makes the result a vector of values even where the call answers a
// reference.
template <typename Item, typename Function>
auto Collect(const std::vector<Item>& items, Function function) {
    std::vector<std::decay_t<std::invoke_result_t<Function, const Item&>>> values;
    values.reserve(items.size());
    for (const Item& item : items) {
        values.push_back(std::invoke(function, item));
    }
    return values;
}

// Needs at least one point: `at(0)` throws on an empty list. glTF demands these bounds for vertex
// positions.
Json BoundsOf(const std::vector<vec3>& points) {
    vec3 low = points.at(0);
    vec3 high = low;
    for (const vec3& point : points) {
        low = glm::min(low, point);
        high = glm::max(high, point);
    }
    return Json::Object({{"min", ToJson(low)}, {"max", ToJson(high)}});
}

// The rotation is written as x, y, z, w, the order glTF uses too.
Json AttachmentExtras(const Attachment& held) {
    const vec3 at = held.Position;
    const quat turn = held.Rotation;
    // The client finds these two by their order in the text.
    return Json::Object(
        {{"zq_attach_bone", held.Bone},
         {"zq_attach_local", Json::Array({at.x, at.y, at.z, turn.x, turn.y, turn.z, turn.w, 1, 1, 1})}});
}

// Serves one model and one call of `Encode`, since `_file` gathers the output and is finished at
// the end.
class GlbEncoder {
public:
    explicit GlbEncoder(const Model& model) : _model(model), _nodeCount(static_cast<int>(model.Nodes.Bones.size())) {}

    Bytes Encode() {
        // Materials are added in the model's order, so a surface's material number is also its
        // index in the file.
        for (const Material& material : _model.Materials) {
            AddMaterial(material);
        }
        Json roots = Json::Array();
        // Nodes are added in bone order before any other node, so a bone's number is its node
        // index. Children, joints and animation channels all rely on this.
        for (int node = 0; node < _nodeCount; ++node) {
            AddNode(node);
            if (_model.Nodes[node].Parent == NoBone) {
                roots.Add(node);
            }
        }
        if (_model.Skinned) {
            // The skinned mesh's node comes after the bones, at index `_nodeCount`, and is a root
            // because no bone carries it.
            roots.Add(AddSkinnedNode());
        }
        for (const Clip& clip : _model.Clips) {
            AddClip(clip);
        }
        _file.Add("scenes", Json::Object({{"nodes", roots}}));
        return _file.Finish();
    }

private:
    int AddTexture(const Texture& texture) {
        Json image = Json::Object({{"name", texture.Name}});
        // An image held in memory is embedded as PNG in a buffer view; otherwise the source is a
        // string, written as the image's URI.
        if (const Image* embedded = std::get_if<Image>(&texture.Source)) {
            image.Set("mimeType", "image/png");
            image.Set("bufferView", _file.AddView(EncodePng(*embedded)));
        } else {
            image.Set("uri", std::get<std::string>(texture.Source));
        }
        return _file.Add("textures", Json::Object({{"source", _file.Add("images", std::move(image))}}));
    }

    void AddMaterial(const Material& material) {
        // In the order of the values of `Material::Alpha`; a value beyond the three makes `at`
        // throw.
        constexpr std::array AlphaModes{"OPAQUE", "MASK", "BLEND"};
        const Json surface = Json::Object({{"baseColorTexture", Json::Object({{"index", AddTexture(material.Base)}})},
                                           {"metallicFactor", 0},
                                           {"roughnessFactor", 0.9}});
        Json json = Json::Object({{"name", material.Name},
                                  {"pbrMetallicRoughness", surface},
                                  {"alphaMode", AlphaModes.at(static_cast<std::size_t>(material.Alpha))},
                                  {"doubleSided", material.DoubleSided}});
        // The lightmap travels in the occlusion slot and reads the second set of texture
        // coordinates, which `Primitive` writes under the same condition.
        if (material.Lightmap) {
            json.Set("occlusionTexture", Json::Object({{"index", AddTexture(*material.Lightmap)}, {"texCoord", 1}}));
        }
        _file.Add("materials", std::move(json));
    }

    // Vertices are stored in the model's space and written relative to `origin`, the place of the
    // node that draws them. For a node at height 1, a vertex at 1.5 is written as 0.5, and the
    // node's translation puts it back.
    Json Primitive(const Mesh& shape, int material, vec3 origin) {
        const std::vector<Vertex>& vertices = shape.Vertices;
        const auto positions = Collect(vertices, [&](const Vertex& vertex) { return vertex.Position - origin; });
        Json attributes = Json::Object();
        attributes.Set("POSITION", _file.AddAccessor(positions, "VEC3", Component::Float, BoundsOf(positions)));
        attributes.Set("NORMAL", _file.AddAccessor(Collect(vertices, &Vertex::Normal), "VEC3"));
        attributes.Set("TEXCOORD_0", _file.AddAccessor(Collect(vertices, &Vertex::Uv), "VEC2"));
        if (_model.Materials.at(static_cast<std::size_t>(material)).Lightmap) {
            attributes.Set("TEXCOORD_1", _file.AddAccessor(Collect(vertices, &Vertex::LightUv), "VEC2"));
        }
        if (_model.Skinned) {
            AddInfluences(attributes, vertices);
        }
        const int indices = _file.AddAccessor(shape.Indices, "SCALAR", Component::UnsignedInt);
        return Json::Object({{"attributes", attributes}, {"indices", indices}, {"material", material}});
    }

    // Each vertex follows at most two bones, with weights that add up to 1: a second weight of
    // 0.25 gives 0.75 and 0.25, and the two unused slots stay 0. Joints are stored as bytes, so
    // bone numbers must not pass 255.
    void AddInfluences(Json& attributes, const std::vector<Vertex>& vertices) {
        const auto joints = Collect(vertices, [](const Vertex& vertex) {
            // A joint without weight must be written as joint 0.
            const float second = vertex.SecondWeight;
            return glm::u8vec4(second < 1 ? vertex.Bone : 0, second > 0 ? vertex.SecondBone : 0, 0, 0);
        });
        const auto weights = Collect(
            vertices, [](const Vertex& vertex) { return vec4(1 - vertex.SecondWeight, vertex.SecondWeight, 0, 0); });
        attributes.Set("JOINTS_0", _file.AddAccessor(joints, "VEC4", Component::UnsignedByte));
        attributes.Set("WEIGHTS_0", _file.AddAccessor(weights, "VEC4"));
    }

    // Gathers the surfaces of one node into a mesh. A node that draws nothing gets no mesh at all,
    // as glTF allows no mesh without primitives.
    std::optional<int> AddMesh(int node, vec3 origin) {
        Json primitives = Json::Array();
        std::vector<std::size_t> drawn;
        for (std::size_t index = 0; index < _model.Surfaces.size(); ++index) {
            const Surface& surface = _model.Surfaces[index];
            if (surface.Node == node && !surface.Shape.Empty()) {
                primitives.Add(Primitive(surface.Shape, surface.Material, origin));
                // The surface's number in the model, by which `AddLevels` finds the coarser shape
                // that belongs to it.
                drawn.push_back(index);
            }
        }
        if (primitives.Size() == 0) {
            return std::nullopt;
        }
        Json mesh = Json::Object({{"primitives", primitives}});
        if (!_model.Levels.empty()) {
            // The coarser meshes are added while these extras are built, so their indices come
            // before that of the mesh itself.
            mesh.Set("extras", Json::Object({{"zq_levels", AddLevels(drawn, origin)}}));
        }
        return _file.Add("meshes", std::move(mesh));
    }

    /// The coarser forms of a mesh's surfaces as further meshes, which no node draws, and how the client picks them.
    Json AddLevels(const std::vector<std::size_t>& drawn, vec3 origin) {
        // The first share belongs to the full mesh, so there is one more share than there are
        // meshes: 0.12, 0.05 and 0 go with two coarser meshes.
        Json shares = Json::Array({_model.FullShare});
        Json meshes = Json::Array();
        // Start values that the first vertex replaces. `AddMesh` comes here only with at least one
        // surface drawn, so they do not survive.
        float low = std::numeric_limits<float>::max();
        float high = std::numeric_limits<float>::lowest();
        for (const std::size_t index : drawn) {
            for (const Vertex& vertex : _model.Surfaces[index].Shape.Vertices) {
                low = std::min(low, vertex.Position.y);
                high = std::max(high, vertex.Position.y);
            }
        }
        for (const DetailLevel& level : _model.Levels) {
            Json primitives = Json::Array();
            for (const std::size_t index : drawn) {
                const Surface& surface = _model.Surfaces[index];
                // A level's shapes are numbered like the model's surfaces, not like `drawn`. Where
                // a level has no shape for a surface, or an empty one, the full shape is used, so
                // that nothing vanishes at a distance.
                const Mesh* shape = index < level.Shapes.size() ? &level.Shapes[index] : nullptr;
                primitives.Add(Primitive(shape && !shape->Empty() ? *shape : surface.Shape, surface.Material, origin));
            }
            shares.Add(level.Share);
            meshes.Add(_file.Add("meshes", Json::Object({{"primitives", primitives}})));
        }
        // The height measured from the vertices is that of this mesh alone; a model that is one
        // part of a figure gives the whole figure's height instead.
        const float height = _model.FigureHeight > 0 ? _model.FigureHeight : high - low;
        return Json::Object({{"height", height}, {"shares", shares}, {"meshes", meshes}});
    }

    void AddNode(int node) {
        const Skeleton& nodes = _model.Nodes;
        Json json = Json::Object({{"name", nodes[node].Name}, {"translation", ToJson(nodes.LocalPosition(node))}});
        Json children = Json::Array();
        // The search starts after the node itself, so a parent must come before its children in
        // the skeleton; a child placed earlier would be left out of the tree.
        for (int child = node + 1; child < _nodeCount; ++child) {
            if (nodes[child].Parent == node) {
                children.Add(child);
            }
        }
        if (children.Size() > 0) {
            json.Set("children", children);
        }
        // The test asks whether there is a mesh, not whether its index is nonzero, so mesh 0
        // counts too. Skinned models get theirs in `AddSkinnedNode`.
        if (const auto mesh = _model.Skinned ? std::nullopt : AddMesh(node, nodes[node].Position)) {
            json.Set("mesh", *mesh);
        }
        if (node == 0 && _model.HeldBy) {
            json.Set("extras", AttachmentExtras(*_model.HeldBy));
        }
        // Node 0 is left to `HeldBy`, so that an entry here cannot replace its extras.
        for (const NodeAttachment& held : _model.HeldNodes) {
            if (held.Node == node && node != 0) {
                json.Set("extras", AttachmentExtras(held.At));
            }
        }
        _file.Add("nodes", std::move(json));
    }

    int AddSkinnedNode() {
        // The joints list the nodes in order, so the bone numbers that `AddInfluences` writes
        // serve as joint numbers unchanged.
        Json joints = Json::Array();
        for (int node = 0; node < _nodeCount; ++node) {
            joints.Add(node);
        }
        // Nodes at rest have a translation and no rotation, so moving back by the bone's position
        // in the model undoes its rest pose.
        const auto bindings = Collect(_model.Nodes.Bones, [](const Bone& bone) { return Placement(-bone.Position); });
        const Json skin = Json::Object(
            {{"joints", joints}, {"skeleton", 0}, {"inverseBindMatrices", _file.AddAccessor(bindings, "MAT4")}});
        // A skinned model keeps its surfaces on node 0 and needs one that is not empty; otherwise
        // `value()` throws.
        return _file.Add("nodes", Json::Object({{"name", _model.Materials.at(0).Name},
                                                {"mesh", AddMesh(0, {}).value()},
                                                {"skin", _file.Add("skins", skin)}}));
    }

    /// A property that one clip moves must be written by all, or it would keep that clip's last value.
    bool AnyClipMoves(int node, vec3 BonePose::* property) const {
        return std::ranges::any_of(_model.Clips, [&](const Clip& clip) {
            return std::ranges::any_of(clip.Frames,
                                       [&](const Pose& pose) { return pose[node].*property != BonePose{}.*property; });
        });
    }

    template <typename Value>
    void AddChannel(const Clip& clip, int node, const char* path, std::vector<Value> keys) {
        // A track that never changes needs no more than its two ends: 30 equal keys become two, at
        // the start and the end of the clip.
        if (std::ranges::count(keys, keys.front()) == std::ssize(keys)) {
            keys.resize(2);
        }
        std::vector<float> times;
        for (std::size_t key = 0; key < keys.size(); ++key) {
            // Keys are spread evenly from 0 to the clip's end: five keys over 2 s fall at 0, 0.5,
            // 1, 1.5 and 2.
            times.push_back(clip.Seconds() * Fraction(key, keys.size() - 1));
        }
        const Json bounds = Json::Object({{"min", Json::Array({0})}, {"max", Json::Array({times.back()})}});
        // The channel takes the number of samplers so far as its sampler's index, so it must be
        // added before the sampler itself.
        _channels.Add(
            Json::Object({{"sampler", _samplers.Size()}, {"target", Json::Object({{"node", node}, {"path", path}})}}));
        _samplers.Add(Json::Object({{"input", _file.AddAccessor(times, "SCALAR", Component::Float, bounds)},
                                    {"output", _file.AddAccessor(keys, Value::length() == 4 ? "VEC4" : "VEC3")}}));
    }

    static std::vector<vec4> RotationKeys(const Clip& clip, int node) {
        // Starts from no rotation, so the first key gets a `w` of at least 0. Each later key is
        // compared with the one written before it, which relies on `Collect` visiting the frames
        // in order.
        vec4 previous(0, 0, 0, 1);
        return Collect(clip.Frames, [&](const Pose& pose) {
            const quat rotation = glm::normalize(pose[node].Rotation);
            const vec4 key(rotation.x, rotation.y, rotation.z, rotation.w);
            // Of a rotation's two signs, the one that blends the short way from the key before.
            previous = glm::dot(key, previous) < 0 ? -key : key;
            return previous;
        });
    }

    // Rotation is written for each node, and translation for the root in any case. Other
    // translations and the scales are left out where no clip changes them, and the node then keeps
    // its rest value.
    void AddClip(const Clip& clip) {
        for (int node = 0; node < _nodeCount; ++node) {
            const vec3 rest = _model.Nodes.LocalPosition(node);
            AddChannel(clip, node, "rotation", RotationKeys(clip, node));
            if (node == 0 || AnyClipMoves(node, &BonePose::Shift)) {
                // An animated translation replaces the node's own instead of adding to it, so the
                // rest position has to be part of each key.
                const auto position = [&](const Pose& pose) { return rest + pose[node].Shift; };
                AddChannel(clip, node, "translation", Collect(clip.Frames, position));
            }
            if (AnyClipMoves(node, &BonePose::Scale)) {
                AddChannel(clip, node, "scale",
                           Collect(clip.Frames, [&](const Pose& pose) { return pose[node].Scale; }));
            }
        }
        // Taking the lists out leaves them empty, so the next clip's sampler numbers start at 0
        // again.
        _file.Add("animations", Json::Object({{"name", clip.Name},
                                              {"channels", std::exchange(_channels, {})},
                                              {"samplers", std::exchange(_samplers, {})}}));
    }

    // Only referred to, so the model must outlive the encoder; `EncodeGlb` keeps the encoder for a
    // single expression.
    const Model& _model;
    int _nodeCount;
    GlbDocument _file;
    // These two hold the tracks of the clip being written, filled by `AddChannel` and emptied by
    // `AddClip`.
    Json _channels;
    Json _samplers;
};

}  // namespace

Bytes EncodeGlb(const Model& model) {
    return GlbEncoder(model).Encode();
}

}  // namespace zq::content
