/*
 * Reads a binary file of camera flights into named tracks of keyed nodes and works out the camera
 * at a given frame. Load turns a missing or broken file into an empty result, while Parse throws
 * when a count does not fit the bytes left. Evaluate derives eye and target from the first two
 * nodes, whereas EvaluateView chains the matrices of all nodes into eye, forward and up. Both swap
 * the file's second and third coordinate in what they return.
 */
#include "UI/Lobby/ZqLobbyCam.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "Base/Console.h"

namespace zq {

namespace {

// The sizes mirror what Parse reads: a track has 64 bytes of name, 4 of Fov, 4 skipped and 4 of
// node count; a node has a 64-byte matrix, 12 of position, 16 of rotation and two 4-byte key
// counts. A key is a 4-byte frame plus its value.
constexpr size_t TrackHeader = 76;
constexpr size_t NodeHeader = 100;
constexpr size_t PosKeySize = 16;
constexpr size_t RotKeySize = 20;
constexpr size_t NameSize = 64;

glm::vec3 ReadPosition(ByteReader& in) {
    const float x = in.F32();
    const float y = in.F32();
    return {x, y, in.F32()};
}

/// The file keeps the inverse rotation.
glm::quat ReadRotation(ByteReader& in) {
    const float x = in.F32();
    const float y = in.F32();
    const float z = in.F32();
    // The file's order is x, y, z, w, while the constructor takes w first. Negating x, y and z
    // inverts a unit quaternion, which undoes the stored inverse.
    return {in.F32(), -x, -y, -z};
}

/// A count from the file that must fit in what is left of it.
size_t Count(ByteReader& in, size_t each, std::string_view what) {
    const int32_t count = in.I32();
    if (count < 0 || count > ZqLobbyCam::MaxCount || size_t(count) * each > in.Remaining())
        throw std::runtime_error(std::string(what) + " count out of range");
    return size_t(count);
}

// Expects keys in rising order of frame and does not sort them. Frames outside the keys hold the
// first or last value, and no keys give `rest`. With keys at 10 and 20, frame 15 mixes at 0.5.
template <class Key, class Mix>
auto Sample(const std::vector<std::pair<float, Key>>& keys, float frame, Key rest, Mix mix) -> Key {
    if (keys.empty()) return rest;
    if (frame <= keys.front().first) return keys.front().second;
    for (size_t k = 1; k < keys.size(); ++k) {
        if (keys[k].first < frame) continue;
        const float span = std::max(0.0001f, keys[k].first - keys[k - 1].first);
        return mix(keys[k - 1].second, keys[k].second, std::clamp((frame - keys[k - 1].first) / span, 0.0f, 1.0f));
    }
    return keys.back().second;
}

using Matrix = std::array<float, 16>;

// Matrices are stored row by row and act on row vectors, so the product applies `a` first, then
// `b`.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix c{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[size_t(i * 4 + k)] * b[size_t(k * 4 + j)];
            c[size_t(i * 4 + j)] = sum;
        }
    }
    return c;
}

Matrix NodeMatrix(const ZqLobbyCam::Node& node, float frame) {
    const glm::quat q = ZqLobbyCam::SampleRot(node, frame);
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix r = {1 - 2 * (y * y + z * z),
                2 * (x * y + w * z),
                2 * (x * z - w * y),
                0,
                2 * (x * y - w * z),
                1 - 2 * (x * x + z * z),
                2 * (y * z + w * x),
                0,
                2 * (x * z + w * y),
                2 * (y * z - w * x),
                1 - 2 * (x * x + y * y),
                0,
                0,
                0,
                0,
                1};
    // Three zeros on the diagonal count as no matrix; multiplying by an all-zero one would wipe
    // out the rotation. The position is written afterwards and replaces whatever translation the
    // product had.
    if (node.Matrix[0] != 0 || node.Matrix[5] != 0 || node.Matrix[10] != 0) r = Multiply(node.Matrix, r);
    const glm::vec3 p = ZqLobbyCam::SamplePos(node, frame);
    r[12] = p.x;
    r[13] = p.y;
    r[14] = p.z;
    return r;
}

glm::vec3 Row(const Matrix& m, int row) {
    return {m[size_t(4 * row)], m[size_t(4 * row + 2)], m[size_t(4 * row + 1)]};
}

glm::vec3 Direction(glm::vec3 v) {
    const float length = glm::length(v);
    return length <= 0.00001f ? glm::vec3(0) : v / length;
}

}  // namespace

std::optional<ZqLobbyCam> ZqLobbyCam::Load(const Path& path) {
    if (!Files::IsFile(path)) return std::nullopt;
    try {
        const Bytes file = Files::ReadBytes(path);
        return Parse(ByteView(file.data(), file.size()));
    } catch (const std::exception& error) {
        // Without its tracks the lobby keeps the orbit camera and runs its follow-ups at once.
        Console::Warning("[zq] lobby camera {0}: {1}", path.string(), error.what());
        return std::nullopt;
    }
}

