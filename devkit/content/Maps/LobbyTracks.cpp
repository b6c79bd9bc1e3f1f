#include "content/Maps/LobbyTracks.h"

#include <fmt/format.h>

#include "content/Toolkit/Maths.h"

namespace zq::content {
namespace {

constexpr float FieldOfView = 0.95f;
constexpr float IslandHeight = 225;
constexpr float MeadowHeight = -159.574f;
constexpr int SlotCount = 3;
constexpr int FramesPerKey = 2;
constexpr std::size_t NameSize = 64;

/// A camera on a circle about the vertical through the origin, looking at a point on the same bearing.
struct Shot {
    float Bearing;  ///< Turns from +Z towards +X.
    vec2 Eye;       ///< Distance from the axis, and height.
    vec2 Target;
};

struct Track {
    std::string Name;
    int Frames;
    std::vector<Shot> Shots;  ///< The first, the last, and between them those that the flight bends towards.
    bool Loops = false;
};

/// The view of a character in its slot, 64 units from the axis: far enough for the whole figure to stand between the
/// select page's top and bottom panels, at the height of its middle.
Shot SlotShot(int slot) {
    return {0.5f - Fraction(slot, SlotCount), {111, IslandHeight + 10}, {64, IslandHeight + 7.5f}};
}

/// High over the square on a slot's side, well above the crowns of the trees that ring it and looking down at the
/// fountain, so that flights to and from a slot come down on it from above instead of through the trees.
Shot AboveSlot(int slot) {
    return {0.5f - Fraction(slot, SlotCount), {50, IslandHeight + 260}, {0, IslandHeight}};
}

/// Over the fountain, between a slot and the one before it: flights from slot to slot bend inwards, away from the
/// trees.
Shot BetweenSlots(int slot) {
    return {0.5f - (static_cast<float>(slot) - 0.5f) / SlotCount, {-20, IslandHeight + 40}, {64, IslandHeight + 7.5f}};
}

/// A point of the Bezier curve over the shots.
Shot ShotAt(std::vector<Shot> shots, float progress) {
    for (; shots.size() > 1; shots.pop_back()) {
        for (std::size_t i = 0; i + 1 < shots.size(); ++i) {
            shots[i] = {glm::mix(shots[i].Bearing, shots[i + 1].Bearing, progress),
                        glm::mix(shots[i].Eye, shots[i + 1].Eye, progress),
                        glm::mix(shots[i].Target, shots[i + 1].Target, progress)};
        }
    }
    return shots.front();
}

std::vector<Track> LobbyTracks() {
    // The near idle loop circles outside the ring of trees and above it, so that none of them fills the view.
    constexpr Shot Near{0, {360, IslandHeight + 140}, {0, IslandHeight + 10}};
    constexpr Shot Far{0, {400, IslandHeight + 40}, {0, IslandHeight + 5}};
    constexpr Shot Race{0, {190, MeadowHeight + 45}, {0, MeadowHeight + 35}};
    // Near enough to the stage that the character being made stands tall beside the class page.
    constexpr Shot Class{0.03f, {100, MeadowHeight + 20}, {0, MeadowHeight + 14}};
    constexpr Shot Looks{0, {88, MeadowHeight + 17}, {33, MeadowHeight + 13.5f}};
    const auto circled = [](Shot shot) { return Shot{shot.Bearing + 1, shot.Eye, shot.Target}; };

    std::vector<Track> tracks{{"c_ex01", 1440, {Near, circled(Near)}, true},
                              {"c_ex02", 1440, {Far, circled(Far)}, true},
                              {"c_03_01", 30, {Race, Class}},
                              {"c_06_01", 30, {Class, Looks}}};
    for (int slot = 0; slot < SlotCount; ++slot) {
        const Shot shot = SlotShot(slot);
        const Shot closeUp{shot.Bearing, {76, IslandHeight + 13}, {64, IslandHeight + 13}};
        const Shot overEdge{shot.Bearing, {430, IslandHeight + 250}, {0, IslandHeight}};
        const Shot belowEdge{0, {470, MeadowHeight + 200}, {0, MeadowHeight + 100}};
        const int number = slot + 1;
        const Shot above = AboveSlot(slot);
        // Leaving a slot for the meadow, the camera first backs in over the square, away from the ring of trees.
        const Shot inward{shot.Bearing, {40, IslandHeight + 40}, {0, IslandHeight}};
        // From an idle loop the flight first turns to the slot's side at its own height, then comes down.
        const Shot nearTurned{shot.Bearing, Near.Eye, Near.Target};
        const Shot farTurned{shot.Bearing, {Far.Eye.x, IslandHeight + 100}, Far.Target};
        tracks.push_back({fmt::format("c_05_0{}", number), 50, {Near, nearTurned, above, shot}});
        tracks.push_back({fmt::format("c_01_0{}", number), 60, {Far, farTurned, above, shot}});
        tracks.push_back({fmt::format("c_02_0{}", number), 30, {SlotShot(slot - 1), BetweenSlots(slot), shot}});
        tracks.push_back({fmt::format("c_02_0{}_in", number), 24, {shot, closeUp}});
        tracks.push_back({fmt::format("c_02_0{}_01", number), 76, {shot, inward, above, overEdge, belowEdge, Race}});
        tracks.push_back({fmt::format("c_04_0{}", number), 76, {Looks, belowEdge, overEdge, above, inward, shot}});
    }
    return tracks;
}

/// The file keeps the height in the third place.
vec3 InFileAxes(float bearing, vec2 place) {
    const vec3 point = OnCircle(bearing, place.x, place.y);
    return {point.x, point.z, point.y};
}

void WritePosition(ByteWriter& out, vec3 position) {
    out.F32(position.x).F32(position.y).F32(position.z);
}

/// Rotations are stored inverted.
void WriteRotation(ByteWriter& out, quat rotation) {
    out.F32(-rotation.x).F32(-rotation.y).F32(-rotation.z).F32(rotation.w);
}

void WriteNodeHeader(ByteWriter& out, int keys) {
    out.Fill(sizeof(mat4));
    WritePosition(out, {});
    WriteRotation(out, NoTurn);
    out.I32(keys).I32(keys);
}

/// The first node rests on the axis, by which the client tells the slot that a track faces; the second is the camera.
void WriteTrack(ByteWriter& out, const Track& track) {
    ByteWriter positions;
    ByteWriter rotations;
    int keys = 0;
    for (int frame = 0; frame <= track.Frames; frame += FramesPerKey, ++keys) {
        const float progress = Fraction(frame, track.Frames);
        const Shot shot = ShotAt(track.Shots, track.Loops ? progress : Ease(0, 1, progress));
        const vec3 eye = InFileAxes(shot.Bearing, shot.Eye);
        const vec3 forward = glm::normalize(InFileAxes(shot.Bearing, shot.Target) - eye);
        WritePosition(positions.F32(static_cast<float>(frame)), eye);
        WriteRotation(rotations.F32(static_cast<float>(frame)), glm::quatLookAtRH(forward, vec3(0, 0, 1)));
    }
    constexpr int Nodes = 2;
    out.FixedText(track.Name, NameSize).F32(FieldOfView).U32(0).I32(Nodes);
    WriteNodeHeader(out, 0);
    WriteNodeHeader(out, keys);
    out.Append(positions.View()).Append(rotations.View());
}

}  // namespace

void GenerateLobbyTracks(Workshop& shop) {
    const std::vector<Track> tracks = LobbyTracks();
    ByteWriter out;
    out.U32(0).U32(static_cast<uint32_t>(tracks.size())).U64(0);
    for (const Track& track : tracks) {
        WriteTrack(out, track);
    }
    shop.Write(Root::Client, "Map/lobby/lobby.cam", out.View());
}

}  // namespace zq::content
