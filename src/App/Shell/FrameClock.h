#pragma once

#include <string>

namespace zq {

class ZqGameApp;

/// Closes the profiler's frame once everything of a frame has run, with a line of what was loading, so that a slow
/// frame's report says what the client was doing. Made by the shell for the running controller.
class FrameClock {
public:
    explicit FrameClock(ZqGameApp& app);
    ~FrameClock();
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    /// The end of a frame of `unscaledMs`; does nothing until the controller has started.
    void EndFrame(double unscaledMs);
    /// Session state and loading figures; a figure whose owner is missing is empty.
    std::string Context() const;

private:
    ZqGameApp& _app;
};

}  // namespace zq
