#pragma once

#include <cstdint>

#include "Base/Signal.h"

namespace zq {

class AutofarmFeature;
class LoginContext;
class MutantFeature;
class ScenarioFeature;
class StreamersFeature;
class TrainingFeature;
class PremiumFeature;
class ServerEventsFeature;
class SocialFeature;
class ZoneDispatch;
struct HudLogin;

/// Hands the in-world screen what it shows of one login: the login's models, the world view's camera and views of
/// the current map entry, and where its chat line goes. The HUD lives for the run; a new login binds it again, and
/// this login's end takes its binding away, so that nothing of it is drawn after.
class HudFeature {
public:
    HudFeature(LoginContext& context, ZoneDispatch& zone, const PremiumFeature& premium, const MutantFeature& mutant,
               SocialFeature& social, ServerEventsFeature& events, const StreamersFeature& streamers,
               ScenarioFeature& scenarios, const AutofarmFeature& autofarm, const TrainingFeature& training);
    ~HudFeature();
    HudFeature(const HudFeature&) = delete;
    HudFeature& operator=(const HudFeature&) = delete;

    /// What the HUD is given; public for tests of the binding.
    HudLogin Binding() const;

    /// What Esc closes of the HUD, by the ids the Esc stack knows them by.
    static constexpr int32_t MapId = 25, NpcId = 14, CharMenuId = 20, MapMoveId = 29;

private:
    LoginContext& _context;
    ZoneDispatch& _zone;
    const PremiumFeature& _premium;
    const MutantFeature& _mutant;
    SocialFeature& _social;
    ServerEventsFeature& _events;
    const StreamersFeature& _streamers;
    ScenarioFeature& _scenarios;
    const AutofarmFeature& _autofarm;
    const TrainingFeature& _training;
    int _ticket = 0;
};

}  // namespace zq
