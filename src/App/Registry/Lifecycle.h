#pragma once

#include "Base/Signal.h"
#include "Net/Session/SessionTypes.h"

namespace zq {

/// The moments of a run that features sign in to. The controller owns them and raises each in turn.
struct Lifecycle {
    /// A stage of the staged start-up has run; its number, 1 to 4.
    Signal<int> StartupStage;
    /// A new session and its models exist; the previous ones are gone.
    Signal<> NewLogin;
    Signal<SessionState> StateChanged;
    /// A map entry begins; the new local player exists.
    Signal<const BaseInfo&> MapEntry;
    /// A map entry's scene has loaded, or failed to, and the avatar is about to be placed; the map's index.
    Signal<uint16_t> MapLoaded;
    /// The avatar is placed and the session told that the map is loaded.
    Signal<> InWorld;
    Signal<> BeforeLogout;
    /// The controller is shutting down; the session still exists.
    Signal<> Shutdown;
};

}  // namespace zq
