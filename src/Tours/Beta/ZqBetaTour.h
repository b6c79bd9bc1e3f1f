#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "Base/Task.h"
#include "Game/Character/ItemBag.h"
#include "Game/Items/InvItem.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/RaceCode.h"
#include "Tours/Harness/TourHarness.h"
#include "UI/Lobby/ZqLobby.h"
#include "View/Map/Graphics/GraphicsOptions.h"

namespace zq {

class ZqGameApp;
class ZqWindows;
struct StoreEntry;
struct ZqPortal;

/// Frame times of one phase of the beta tour.
struct FrameStats {
    int N = 0;
    int Over50 = 0, Over100 = 0, Over250 = 0;
    double Sum = 0;
    float Max = 0;

    void Add(double ms);
};

/// The beta tour's phases: the current one, those entered (in order, each once) and the frame times under each.
class BetaPhases {
public:
    void Enter(const std::string& name);
    void Leave();
    /// One frame of `ms` milliseconds, counted under the current phase.
    void Frame(double ms);
    const std::string& Current() const { return _name; }
    /// The "FRAME" lines: the entered phases first, then the others in the order their statistics began.
    std::vector<std::string> FrameLines() const;

private:
    std::string _name = "start";
    std::vector<std::string> _stack;
    std::vector<std::string> _order;
    std::vector<std::string> _created;
    std::map<std::string, FrameStats> _frames;
};

/// The beta tour: a fresh character's whole first session against a local test server, from the login screen to a
/// relog, with a second client as the peer of its social step. It logs each check as a PASS or FAIL line, frame
/// times per phase and the engine's error lines, takes screenshots, and quits with 1 when a check failed (3 when the
/// login host is not this machine). Made by the run's start when "-zqBetaTour" is given; main thread.
class ZqBetaTour {
public:
    static constexpr std::string_view Option = "-zqBetaTour";
    static constexpr int NotLocalExit = 3;

    /// The options of one run.
    struct Options {
        std::string Tag = "run";
        std::string Name = "QaBeta";
        std::string Mixed;
        std::string Peer;
        std::string Phase = "all";
        uint8_t RaceSex = 0;
        int AdminPort = 0;
    };
    static Options Read(std::span<const std::string> arguments);

    /// The lobby's race for a race-sex code: 0 for 0 and 1, 1 for 2 and 3, 2 for 4.
    static int RaceIndex(uint8_t raceSex) { return RaceOfCode(raceSex); }
    /// The starter hunting field of a home map, in server units.
    static glm::vec3 FieldOf(int map);
    /// The answer that the peer gives to a "ping " line: "pong " and the rest.
    static std::string PongOf(std::string_view ping);
    /// A UI text that the scan reports under another language than English: trimmed, without Cyrillic, with a run of
    /// more than 3 Latin letters, and none of the tour's own names; empty when it is not reported.
    static std::string LatinOnly(std::string_view text, std::string_view name, std::string_view peer);
    /// The "ERR" lines of the finish: at most 30 keys by their counts, highest first, equal counts in the order
    /// they were first seen.
    static std::vector<std::string> ErrLines(const TourLog::Captured& captured);
    static std::string PageName(ZqLobby::Page page);
    static std::string PresetName(GraphicsPreset preset);

    ZqBetaTour(ZqGameApp& app, std::span<const std::string> arguments);
    ~ZqBetaTour();
    ZqBetaTour(const ZqBetaTour&) = delete;
    ZqBetaTour& operator=(const ZqBetaTour&) = delete;

    /// Counts the frame under the current phase; the run's per-frame hook calls it with the real time.
    void Frame(double realNow);

    const Options Opt;
    TourHarness Tour;

private:
    Task<> Run();
    Task<> StartScreens();
    Task<> Prefs(bool set);
    Task<> Finish();
    Task<> LoginCreate();
    Task<> HqWalk();
    Task<> Shop();
    Task<> Trunk();
    Task<> ItemUse();
    Task<> Fight();
    Task<> FightOne(EntityRef mob, bool shots, bool sustained);
    /// The monster's screen point into `at` and what a click there picks: tried again a few times with the camera
    /// turned to it, until the pick finds it.
    Task<EntityRef> Pick(EntityRef mob, std::optional<Vec2>& at);
    Task<> Loot();
    Task<> Skills();
    Task<> Hover();
    Task<> ExpLevel();
    Task<> DeathRevive();
    Task<> PortalTrip();
    Task<> UsePortal(std::function<bool(const ZqPortal&)> pick, std::string key);
    Task<> Social();
    /// Sends a chat line and waits up to 10 s for a line of the answer's text (and of the type, unless below 0).
    Task<bool> ChatRound(std::string sent, std::string answer, int type);
    Task<> OptionsStep();
    Task<> Relog();

