#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "Base/Hook.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Sprite.h"
#include "UI/Kit/ZqSpriteRef.h"
#include "UI/Windows/Field/ZqFieldFrame.h"
#include "UI/Windows/Field/ZqOrePicker.h"

namespace zq {

class CanvasImage;
class Label;
class Step3Model;
class ZqMiners;
class ZqUi;

/// The control window of the own personal miner, shown while the player stands by it: the two battery slots with
/// their charge and the ore the miner digs, as the server confirmed it. A view over the miner model; the slot and
/// ore clicks go out through `Requests`. Owned by the miner feature of the login, built on its first show.
class ZqMinerControlWindow {
public:
    static constexpr float W = 227, H = 229;
    static constexpr ZqSpriteRef Background{29, 0, 1}, OreSheet{29, 0, 2}, TitleBar{1, 4, 0};
    static constexpr int TextTitle = 2615, TextSlot0 = 2681, TextSlot1 = 2682, TextOre = 923;
    static constexpr float SlotX0 = 31, SlotX1 = 131, SlotY = 54, SlotSize = 64, OreX = 47, OreY = 159;

    struct Requests {
        Hook<void(int)> SlotClicked;
        Hook<void(int)> OreChosen;
    };

    ZqMinerControlWindow(ZqUi& ui, Element& root, const ZqMiners& model, const Step3Model& character,
                         Requests requests);
    ~ZqMinerControlWindow();
    ZqMinerControlWindow(const ZqMinerControlWindow&) = delete;
    ZqMinerControlWindow& operator=(const ZqMinerControlWindow&) = delete;

    void Show(bool on);
    bool Visible() const;
    /// Each frame while visible: the slots, their charge and the chosen ore's turn by real time.
    void Refresh(double realSeconds);

    Element* Root() const { return _w.Get(); }
    Element* Slot(int i) const { return i >= 0 && i < 2 ? _slots[i] : nullptr; }
    Element* OreCell(int i) const { return _picker ? _picker->Cell(i) : nullptr; }
    int OreShown() const { return _picker ? _picker->Shown() : 0; }
    std::string DurText(int slot) const;
    bool SlotHasIcon(int slot) const;

private:
    void Build();

    ZqUi& _ui;
    Element& _root;
    const ZqMiners& _m;
    const Step3Model& _character;
    Requests _ask;
    ElementHandle _w;
    std::array<Element*, 2> _slots{};
    std::array<CanvasImage*, 2> _icons{};
    std::array<Label*, 2> _durs{};
    std::unique_ptr<ZqOrePicker> _picker;
};

/// The ore storage of the personal miners: 40 cells of ore, each taken into the bag by a click. A view over the
/// miner model; owned by the miner feature of the login, built on its first opening.
class ZqMinerStorageWindow {
public:
    static constexpr float W = 228, H = 340;
    static constexpr ZqSpriteRef Background{29, 0, 0}, TitleBar{1, 4, 0};
    static constexpr int TextTitle = 2674;
    static constexpr float GridX = 20, GridY = 39;

    struct Requests {
        Hook<void(int)> CellClicked;
        Hook<void()> Close;
    };

    ZqMinerStorageWindow(ZqUi& ui, Element& root, const ZqMiners& model, Requests requests);
    ~ZqMinerStorageWindow();
    ZqMinerStorageWindow(const ZqMinerStorageWindow&) = delete;
    ZqMinerStorageWindow& operator=(const ZqMinerStorageWindow&) = delete;

    /// Opens the window centred, in front.
    void Open();
    void Hide();
    bool Visible() const;
    void Refresh();

    Element* Root() const { return _w.Get(); }
    Element* Cell(int i) const { return _grid ? _grid->Cell(i) : nullptr; }
    Element* CloseButton() const { return _w ? _w->Find("close_button") : nullptr; }
    int64_t CountShown(int i) const { return _grid ? _grid->CountShown(i) : 0; }

private:
    void Build();

    ZqUi& _ui;
    Element& _root;
    const ZqMiners& _m;
    Requests _ask;
    ElementHandle _w;
    std::unique_ptr<ZqFieldFrame::Grid> _grid;
};

}  // namespace zq