ZqLobbyCam ZqLobbyCam::Parse(ByteView file) {
    ZqLobbyCam cam;
    ByteReader in(file);
    in.Skip(4);
    const int32_t tracks = in.I32();
    if (tracks <= 0) return cam;
    in.Skip(8);
    // Fewer bytes than a track header end the loop quietly, and the tracks read so far are kept.
    for (int32_t read = 0; read < tracks && in.Remaining() >= TrackHeader; ++read) {
        Track track;
        const ByteView name = in.View(NameSize);
        track.Name.assign(name.begin(), std::ranges::find(name, 0));
        cam.Fov = in.F32();
        in.Skip(4);
        const size_t nodes = Count(in, NodeHeader, "node");
        track.Nodes.resize(nodes);
        for (Node& node : track.Nodes) {
            for (float& element : node.Matrix)
                element = in.F32();
            node.Pos = ReadPosition(in);
            node.Rot = ReadRotation(in);
            const int32_t posKeys = in.I32();
            const int32_t rotKeys = in.I32();
            // Both counts are checked together before anything is reserved: 10 position and 5
            // rotation keys need 160 + 100 = 260 bytes.
            if (posKeys < 0 || rotKeys < 0 || posKeys > MaxCount || rotKeys > MaxCount ||
                size_t(posKeys) * PosKeySize + size_t(rotKeys) * RotKeySize > in.Remaining())
                throw std::runtime_error("key count out of range");
            node.PosKeys.reserve(size_t(posKeys));
            for (int32_t k = 0; k < posKeys; ++k) {
                const float frame = in.F32();
                node.PosKeys.emplace_back(frame, ReadPosition(in));
            }
            node.RotKeys.reserve(size_t(rotKeys));
            for (int32_t k = 0; k < rotKeys; ++k) {
                const float frame = in.F32();
                node.RotKeys.emplace_back(frame, ReadRotation(in));
            }
            // Keys at LastFrame or beyond are still sampled but do not lengthen the track.
            for (const auto& key : node.PosKeys)
                if (key.first < LastFrame) track.Length = std::max(track.Length, key.first);
            for (const auto& key : node.RotKeys)
                if (key.first < LastFrame) track.Length = std::max(track.Length, key.first);
        }
        // The key is a copy, so the stored track keeps its own Name. A later track of the same
        // name replaces the earlier one.
        std::string key = track.Name;
        cam.Tracks.insert_or_assign(std::move(key), std::move(track));
    }
    return cam;
}

const ZqLobbyCam::Track* ZqLobbyCam::Find(std::string_view track) const {
    const auto found = Tracks.find(track);
    return found == Tracks.end() ? nullptr : &found->second;
}

float ZqLobbyCam::LengthOf(std::string_view track) const {
    const Track* found = Find(track);
    return found ? found->Length : 0;
}

glm::vec3 ZqLobbyCam::SamplePos(const Node& node, float frame) {
    return Sample(node.PosKeys, frame, node.Pos,
                  [](const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; });
}

glm::quat ZqLobbyCam::SampleRot(const Node& node, float frame) {
    return Sample(node.RotKeys, frame, node.Rot,
                  [](const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, b, t); });
}

// Rotates without building a matrix and expects a unit quaternion. A quarter turn about z takes
// (1, 0, 0) to (0, 1, 0).
glm::vec3 ZqLobbyCam::Rotate(const glm::quat& q, const glm::vec3& v) {
    const glm::vec3 u{q.x, q.y, q.z};
    const glm::vec3 t = 2.0f * glm::cross(u, v);
    return v + q.w * t + glm::cross(u, t);
}

bool ZqLobbyCam::Evaluate(std::string_view name, float frame, glm::vec3& eye, glm::vec3& target) const {
    eye = target = glm::vec3(0);
    const Track* track = Find(name);
    if (!track || track->Nodes.empty()) return false;
    const glm::vec3 p = SamplePos(track->Nodes[0], frame);
    const glm::quat q = SampleRot(track->Nodes[0], frame);
    // The second node is an offset in the first node's turned frame; a track without one gets 100
    // units along x. Unrotated at (1, 2, 3), that gives eye (101, 3, 2) and target (1, 3, 2).
    const glm::vec3 along = track->Nodes.size() >= 2 ? SamplePos(track->Nodes[1], frame) : glm::vec3(100, 0, 0);
    const glm::vec3 o = Rotate(q, along);
    eye = {p.x + o.x, p.z + o.z, p.y + o.y};
    target = {p.x, p.z, p.y};
    return true;
}

bool ZqLobbyCam::EvaluateView(std::string_view name, float frame, glm::vec3& eye, glm::vec3& forward,
                              glm::vec3& up) const {
    const Track* track = Find(name);
    if (!track) return false;
    Matrix m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Each new matrix goes in front, so a node is placed relative to the one before it.
    for (const Node& node : track->Nodes)
        m = Multiply(NodeMatrix(node, frame), m);
    eye = Row(m, 3);
    forward = Direction(-Row(m, 2));
    up = Direction(Row(m, 1));
    // Direction returns length 1 or 0, so 0.5 merely separates a usable axis from a collapsed one.
    return glm::dot(forward, forward) > 0.5f && glm::dot(up, up) > 0.5f;
}

}  // namespace zq
