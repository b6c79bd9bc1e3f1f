#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace zq {

/// The time base of one rig's driven clip: progress in ticks, the cross-fade, event ticks in order, hit stops and
/// the end of a one-shot. Owned by its `CharacterRig`; knows nothing of the engine.
class ZqMotionClock {
public:
    static constexpr float TicksPerSecond = 5000;
    static constexpr float ClipTicksPerSecond = 4800;
    static constexpr float StartTick = 160;
    static constexpr float BlendTicks = 1000;
    static constexpr float StopOneEventSeconds = 0.23f;
    static constexpr float StopMultiEventSeconds = 0.13f;
    static constexpr float DecelFpsAbove = 40;

    float Tick = StartTick;
    float EndTick = StartTick;
    bool Loop = false;
    float Speed = 1;
    /// Speed of the cross-fade alone; 0 uses `Speed`.
    float BlendSpeed = 0;
    bool Blending = false;
    float BlendTick = 0;
    std::vector<int32_t> Events;
    int32_t EventIndex = 0;
    bool Done = false;
    float StopLeft = 0;
    bool StopDecel = false;
    std::function<float(const ZqMotionClock&)> ResumeSpeed;

    static int32_t EventTick(int frame) { return frame * 160 + 160; }
    static float EndTickOf(float clipSeconds) { return clipSeconds * ClipTicksPerSecond + StartTick; }

    float ClipTime() const { return (Tick - StartTick) / ClipTicksPerSecond; }
    float BlendWeight() const { return Blending ? (BlendTick / BlendTicks < 1 ? BlendTick / BlendTicks : 1) : 1; }
    bool AllEventsPassed() const { return size_t(EventIndex) >= Events.size(); }
    bool Stopped() const { return StopLeft > 0; }

    void Start(float endTick, bool loop, bool blend, std::vector<int32_t> events, float speed);
    void HitStop(float fps);
    /// Advances by `dt` seconds and reports each event passed, in order.
    void Step(float dt, const std::function<void(int)>& onEvent);
    /// Wall seconds until the clip reaches a clip time, at the present speed.
    float SecondsUntil(float clipTime) const;

private:
    bool Report(const std::function<void(int)>& onEvent, bool all);

    float _speedBeforeStop = 1;
    // Rises with every start, so a step can tell that an event handler started another clip.
    uint32_t _starts = 0;
};

}  // namespace zq
