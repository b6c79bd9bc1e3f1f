#pragma once

namespace zq {

class Engine;

/// Lowers the frame rate while the window is in the background, so that a client left there does not burn the
/// battery or the processor, and gives the player's settings back when the focus returns. One per windowed run.
class ZqBackgroundThrottle {
public:
    static constexpr int MinimisedFps = 10;
    static constexpr int UnfocusedFps = 30;
    /// The soak run may turn the throttle off.
    static inline bool Enabled = true;

    explicit ZqBackgroundThrottle(Engine& engine) : _engine(engine) {}
    ZqBackgroundThrottle(const ZqBackgroundThrottle&) = delete;
    ZqBackgroundThrottle& operator=(const ZqBackgroundThrottle&) = delete;
    /// Gives back what it forced.
    ~ZqBackgroundThrottle();

    /// The wanted frame rate; 0 leaves the settings alone.
    static int FpsFor(bool enabled, bool focused, bool minimised);
    void Frame();

    int Forced = 0;

private:
    void Apply(int fps);
    void Restore();

    Engine& _engine;
    bool _savedVSync = false;
    int _savedTarget = 0;
};

}  // namespace zq
