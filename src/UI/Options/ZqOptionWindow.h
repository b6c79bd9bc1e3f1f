#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Engine/Canvas/Element.h"
#include "UI/Kit/ZqUi.h"
#include "View/Map/Graphics/GraphicsOptions.h"

namespace zq {

class Label;
class ZqDropdown;
class ZqPremium;
class ZqSlider;
class ZqUiWindow;
struct EnvOptions;

/// The in-game options window of the classic skin. Its main page sets the sound, picture and play options of the
/// store, the chat blocks that the zone server is told of, the auto-loot switch and the camera mode, and holds logout
/// and quit; its graphics page, to its left, sets the language, the graphics and environment options and the
/// cosmetic physics. Every change is made and saved at once by the owner of the setting; closing saves nothing.
/// Other parts add pages through `Built`. Its feature makes it once the in-world screen exists and owns it; what it
/// subscribes to ends with it.
class ZqOptionWindow {
public:
    static constexpr float Width = 228;
    static constexpr float Height = 571;
    static constexpr Color Head = {0xD4 / 255.0f, 0xD0 / 255.0f, 0xBE / 255.0f, 1};
    static constexpr Color Lbl = {0xC3 / 255.0f, 0xC1 / 255.0f, 0xBE / 255.0f, 1};
    static constexpr Color Btn = {0xE8 / 255.0f, 0xE8 / 255.0f, 0xE8 / 255.0f, 1};
    static constexpr Color Grey = {0x7A / 255.0f, 0x78 / 255.0f, 0x74 / 255.0f, 1};
    static constexpr Color Marked = {0xFF / 255.0f, 0xE3 / 255.0f, 0x8A / 255.0f, 1};
    static constexpr std::array<int, 5> DayMinutes = {0, 20, 60, 120, 240};
    static constexpr int OpenSound = 273000, CloseSound = 273001, ClickSound = 273002;

    /// What the window asks of the game; an empty function is a game without it.
    struct Requests {
        /// The combat model is in battle mode.
        Hook<bool()> InBattle{"ZqOptionWindow.Requests.InBattle"};
        /// A line of the system messages.
        Hook<void(const std::string&)> Say{"ZqOptionWindow.Requests.Say"};
        /// Tells the zone server one block flag as the store holds it; false when nothing was sent.
        Hook<bool(std::string_view)> SendBlock{"ZqOptionWindow.Requests.SendBlock"};
        Hook<void()> Logout{"ZqOptionWindow.Requests.Logout"};
        /// Logs out when in a session, then ends the program.
        Hook<void()> Quit{"ZqOptionWindow.Requests.Quit"};
        /// The premium service of the session, or null.
        Hook<const ZqPremium*()> Premium{"ZqOptionWindow.Requests.Premium"};
        /// Asks the server to switch auto loot on or off; false when nothing was sent.
        Hook<bool(bool)> RequestAutoLoot{"ZqOptionWindow.Requests.RequestAutoLoot"};
        /// The graphics options in force, and the hand-over of new ones (applied, saved, basic options re-applied).
        Hook<GraphicsOptions()> Graphics{"ZqOptionWindow.Requests.Graphics"};
        Hook<void(GraphicsOptions)> ApplyGraphics{"ZqOptionWindow.Requests.ApplyGraphics"};
        Hook<void(const void* owner, std::string_view key, std::string_view text, const Element& near)> ShowTip{
            "ZqOptionWindow.Requests.ShowTip"};
        Hook<void(const void* owner, std::string_view key)> HideTip{"ZqOptionWindow.Requests.HideTip"};
    };

    /// Raised at the end of every construction with the new window and its UI.
    static Signal<ZqOptionWindow&, ZqUi&>& Built();

    ZqOptionWindow(ZqUi& ui, Element& parent, Requests requests);
    ~ZqOptionWindow();
    ZqOptionWindow(const ZqOptionWindow&) = delete;
    ZqOptionWindow& operator=(const ZqOptionWindow&) = delete;

    Element* Root() const { return _root.Get(); }
    bool Visible() const;
    bool AdvancedVisible() const;
    ZqUi& Ui() const { return _ui; }
    void Show(bool on);
    void Toggle() { Show(!Visible()); }
    void ShowAdvanced(bool on);
    /// Brings every control of both pages up to date from the settings.
    void Refresh();

