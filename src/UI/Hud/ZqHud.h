#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Hook.h"
#include "Base/NetLog.h"
#include "Engine/Canvas/Events.h"
#include "Engine/Canvas/Sprite.h"
#include "Engine/Core/Geometry.h"
#include "Game/Keys/ZqAction.h"
#include "Game/Services/ZqProf.h"
#include "UI/Hud/HudLogin.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class Element;
class ZqUiSkin;
class HudGauges;
class HudTargetFrame;
class HudChat;
class HudSystemLog;
class HudDamage;
class HudCharNames;
class HudLoading;
class HudRadar;
class HudEffectQueue;
class HudEvents;
class HudFallen;
class HudNotices;
class HudPills;
class HudNpcNames;
class HudWar;
class HudLinkBar;
class HudMenus;
class HudGroundNames;
class ZqTooltip;
class HudNpcDialog;
class ZqGameMenu;
class ZqTouchExpStrip;

/// The in-world screen: the overlay canvas "ZQ UI", the full-screen rect "HUD" and the widgets under it, built once
/// in a fixed order, laid out for the screen and updated once a frame, each under a guard so that one failing widget
/// never stops the others. It lives for the run; what it shows of a login comes from that login's `HudLogin`.
/// The controller makes it at start-up and owns it.
class ZqHud {
public:
    static constexpr int SortOrder = 10;
    /// The sprite packs the HUD draws from, loaded before the first in-world frame.
    static constexpr std::string_view HudPacks[] = {"common", "main", "inventory", "item", "system", "shop"};

    ZqHud(ZqUiSkin& skin, std::string_view fontFace);
    ZqHud(const ZqHud&) = delete;
    ZqHud& operator=(const ZqHud&) = delete;
    ~ZqHud();

    /// What a new login shows; nothing of the previous login is drawn after it. The ticket lets that login take its
    /// binding away again without taking a newer one.
    int Bind(HudLogin login);
    void Unbind(int ticket) {
        if (ticket == _ticket) Bind({});
    }
    const HudLogin& Login() const { return _login; }
    /// The ticket of the binding shown now.
    int Ticket() const { return _ticket; }
    /// What the gauges show in place of the character's own points (a ridden battle unit's); it goes with the
    /// binding, so the next login starts without it.
    void SetGaugeOverride(std::function<std::vector<int>()> gauges) { _login.GaugeOverride = std::move(gauges); }
    /// The cooldown sweep and the dimmed look of the hot bar's macro items, from the login's macro runs; they go
    /// with the binding like the override.
    void SetMacroItems(std::function<float(int)> sweep, std::function<bool(int)> disabled) {
        _login.MacroItemSweep = std::move(sweep);
        _login.MacroItemDisabled = std::move(disabled);
    }
    /// The own plate's grade icon cell, from the login's race manager, which is made after the binding; it goes
    /// with the binding like the override.
    void SetOwnGradeIcon(std::function<int()> icon) { _login.OwnGradeIcon = std::move(icon); }
    /// The fallen character's notice and its button, from the login's revive flow, which is made after the
    /// binding; they go with the binding like the override.
    void SetFallen(std::function<std::optional<FallenNotice>()> notice, std::function<void()> revive) {
        _login.Fallen = std::move(notice);
        _login.Ask.Revive = std::move(revive);
    }
    bool InWorld() const { return _login.InWorld && _login.Combat && _login.InWorld(); }

    /// Once a frame after every other update, with the frame's unscaled seconds and the real time since start.
    void Frame(float dt, double now);
    /// Runs one widget's work under the guard named `widget`.
    template <class F>
    void Safe(std::string_view widget, F&& action) {
        const auto scope = ZqProf::S(widget);
        try {
            action();
        } catch (const std::exception& error) {
            Failed(widget, error.what());
        }
    }
    const std::set<std::string, std::less<>>& FailedWidgets() const { return _failed; }

    void Layout();
    /// The next frame lays out again.
    void Relayout() { _lastW = -1; }
    /// Keeps the windows anchored at the top left inside the screen.
    void ClampWindows();
    /// Puts the radar and what hangs below it back at the top-right corner, after the radar changed its size.
    void PlaceCornerWidgets();
    float BarScale() const;
    float SW() const { return Ui.SW(); }
    float SH() const { return Ui.SH(); }
    /// The rect of a hot-key bar element, none before the bar is built or for an id it lacks.
    std::optional<Vec4> BarRect(std::string_view id) const;
    /// The top of the bars along the bottom of the screen: the hot-key bar and the quick slots above it.
    float BarsTop() const;
    /// Whether a screen point (pixels from the bottom left) is over anything of the HUD that takes the pointer.
    bool Over(Vec2 screen) const;
    /// HD art for the packs that load from now on, when the skin has it.
    void SetUiHd(bool on);
    /// The one tooltip, beside `near` after a short delay, for an (owner, key) pair; the HUD's own widgets and the
    /// windows that pass only a key share the HUD as owner.
    void ShowTip(const void* owner, std::string_view key, std::string_view text, const Element& near,
                 SpritePtr icon = nullptr);
    void ShowTip(std::string_view key, std::string_view text, const Element& near, SpritePtr icon = nullptr) {
        ShowTip(this, key, text, near, std::move(icon));
    }
    /// Hides the tooltip when it belongs to this pair, or to nobody.
    void HideTip(const void* owner, std::string_view key);
    void HideTip(std::string_view key) { HideTip(this, key); }
    void HideAnyTip();
    /// The key of the tooltip's current owner, empty for none.
    std::string_view TipKey() const;
    /// Gives a HUD element a hover text: `img` takes the pointer, and `rt` shows `text` while it is over it.
    void Tip(Element& rt, Element& img, std::string text);
    /// Sends the pictures that the HUD shows now to the device, so that the first in-world frames do not. A window's
    /// atlases wait for its first opening, as they would after any other loading screen.
    void EnsurePacks();

