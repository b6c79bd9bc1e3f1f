#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Base/Hook.h"
#include "Game/Character/ZqCharStats.h"
#include "UI/Common/ZqIconCell.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Boards/ZqTabBoard.h"

namespace zq {

class Label;

/// The character information window "CGUICharInfoWindow" in two tabs: the information tab, a board of four sections
/// (identity, combat numbers, abilities, resistances), and the action tab, a board of gesture icons. It shows what its
/// owner hands it and asks its owner for every gesture.
class ZqCharInfoWindow {
public:
    static constexpr float InfoW = 228, InfoH0 = 395, InfoMinH = 173, SectionW = ZqTabBoard::SectionW, Fh = 12;
    /// The boards fill the window below the tabs, above the grip.
    static constexpr float BoardInsetH = 99, GripInset = 20, WheelStep = 12;
    static constexpr int Rows = 23, AbilityRows = 9, Sections = 4, Tabs = 2;
    static constexpr int TextTitle = 1125;
    static constexpr int TextNoGuild = 103;
    static constexpr int TextFirstTabTip = 1126;
    static constexpr int OpenSound = 273000, CloseSound = 273001, ClickSound = 273002;
    static constexpr ZqSpriteRef Highlight{1, 7, 6};
    static constexpr float HighlightFps = 5;
    static constexpr int HighlightFrames = 4;

    /// The snapshot shown.
    struct InfoData {
        std::string Name, Race, Gender, BaseClass, Class, ClassCode, Rank, Guild;
        int RaceSex = 0;
        int32_t Level = 1, Hp = 0, MaxHp = 0, Fp = 0, MaxFp = 0, Sp = 0, MaxSp = 0, Dp = 0, MaxDp = 0;
        uint16_t ExpRate = 0;
        double Contribution = 0;
        ZqCharStats Stats;
        std::array<int32_t, 4> Resist{};
        /// Per ability row: level, limit and progress; none before the mastery counters arrived.
        struct Ability {
            int Level = 0, Limit = 0;
            uint32_t Points = 0;
            float Progress = 0;
        };
        std::optional<std::array<Ability, AbilityRows>> Abilities;
    };

    struct Requests {
        /// A gesture icon was clicked.
        Hook<void(int32_t id)> UseGesture;
        /// The tab changed: the numbers are due again.
        Hook<void()> Refresh;
        ZqTips Tips;
    };

    ZqCharInfoWindow(ZqUi& ui, Element& parent, Requests requests);
    ~ZqCharInfoWindow();
    ZqCharInfoWindow(const ZqCharInfoWindow&) = delete;
    ZqCharInfoWindow& operator=(const ZqCharInfoWindow&) = delete;

    /// Shows or hides the window; `screen` places it on its first showing. True when it changed.
    bool ShowInfo(bool on, Vec2 screen);
    bool InfoVisible() const { return _frame->Visible(); }
    void Show(const InfoData& data);
    /// Each frame while shown: the tab highlight's glow, at `seconds` of unscaled time.
    void Tick(double seconds);

    void SelectInfoTab(int tab);
    int InfoTab() const { return _tab; }
    void SetInfoSection(int section, bool open);
    bool InfoSectionOpen(int section) const;
    /// 1 scrolls the information board to its top, 0 and below to its bottom.
    void ScrollInfo(float normalized);
    /// A wheel step over the window: positive turns up.
    void Wheel(float steps);
    /// A height below the least keeps the current one; a height above the screen's is cut to it.
    void SetInfoHeight(float h);
    float InfoHeight() const { return _height; }

    ZqTabBoard& InfoBoard() const { return *_ib; }
    ZqTabBoard& ActionBoard() const { return *_ab; }
    Element* SectionHeader(int section) const;
    Element* TabButton(int tab) const;
    Element* GestureIcon(int32_t id) const;
    Element* Grip() const { return _grip; }
    /// The shown value text of row 0..22 / resistance 0..3 / ability row 0..8; empty outside.
    std::string ValueText(int row) const;
    std::string ResistText(int k) const;
    std::string AbilityText(int row) const;
    /// Where a resistance's bar sits and how wide it is, x from the row's left.
    std::pair<float, float> ResistBar(int k) const;
    Element& Root() const { return _frame->Root; }

    static std::string ExpText(uint16_t expRate);
    static float AbilityBodyHeight(int race) { return race == 2 ? 209.0f : 229.0f; }
    static std::array<float, Sections> InfoBodyHeights(int race) { return {143, 218, AbilityBodyHeight(race), 110}; }

    /// Per ability row as last shown: level, limit, points and the progress text (empty for the force row).
    struct AbilityRow {
        int Level = 0, Limit = 0;
        uint32_t Points = 0;
        std::string Progress;
    };
    std::array<AbilityRow, AbilityRows> AbilityShown{};
    int Refreshes = 0;
    int HighlightFrame = 0;

private:
    void Build();
    void BuildTabs(Element& root);
    void BuildRows();
    void BuildAbilities(Element& body);
    void BuildResists(Element& body);
    void LayoutAbility(int race);
    void ApplyInfoHeight(float h);
    void SetHighlightFrame(int frame);
    void HideTips();
    ZqTabBoard& Shown() const { return _tab == 0 ? *_ib : *_ab; }

    ZqUi& _ui;
    Requests _requests;
    std::unique_ptr<ZqUiWindow> _frame;
    std::unique_ptr<ZqTabBoard> _ib, _ab;
    bool _placed = false;
    int _race = -1;
    int _tab = 0;
    float _height = InfoH0;
    float _gripFrom = InfoH0;
    Element* _panel = nullptr;
    Element* _backing = nullptr;
    Element* _grip = nullptr;
    Element* _highlight = nullptr;
    std::array<Element*, Tabs> _tabs{};
    std::array<Label*, Rows> _labels{};
    std::array<Label*, Rows> _values{};
    std::array<Element*, AbilityRows> _abilityRows{};
    std::array<Label*, AbilityRows> _abilityLabels{};
    std::array<Label*, AbilityRows> _abilityValues{};
    std::array<CanvasImage*, AbilityRows> _abilityBars{};
    std::array<Element*, AbilityRows> _abilityDigits{};
    Element* _craftHeader = nullptr;
    std::array<Label*, 4> _resistValues{};
    std::array<CanvasImage*, 4> _resistBars{};
};

}  // namespace zq
