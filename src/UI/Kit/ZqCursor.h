#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Engine/Render/Image.h"
#include "Platform/Files.h"

namespace zq {

class Engine;
class InputSystem;

/// The classic animated pointer: one animation a pointer state, read from the client's cursor files, shown as the
/// hardware cursor. Made once at start-up; main thread only.
class ZqCursor {
public:
    enum class State : int { Basic = 0, Attack = 2, Get = 4, Force = 5, Skill = 6, Npc = 10, SameRace = 11 };

    static constexpr std::array<std::pair<State, std::string_view>, 7> Files = {{
        {State::Basic, "basic.ani"},
        {State::Attack, "attack.ani"},
        {State::Get, "get.ani"},
        {State::Force, "force.ani"},
        {State::Skill, "skill.ani"},
        {State::Npc, "NPC.ani"},
        {State::SameRace, "samerace.ani"},
    }};

    /// One animation: frames with their hot spots from the top left, the frame of each step, and each step's
    /// length in sixtieths of a second.
    struct Ani {
        std::vector<Image> Frames;
        std::vector<Vec2i> Hot;
        std::optional<std::vector<int32_t>> Seq;
        std::vector<int32_t> Rate;
    };

    /// Reads an animated cursor file. Throws DataError for one that is not a cursor, or that has no frame.
    static Ani Read(ByteView file);
    /// One frame of the cursor and icon format, from an "icon" chunk; none when it holds no image.
    static std::optional<std::pair<Image, Vec2i>> ReadIcon(ByteView chunk);

    static inline ZqCursor* Instance = nullptr;

    State Current = State::Basic;

    /// Loads every state's file below the client root. `show` sets the hardware cursor; null in a batch run.
    static ZqCursor& Create(const Path& clientRoot, std::function<void(const Image&, Vec2i)> show);
    static void Set(State state);
    /// Shows the instance every frame of the engine, as the hardware cursor of `input`, until the subscription ends.
    static Subscription RunIn(Engine& engine, InputSystem& input);

    /// `restore` gives the system's own pointer back when the instance goes; null where nothing was shown.
    ZqCursor(const Path& clientRoot, std::function<void(const Image&, Vec2i)> show,
             std::function<void()> restore = nullptr);
    ZqCursor(const ZqCursor&) = delete;
    ZqCursor& operator=(const ZqCursor&) = delete;
    ~ZqCursor();

    int Loaded() const { return int(_animations.size()); }
    const Ani* AnimationOf(State state) const;
    /// Runs every frame with the unscaled time; answers the frame shown now, or -1.
    int Update(double now);

private:
    std::map<State, Ani> _animations;
    std::function<void(const Image&, Vec2i)> _show;
    std::function<void()> _restore;
    int _step = -1;
    int _frame = -1;
    double _nextAt = 0;
    std::optional<State> _shown;
};

}  // namespace zq
