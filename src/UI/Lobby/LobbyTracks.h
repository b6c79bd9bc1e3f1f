#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "UI/Lobby/ZqLobbyCam.h"

namespace zq {

/// The lobby's camera flights: which prepared track faces which character slot, and the player that runs one track
/// at a time and tells when a one-shot track has ended. Without a track file nothing moves and every follow-up runs
/// at once. The lobby owns it.
class LobbyTracks {
public:
    static constexpr glm::vec3 SlotPos[3] = {{0.2f, 225, -64}, {56, 225, 30}, {-56, 225, 30}};

    /// Where the camera stands and looks, and its vertical field of view in degrees.
    struct Pose {
        glm::vec3 Eye{0};
        glm::vec3 Forward{0, 0, 1};
        glm::vec3 Up{0, 1, 0};
        float FovDeg = 60;
    };

    LobbyTracks(std::optional<ZqLobbyCam> cam, bool firstIdle);

    bool HasFile() const { return _cam.has_value(); }
    size_t TrackCount() const { return _cam ? _cam->Tracks.size() : 0; }
    const std::string& Idle() const { return _idle; }
    const std::string& Track() const { return _track; }
    bool TrackDone() const;

    /// Drops the pending follow-up; an unknown track runs the new one at once and leaves the current one playing.
    void Play(std::string_view track, bool reverse, bool loop, std::function<void()> done = {});
    /// Jumps a forward track to its end, so that the camera rests there.
    void JumpToEnd();
    /// Drops the current track and its follow-up; the idle loop starts at the next frame.
    void Forget();
    /// Advances by unscaled seconds and gives the pose to show; none without a file or when the pose fails.
    std::optional<Pose> Animate(float dt);

    static float DirError(glm::vec3 eye, glm::vec3 target, int slot);
    static int ClosestSlot(glm::vec3 eye, glm::vec3 target);
    /// The best facing of prefix + a..b + suffix for the slot, at the start or the end; empty when none.
    std::string FindTrack(std::string_view prefix, int a, int b, int slot, bool fromStart,
                          std::string_view suffix = {}) const;
    std::string FindTrackBetween(int from, int to) const;

private:
    std::optional<ZqLobbyCam> _cam;
    std::string _idle;
    std::string _track;
    float _frame = 0;
    bool _reverse = false;
    bool _loop = false;
    std::function<void()> _done;
};

}  // namespace zq
