#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Hook.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Core/Geometry.h"
#include "UI/Kit/ZqUiSkin.h"

namespace zq {

class ZqDarkHole;
class ZqHud;
class ZqUi;
class ZqUiWindow;

/// The dark hole mission on the HUD: the battle clock, the button that opens the mission's briefing, the way out
/// beside it (giving the mission up, or leaving once it is done), the job lines, the banners of entering and leaving
/// the dungeon and the added-time popup. It keeps no game state: it reads the
/// dark hole model that it is handed and is told when to show a banner or a popup. Owned by the dungeon feature, made
/// on first need, destroyed with its login.
class ZqMissionStateWin {
public:
    static constexpr Vec2 ClockSize{157, 67};
    static constexpr float ClockAbove = 101;
    static constexpr int TextClockTitle = 2165;
    static constexpr int TextButtonTip = 2167;
    static constexpr std::string_view TipKey = "battle";
    static constexpr ZqSpriteRef ButtonSprite{6, 7, 15};
    static constexpr ZqSpriteRef PieceASprite{17, 0, 3};
    static constexpr ZqSpriteRef PopSprite{1, 7, 18};
    static constexpr float ButtonFallback = 32;
    static constexpr float ButtonInset = 5;
    static constexpr float ButtonGap = 4;
    /// The way-out button: its height, its least width and the room beside its label.
    static constexpr float LeaveH = 21, LeaveMinW = 110, LeavePad = 20;
    static constexpr ZqSpriteRef LeaveNormal{1, 0, 6};
    static constexpr ZqSpriteRef LeaveHover{1, 0, 7};
    static constexpr ZqSpriteRef LeaveDown{1, 0, 8};
    static constexpr int TextGiveUp = 901986;
    static constexpr int TextClearOut = 901987;
    static constexpr std::string_view GiveUpEnglish = "Give up the mission";
    static constexpr std::string_view ClearOutEnglish = "Leave the dungeon";
    /// What its owner asks before the mission is given up.
    static constexpr int TextAskGiveUp = 901988;
    static constexpr std::string_view AskGiveUpEnglish = "Give up the mission and leave the dungeon?";
    static constexpr float LineW = 300, LineH = 14, LineStep = 17;
    static constexpr inline std::array<float, 3> BannerLifeDefault{3, 3, 5};
    static inline std::array<float, 3> BannerLife = BannerLifeDefault;
    static constexpr float BannerSlide = 0.5f;
    static constexpr float BannerFadeOut = 0.8f;
    static constexpr float StripFadeIn = 1.5f;
    static constexpr float PopLife = 2;
    static constexpr float PopRise = 60;
    static constexpr float PopAbove = 100;
    /// While true the quest tracker shows the job lines and the button keeps clear of it.
    static inline bool JobsInTracker = true;

    ZqMissionStateWin(ZqUi& ui, Element& root, ZqHud* hud);
    ~ZqMissionStateWin();
    ZqMissionStateWin(const ZqMissionStateWin&) = delete;
    ZqMissionStateWin& operator=(const ZqMissionStateWin&) = delete;

    /// Shows or hides the buttons and rebuilds the job lines; the model may be missing. The way out reads as a give-up
    /// until the mission is complete.
    void Refresh(const ZqDarkHole* hole);
    /// Each frame, with the unscaled time in seconds: clock, banner, button place, popup.
    void Tick(const ZqDarkHole* hole, double now);
    /// Banner 0 on entering, 1 after a completed mission, 2 otherwise; other numbers are ignored.
    void ShowBanner(int n, double now);
    void ShowAddTime(int32_t seconds, double now);
    /// Hides the clock, the buttons and the job lines; a banner and a popup run on.
    void Close();
    void Destroy();

    static std::string Clock(int32_t seconds, bool colon);
    static std::string AddTimeText(int32_t seconds);
    static Vec2 ButtonAt(const std::optional<Rect>& avoid, float sw, float sh, float w, float h);
    static void Place(Element& rect, float x);
    static void Kill(ElementHandle& element);

    int Banner() const { return _bannerNo; }
    const std::string& TimerText() const { return _timerText; }
    bool TimerVisible() const;
    bool ButtonVisible() const;
    std::optional<Rect> ButtonHud() const;
    bool LeaveVisible() const;
    /// The way out's rectangle in UI units while it is shown, and the label that it shows.
    std::optional<Rect> LeaveHud() const;
    std::string LeaveText() const;
    Element* LeaveElement() const { return _leave.Get(); }
    /// The clock's and the added-time popup's rectangles in UI units, none while hidden.
    std::optional<Rect> TimerHud() const;
    std::optional<Rect> PopHud() const;
    std::vector<const Element*> Lines() const;
    std::string PopText() const;
    float SW() const;
    float SH() const;
    Element* ButtonElement() const { return _btn.Get(); }
    Element* BannerElement() const { return _banner.Get(); }

    Hook<void()> StartBannerEnded{"ZqMissionStateWin.StartBannerEnded"};
    Hook<void()> ButtonPressed{"ZqMissionStateWin.ButtonPressed"};
    /// A press on the way out; the model says which way it is.
    Hook<void()> LeavePressed{"ZqMissionStateWin.LeavePressed"};
    /// A HUD rectangle (y down) that the button keeps clear of.
    Hook<std::optional<Rect>()> Avoid{"ZqMissionStateWin.Avoid"};
    int BannersShown = 0;

private:
    Vec2 ClockAt() const;
    /// The popup's top before it rises: 100 units above the bottom, or above the clock where the clock sits higher.
    /// Where the added-time popup of a size starts rising.
    Vec2 PopAt(Vec2 size) const;
    void EnsureClock();
    void EnsureButton();
    void EnsureLeave();
    void SetLeaveText(const std::string& text);
    void PlaceButton();
    void TickBanner(double now);
    void TickPop(double now);

    ZqUi& _ui;
    Element& _root;
    ZqHud* _hud;
    std::unique_ptr<ZqUiWindow> _timer;
    ElementHandle _btn;
    ElementHandle _leave;
    std::vector<ElementHandle> _lines;
    ElementHandle _banner, _strip, _pieceA, _pieceB;
    int _bannerNo = -1;
    double _bannerAt = -1;
    ElementHandle _pop, _popText;
    double _popAt = -1;
    std::string _timerText;
};

}  // namespace zq
