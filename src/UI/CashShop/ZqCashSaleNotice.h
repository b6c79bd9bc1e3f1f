#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Base/Hook.h"
#include "Game/CashShop/ZqCashShop.h"
#include "Net/Feeds/Services/ZqCashShopFeed.h"

namespace zq {

class CanvasImage;
class Element;
class Label;
class ZqUi;
class ZqUiWindow;

/// The sale notice: a small skin window at the screen's right edge, over the hot bar, that tells how a cash event
/// stands (its hours, started, ending, ended or called off). Each cash shop view owns one and hands it the events;
/// it is built on the first event, needs no shop window, and a click on it hides it.
class ZqCashSaleNotice {
public:
    static constexpr float W = 175, H = 44;
    static constexpr const char* Class = "CGUIItemSaleWindow";
    static constexpr int Pack = 30;

    /// Given the notice's height, the highest top that keeps it clear of the bottom-right touch buttons, or none
    /// when there is no such place. Optional: only the touch scheme has the buttons, and sets it while they are on.
    static inline OptionalHook<std::optional<float>(float h)> TouchTop;

    /// The play windows shown now, which the player opened to work in. Optional: without it the notice simply comes
    /// to the front.
    OptionalHook<std::vector<const Element*>()> ShownWindows;

    /// Without a text function the notice reads the game's numbered texts.
    ZqCashSaleNotice(ZqUi& ui, Element& root, ZqCashShop::TextFn text);
    ~ZqCashSaleNotice();
    ZqCashSaleNotice(const ZqCashSaleNotice&) = delete;
    ZqCashSaleNotice& operator=(const ZqCashSaleNotice&) = delete;

    /// The notice's message and whether the notice shows.
    static std::pair<std::string, bool> EventText(const CashEventInfo& event, const ZqCashShop::TextFn& text);

    /// Places the notice, writes the event's message and icon, and shows or hides it by the event's status. A shown
    /// notice comes to the front, but behind any shown play window that it meets, such as the bag in the corner of a
    /// small screen: it never covers the slots of a window the player has open.
    void OnEvent(const CashEventInfo& event);
    bool Shown() const;
    std::string Text() const;
    /// Null before the first event.
    Element* Root() const;
    void Destroy();

private:
    void Build();
    void BringForward();

    ZqUi& _ui;
    Element& _root;
    ZqCashShop::TextFn _text;
    std::unique_ptr<ZqUiWindow> _win;
    CanvasImage* _icon = nullptr;
    zq::Label* _message = nullptr;
};

}  // namespace zq
