#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Base/Signal.h"
#include "Platform/Files.h"
#include "UI/Lobby/ZqLobby.h"

namespace zq {

class ZqGameApp;
class Node;
class ZqWindows;
struct WorldEntity;

/// Walks one client through every page of the login lobby and the first windows in the world, and takes a picture
/// of each into one folder: login, world list, menu, the empty select page, the three creation pages, select,
/// entering, then options, character information, macros and chat in the world; a second login deletes the
/// character it made, so every run shoots the creation pages. Made by the run's start when the lobby-shots folder is
/// set, stepped once a frame right after the lobby's update. No log file, checks or console: its output is the
/// pictures and a console line for each. Main thread only.
class ZqLobbyTour {
public:
    static constexpr std::string_view CheckFlag = "-zqLobbyCheck";
    static constexpr std::string_view LanguageFlag = "-zqLangShots";
    static constexpr std::string_view DefaultName = "UcBotTour";
    /// A fault planted on purpose, which the checks of the tour's pictures must catch: "early" takes the race page's
    /// picture the moment create is pressed, while the select page is still up, instead of once the race page stands.
    static constexpr std::string_view PlantOption = "-zqLobbyPlant";
    static constexpr std::string_view EarlyPlant = "early";
    /// The exit code when the login host is not this machine: the tour deletes the configured character, so it
    /// never logs in anywhere else.
    static constexpr int NotLocalExit = 3;

    ZqLobbyTour(ZqGameApp& app, Path folder, std::span<const std::string> arguments);
    ~ZqLobbyTour();
    ZqLobbyTour(const ZqLobbyTour&) = delete;
    ZqLobbyTour& operator=(const ZqLobbyTour&) = delete;

    /// How long one step may wait for what it waits for before the tour gives up and quits with 1.
    double StepDeadline = 180;

    /// Advances the tour by at most one stage.
    void Update();
    bool Done() const { return _done; }
    int Step() const { return _step; }

    /// The lobby's scene is ready and its page has not changed for `seconds`.
    bool Settled(double seconds);
    /// The file name of a shot, before ".png": with language shots "lang_CODE_" and the name without its
    /// "step4_lobby_" and "step4_" parts.
    std::string ShotName(std::string_view name) const;
    /// The check mode's console lines about the creation preview: its place, its model's animation, five bones
    /// and the lowest point of its skinned meshes.
    static std::vector<std::string> PreviewReport(const Node* holder);
    /// The store of the store NPC nearest to the avatar, or 0.
    uint16_t NearestStore() const;
    /// The names of the shots taken so far, in order.
    const std::vector<std::string>& Shots() const { return _shots; }

private:
    void Stage(ZqLobby& lobby, ZqSession& session);
    void CheckStage(ZqLobby& lobby, ZqSession& session);
    /// Steps `first` to `first + 2` of a round: log in, choose the first world and start, each once its page is up
    /// and the screen has stood for that step's `settle` seconds.
    void EnterRound(ZqLobby& lobby, SessionState state, int first, std::array<double, 3> settle);
    void SelectView(int slot);
    void CreateViews(int view);
    void Shot(std::string_view name);
    void ShotThen(std::string_view name, std::function<void()> action, double delay);
    void Then(std::function<void()> action, double delay);
    void Go(int step);
    void LogIn(ZqLobby& lobby);
    /// The slot of the tour's character, when it is listed.
    std::optional<int> OwnSlot(const ZqSession& session) const;
    /// Delete in 3 s, then OK on the question 1 s after.
    void DeleteLater(int slot);
    void End(std::string_view why, int code);
    /// The game windows of the login, made when missing; null before a login has them.
    ZqWindows* Windows() const;
    void ToggleWindow(int kind);
    void ShowShopTip();
    double Clock() const;

    ZqGameApp& _app;
    const Path _dir;
    std::string _name;
    const bool _check;
    const bool _lang;
    const bool _early;
    int _step = 0;
    ZqLobby::Page _page = ZqLobby::Page::None;
    double _since = 0;
    std::function<void()> _then;
    double _thenAt = 0;
    double _worldSince = 0;
    double _stepSince = -1;
    bool _done = false;
    std::vector<std::string> _shots;
    /// The store NPC of the dialog shot, never added to the world.
    std::shared_ptr<WorldEntity> _fakeNpc;
    ElementHandle _tipAt;
    Subscription _frames;
};

}  // namespace zq
