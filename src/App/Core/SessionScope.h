#pragma once

#include <memory>
#include <optional>

#include "Base/NetLog.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Navigation/ZqWalls.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"

namespace zq {

/// One login: the session and the models fed by it. Replaced whole by every new login, so that nothing of an old
/// login survives into the next. `Generation` tells tasks that began under an older login that they are stale.
struct SessionScope {
    SessionScope(INetLog& log, const GameClock& clock, int generation, ConnectionFactory connect)
        : Session(log, SteadyNowMs, std::move(connect)),
          Model(clock),
          Combat(Model, clock, [this] { return Session.NowMs(); }),
          Generation(generation) {}
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;

    ZqSession Session;
    WorldModel Model;
    CombatModel Combat;
    /// The character's possessions and its trades; made by the new-session step, the second on the first.
    std::unique_ptr<Step3Model> Step3;
    std::unique_ptr<Step4Model> Step4;
    const int Generation;
    bool WorldChosen = false;       ///< The automatic pilot chose the world in this login.
    bool CharacterCreated = false;  ///< It created the configured character.
    double LoginStartedAt = -1;
    Subscriptions Wiring;  // last, so that it disconnects first
};

/// One map entry: the avatar and the walls that it keeps to. Replaced at every map entry.
struct MapScope {
    MapScope(ZqMover& mover, MsClock now, glm::vec3 start, uint8_t raceSex, int generation)
        : Local(mover, std::move(now), start, raceSex), Generation(generation) {}
    MapScope(const MapScope&) = delete;
    MapScope& operator=(const MapScope&) = delete;

    LocalPlayer Local;
    std::shared_ptr<const ZqWalls> Walls;
    const int Generation;
    Subscriptions Wiring;  // last, so that it disconnects first
};

}  // namespace zq
