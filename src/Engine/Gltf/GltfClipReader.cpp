/*
 * Turns glTF animations into clips whose tracks name the nodes they move. ReadClips gathers the
 * channels of each node, ReadChannel picks the track's curve and the change of axes, and ReadCurve
 * reads and checks the keys. The document's nodes and `places`, which leads from a node's index in
 * the file to its place in the document, must be complete beforehand.
 */
#include <algorithm>
#include <map>

#include "Base/Text.h"
#include "Engine/Gltf/GltfAccessor.h"
#include "Engine/Gltf/GltfAxes.h"
#include "Engine/Gltf/GltfJson.h"
#include "Engine/Gltf/GltfReaders.h"

namespace zq::gltf {
namespace {

Interpolation InterpolationOf(const Json& sampler) {
    // glTF lets a sampler leave this out and then means LINEAR.
    const std::string name = sampler.Str("interpolation", "LINEAR");
    if (name == "LINEAR") return Interpolation::Linear;
    if (name == "STEP") return Interpolation::Step;
    if (name == "CUBICSPLINE") return Interpolation::CubicSpline;
    Refuse("interpolation {0} does not exist", name);
}

/// Reads the keys of a sampler and answers the time of the last.
template <class Stored, class T, class Convert>
float ReadCurve(ModelFile& file, const Json& sampler, KeyCurve<T>& curve, Convert convert) {
    curve = {.Mode = InterpolationOf(sampler), .Times = ReadAccessor<float>(file, sampler["input"])};
    // The emptiness test must come first, as `front` needs a key. Equal neighbouring times pass,
    // and the first key may lie later than 0.
    if (curve.Empty() || curve.Times.front() < 0 || !std::ranges::is_sorted(curve.Times)) {
        Refuse("key times must ascend from 0");
    }
    std::ranges::transform(ReadAccessor<Stored>(file, sampler["output"]), std::back_inserter(curve.Values), convert);
    // A cubic spline stores an in-tangent, a value and an out-tangent for each key, so 4 keys come
    // with 12 values.
    const size_t valuesPerKey = curve.Mode == Interpolation::CubicSpline ? 3 : 1;
    if (curve.Values.size() != curve.Times.size() * valuesPerKey) Refuse("key times and values differ in number");

    // Converted files key every bone in every frame, although most positions and scales never change.
    const float end = curve.Times.back();
    // The end was taken before the keys are dropped: 90 equal keys that end at 3 seconds shrink to
    // one at 0, and the channel still counts as 3 seconds long. Splines are left out because
    // tangents are mixed in with their values.
    if (valuesPerKey == 1 && std::ranges::count(curve.Values, curve.Values.front()) == std::ssize(curve.Values)) {
        curve = {.Times = {0}, .Values = {curve.Values.front()}};
    }
    return end;
}

/// Reads one channel into its track and answers when it ends.
float ReadChannel(ModelFile& file, const Json& sampler, std::string_view path, AnimationTrack& track) {
    if (path == "translation") {
        return ReadCurve<Vec3>(file, sampler, track.Position, [](Vec3 key) { return FromGltfAxes(key); });
    }
    // Mirroring an axis does not change the size along it, so scales need no conversion.
    if (path == "scale") return ReadCurve<Vec3>(file, sampler, track.Scale, std::identity());

    // The tangents of a spline are not rotations, and keep their length.
    const bool hasTangents = InterpolationOf(sampler) == Interpolation::CubicSpline;
    // Whatever is neither translation nor scale is read as a rotation; ReadClips lets no other
    // path through. glTF stores x, y, z, w, while the Quat constructor takes w first.
    return ReadCurve<Vec4>(file, sampler, track.Rotation, [hasTangents](Vec4 key) {
        const Quat rotation = FromGltfAxes(Quat(key.w, key.x, key.y, key.z));
        return hasTangents ? rotation : glm::normalize(rotation);
    });
}

/// For each node, how many earlier ones have its name.
std::vector<uint32_t> CountOccurrences(std::span<const GltfNode> nodes) {
    TextMap<uint32_t> seen;
    std::vector<uint32_t> occurrences;
    for (const GltfNode& node : nodes) {
        // Nodes named a, b, a get 0, 0, 1, which tells tracks for nodes of the same name apart.
        occurrences.push_back(seen[node.Name]++);
    }
    return occurrences;
}

}  // namespace

void ReadClips(ModelFile& file, const NodePlaces& places, GltfDocument& document) {
    const std::vector<uint32_t> occurrences = CountOccurrences(document.Nodes);
    for (const Json& animation : List(file.Root(), "animations")) {
        AnimationClip clip{.Name = animation.Str("name", Format("Clip_{0}", document.Clips.size()))};
        // Keyed by place in the document, so the translation, rotation and scale channels of one
        // node meet in one track.
        std::map<size_t, AnimationTrack> tracks;
        for (const Json& channel : List(animation, "channels")) {
            const std::string path = channel["target"].Str("path");
            const std::optional<size_t> node = OptionalIndex(channel["target"], "node", places.size());
            const bool movesNode = path == "translation" || path == "rotation" || path == "scale";
            // Skips other paths such as morph weights, channels without a node, and nodes that the
            // scene does not contain.
            if (!movesNode || !node || !places[*node]) continue;
            const Json& sampler = Entry(animation, "samplers", channel["sampler"]);
            // The clip lasts as long as its longest channel.
            clip.Length = std::max(clip.Length, ReadChannel(file, sampler, path, tracks[*places[*node]]));
        }
        for (auto& [place, track] : tracks) {
            // Each track holds a copy of the name, so its size is counted for each one.
            file.Spend(document.Nodes[place].Name.size());
            track.Node = document.Nodes[place].Name;
            track.Occurrence = occurrences[place];
            clip.Tracks.push_back(std::move(track));
        }
        document.Clips.push_back(std::make_shared<AnimationClip>(std::move(clip)));
    }
}

}  // namespace zq::gltf
