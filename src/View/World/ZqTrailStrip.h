#pragma once

#include <array>
#include <span>

#include "Engine/Core/Geometry.h"

namespace zq {

/// The geometry of one weapon trail: the last samples of two blade points, smoothed by a natural cubic spline into
/// a strip whose tail fades. Fixed arrays, no allocation; owned by its `ZqWeaponTrail`. Main thread only.
class ZqTrailStrip {
public:
    static constexpr int MaxRaw = 10;
    static constexpr int Sub = 5;
    static constexpr int MaxPoints = 60;
    static constexpr int LifeOn = 10;
    static constexpr float WindowSeconds = 0.4f;
    static constexpr float TeleportUnits = 50;
    static constexpr size_t MaxVertices = 2 * (MaxPoints + 1);

    bool On = false;
    /// Samples left to take; the strip samples while it is above 0.
    int Life = 0;
    int Count = 0;

    bool Sampling() const { return Life > 0; }
    int RawCount() const { return _rawN; }
    int Window() const { return _window; }
    Vec3 PointA(int i) const { return _pa[size_t(i)]; }
    Vec3 PointB(int i) const { return _pb[size_t(i)]; }

    /// How many samples of that frame time span the trail's window.
    static int WindowFrames(float frameSeconds);

    void SetOn(bool on, float frameSeconds);
    /// A new sample of the two blade points.
    void Commit(Vec3 a, Vec3 b, float frameSeconds);
    /// Moves the head onto the blade between samples.
    void Refresh(Vec3 a, Vec3 b);
    void Clear();
    /// Fills the vertex buffers (at least `MaxVertices` long) and answers how many it wrote.
    int Draw(std::span<Vec3> pos, std::span<Vec4> col, std::span<Vec2> uv);

private:
    using Coefficients = std::array<float, 4 * (MaxRaw - 1)>;

    void Rebuild(int n);
    static void Spline(const float* x, int n, float* coefficients);

    std::array<Vec3, MaxRaw> _rawA{}, _rawB{};
    int _rawN = 0;
    std::array<Vec3, MaxPoints + 1> _pa{}, _pb{};
    int _window = 0;
    std::array<Coefficients, 3> _ca{}, _cb{};
};

}  // namespace zq
