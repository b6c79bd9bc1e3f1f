#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Signal.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Core/Window.h"
#include "UI/Kit/ZqDisplay.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {

class Label;
class ZqOptionWindow;
class ZqUi;

/// The "Display" page of the options: screen mode, a stepper through the display's resolutions and Apply, shown
/// beside the options window while that shows its graphics page. Applying takes effect at once and asks whether to
/// keep it: OK saves, Cancel or 15 s without an answer put back the screen as it was. Built by its first tick that
/// finds the options window; its feature ticks it every frame, in the lobby too, and owns it.
class ZqDisplayPage {
public:
    static constexpr double ConfirmSeconds = 15;
    static constexpr Color Head = {0xD4 / 255.0f, 0xD0 / 255.0f, 0xBE / 255.0f, 1};
    static constexpr Color Lbl = {0xC3 / 255.0f, 0xC1 / 255.0f, 0xBE / 255.0f, 1};
    static constexpr Color Btn = {0xE8 / 255.0f, 0xE8 / 255.0f, 0xE8 / 255.0f, 1};

    /// `hudRoot` holds the options window and the question; `options` answers the window, or null before it exists;
    /// `now` is the unscaled time in seconds.
    ZqDisplayPage(ZqUi& ui, Element& hudRoot, std::function<ZqOptionWindow*()> options, std::function<double()> now);
    ~ZqDisplayPage();
    ZqDisplayPage(const ZqDisplayPage&) = delete;
    ZqDisplayPage& operator=(const ZqDisplayPage&) = delete;

    bool Build();
    void Open();
    void Refresh();
    void StepRes(int d);
    void ChooseMode(int mode);
    void ApplyPending();
    static std::string ConfirmText(double seconds);
    void Revert();
    void Tick();

    /// Off where the program has no real window, whose mode and size are then nobody's to follow.
    bool FollowScreen = true;

    bool Visible() const;
    bool ConfirmOpen() const { return _confirm && _confirm->Open(); }
    const std::optional<DisplaySettings>& Pending() const { return _pending; }
    /// What Apply takes, for the checks that set a size without the stepper.
    std::optional<DisplaySettings>& Pending() { return _pending; }
    /// When the open question runs out, in the page's seconds.
    double ConfirmUntil() const { return _confirmUntil; }
    Element* Page() const { return _page.Get(); }
    Element* ModeButton(int mode) const;
    Element* ApplyButton() const { return _apply.Get(); }
    const std::string& ResolutionText() const;
    const std::string& HintText() const;
    const std::shared_ptr<ZqUiKit::MessageBox>& Question() const { return _confirm; }

private:
    ZqUi& _ui;
    ElementHandle _hudRoot;
    std::function<ZqOptionWindow*()> _options;
    std::function<double()> _now;
    ElementHandle _page;
    ElementHandle _graphics;
    ElementHandle _window;
    std::vector<ElementHandle> _modeButtons;
    ElementHandle _apply;
    Label* _resText = nullptr;
    Label* _info = nullptr;
    std::vector<Resolution> _res;
    int _resIndex = 0;
    std::optional<DisplaySettings> _pending;
    Closers _boxes;
    std::shared_ptr<ZqUiKit::MessageBox> _confirm;
    std::optional<DisplaySettings> _revertTo;
    double _confirmUntil = 0;
    /// The resolution's line is made of figures and a word, which a change of language cannot translate on its own.
    Subscription _language;
};

}  // namespace zq
