#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Game/Keys/ZqAction.h"
#include "Game/Player/PlayerSteering.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {

class BugReportFeature;
class KeyLog;
class ScopeHost;
class ViewOptions;
class ZoneDispatch;
struct AppContext;

/// The keyboard in the world: which action a frame's keys stand for, in the order of the key rules' chains, and
/// what each action does. Every handled key leaves a note in the controller's key log. The controller owns one;
/// the input step runs `HandleKeys` once a frame unless a modal dialog is open.
class KeyActions {
public:
    static constexpr int64_t KeyModeGapMs = 1000;
    static constexpr int64_t Never = -(int64_t{1} << 62);
    static constexpr int64_t AltPageGapMs = 500;
    /// A quick slot's key uses the slot again only after this long, so a held digit repeats about twice a second.
    static constexpr int64_t SlotGapMs = 500;

    KeyActions(AppContext& app, const ScopeHost& scopes, KeyLog& keys, ViewOptions& view, ZoneDispatch& zone,
               BugReportFeature& bug)
        : _app(app), _scopes(scopes), _keys(keys), _view(view), _zone(zone), _bug(bug) {}

    void HandleKeys();
    /// True when the action took the frame.
    bool RunAction(ZqAction action);
    /// One Esc press through the close registry; true when something was undone.
    bool EscapeOne();
    /// Between the keyboard scheme (1) and the mouse scheme (0), with the key map of the new one.
    void ToggleKeyMode();
    bool NoticeKey(ZqAction action);

    /// Set while the tutorial runs: its shorter chain, and no closing of every window.
    bool TutorialKeys = false;
    /// The digit keys use the quick slots directly.
    bool NumberKeysUseSlots = false;

private:
    void Screenshot();
    /// How far up the avatar has room, when something that the camera collides with stands above it within the sky
    /// camera's reach.
    std::optional<float> SkyCeiling() const;
    /// Surfaces that the ceiling's ray goes through before it gives up and counts the sky as open.
    static constexpr int MaxCeilingCasts = 16;
    void HardKeys();
    /// An Enter followed by typing in its own frame opens the chat line before any other key acts: what follows the
    /// Enter is the line's, not the game's. Whether it did.
    bool EnterThenTyping();
    /// The ten quick slots of the current hot-bar page, by the key map's slot keys or the digits.
    void QuickSlotKeys();
    void ToggleBeltKeys();
    bool Pressed(ZqAction action);
    void Pressable(ZqAction action);
    void ToggleWindow(ZqWindows::Kind kind);
    /// Puts a recalled line into the chat input and gives it the keys.
    void RecallIntoChat(const std::string& text);

    AppContext& _app;
    const ScopeHost& _scopes;
    KeyLog& _keys;
    ViewOptions& _view;
    ZoneDispatch& _zone;
    BugReportFeature& _bug;
    bool _attackLatch = false;
    bool _lootKey = false;
    ZqKeyRepeat _spaceRepeat;
    ZqKeyRepeat _lootRepeat;
};

}  // namespace zq
