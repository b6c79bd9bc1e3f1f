/*
 * Loads the ship scene into a process-wide cache, finds the ship's phase at a port from the
 * timetable, and samples keyframed node chains into matrices. The steps build on each other:
 * SceneTime gives scene seconds, Frame turns them into a frame number, ObjectMatrix poses an
 * object at that frame, and ToLocal splits the result into position, rotation and scale. A matrix
 * is 16 floats, row by row, for row vectors: the translation sits in elements 12 to 14, and the
 * left factor of Mul acts first.
 */
#include "Game/Ship/ZqShipScene.h"

#include <cmath>

#include "Base/Json.h"
#include "Base/Numbers.h"
#include "Base/Text.h"
#include "Game/Tables/DataFile.h"

namespace zq::ZqShipScene {
namespace {

struct Cache {
    bool Read = false;
    std::optional<ShipSceneFile> File;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

std::vector<float> Floats(const Json& list) {
    std::vector<float> values;
    for (const Json& v : list.Items())
        values.push_back(v.ToFloat());
    return values;
}

ShipSceneNode ReadNode(const Json& n) {
    return {n["name"].ToStr(), Floats(n["matrix"]),   Floats(n["pos"]),
            Floats(n["rot"]),  Floats(n["pos_keys"]), Floats(n["rot_keys"])};
}

ShipSceneFile ReadFile(const Json& root) {
    ShipSceneFile file;
    file.fps = root["fps"].ToInt(30);
    if (const Json* t = root.Obj("timing")) {
        file.timing = {(*t)["land_s"].ToFloat(43), (*t)["docked_s"].ToFloat(42), (*t)["leave_s"].ToFloat(108),
                       (*t)["search_back_s"].ToFloat(50)};
    }
    for (const Json& v : root["schedule"].Items())
        file.schedule.push_back(v.ToInt());
    for (const Json& m : root["maps"].Items()) {
        ShipSceneMap map{m["folder"].ToStr(), m["index"].ToInt(), m["port"].ToInt(), m["total_frame"].ToInt()};
        for (const Json& o : m["objects"].Items()) {
            ShipSceneObject object{o["name"].ToStr(), o["glb"].ToStr(), o["dummy"].ToStr(), o["scale"].ToFloat(1)};
            for (const Json& n : o["chain"].Items())
                object.chain.push_back(ReadNode(n));
            map.objects.push_back(std::move(object));
        }
        for (const Json& s : m["sounds"].Items()) {
            map.sounds.push_back({s["frame"].ToInt(), s["dummy"].ToStr(), s["file"].ToStr(), s["dist"].ToFloat()});
        }
        file.maps.push_back(std::move(map));
    }
    return file;
}

glm::quat Q(const std::vector<float>& keys, size_t offset) {
    // A key is five floats: frame, x, y, z, w. The glm constructor takes w first, hence the index
    // order. `offset` counts floats, not keys.
    return glm::quat(keys[offset + 4], keys[offset + 1], keys[offset + 2], keys[offset + 3]);
}

}  // namespace

const ShipSceneFile* Data() {
    Cache& cache = TheCache();
    if (!cache.Read) {
        cache.Read = true;
        // Read once: a broken file is said once and shows no ship for the rest of the run.
        ReadDataFile(FileName, [&](const Json& root) { cache.File = ReadFile(root); }, {.Label = "ship scene"});
    }
    // The pointer leads into the cache, so it must not be kept across SetData or ResetForTests.
    return cache.File ? &*cache.File : nullptr;
}

void SetData(std::optional<ShipSceneFile> file) {
    // Marks the cache as read even for an empty `file`, so that Data does not load from disk over
    // it.
    TheCache() = {true, std::move(file)};
}

void ResetForTests() {
    TheCache() = {};
}

std::optional<ShipSceneFile> Parse(std::string_view json) {
    if (Trim(json).empty()) return std::nullopt;
    const Json root = MiniJson::Parse(json);
    if (!root.IsObject()) return std::nullopt;
    return ReadFile(root);
}

const ShipSceneMap* MapOf(const ShipSceneFile* file, std::string_view folder) {
    if (file == nullptr || folder.empty()) return nullptr;
    for (const ShipSceneMap& map : file->maps) {
        if (CompareIgnoreCase(map.folder, folder) == 0) return &map;
    }
    return nullptr;
}

double Wrap(double t) {
    const double wrapped = std::fmod(t, Day);
    return wrapped < 0 ? wrapped + Day : wrapped;
}

double RowTime(const std::vector<int32_t>& schedule, size_t row) {
    // The double modulo brings the hour into 0 to 23: -1 becomes 23 and 24 becomes 0. The minute
    // is taken as it is.
    return (((schedule[4 * row] % 24) + 24) % 24) * 3600.0 + schedule[4 * row + 1] * 60.0;
}

// False means that there is no timetable, timing or matching departure. True can still come with
// the Hidden phase, when `now` lies outside the landing, docked and leaving spans.
bool SceneTime(const std::vector<int32_t>& schedule, int port, double now, const ShipSceneTiming* tm, Timeline& out) {
    out = {};
    if (schedule.size() < 8 || tm == nullptr) return false;
    now = Wrap(now);
    const size_t rows = schedule.size() / 4;
    // Port 0 is left by rows with direction 1, the other port by rows with direction 0.
    const int wanted = port == 0 ? 1 : 0;
    std::optional<double> best;
    size_t bestRow = 0;
    for (size_t row = 0; row < rows; ++row) {
        if (schedule[4 * row + 2] != wanted || schedule[4 * row + 3] == 0) continue;
        // Seconds to the departure, with those up to search_back_s ago kept negative. With 50, a
        // departure 30 s ago gives 20 - 50 = -30, while one 60 s ago wraps to 86340 and counts as
        // tomorrow's. The smallest value wins.
        const double d = Wrap(RowTime(schedule, row) - now + tm->search_back_s) - tm->search_back_s;
        if (!best || d < *best) {
            best = d;
            bestRow = row;
        }
    }
    if (!best) return false;
    out.DepIn = *best;
    // The row just before the departure in the table is taken as the arrival, so the order of the
    // rows matters; row 0 looks back to the last row.
    const size_t previous = bestRow == 0 ? rows - 1 : bestRow - 1;
    // For an arrival at 10:00, a departure at 10:05 and `now` at 10:02, DepIn is 180 and ArrIn is
    // 180 - 300 = -120, which means docked.
    out.ArrIn = out.DepIn - Wrap(RowTime(schedule, bestRow) - RowTime(schedule, previous));
    if (out.ArrIn > 0 && out.ArrIn < tm->land_s) {
        out.Phase = Phase::Landing;
        // Scene time counts up to land_s at the arrival: with 43, 13 s before it the scene is at
        // 30.
        out.Scene = static_cast<float>(tm->land_s - out.ArrIn);
    } else if (out.DepIn < 0 && out.DepIn + tm->leave_s > 0) {
        out.Phase = Phase::Leaving;
        // Leaving goes on from land_s, where the landing ended: 10 s after the departure the scene
        // is at 43 + 10 = 53.
        out.Scene = static_cast<float>(tm->land_s - out.DepIn);
    } else if (out.ArrIn <= 0 && out.DepIn >= 0) {
        out.Phase = Phase::Docked;
        // A fixed scene time holds the animation still while the ship is docked.
        out.Scene = tm->docked_s;
    }
    return true;
}

float Frame(float sceneSeconds, int totalFrame, int fps) {
    float frame = static_cast<float>(fps) * sceneSeconds;
    // A frame equal to totalFrame is kept, and only a later one wraps: 53 s at 30 fps is 1590,
    // which becomes 90 with a total of 1500.
    if (totalFrame > 0 && frame > static_cast<float>(totalFrame))
        frame = std::fmod(frame, static_cast<float>(totalFrame));
    return std::max(0.0f, frame);
}

// Binary search for the last key at or before `frame`, or -1 when the first key is later. Each key
// starts with its frame, and keys must ascend. Keys at 0, 10 and 20 give index 1 for frame 15.
int Find(const std::vector<float>& keys, int stride, int count, float frame) {
    int low = 0;
    int high = count - 1;
    int found = -1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (keys[static_cast<size_t>(middle) * stride] <= frame) {
            found = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return found;
}

// Keys take precedence over the fixed rotation, and that over no rotation. Outside the keyed range
// the nearest end key holds, so nothing is extrapolated.
glm::quat SampleRot(const ShipSceneNode& node, float frame) {
    const int count = static_cast<int>(node.rot_keys.size() / 5);
    if (count >= 1) {
        const int at = Find(node.rot_keys, 5, count, frame);
        if (at < 0) return Q(node.rot_keys, 0);
        if (at >= count - 1) return Q(node.rot_keys, 5 * static_cast<size_t>(count - 1));
        const float t0 = node.rot_keys[5 * at];
        const float t1 = node.rot_keys[5 * (at + 1)];
        // Keys at 10 and 20 give a fraction of 0.5 at frame 15. The floor keeps the divisor from
        // vanishing when two keys nearly coincide.
        return glm::slerp(Q(node.rot_keys, 5 * at), Q(node.rot_keys, 5 * (at + 1)),
                          (frame - t0) / std::max(t1 - t0, 0.0001f));
    }
    if (node.rot.size() == 4) return glm::quat(node.rot[3], node.rot[0], node.rot[1], node.rot[2]);
    return glm::quat(1, 0, 0, 0);
}

// Follows the same precedence as SampleRot, with keys of four floats: frame, x, y, z.
glm::vec3 SamplePos(const ShipSceneNode& node, float frame) {
    const int count = static_cast<int>(node.pos_keys.size() / 4);
    const auto at4 = [&](int i) {
        return glm::vec3(node.pos_keys[4 * i + 1], node.pos_keys[4 * i + 2], node.pos_keys[4 * i + 3]);
    };
    if (count >= 1) {
        const int at = Find(node.pos_keys, 4, count, frame);
        if (at < 0) return at4(0);
        if (at >= count - 1) return at4(count - 1);
        const float t0 = node.pos_keys[4 * at];
        const float t1 = node.pos_keys[4 * (at + 1)];
        return glm::mix(at4(at), at4(at + 1), (frame - t0) / std::max(t1 - t0, 0.0001f));
    }
    if (node.pos.size() == 3) return {node.pos[0], node.pos[1], node.pos[2]};
    return {};
}

Matrix Identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix Mul(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[i * 4 + k] * b[k * 4 + j];
            m[i * 4 + j] = sum;
        }
    }
    return m;
}

Matrix NodeMatrix(const ShipSceneNode& node, float frame) {
    const glm::quat q = SampleRot(node, frame);
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // This block is the transpose of the usual row-vector form, so it turns a row vector by the
    // inverse of q. Exchanging its rows and columns would reverse the rotation.
    Matrix m = {1 - 2 * (y * y + z * z),
                2 * (x * y - w * z),
                2 * (y * w + x * z),
                0,
                2 * (x * y + w * z),
                1 - 2 * (x * x + z * z),
                2 * (y * z - x * w),
                0,
                2 * (x * z - y * w),
                2 * (y * z + x * w),
                1 - 2 * (x * x + y * y),
                0,
                0,
                0,
                0,
                1};
    // A matrix whose first three diagonal elements are all zero counts as absent. Otherwise it
    // acts before the sampled rotation.
    if (node.matrix.size() >= 16 && (node.matrix[0] != 0 || node.matrix[5] != 0 || node.matrix[10] != 0)) {
        Matrix fixed{};
        std::copy_n(node.matrix.begin(), 16, fixed.begin());
        m = Mul(fixed, m);
    }
    const glm::vec3 p = SamplePos(node, frame);
    // The sampled position replaces the translation that the fixed matrix brought in; it is not
    // added to it.
    m[12] = p.x;
    m[13] = p.y;
    m[14] = p.z;
    return m;
}

Matrix DummyWorld(const ShipSceneObject& object, float frame) {
    Matrix m = Identity();
    // Walking backwards makes the first node the leftmost factor: a chain of A, B becomes A * B,
    // so A acts first and B carries it.
    for (auto node = object.chain.rbegin(); node != object.chain.rend(); ++node)
        m = Mul(NodeMatrix(*node, frame), m);
    // Swaps y and z of the result, translation included: (1, 2, 3) becomes (1, 3, 2).
    for (int row = 0; row < 4; ++row)
        std::swap(m[row * 4 + 1], m[row * 4 + 2]);
    return m;
}

Matrix ObjectMatrix(const ShipSceneObject* object, float frame) {
    const float s = object != nullptr && object->scale > 0 ? object->scale : 1.0f;
    const Matrix scale = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1};
    // The scale acts first, so it resizes the object without moving it. A null object gets the
    // identity, as its scale falls back to 1.
    return object != nullptr ? Mul(scale, DummyWorld(*object, frame)) : scale;
}

