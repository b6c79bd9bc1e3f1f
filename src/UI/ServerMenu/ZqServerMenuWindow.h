#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Signal.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Sprite.h"
#include "Engine/Input/Keys.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/ServerMenu/ZqDailyPage.h"
#include "UI/ServerMenu/ZqEventsPage.h"
#include "UI/ServerMenu/ZqFarmBarRows.h"
#include "UI/ServerMenu/ZqFarmPage.h"
#include "UI/ServerMenu/ZqPassPage.h"
#include "UI/ServerMenu/ZqScenarioPage.h"
#include "UI/ServerMenu/ZqServerMenuRequests.h"

namespace zq {

class CanvasImage;
class Label;
class ZqUi;

/// The in-world window of the server's own services: a title bar, a strip of six tabs, one page at a time and a
/// footer with the two hot keys that the player may change here. Built in the modern look on the HUD's canvas, it
/// reads the login's models and asks through `Requests`; its feature makes it on first opening and owns it.
class ZqServerMenuWindow {
public:
    enum class Tab : int32_t { Autofarm = 0, Training = 1, Daily = 2, Pass = 3, Events = 4, Scenarios = 5 };
    static constexpr int32_t TabCount = 6;

    static constexpr float W = 600, H = 786, X0 = 16, CW = 568, TopY = 100, FootH = 80;

    using Requests = ZqServerMenuRequests;

    ZqServerMenuWindow(ZqUi& ui, Element& parent, Requests requests);
    ~ZqServerMenuWindow();
    ZqServerMenuWindow(const ZqServerMenuWindow&) = delete;
    ZqServerMenuWindow& operator=(const ZqServerMenuWindow&) = delete;

    /// Builds the window once, hidden.
    void Build();
    /// Shows it in front, centred the first time only, refreshed, with the opening sound.
    void Show();
    /// Hides an open window, ending a key capture.
    void Close();
    void Destroy();
    void SelectTab(Tab tab);
    void SetTab(Tab tab);
    /// Repaints the footer and the current page from the models; the window's own clock calls it twice a second.
    void Refresh();
    /// Every frame while the window's root is active: the key capture, else the periodic refresh.
    void Tick();
    /// Arms the capture of the menu key (false) or the bug-report key (true); the same key again cancels it.
    void ToggleRebind(bool bug);

    static std::string TabTitle(Tab tab);
    /// The strip's style for titles of these widths: font size, extra width a tab and gap.
    struct StripStyle {
        float Font, Extra, Gap;
    };
    static StripStyle FitStrip(const std::function<float(float font)>& titlesWidth);
    /// The centring scale and top-left place for a screen of that size in UI units.
    static std::pair<float, Vec2> Centre(float screenW, float screenH);

    bool Alive() const { return bool(_win); }
    bool Open() const;
    Element* Root() const { return _win.Get(); }
    Tab Current() const { return _tab; }
    bool Rebinding() const { return _rebind.has_value(); }
    /// A capture is armed, or one took a key in this frame: the game's key handling then leaves the keys alone.
    bool KeyCaptured() const;
    float Height() const;
    std::string KeyText() const;
    std::string BugKeyText() const;
    const ZqBrand::Button* TabButton(Tab tab) const;
    const ZqBrand::Button* ChangeButton(bool bug) const { return (bug ? _bugKeyBtn : _keyBtn).get(); }

    /// The number of daily claims and chain rewards waiting, for the tabs' readers.
    int32_t DailyClaimable() const;
    int32_t ChainClaimable() const;
    /// Sizes the window for a page of that height: the page, 100 units above it, a gap of 8 and the footer.
    void SizeToPage(float pageHeight);

    // The daily and events tabs.
    ZqDailyPage& DailyPage() { return _daily; }
    ZqEventsPage& EventsPage() { return _events; }
    /// Selects a chain, as its chip does.
    void ShowEvent(uint16_t chain) { _events.Show(chain); }

    // The farm bars of the current page.
    ZqFarmBarRows& Bars() { return _bars; }
    int32_t FilledSlots() const { return _bars.FilledSlots(); }
    Element* BarSlotRect(int32_t bar, int32_t slot) const { return _bars.SlotRect(bar, slot); }
    int32_t LastRefusal() const { return _bars.LastRefusal; }
    /// A held bar slot released over the world leaves its bar; the menu need not be open.
    void TakeOff(const HeldFarmSlot& held) { _bars.TakeOff(held); }

    // The scenarios tab.
    ZqScenarioPage& ScenarioPage() { return _scenarios; }
    void ShowScenario(int32_t i) { _scenarios.Show(i); }
    int32_t ScenarioShown() const { return _scenarios.Shown(); }

    // The autofarm and training tabs.
    ZqFarmPage& FarmPage(bool training) { return training ? _trainingPage : _farmPage; }
    /// The status and reason lines of the autofarm or training page shown; empty on the other tabs.
    std::string StatusText() const;
    std::string ReasonText() const;
    bool StartEnabled() const;
    bool StopEnabled() const;
    int32_t ZoneRows() const;

    // The pass tab.
    ZqPassPage& PassPage() { return _passPage; }
    int32_t PassRows() const { return static_cast<int32_t>(_passPage.Rows.size()); }
    /// The reward cells and chests that can be taken now.
    int32_t PassClaimable() const;

    ZqUi& Ui() const { return _ui; }
    const Requests& Ask() const { return _requests; }
    double Clock() const { return Now(); }

    int32_t Refreshes = 0;  ///< Refreshes painted, for the tours.

private:
    std::string L(int32_t id, std::string_view english) const;
    double Now() const { return _requests.Now ? _requests.Now() : 0; }
    void BuildFrame(Element& win);
    void BuildPage();
    void Place();
    void PaintRebind();
    void PollRebind();
    void OnLanguage();

    const ZqFarmPage* ShownFarmPage() const;

    ZqUi& _ui;
    Element& _parent;
    Requests _requests;
    ElementHandle _win;
    ElementHandle _page;
    ElementHandle _footer;
    Tab _tab = Tab::Autofarm;
    bool _placed = false;
    std::vector<std::shared_ptr<ZqBrand::Button>> _tabs;
    Label* _keyText = nullptr;
    Label* _bugKeyText = nullptr;
    std::shared_ptr<ZqBrand::Button> _keyBtn, _bugKeyBtn, _close;
    double _nextRefresh = 0;
    std::optional<bool> _rebind;
    int64_t _rebindEnd = -1;
    /// The line of a key that was refused, which says so until the next refresh; none otherwise.
    std::optional<bool> _refused;
    ZqFarmBarRows _bars;
    ZqScenarioPage _scenarios;
    ZqDailyPage _daily;
    ZqEventsPage _events;
    ZqPassPage _passPage;
    ZqFarmPage _farmPage, _trainingPage;
    Subscription _language;
};

}  // namespace zq
