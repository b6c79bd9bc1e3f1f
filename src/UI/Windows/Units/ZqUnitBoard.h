#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "Base/Hook.h"
#include "Engine/Canvas/Element.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

/// The control board of a ridden battle unit: the arm and shoulder weapon buttons with their rounds left, the frame
/// that marks the chosen weapon and the leave button. It sits at the screen's right edge and the player may drag it;
/// its owner keeps the offset. Owned by the units feature, which shows it while the avatar rides.
class ZqUnitBoard {
public:
    static constexpr float W = 167, H = 46;
    static constexpr float DefaultBottomGap = 45;
    static constexpr int Pack = 18, Group = 3;
    static constexpr int Background = 0, Selection = 2, Leave = 7;
    /// The weapon k's button frame: filled, or one more when its magazine is empty.
    static constexpr int WeaponFrame(int k, bool filled) { return 3 + 2 * k + (filled ? 0 : 1); }

    struct Requests {
        /// Part 3 the arm weapon, 4 the shoulder weapon.
        Hook<void(int part)> SelectWeapon;
        Hook<void()> Leave;
        /// The player dragged the board to a new offset from its default place.
        Hook<void(Vec2 offset)> Moved;
    };

    /// What a refresh shows: each weapon's rounds, none when its magazine is empty, and the chosen part.
    struct Shown {
        std::array<std::optional<uint16_t>, 2> Rounds;
        int WeaponPart = 3;
        bool operator==(const Shown&) const = default;
    };

    ZqUnitBoard(ZqUi& ui, Element& parent, Requests requests, Vec2 offset);
    ~ZqUnitBoard();

    void Show(bool on);
    bool Visible() const;
    void Refresh(const Shown& shown);
    /// Puts the board at its place for a screen of this size.
    void Place(float sw, float sh);
    /// The top-left place, y down: the right edge and `bottomGap` above the bottom, moved by the offset and kept on
    /// screen.
    static Vec2 Pos(float sw, float sh, Vec2 offset, float bottomGap = DefaultBottomGap);

    ZqUiWindow& Window() { return *_window; }
    Element* WeaponButton(int k) const { return _weapon[static_cast<size_t>(k)].Get(); }
    Element* LeaveButton() const { return _leave.Get(); }
    std::string RoundsText(int k) const;
    Vec2 Offset;
    /// How far above the screen's bottom the board rests; its owner raises it above a taller bar.
    float BottomGap = DefaultBottomGap;
    int Refreshes = 0;

private:
    ZqUi& _ui;
    Requests _requests;
    std::unique_ptr<ZqUiWindow> _window;
    std::array<ElementHandle, 2> _weapon;
    std::array<ElementHandle, 2> _rounds;
    ElementHandle _selection;
    ElementHandle _leave;
    std::optional<Shown> _shown;
    Vec2 _dragStart{0};
};

}  // namespace zq
