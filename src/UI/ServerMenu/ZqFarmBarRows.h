#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Sprite.h"
#include "Engine/Core/Color.h"
#include "Game/Autofarm/ZqFarmBars.h"
#include "UI/ServerMenu/ZqServerMenuRequests.h"

namespace zq {

class CanvasImage;
class Label;
class ZqUi;
struct SfDef;

/// The farm bar rows of the server menu's current page: ten slots a bar that the player fills by drag and drop
/// through the play windows' cursor, with the live icon, dimming and cooldown sweep of each slot. Every accepted
/// change is saved at once by the bars' owner (the autofarm, the training or a scenario). Owned by the menu, whose
/// page build empties it.
class ZqFarmBarRows {
public:
    static constexpr float SkillsY = 204, BarX = 140, BarW = 440, BarH = 46, SlotStep = 44, SlotSize = 38, SlotX0 = 3,
                           SlotY0 = 4;
    /// The part of the skin frame behind a bar: x, y, w, h.
    static constexpr float BarArt[4] = {21, 0, 440, 46};
    static constexpr Color DimIcon{0.45f, 0.45f, 0.45f, 1};
    static constexpr int32_t DropSound = 273005;
    static constexpr int32_t TextHint = 902186;
    static constexpr int32_t TextMax = 902224;

    /// One shown bar row.
    struct BarView {
        bool Training = false;
        int32_t Bar = 0;
        int32_t Scenario = -1;
        Element* Root = nullptr;
        std::array<Element*, ZqFarmBars::Slots> Slot{};
        std::array<CanvasImage*, ZqFarmBars::Slots> Icon{};
        std::array<CanvasImage*, ZqFarmBars::Slots> Sweep{};
        std::array<bool, ZqFarmBars::Slots> Dim{};
        std::array<SpritePtr, ZqFarmBars::Slots> Shown{};
        std::array<float, ZqFarmBars::Slots> Swept{};
    };

    /// `owner` keys the tooltips; `changed` runs after a bar's owner was saved, so that the menu repaints.
    ZqFarmBarRows(ZqUi& ui, const ZqServerMenuRequests& requests, const void* owner, std::function<void()> changed);
    ~ZqFarmBarRows();
    ZqFarmBarRows(const ZqFarmBarRows&) = delete;
    ZqFarmBarRows& operator=(const ZqFarmBarRows&) = delete;

    /// A section title and the drag hint.
    Label& Head(Element& parent, std::string_view title, float y);
    /// Builds one row and adds its view.
    void Row(Element& parent, bool training, int32_t bar, float y, std::string_view title, std::string_view subtitle,
             int32_t scenario = -1);
    /// Forgets every row; the page that held them is gone.
    void Clear() {
        _views.clear();
        _hover.reset();
    }

    ZqFarmBars* BarsOf(const BarView& view) const { return BarsOf(view.Training, view.Scenario); }
    ZqFarmBars* BarsOf(bool training, int32_t scenario) const;
    /// The press on a slot: a drop of what the cursor holds, else a pick-up, or with Alt a clear.
    void SlotLeft(size_t row, int32_t slot);
    /// A held slot released over the world leaves its bar, whatever page the menu shows now.
    void TakeOff(const HeldFarmSlot& held);
    /// Saves the owner of a changed bar and repaints.
    void BarsChanged(bool training, int32_t scenario);
    /// Says the answer of a drop in the system messages; ids below 1 say nothing.
    void Say(int32_t textId) const;
    static std::string TextOf(int32_t textId);
    std::string SlotTip(const BarView& view, int32_t slot) const;
    bool SlotLive(const BarView& view, const SfDef& sf) const;
    /// Paints every row; `full` also recomputes the dimming, which asks the usability checks.
    void Update(bool full);

    int32_t FilledSlots() const;
    /// The slot of the first row with that bar; null outside 0..9 or without such a row.
    Element* SlotRect(int32_t bar, int32_t slot) const;
    const std::vector<BarView>& Views() const { return _views; }
    /// The slot's key in the tooltips: "a", "t" or "s" and the scenario, then the bar, "_" and the slot.
    static std::string SlotKey(bool training, int32_t scenario, int32_t bar, int32_t slot);

    /// The answer of the last drop, 0 when there was nothing to say.
    int32_t LastRefusal = 0;

private:
    /// Shows the tip of a slot under the pointer with what the slot holds now.
    void Tip(size_t row, int32_t slot) const;

    ZqUi& _ui;
    const ZqServerMenuRequests& _requests;
    const void* _owner;
    std::function<void()> _changed;
    std::vector<BarView> _views;
    /// The slot under the pointer, by row and slot.
    std::optional<std::pair<size_t, int32_t>> _hover;
};

}  // namespace zq
