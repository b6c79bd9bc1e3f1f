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

/// The dark hole mission on the HUD: the battle clock, the button that opens the mission's briefing, the job lines,
/// the banners of entering and leaving the dungeon and the added-time popup. It keeps no game state: it reads the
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

    /// Shows or hides the button and rebuilds the job lines; the model may be missing.
    void Refresh(const ZqDarkHole* hole);
    /// Each frame, with the unscaled time in seconds: clock, banner, button place, popup.
    void Tick(const ZqDarkHole* hole, double now);
    /// Banner 0 on entering, 1 after a completed mission, 2 otherwise; other numbers are ignored.
    void ShowBanner(int n, double now);
    void ShowAddTime(int32_t seconds, double now);
    /// Hides the clock, the button and the job lines; a banner and a popup run on.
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
    void PlaceButton();
    void TickBanner(double now);
    void TickPop(double now);

    ZqUi& _ui;
    Element& _root;
    ZqHud* _hud;
    std::unique_ptr<ZqUiWindow> _timer;
    ElementHandle _btn;
    std::vector<ElementHandle> _lines;
    ElementHandle _banner, _strip, _pieceA, _pieceB;
    int _bannerNo = -1;
    double _bannerAt = -1;
    ElementHandle _pop, _popText;
    double _popAt = -1;
    std::string _timerText;
};

}  // namespace zq
