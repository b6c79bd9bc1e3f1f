#pragma once

#include "Base/Signal.h"

namespace zq {

class ZqGameApp;

/// Where the player's basic options meet the controller: loads them at start-up, lets the shadow level set the
/// graphics' shadow distance, keeps the world view's object distance, and gives the camera its mode every frame. Lives
/// as long as the controller.
class OptionsLink {
public:
    explicit OptionsLink(ZqGameApp& app) : _app(app) {}

    /// The start-up stage's step: loads the store and follows its changes.
    void Load();
    /// After the lobby or the world made cameras: applies the store again, so that they post-process too.
    void CamerasMade();
    /// Every frame with a world view.
    void Frame();

private:
    ZqGameApp& _app;
    Subscriptions _subscriptions;  // last, so that it disconnects first
};

}  // namespace zq