    // Helpers of the phases.

    /// Runs a sequence of the current phase as its nested step: an exception inside it fails the check
    /// "PHASE (no exception)" and ends only that sequence, and the phase goes on.
    Task<> Nested(std::function<Task<>()> body);
    /// The sturdier monster that the fight spawns (code 00F00), by name.
    static constexpr std::string_view SturdierMonster = "Ratmoth";
    /// Walks to a point in server units; answers whether it got within `near` + 2 or the map changed; a walk ends
    /// early when the avatar dies. Never throws.
    Task<bool> WalkTo(glm::vec3 target, double seconds, float near, std::string what);
    Task<> Walk(glm::vec3 target, double seconds, float near, std::string what, std::shared_ptr<bool> reached);
    Task<> RightClickBag(HeldItem item, std::function<void(const std::string&)> hit);
    void ScanTexts(const std::string& screen);

public:
    struct ShownText {
        std::string Text;
        std::string Element;
    };

private:
    /// Every text that the active elements of the canvases show now, with the element that shows it.
    static std::vector<ShownText> VisibleTexts();
    /// Whether a text that the screen showed in `before` is on it now in the current language; the detail says
    /// which.
    bool SwitchShown(const std::string& before, const std::vector<ShownText>& earlier);

public:
    /// The judgement of `SwitchShown` on what the screen showed before the switch and shows now: a switch shows when
    /// one of the texts that read otherwise in the current language is now on screen as that language has it. No
    /// switch at all (the same language) shows nothing.
    static bool SwitchSeen(std::string_view before, const std::vector<ShownText>& earlier,
                           const std::vector<ShownText>& now, std::string& detail);
    /// The languages in the order the options step switches to them: every other one first and the current one
    /// last, so that each switch is a real one and the tour ends in the language it began in.
    static std::vector<std::string> SwitchOrder(const std::vector<std::string>& codes, std::string_view current);

private:
    std::string _switchDetail;
    bool Kind(const WorldEntity& entity, std::string_view prefix) const;
    HeldItem Bag(const std::function<bool(const InvItem&)>& test) const;
    int Potions() const;
    /// The world's entity nearest to `from` by horizontal distance that passes the test; the first of a tie.
    EntityRef Nearest(const std::function<bool(const WorldEntity&)>& test, glm::vec3 from) const;
    /// The nearest live monster to the avatar that is neither a hovering one nor the sturdier one that the fight
    /// spawns: a spawned monster stands up again where it fell, and at its level it kills the unguarded avatar in a
    /// few blows.
    EntityRef Ordinary() const;
    EntityRef Peer() const;
    /// The nearest NPC whose store passes the test.
    EntityRef NearestNpc(const std::function<bool(const StoreEntry&)>& test) const;
    /// The nearest NPC that sells potions.
    EntityRef Merchant() const;
    bool DialogOpen() const;
    void CloseDialog();
    /// The screen point of the centre of an entity's drawn model; none off screen or behind the camera.
    std::optional<Vec2> ScreenOf(const WorldEntity& entity) const;
    /// Why an entity has no place on screen, for a failed check's detail.
    std::string Offscreen(const WorldEntity& entity) const;
    bool HasModel(const WorldEntity& entity) const;
    /// After the camera has turned to an entity: frames until its body is on the screen, at most 5 s.
    Task<> OnScreen(EntityRef entity);
    /// Whether a character view shows its model, with a short text for the log.
    std::string Drawn(const WorldEntity& entity, bool& visible) const;
    float Ground(glm::vec3 at) const;
    int Idx() const;
    /// The session's state and error text, or why there is no session.
    std::string SessionText() const;
    /// The name of the lobby's page, or why there is none.
    std::string LobbyPage() const;
    int MapIndex() const;
    std::string MapCode(int map) const;
    void LookAt(const WorldEntity& entity);

    ZqGameApp& _app;
    BetaPhases _phases;
    std::set<std::string> _untranslated;
    glm::vec3 _spawn{};
    int _homeMap = -1;
    int _kills = 0;
    EntityRef _shopNpc;
    int _boughtTable = -1;
    int _boughtIndex = -1;
    uint32_t _mastery0 = 0;
    uint16_t _exp0 = 0;
    int _level0 = 0;
    double _lastFrame = -1;
    TaskScope _tasks;  // last: the run uses everything above
};

}  // namespace zq
