#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Base/Hook.h"
#include "Engine/Canvas/Element.h"
#include "Game/Presentation/ZqEventQueue.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class Step3Model;
class Step4Model;
class ZqHud;
struct PointerEvent;

/// The event column at the right edge: up to three icons of the login's event list (party and trade questions and
/// what other features post), each flying in and blinking until pointed at, and the bubble beside an icon with the
/// entry's text and its Yes and No (or OK). It turns the pending party question and trade request into entries.
/// Owned by the HUD.
class HudEvents {
public:
    static constexpr float EvSlot = 45, EvScrollH = 10, EvBubbleH = 34, TouchEventsTop = 140, EvGap = 4;
    static constexpr Color EvBubbleFill = Color::FromBytes(32, 32, 32, 192);
    static constexpr Color EvBubbleLine = Color::FromBytes(170, 161, 131, 204);
    static constexpr Color EvButtonText = Color::FromBytes(212, 186, 148, 255);
    static constexpr Color EvButtonHover = Color::FromBytes(232, 232, 232, 255);
    static constexpr int NewEventSound = 273013;
    /// The windows of the battle clocks, which the column keeps clear of.
    static constexpr std::string_view ClockWindow = "CGUIBattleTime";

    explicit HudEvents(ZqHud& hud);

    void UpdateEvents(Step3Model* st, Step4Model* trade, int64_t nowMs);
    void LayoutEvents();
    void DrawEvents(int64_t nowMs);
    void Forget();

    void HoverSlot(int slot);
    bool OpenBubble(const GameEventPtr& e);
    void CloseBubble();
    void PlaceBubble(int slot);
    static float SlideX(int64_t ms, float to);
    bool AcceptEvent();
    bool ClickBubbleYes();

    /// The bottom of the touch scheme's top-right area while touch controls are on, none when unknown. Unset
    /// without touch controls, which leave the list where the desktop puts it.
    OptionalHook<std::optional<float>()> TouchTopRightBottom;

    // What the tours read.
    std::unique_ptr<ZqUiWindow> Event;
    Element* EventRoot() const { return &Event->Root; }
    Element* EventBubble() const;
    const GameEventPtr& BubbleEvent() const { return _evBubbleEv; }
    std::optional<std::string> BubbleText() const;
    std::optional<std::string> BubbleYesText() const;
    bool BubbleHasNo() const;
    std::optional<Vec4> BubbleYesRect() const;
    Element* EventSlot(int i) const;
    int EventSlotFrame(int i) const { return i >= 0 && i < 3 ? _evFrame[static_cast<size_t>(i)] : -1; }
    bool EventOpen() const;

private:
    ZqEventQueue* List() const;
    /// The column's x at the right edge, or left of a shown battle clock that a column at (x, y) of height `h`
    /// would cover.
    float ClearOfClocks(float x, float y, float h) const;
    bool Over(const Element* rt, const PointerEvent& e) const;
    bool OverSlotOf(const GameEventPtr& ev, const PointerEvent& e) const;
    /// Closes the bubble once the pointer is over neither the bubble nor the icon it belongs to.
    void PointerLeft(const PointerEvent& e);
    void SetLine(int i, float x, float y, float w, float h);
    static void Place(Element& t, float x, float y, float w);
    Element& BubbleButton(std::string name, float w, std::function<void()> click);

    ZqHud& _hud;
    std::array<ElementHandle, 3> _evSlots;
    ElementHandle _evBubble, _evText, _evYes, _evNo;
    std::array<ElementHandle, 4> _lines;
    GameEventPtr _evBubbleEv;
    int32_t _evSeenAdd = 0;
    GameEventPtr _evSlideEv;
    int64_t _evSlideT0 = 0;
    std::optional<std::string> _evPartyKey, _evTradeKey;
    std::array<int, 3> _evFrame{-1, -1, -1};
    int64_t _nowMs = 0;
};

}  // namespace zq
