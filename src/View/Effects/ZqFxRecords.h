#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Base/Text.h"
#include "Engine/Core/Color.h"
#include "Engine/Core/Math.h"

namespace zq {

/// Effect files give positions and vectors in the other handedness: (x, y, z) is placed at (-x, y, -z).
inline Vec3 Mirrored(Vec3 p) {
    return {-p.x, p.y, -p.z};
}

/// The look of one material of an effect mesh: how it blends and how its texture moves.
struct FxLayer {
    int AlphaType = 3;
    int Frames = 0;
    float FrameRate = 0;
    float ScrollU = 0;
    float ScrollV = 0;
    float Rotate = 0;
    bool VertexAlpha = false;
    Color Argb = Color::White;
};

/// One timed step of a magic script: a mesh, particles, a light, a quake or the hit moment.
struct MagicTrack {
    float Time = 0;
    std::string Kind = "spawn";
    std::string EntityKind;
    std::string Ref;
    /// As written in the file; users mirror it to (-x, y, -z).
    Vec3 Pos{0};
    float YAngle = 0, YMin = 0, YMax = 0;
    float Scale = 1;
    float AlphaAppear = 0, AlphaDisappear = 0, EntityLife = 0;
    bool YRand = false, Billboard = false, ZDisable = false, EntityFade = false;
    bool DynLight = false, MagicLight = false, HitMarker = false;
    Color Argb = Color::White;
    float QuakeTime = 0, QuakeDensity = 0;
};

/// One visual effect: a list of tracks in file order, and where it starts and aims.
struct MagicScript {
    std::string File;
    int CreateType = 0;
    bool Attach = false;
    float Speed = 100;
    float Duration = 0;
    float HitTime = -1;
    int AxisA = -1, AxisB = -1;
    std::vector<MagicTrack> Tracks;
};

/// A moment in a particle's life; each value is there only when the file gives it.
struct ParticleKey {
    float Time = 0;
    std::optional<float> Alpha, ZRot, YRot;
    std::optional<Vec2> Scale;
    std::optional<Color> Color;
    std::optional<Vec3> Power;
};

/// How one particle system emits, moves and fades its particles.
struct ParticleDef {
    std::string File;
    std::string Mesh, MeshJson;
    int Num = 1;
    int AlphaType = 3;
    float LiveTime = 1, TimeSpeed = 1, StartTimeRange = 0, ZFront = 0, EmitTime = 0, CreateTimeEpsilon = 0;
    std::string Shape = "box";
    std::string Billboard = "full";
    Vec3 EmitMin{0}, EmitMax{0}, Gravity{0}, PowerMin{0}, PowerMax{0};
    Vec2 StartScale{1, 1}, StartZRot{0, 0}, StartYRot{0, 0}, StartAlpha{255, 255};
    Color StartColorMin = Color::White, StartColorMax = Color::White;
    bool AlwaysLive = false, Free = false, ZDisable = false, EntityAni = false;
    std::vector<ParticleKey> Keys;
};

/// The description beside an effect mesh: its file, its length and one layer per material name.
struct FxMeshInfo {
    std::string File;
    std::string Glb;
    float Duration = 0;
    std::map<std::string, FxLayer, LessIgnoreCase> Materials;
    /// The material names in file order, for the "first layer" rule.
    std::vector<std::string> Order;
};

}  // namespace zq
