#pragma once

#include "Base/Signal.h"
#include "View/Map/Graphics/GraphicsOptions.h"

namespace zq {

class ScopeHost;

/// Where the player's options meet the controller: the graphics options in force and their hand-over to the world
/// view, the basic options' store with the shadow level and the object distance that follow it, and the camera's mode
/// every frame. Lives as long as the controller.
class OptionsLink {
public:
    explicit OptionsLink(const ScopeHost& scopes) : _scopes(scopes) {}

    /// The graphics options in force; loaded at start-up and replaced by `ApplyGraphics`.
    GraphicsOptions Gfx;

    /// Early start-up: the saved graphics options become the ones in force.
    void LoadGraphics() { Gfx = ZqGraphics::LoadSaved(); }
    /// Once the world view exists: its camera and its view distance take the options in force.
    void GraphicsToWorld();
    /// Makes `options` the ones in force: applies them to the world view, saves them and applies the basic options
    /// again. The options and display windows and the tours call it.
    void ApplyGraphics(GraphicsOptions options);

    /// The start-up stage that loads the basic options' store.
    void Load();
    /// After the lobby or the world made cameras: applies the store again, so that they post-process too.
    void CamerasMade();
    /// The last start-up stage: from now on the shadow level and the object distance follow the store.
    void Follow();
    /// Every frame with a world view.
    void Frame();

private:
    const ScopeHost& _scopes;
    Subscriptions _subscriptions;  // last, so that it disconnects first
};

}  // namespace zq
