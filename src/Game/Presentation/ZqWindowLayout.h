#pragma once

#include <array>
#include <optional>
#include <set>
#include <span>
#include <tuple>

namespace zq {

/// The memory of the bag windows: which of them open with the inventory and which one was opened last.
class ZqInventoryWindows {
public:
    static constexpr int Bags = 5;

    /// Which bags to open with the inventory; an empty mask leaves out the docking test.
    std::array<bool, Bags> InventoryOpening(int bagNum, std::span<const bool> docked = {}) const;
    /// Notes which docked bags (every bag for an empty mask) were open as the inventory closes.
    void InventoryClosing(std::span<const bool> bagOpen, std::span<const bool> docked = {});
    void BagOpened(int b) {
        if (b >= 0 && b < Bags) CurrentBag = b;
    }
    bool Reopens(int b) const { return b >= 0 && b < Bags && _reopen[static_cast<size_t>(b)]; }

    int CurrentBag = 0;

private:
    std::array<bool, Bags> _reopen{true, false, false, false, false};
};

/// What a player sees of the play windows and expects to find again after a relog: where each window was, how the
/// bags were docked, which windows were open, the bag memory and the last quantity typed. It lives for the whole run,
/// while the windows themselves are made anew for each login, so that none of them keeps an old login's items.
struct ZqWindowLayout {
    static constexpr int Kinds = 6;
    static constexpr int Bags = ZqInventoryWindows::Bags;

    struct Place {
        int X = 0, Y = 0;
        bool operator==(const Place&) const = default;
    };

    /// Unset until the player's windows have been placed once; the default places apply until then.
    bool Placed = false;
    std::array<Place, Kinds> Windows{};
    std::array<Place, Bags> BagPlaces{};
    /// The dock side of each bag, as the dock model numbers them.
    std::array<int, Bags> BagSides{3, 3, 3, 3, 3};
    std::array<bool, Kinds> Open{};
    std::array<bool, Bags> BagOpen{};
    ZqInventoryWindows InvRules;
    int Quantity = 1;
    /// What the skill and force lists showed: the tab, the scroll and the sections whose open state the player
    /// flipped, as type, tab and section.
    struct SfView {
        int Tab = 0;
        float Scroll = 0;
        std::set<std::tuple<int, int, int>> Toggled;
    };
    std::array<SfView, 2> SfLists{};
    /// The screen the places were taken on, so that a changed screen falls back to the default places.
    int ScreenW = 0, ScreenH = 0;
};

}  // namespace zq
