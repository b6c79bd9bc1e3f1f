#pragma once

#include "App/Core/LoginContext.h"

namespace zq {

class LocalPlayer;

/// What a feature of one map entry may use: its login's context and the entry's avatar, and the subscriptions that
/// its sign-ins go through, cleared the moment the entry is replaced. Owned by the map entry's scope.
class MapContext {
public:
    MapContext(LoginContext& login, LocalPlayer& local, int generation)
        : App(login.App), Login(login), Local(local), Generation(generation) {}
    MapContext(const MapContext&) = delete;
    MapContext& operator=(const MapContext&) = delete;

    AppContext& App;
    LoginContext& Login;
    LocalPlayer& Local;
    const int Generation;

    void Retire() {
        Retired = true;
        Owned.CloseAll();
        Wiring.Clear();
    }

    bool Retired = false;
    /// What the entry's features put on what the login or the run keeps, closed when the entry is replaced.
    Closers Owned;
    Subscriptions Wiring;  // last, so that it disconnects first
};

}  // namespace zq
