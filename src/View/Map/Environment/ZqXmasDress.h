#pragma once

#include <array>
#include <optional>
#include <vector>

#include "Base/Random.h"
#include "Engine/Core/Color.h"
#include "Engine/Render/Material.h"
#include "Engine/Scene/Node.h"

namespace zq {

/// Hangs the winter holidays on a tree model: balls on the outside of its foliage, a garland of twinkling bulbs
/// wound around it and a star on top, as one procedural mesh drawn with one shared ornament material. The same
/// seed on the same model gives the same ornaments. Sizes are world metres whatever the model's scale. Main thread.
namespace ZqXmasDress {

inline constexpr std::string_view ShaderName = "ZQ/Ornament";
inline constexpr int BallCount = 30;
inline constexpr float BallRadiusMin = 0.13f;
inline constexpr float BallRadiusMax = 0.19f;
inline constexpr float BallSpacing = 0.62f;
inline constexpr float BulbRadius = 0.05f;
inline constexpr float BulbSpacing = 0.3f;
inline constexpr float GarlandTurns = 4.5f;
inline constexpr float StarRadius = 0.42f;
inline constexpr Color CapColor{0.74f, 0.62f, 0.34f, 1};
inline constexpr Color StarColor{1, 0.8f, 0.36f, 1};
inline constexpr std::array<Color, 3> BulbColors{Color{1, 0.74f, 0.4f, 1}, Color{1, 0.8f, 0.5f, 1},
                                                 Color{1, 0.66f, 0.32f, 1}};
/// The kind of ornament, kept in a vertex's colour alpha for the shader.
inline constexpr float KBall = 0;
inline constexpr float KMetal = 0.33f;
inline constexpr float KStar = 0.66f;
inline constexpr float KBulb = 1;

struct PaletteEntry {
    Color Colour;
    float Weight;
    bool Metal;
};
/// The balls' colours in gamma space, and how often each comes.
inline constexpr std::array<PaletteEntry, 5> Palette{{
    {{0.66f, 0.06f, 0.07f, 1}, 0.3f, false},
    {{0.86f, 0.64f, 0.22f, 1}, 0.26f, true},
    {{0.78f, 0.8f, 0.84f, 1}, 0.16f, true},
    {{0.1f, 0.2f, 0.6f, 1}, 0.18f, false},
    {{0.42f, 0.05f, 0.14f, 1}, 0.1f, false},
}};

/// What one dressing made.
struct Result {
    NodeHandle Go;
    /// A child of `Go` with no renderer, at the model's origin, and the star's own triangles, for its collider.
    NodeHandle Star;
    MeshPtr StarShape;
    int Balls = 0;
    int Bulbs = 0;
    /// Points found on the foliage, before any fallback to a cone.
    int FoliagePoints = 0;
    /// The world height of the dressed span.
    float Height = 0;
};

/// Radii of the foliage by height band and sector around the axis; -1 where unknown until filled.
using Envelope = std::vector<float>;

const Shader* OrnamentShader();
/// The one material of every dressing; none without the shader.
MaterialPtr Material();
void SetTwinkle(bool on);
std::optional<Result> Dress(NodeHandle model, int32_t seed);

std::vector<Vec3> FoliagePoints(Node& model, Random& rnd);
std::vector<Vec3> ConePoints(Node& model, Random& rnd);
int Sector(Vec3 p, int s);
inline float R(Vec3 p) {
    return std::sqrt(p.x * p.x + p.z * p.z);
}
void FillEnvelope(Envelope& env, int h, int s);
float EnvAt(const Envelope& env, int h, int s, float hn, float ang);
PaletteEntry Pick(Random& rnd);
/// The alpha of a leaf material's picture, 128 x 128 from the bottom row; empty without a picture.
const std::vector<float>* ReadAlpha(const zq::Material& m, int& w, int& h);
float Alpha(const std::vector<float>& a, int w, int h, Vec2 uv);

}  // namespace ZqXmasDress
}  // namespace zq
