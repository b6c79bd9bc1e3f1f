/*
 * Turns the live particles into a mesh of camera-dependent squares, rebuilt from nothing on each
 * call. For each particle it caps the size by the picture's height at that depth, picks two half
 * axes according to the billboard mode, and appends four vertices and two triangles.
 */
#include "Engine/Particles/Billboards.h"

#include <algorithm>
#include <cmath>

namespace zq {
namespace {

/// From the centre of a square to the middles of its right and upper edges.
struct HalfAxes {
    Vec3 Right;
    Vec3 Up;
};

// Turns the axes within their own plane, clockwise for positive degrees when Right points right
// and Up points up. With size 2 and 90 degrees, Right becomes -Up and Up becomes Right.
HalfAxes Turned(HalfAxes axes, float degrees, float size) {
    const float cos = std::cos(degrees * DegToRad) * size / 2;
    const float sin = std::sin(degrees * DegToRad) * size / 2;
    return {axes.Right * cos - axes.Up * sin, axes.Right * sin + axes.Up * cos};
}

HalfAxes Stretched(const Particle& particle, const ParticleSettings& settings, float size, Vec3 toParticle,
                   HalfAxes screen) {
    const Vec3 along = Normalized(particle.TotalVelocity());
    // Perpendicular to both the line of sight and the flight, so the square keeps its long side on
    // the path and turns about it towards the camera.
    const Vec3 across = Normalized(glm::cross(toParticle, along));
    // Standing still or flying straight along the line of sight leaves no such direction; a plain,
    // unturned square is drawn instead.
    if (across == Vec3(0)) return Turned(screen, 0, size);
    // Size 0.1 and speed 5 with scales of 2 and 0.1 give 0.2 + 0.5 = 0.7.
    const float length = size * settings.LengthScale + glm::length(particle.TotalVelocity()) * settings.VelocityScale;
    return {along * (length / 2), across * (size / 2)};
}

void AddSquare(MeshData& mesh, Vec3 centre, HalfAxes axes, Vec4 colour) {
    // Taken before the corners are added, so that the indices below point at this square's own
    // vertices.
    const auto first = static_cast<uint32_t>(mesh.Positions.size());
    for (const Vec2& uv : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}) {
        // Maps UVs of 0 to 1 onto -1 to 1 half axes around the centre.
        mesh.Positions.push_back(centre + axes.Right * (uv.x * 2 - 1) + axes.Up * (uv.y * 2 - 1));
        mesh.Uv0.push_back(uv);
        mesh.Colors.push_back(colour);
    }
    for (const uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) {
        mesh.Submeshes[0].push_back(first + corner);
    }
}

/// Makes colours linear. Most systems have a single colour, which is then converted once.
class LinearColours {
public:
    Vec4 Of(Color colour) {
        // Alpha is left out of the comparison, so particles that differ only in their fade share
        // one conversion.
        if (colour.WithAlpha(1) != _last) {
            _last = colour.WithAlpha(1);
            _linear = _last.ToLinear();
        }
        return {_linear, colour.A};
    }

private:
    // Must match `_linear` from the start, since a first white particle is answered without
    // converting.
    Color _last = Color::White;
    Vec3 _linear{1};
};

}  // namespace

void BuildBillboards(const ParticleSimulation& simulation, float scale, const BillboardView& view, MeshData& mesh) {
    const ParticleSettings& settings = simulation.Settings;
    const Vec3 forward = view.Rotation * Axis::Forward;
    const HalfAxes screen{view.Rotation * Axis::Right, view.Rotation * Axis::Up};
    const HalfAxes plane = settings.Billboard == BillboardMode::Flat ? HalfAxes{Axis::Right, Axis::Forward} : screen;
    LinearColours colours;

    mesh.Submeshes.resize(1);
    mesh.Clear();
    for (const Particle& particle : simulation.Particles()) {
        const Vec3 toParticle = particle.Position - view.Position;
        // At depth 4 with no fixed height, 1 per depth and a `MaxScreenSize` of 0.5, the cap is 2.
        const float pictureHeight = view.FixedHeight + view.HeightPerDepth * glm::dot(toParticle, forward);
        const float size = std::min(simulation.CurrentSize(particle) * scale, pictureHeight * settings.MaxScreenSize);
        // Written as a negation so that a NaN is skipped too. A negative picture height behind the
        // camera also ends here.
        if (!(size > 0 && particle.RemainingLifetime > 0)) continue;

        const HalfAxes axes = settings.Billboard == BillboardMode::Stretched
                                  ? Stretched(particle, settings, size, toParticle, screen)
                                  : Turned(plane, particle.Rotation, size);
        AddSquare(mesh, particle.Position, axes, colours.Of(simulation.CurrentColor(particle)));
    }
}

}  // namespace zq
