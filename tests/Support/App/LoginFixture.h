#pragma once

#include <memory>
#include <vector>

#include "App/Core/FeatureOf.h"
#include "App/Core/SessionScope.h"
#include "App/Features/MenuMemory.h"
#include "App/Features/WorldSoundMemory.h"
#include "App/Play/EffectHooks.h"
#include "App/Session/ZoneDispatch.h"
#include "Base/Bytes.h"
#include "Game/Presentation/ZqWindowLayout.h"
#include "Protocol/ZqOp.h"

namespace zq {

/// One login's scope, context and features, made without a controller: a run context, answers about the scopes that
/// the test sets itself, and the two run topics that a login's features use. `NewLogin` replaces the login as the
/// controller does: the old one is retired at once and destroyed at the next `NewLogin` or with the fixture.
/// `NewMap` does the same for a map entry of the current login, with its avatar and features.
class LoginFixture {
public:
    /// The answers about the scopes; null and false until the test sets them.
    struct Scopes final : ScopeHost {
        ZqWorldView* World() const override { return WorldView; }
        ZqHud* Hud() const override { return Screen; }
        SessionScope* Login() const override { return Current; }
        MapScope* Map() const override { return Entry; }
        bool MapReady() const override { return Ready; }

        ZqWorldView* WorldView = nullptr;
        ZqHud* Screen = nullptr;
        SessionScope* Current = nullptr;
        MapScope* Entry = nullptr;
        bool Ready = false;
    };

    explicit LoginFixture(INetLog& log);
    LoginFixture(const LoginFixture&) = delete;
    LoginFixture& operator=(const LoginFixture&) = delete;
    ~LoginFixture();

    /// Retires the current login, if any, and makes the next with its features.
    SessionScope& NewLogin();
    /// Retires the current map entry, if any, and makes the next at `start`, with a mover that accepts every step.
    MapScope& NewMap(glm::vec3 start = {0, 0, 0});
    /// Hands a zone message to the dispatcher, as the session does.
    void Zone(ZqOp op, const Bytes& body);

    SessionScope& Login() { return *_login; }
    LoginFeatures& Features() { return *_login->Features; }
    MapScope& Map() { return *_map; }
    MapFeatures& OfMap() { return *_map->Features; }
    /// A feature of the current login, or of the current map entry.
    template <class F>
    F& Feature() {
        return FeatureOf<F>(Features());
    }
    template <class F>
    F& MapFeature() {
        return FeatureOf<F>(OfMap());
    }
    int Generation() const { return _generation; }

    AppContext App;
    Scopes Answers;
    EffectHooks Effects{App, Answers};
    ZoneDispatch Dispatch{App, Answers};
    ZqWindowLayout WindowLayout;
    MenuMemory Menus;
    LoginServices Services{Effects, Dispatch, WindowLayout, Menus};
    int LearnedRadii = 0;
    WorldSoundMemory SoundMemory;
    MapServices MapRun{LearnedRadii, SoundMemory};

private:
    void RetireMap();

    std::unique_ptr<SessionScope> _login;
    std::vector<std::unique_ptr<SessionScope>> _retired;
    std::unique_ptr<MapScope> _map;
    std::vector<std::unique_ptr<MapScope>> _retiredMaps;
    int _generation = 0;
};

}  // namespace zq