glm::vec3 DummyPosition(const ShipSceneObject& object, float frame) {
    const Matrix m = DummyWorld(object, frame);
    return {m[12], m[13], m[14]};
}

void ToLocal(const Matrix& m, glm::vec3& position, glm::quat& rotation, glm::vec3& scale) {
    // Mirror x and z on both sides of the 3 x 3 block: the engine's axes run the other way.
    constexpr std::array<float, 3> A = {-1, 1, -1};
    std::array<glm::vec3, 3> rows;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            rows[i][j] = A[i] * m[i * 4 + j] * A[j];
    }
    // The row lengths are the scale, taken before the rows are normalized for the rotation.
    scale = {glm::length(rows[0]), glm::length(rows[1]), glm::length(rows[2])};
    // A row of almost no length has no direction to normalize, so the rotation falls back to
    // identity. Row 0 plays no part in it.
    if (glm::dot(rows[1], rows[1]) > 1e-12f && glm::dot(rows[2], rows[2]) > 1e-12f) {
        rotation = glm::quatLookAtLH(glm::normalize(rows[2]), glm::normalize(rows[1]));
    } else {
        rotation = glm::quat(1, 0, 0, 0);
    }
    // The translation needs the same mirroring as the block above: (10, 2, 5) becomes (-10, 2,
    // -5).
    position = {-m[12], m[13], -m[14]};
}

}  // namespace zq::ZqShipScene
