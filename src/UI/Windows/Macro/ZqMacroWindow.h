#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Engine/Canvas/Sprite.h"
#include "UI/Common/ZqIconCell.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class InputField;
class Label;
class MacroSet;
class ZqSlider;
class ZqUi;

/// The macro window "CGUIMacroWindow": the potion page with the three rows of the automatic potions, the action page
/// with three sets of ten steps and the chat page with two sets of five lines, each set with its launcher item. It
/// shows the macro set of its feature, which carries out every click; hiding it saves the set.
class ZqMacroWindow {
public:
    static constexpr Vec2 Size{320, 470};
    static constexpr int Pages = 3;
    static constexpr int TextTitle = 2443;
    static constexpr int TextFirstTab = 2444;
    static constexpr int TextFirstRow = 2440;
    static constexpr int TextActionSet = 2438;
    static constexpr int TextChatSet = 2439;
    static constexpr int OpenSound = 273000;
    static constexpr int CloseSound = 273001;
    static constexpr int ClickSound = 273002;
    static constexpr float IconSize = 32;

    /// Where the icon of a slot of `size` starts: a slot larger than an icon holds it 3 units in.
    static constexpr float IconInset(float size) { return size > IconSize ? 3 : 0; }

    /// A slot's look: its icon, the share of its cooldown left and whether it is dimmed.
    struct SlotLook {
        SpritePtr Icon;
        float Cooldown = 0;
        bool Dim = false;
    };

    struct Requests {
        Hook<void(int row)> PotionLeft;
        Hook<void(int row)> PotionRight;
        Hook<void(int step)> StepLeft;
        Hook<void(int step)> StepRight;
        Hook<void(int item)> LauncherLeft;
        Hook<void(int item)> LauncherRight;
        Hook<SlotLook(int row)> PotionLook;
        Hook<SlotLook(int step)> StepLook;
        Hook<SlotLook(int item)> LauncherLook;
        Hook<std::string(int row)> PotionTip;
        Hook<std::string(int step)> StepTip;
        Hook<std::string(int item)> LauncherTip;
        /// The current value and the maximum of HP, FP or SP.
        Hook<std::pair<int64_t, int64_t>(int row)> Stat;
        /// Whether a right press only ends a drag, because something is held.
        Hook<bool()> Holding;
        Hook<void()> EndDrag;
        /// After the window was hidden: the set is saved.
        Hook<void()> Hidden;
        ZqTips Tips;
    };

    ZqMacroWindow(ZqUi& ui, Element& parent, MacroSet& set, Requests requests);
    ~ZqMacroWindow();
    ZqMacroWindow(const ZqMacroWindow&) = delete;
    ZqMacroWindow& operator=(const ZqMacroWindow&) = delete;

    void ShowMacro(bool on);
    bool MacroVisible() const { return _frame->Visible(); }
    void SetMacroPage(int page);
    int MacroPage() const { return _page; }
    void RefreshMacro();
    void LoadChatEdits();
    /// The slider of a row moved to a percentage.
    void SetThreshold(int row, int percent);
    void EditThreshold(int row, std::string_view text);
    /// Each frame while shown: Tab moves to the next line of the same chat set; every 15th frame redraws.
    void Tick(int64_t frame, bool tabPressed);

    Element* TabRect(int page) const;
    Element* PotionSlot(int row) const;
    Element* StepSlot(int step) const;
    Element* LauncherSlot(int item) const;
    InputField* ThresholdEdit(int row) const { return _thresholdEdits[static_cast<size_t>(row)]; }
    InputField* ChatEdit(int index) const { return _chatEdits[static_cast<size_t>(index)]; }
    ZqSlider* Slider(int row) const { return _sliders[static_cast<size_t>(row)]; }
    Element& Root() const { return _frame->Root; }

    // What the window shows, for the tours and tests.
    std::array<std::string, 3> ValueShown;
    int Shown = 0;
    int Refreshes = 0;

private:
    void Build();
    void BuildPotions(Element& page);
    void BuildActions(Element& page);
    void BuildChat(Element& page);
    ZqIconCell& Slot(Element& parent, std::string name, float x, float y, float size, std::function<void()> left,
                     std::function<void()> right, std::function<std::string()> tip);
    static void Show(ZqIconCell& cell, const SlotLook& look);

    ZqUi& _ui;
    MacroSet& _set;
    Requests _requests;
    std::unique_ptr<ZqUiWindow> _frame;
    int _page = 0;
    std::array<Element*, Pages> _pages{};
    std::array<Element*, Pages> _tabs{};
    std::array<Label*, Pages> _tabLabels{};
    std::array<ZqSlider*, 3> _sliders{};
    std::array<InputField*, 3> _thresholdEdits{};
    std::array<Label*, 3> _values{};
    std::array<std::unique_ptr<ZqIconCell>, 3> _potions;
    std::array<std::unique_ptr<ZqIconCell>, 5> _launchers;
    std::array<std::unique_ptr<ZqIconCell>, 30> _steps;
    std::array<InputField*, 10> _chatEdits{};
    Subscriptions _wiring;
};

}  // namespace zq
