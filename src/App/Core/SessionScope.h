#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "App/Core/LoginContext.h"
#include "App/Core/MapContext.h"
#include "Base/NetLog.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Navigation/ZqWalls.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "Net/Feeds/Chat/ZqChatCommands.h"
#include "Net/Session/ZqSession.h"

namespace zq {

class EffectHooks;
class ZoneDispatch;
struct LoginFeatures;
struct MenuMemory;
struct MapFeatures;
struct WorldSoundMemory;
struct ZqWindowLayout;

/// What the features of a login may use of the run's topics. Small on purpose: a login reaches the run through its
/// context first, and a test can make these without a controller.
struct LoginServices {
    EffectHooks& Effects;
    ZoneDispatch& Zone;
    /// What the player arranged of the play windows, kept from one login to the next.
    ZqWindowLayout& WindowLayout;
    /// The menus' counters and request gates, kept for the run.
    MenuMemory& Menus;
};

/// What the features of a map entry may use of the run's topics.
struct MapServices {
    /// Counts the radii that the entries' obstacles learn from the server's refusals, over the run.
    int& LearnedRadii;
    /// The music area and the ambience that the world's sound keeps from one entry to the next.
    WorldSoundMemory& Sound;
};

/// When the run's keys last acted in one login, on its session clock: that clock starts again with every login, so
/// these waits belong to the login whose clock they count.
struct KeyWaits {
    static constexpr int64_t Never = -(int64_t{1} << 62);

    /// The quick slots' keys, by slot of the page.
    std::array<int64_t, 10> Slots{Never, Never, Never, Never, Never, Never, Never, Never, Never, Never};
    /// Alt with a digit, which chooses the hot-bar page.
    int64_t Page = Never;
    /// The switch between the keyboard and the mouse scheme.
    int64_t Scheme = Never;
};

/// One login: the session, the models fed by it, the context that its features see and the features themselves.
/// Replaced whole by every new login, so that nothing of an old login survives into the next. `Generation` tells
/// tasks that began under an older login that they are stale.
struct SessionScope {
    SessionScope(AppContext& app, const ScopeHost& host, int generation, ConnectionFactory connect);
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;
    ~SessionScope();

    /// Makes the login's features, once its models are wired; a second call does nothing.
    void MakeFeatures(LoginServices& run);
    /// Silences the login at once: its features' handlers and tasks, and the wiring below.
    void Retire();

    ZqSession Session;
    WorldModel Model;
    CombatModel Combat;
    /// The character's possessions, and its trades on them.
    Step3Model Step3;
    Step4Model Step4;
    LoginContext::MerchantPlaces MerchantPositions;
    const int Generation;
    bool WorldChosen = false;       ///< The automatic pilot chose the world in this login.
    bool CharacterCreated = false;  ///< It created the configured character.
    double LoginStartedAt = -1;
    /// The map whose scene this login has loaded, or -1.
    int LoadedMap = -1;
    KeyWaits Keys;
    /// What the player typed into the chat and whom it whispered to, for the recall keys.
    ZqChatCommands::History SentLines, WhisperNames;
    LoginContext Context;
    /// Made once the controller has wired the models; null before that.
    std::unique_ptr<LoginFeatures> Features;
    Subscriptions Wiring;  // last, so that it disconnects first
};

/// The moments of the controller's scopes, for the world entry that owns them: a new login, its features once its
/// models are wired, and a new map entry with its features.
class ScopeChanges : public ScopeHost {
public:
    virtual SessionScope& ReplaceLogin() = 0;
    virtual void StartLogin() = 0;
    virtual MapScope& ReplaceMap(glm::vec3 start, uint8_t raceSex) = 0;
};

/// One map entry: the avatar, the walls that it keeps to and the entry's features. Replaced at every map entry.
struct MapScope {
    MapScope(LoginContext& login, ZqMover& mover, MsClock now, glm::vec3 start, uint8_t raceSex, int generation);
    MapScope(const MapScope&) = delete;
    MapScope& operator=(const MapScope&) = delete;
    ~MapScope();

    /// Makes the entry's features; a second call does nothing.
    void MakeFeatures(LoginFeatures& login, MapServices& run);
    void Retire();

    LocalPlayer Local;
    std::shared_ptr<const ZqWalls> Walls;
    const int Generation;
    /// The map's scene is loaded and the avatar placed in it.
    bool Ready = false;
    /// Real seconds until which the avatar follows no goal, after the server refused a move.
    double RefusalHoldUntil = -1;
    /// The entity under the pointer, as the cursor last looked; the automatic target and the HUD read it.
    EntityRef Hovered;
    MapContext Context;
    std::unique_ptr<MapFeatures> Features;
    Subscriptions Wiring;  // last, so that it disconnects first
};

}  // namespace zq
