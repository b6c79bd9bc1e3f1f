#pragma once

namespace zq {

class ZqGameApp;

/// Walks a configured login to the world with no player: chooses the first world, then selects the configured
/// character, or creates it in the first free slot. It ends itself by clearing the configuration's switch.
class Autopilot {
public:
    explicit Autopilot(ZqGameApp& app) : _app(app) {}

    /// One step; run every frame of the lobby regime.
    void Step();

    int Selects = 0;
    int Creates = 0;

private:
    void Stop();

    ZqGameApp& _app;
};

}  // namespace zq
