#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace zq {

struct ShipSceneTiming {
    float land_s = 43;
    float docked_s = 42;
    float leave_s = 108;
    float search_back_s = 50;
};

struct ShipSceneNode {
    std::string name;
    std::vector<float> matrix;
    std::vector<float> pos;
    std::vector<float> rot;
    std::vector<float> pos_keys;
    std::vector<float> rot_keys;
};

struct ShipSceneObject {
    std::string name;
    std::string glb;
    std::string dummy;
    float scale = 1;
    std::vector<ShipSceneNode> chain;
};

struct ShipSceneSound {
    int32_t frame = 0;
    std::string dummy;
    std::string file;
    float dist = 0;
};

struct ShipSceneMap {
    std::string folder;
    int32_t index = 0;
    int32_t port = 0;
    int32_t total_frame = 0;
    std::vector<ShipSceneObject> objects;
    std::vector<ShipSceneSound> sounds;
};

struct ShipSceneFile {
    int32_t fps = 30;
    ShipSceneTiming timing;
    std::vector<int32_t> schedule;
    std::vector<ShipSceneMap> maps;
};

/// The transport ship on the maps of its two ports, from "ship_scene.json": when it lands, lies at the quay and
/// leaves, and where each of its animated objects stands at a frame. Read once for the process.
namespace ZqShipScene {

enum class Phase : uint8_t { Hidden, Landing, Docked, Leaving };
using Matrix = std::array<float, 16>;

constexpr std::string_view FileName = "ship_scene.json";
constexpr double Day = 86400;

const ShipSceneFile* Data();
void SetData(std::optional<ShipSceneFile> file);
/// Forgets the file, so that the next `Data` reads it again.
void ResetForTests();
std::optional<ShipSceneFile> Parse(std::string_view json);
const ShipSceneMap* MapOf(const ShipSceneFile* file, std::string_view folder);

double Wrap(double t);
double RowTime(const std::vector<int32_t>& schedule, size_t row);
struct Timeline {
    Phase Phase = Phase::Hidden;
    float Scene = 0;
    double DepIn = 0;
    double ArrIn = 0;
};
bool SceneTime(const std::vector<int32_t>& schedule, int port, double now, const ShipSceneTiming* tm, Timeline& out);
float Frame(float sceneSeconds, int totalFrame, int fps);

int Find(const std::vector<float>& keys, int stride, int count, float frame);
glm::quat SampleRot(const ShipSceneNode& node, float frame);
glm::vec3 SamplePos(const ShipSceneNode& node, float frame);
Matrix NodeMatrix(const ShipSceneNode& node, float frame);
Matrix Mul(const Matrix& a, const Matrix& b);
Matrix Identity();
Matrix DummyWorld(const ShipSceneObject& object, float frame);
Matrix ObjectMatrix(const ShipSceneObject* object, float frame);
glm::vec3 DummyPosition(const ShipSceneObject& object, float frame);
void ToLocal(const Matrix& m, glm::vec3& position, glm::quat& rotation, glm::vec3& scale);

}  // namespace ZqShipScene
}  // namespace zq
