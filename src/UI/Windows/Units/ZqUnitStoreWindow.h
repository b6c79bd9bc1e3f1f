#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "Base/Hook.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Sprite.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Units/ZqUnitButton.h"

namespace zq {

class ZqUnitState;

/// The battle-unit storehouse: the units of the character with the fee for having each delivered, one to choose,
/// and the take-out button that asks for the chosen one. It shows the unit state that its owner hands it and keeps
/// nothing but the choice. Owned by the workshop feature, which opens it from the storehouse entry of the NPC's menu.
class ZqUnitStoreWindow {
public:
    static constexpr float W = 228, H = 288;
    static constexpr int Rows = 4;
    static constexpr float RowW = 210, RowH = 45;
    static constexpr int TitleText = 1033, TakeOutText = 1034, FeeText = 1032;

    struct Requests {
        Hook<void(int slot)> TakeOut;
        /// The name of the player's currency; unset gives text 10.
        Hook<std::string()> Currency;
        /// The workshop's tax rate.
        Hook<float()> Tax;
        Hook<void()> Closed;
        Hook<void(std::string_view key, const std::string& text, const Element& near, SpritePtr icon)> ShowTip;
        Hook<void(std::string_view key)> HideTip;
    };

    /// One row: its rect, boxes, icon, name and fee, and the unit slot that it shows (-1 for none).
    struct Entry {
        ElementHandle Root, Back, Bar, Icon, Name, Fee;
        int Slot = -1;
    };

    ZqUnitStoreWindow(ZqUi& ui, Element& parent, const ZqUnitState& units, Requests requests);
    ~ZqUnitStoreWindow();

    void OpenStore();
    void CloseStore();
    bool StoreVisible() const;
    /// Chooses the unit of row i, or lets it go when it is the chosen one; an empty row does nothing.
    void SelectEntry(int i);
    void PressTakeOut();
    void Refresh();

    ZqUiWindow& StoreLayout() { return *_window; }
    const Entry& Row(int i) const { return _rows[size_t(i)]; }
    Element* TakeOutButton() const { return _takeOut.Img.Get(); }
    bool TakeOutEnabled() const { return _takeOut.On; }
    /// The fee text of a delivery: text 1032 with the money padded to six places and the currency.
    static std::string FeeLine(std::string_view format, uint32_t fee, std::string_view currency);

    int Selected = -1;

private:
    ZqUi& _ui;
    const ZqUnitState& _units;
    Requests _requests;
    std::unique_ptr<ZqUiWindow> _window;
    std::array<Entry, Rows> _rows;
    ZqUnitButton _takeOut;
};

}  // namespace zq