    // Row access by id; unknown ids do nothing.
    void Set(std::string_view id, int v);
    void SetSlider(std::string_view id, int v);
    int SliderValue(std::string_view id) const;
    void Click(std::string_view checkId);
    bool Flag(std::string_view id) const;
    ZqSlider* SliderOf(std::string_view id) const;
    Element* CheckOf(std::string_view id) const;
    Element* CameraButton(int mode) const;
    const std::vector<ElementHandle>* ChoiceButtons(std::string_view id) const;

    bool SendBlock(std::string_view id) const;

    bool ClickAutoLoot();
    void RefreshAutoLoot();
    bool AutoLootChecked() const;
    bool AutoLootGreyed() const;
    bool RefuseInBattle(int text) const;
    void LogoutPressed();
    void QuitPressed();

    // The graphics page.
    void SetGfx(std::string_view id, float v);
    void SetGfxFlag(std::string_view id);
    void SetChoice(std::string_view id, int k);
    void SetEnvironment(int k);
    void SetSeason(int k);
    void CycleSnowfall();
    void CycleDayNight();
    void CycleAa();
    void CyclePhysics();
    void SetF(std::string_view id, float v);
    void Mark(std::string_view id, int k);
    static bool EnvFlag(std::string_view id, bool& on);
    static bool SetEnvFlag(std::string_view id);
    /// Why a row that this renderer cannot honour is shown dimmed; empty for a row that works.
    static std::string WhyDisabled(std::string_view id);
    bool Disabled(std::string_view id) const;
    void RefreshEnvironment();
    void RefreshPhysics();
    static std::string PresetName(int preset);
    static std::string SnowName(int level);
    static std::string AaName(int mode);
    static std::string PhysicsText();
    std::string InfoText() const;

    Element* PhysicsButton() const { return _physBtn.Get(); }
    Element* AaButton() const { return _aaBtn.Get(); }
    Element* DayButton() const { return _dayBtn.Get(); }
    Element* SnowButton() const { return _snowBtn.Get(); }
    Element* GraphicsPage() const { return _adv.Get(); }
    Label* Info() const { return _advInfo; }
    ZqDropdown* Languages() const { return _languages.get(); }

    // Counters for the tours and tests.
    int Refreshes = 0;

private:
    void BuildMain();
    void BuildGraphics();
    Element& Slider(std::string_view id, int text, float lx, float ly, float x, float y, int max);
    /// A check box with its label; the label is `labelW` wide, so that it ends before the next row's box.
    Element& Check(std::string_view id, std::string_view text, float x, float y, bool gfx, float labelW = 120);
    void AddAutoLootOption(float x, float y);
    void AddCameraButtons();
    /// A choice's words: a numbered text and its English, or number 0 and words that no language changes.
    using ChoiceWord = std::pair<int, std::string_view>;
    static std::string Word(const ChoiceWord& word);
    float Choice(std::string_view id, std::string_view label, const std::vector<ChoiceWord>& items, float y);
    void SliderF(std::string_view id, std::string_view label, float y, float min, float max);
    float AddMapTexturesOption(float y);
    void AddPhysicsOption(float y);
    float AddEnvironmentOptions(float y);
    Element& Stepper(Element& page, float x, float y, std::function<void()> click);
    void SetButtonText(Element* button, const std::string& text);
    void RefreshGraphics();
    void Apply(GraphicsOptions options);
    void CheckClicked(const std::string& id, bool gfx);
    static void SetEnv(EnvOptions options);

    ZqUi& _ui;
    Requests _requests;
    std::unique_ptr<ZqUiWindow> _window;
    ElementHandle _root;
    ElementHandle _adv;
    std::map<std::string, ZqSlider*, std::less<>> _sliders;
    std::map<std::string, ElementHandle, std::less<>> _checks;
    std::vector<ElementHandle> _camButtons;
    std::map<std::string, std::vector<ElementHandle>, std::less<>> _choices;
    Label* _advInfo = nullptr;
    ElementHandle _autoLootChk;
    Label* _autoLootLabel = nullptr;
    ElementHandle _physBtn, _aaBtn, _dayBtn, _snowBtn;
    std::shared_ptr<ZqDropdown> _languages;
    Subscriptions _subscriptions;  // last, so that it disconnects first
};

}  // namespace zq
