#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Game/Character/ZqCharStats.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class Label;

/// The character information window "CGUICharInfoWindow": the own character's identity, combat numbers, abilities
/// and resistances in four sections that open and close under their headers. It shows what its owner hands it.
class ZqCharInfoWindow {
public:
    static constexpr float InfoW = 228, InfoH0 = 395, BoardX = 5, BoardY = 78, BoardW = 219, SectionW = 207;
    static constexpr float HeaderH = 18, Fh = 12;
    static constexpr int Rows = 23, AbilityRows = 9, Sections = 4;
    static constexpr int TextTitle = 1125;
    static constexpr int TextNoGuild = 103;
    static constexpr int OpenSound = 273000, CloseSound = 273001, ClickSound = 273002;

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

    ZqCharInfoWindow(ZqUi& ui, Element& parent);
    ~ZqCharInfoWindow();
    ZqCharInfoWindow(const ZqCharInfoWindow&) = delete;
    ZqCharInfoWindow& operator=(const ZqCharInfoWindow&) = delete;

    /// Shows or hides the window; `screen` places it on its first showing. True when it changed.
    bool ShowInfo(bool on, Vec2 screen);
    bool InfoVisible() const { return _frame->Visible(); }
    void Show(const InfoData& data);
    void SetInfoSection(int section, bool open);
    bool InfoSectionOpen(int section) const;
    Element* SectionHeader(int section) const;
    /// The shown value text of row 0..22 / resistance 0..3 / ability row 0..8; empty outside.
    std::string ValueText(int row) const;
    std::string ResistText(int k) const;
    std::string AbilityText(int row) const;
    Element& Root() const { return _frame->Root; }

    static std::string ExpText(uint16_t expRate);
    static float AbilityBodyHeight(int race) { return race == 2 ? 209.0f : 229.0f; }

    /// Per ability row as last shown: level, limit, points and the progress text (empty for the force row).
    struct AbilityRow {
        int Level = 0, Limit = 0;
        uint32_t Points = 0;
        std::string Progress;
    };
    std::array<AbilityRow, AbilityRows> AbilityShown{};
    int Refreshes = 0;

private:
    void Build();
    void LayoutBoard();

    ZqUi& _ui;
    std::unique_ptr<ZqUiWindow> _frame;
    bool _placed = false;
    int _race = -1;
    Element* _board = nullptr;
    std::array<Element*, Sections> _headers{};
    std::array<Element*, Sections> _bodies{};
    std::array<float, Sections> _bodyH{143, 218, 229, 110};
    std::array<bool, Sections> _open{true, true, false, false};
    std::array<Label*, Rows> _labels{};
    std::array<Label*, Rows> _values{};
    std::array<Element*, AbilityRows> _abilityRows{};
    std::array<Label*, AbilityRows> _abilityLabels{};
    std::array<Label*, AbilityRows> _abilityValues{};
    std::array<CanvasImage*, AbilityRows> _abilityBars{};
    Element* _craftHeader = nullptr;
    std::array<Label*, 4> _resistValues{};
    std::array<CanvasImage*, 4> _resistBars{};
};

}  // namespace zq