    /// The tutorial panel, made on first use, for one step with Next and an optional Skip.
    void ShowTutorial(std::string_view title, std::string_view text, std::string_view nextLabel,
                      std::function<void()> next, std::string_view skipLabel, std::function<void()> skip);
    void HideTutorial();
    bool TutorialVisible() const;

    /// A window of layout class `cls` under the root.
    std::unique_ptr<ZqUiWindow> Win(std::string_view cls, float w, float h, bool automaticSprites = true);

    // What the tours and the controller ask of the chat and the bar.
    void ToggleChatWindow();
    bool ChatWindowOpen() const;
    bool ChatFocused() const;
    void FocusChat();
    /// The chat line opened by this frame's Enter, with what was typed after it.
    void FocusChatByEnter();
    void BlurChat();
    void SetInput(std::string_view text);
    std::optional<Vec4> ExpFillRect() const;
    static float ExpFillWidth(float rate);

    /// The picture last shown by either loading display, and whether the plain one is up.
    const std::string& LoadingShown() const;
    bool OldLoadingVisible() const;

    bool Visible() const;
    /// Touches the root only when the state changes.
    void SetVisible(bool shown);
    Element* Root() const { return _root.Get(); }
    /// The canvas's scale factor, 1 when it is not above 0.
    float CanvasScale() const;

    /// The HUD is hidden in the world by the player's key.
    bool HideUi = false;
    bool TouchActive = false;
    INetLog* Log = nullptr;
    /// The client data folder, where the damage digit sheet lies.
    Path ClientRoot;

    ZqUi Ui;
    std::unique_ptr<HudGauges> Gauges;
    std::unique_ptr<HudLinkBar> LinkBar;
    std::unique_ptr<HudTargetFrame> Target;
    std::unique_ptr<HudRadar> Radar;
    std::unique_ptr<HudEffectQueue> Effects;
    std::unique_ptr<HudEvents> EventWin;
    std::unique_ptr<HudFallen> Fallen;
    std::unique_ptr<HudNotices> Notices;
    std::unique_ptr<HudPills> Pills;
    std::unique_ptr<HudNpcNames> NpcNames;
    /// Where the shown windows and widgets stand this frame (HUD units, y down): the world's names and numbers are
    /// not drawn there.
    std::vector<Rect> WorldCovers;
    std::unique_ptr<HudWar> War;
    std::unique_ptr<HudChat> Chat;
    std::unique_ptr<HudSystemLog> System;
    std::unique_ptr<HudCharNames> CharNames;
    std::unique_ptr<HudDamage> Damage;
    std::unique_ptr<HudLoading> Loading;
    std::unique_ptr<HudGroundNames> GroundNames;
    std::unique_ptr<HudMenus> Menus;
    std::unique_ptr<ZqTooltip> Tooltip;
    std::unique_ptr<HudNpcDialog> NpcDialog;
    std::unique_ptr<ZqGameMenu> GameMenu;
    /// The experience strip that stands in for the hot-key bar's gauge under the touch scheme, made on its first
    /// layout.
    std::unique_ptr<ZqTouchExpStrip> TouchExp;
    /// The binding of a key action as the player reads it, empty when unbound; the shortcut of a game menu entry
    /// that has no key action, by its name; and the key-action log's note.
    Hook<std::string(ZqAction)> KeyBinding{"ZqHud.KeyBinding"};
    Hook<std::string(std::string_view entry)> ShortcutOf{"ZqHud.ShortcutOf"};
    Hook<void(std::string_view note)> KeyNote{"ZqHud.KeyNote"};
    /// The entity under the pointer, which gets its name while hovered; the login's own answer comes first.
    Hook<const WorldEntity*()> Hovered{"ZqHud.Hovered"};
    /// The mouse in screen pixels while it counts for the tooltip's guard (a window with a mouse), none elsewhere.
    Hook<std::optional<Vec2>()> PointerAt{"ZqHud.PointerAt"};
    /// Whether the program's window has the input focus; without it the tooltip's guard does not follow the mouse.
    Hook<bool()> Focused{"ZqHud.Focused"};

private:
    void Build();
    void ShowWidgets(bool on);
    /// Under the touch scheme: no hot-key or quick-link bar, the effect queue at the top left, the experience strip.
    void LayoutTouch();
    void Failed(std::string_view widget, std::string_view what);

    HudLogin _login;
    int _ticket = 0;
    std::unique_ptr<ZqUiWindow> _tut;
    ElementHandle _root;
    std::set<std::string, std::less<>> _failed;
    float _lastW = -1, _lastH = -1;
    bool _wasInWorld = false;
};

}  // namespace zq
