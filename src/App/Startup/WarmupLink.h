#pragma once

#include "Base/Signal.h"

namespace zq {

class ZqGameApp;

/// Where the graphics warm-up meets the controller: it starts the warm-up and the loot atlas at start-up, warms a
/// little on the frames of every loading screen but the first start's, holds the world-load gate (not the login
/// screen) until the warm-up is done,
/// records what the lobby drew and what the world drew once the rest is there, and saves at the gate and at shutdown.
/// Lives as long as the controller.
class WarmupLink {
public:
    explicit WarmupLink(ZqGameApp& app) : _app(app) {}

    /// At start-up, before the first scene.
    void Start();
    /// The last start-up stage: begins the warm-up, reads the loot atlas ahead, and signs in the gate's check and
    /// the saves.
    void Awake();
    /// Every frame of the loading screen: a warm-up step, and the deferred save when it is due.
    void Frame();
    /// Whether the frames of the loading screen now warm; not while the first start's screen waits for the lobby.
    bool Warming() const;

    int Recorded = 0;  ///< Variant lines that the gate's recordings found.
    int Saves = 0;

private:
    ZqGameApp& _app;
    bool _started = false;
    Subscriptions _subscriptions;  // last, so that it disconnects first
};

}  // namespace zq
