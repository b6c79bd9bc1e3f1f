#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Engine/Canvas/Element.h"
#include "Game/Character/ItemBag.h"
#include "UI/Common/ZqIconCell.h"
#include "UI/Kit/ZqSpriteRef.h"

namespace zq {

class Label;
class Step3Model;
class ZqOreProc;
class ZqUi;

/// Ore processing at an NPC: the slot of the ore to cut with its fee in the race currency, the process button, and
/// a grid of the resources held for the player, five by four with a scroll, each taken into the bag by a click or
/// all disposed of at once. A view over the ore model; what it is asked to do goes out through `Requests`. Owned by
/// the ore topic of the login, built on first show.
class ZqOreProcWindow {
public:
    static constexpr float W = 228, H = 395;
    static constexpr int Columns = 5, Rows = 4, Cells = Columns * Rows;
    static constexpr ZqSpriteRef Background{10, 0, 0};
    static constexpr ZqSpriteRef UpNormal{1, 2, 12}, UpDown{1, 2, 13}, DownNormal{1, 2, 14}, DownDown{1, 2, 15};
    static constexpr int TextTitle = 945, TextFee = 955, TextProcess = 956, TextDispose = 957, TextResults = 958,
                         TextResultsHint = 959;

    struct Requests {
        Hook<void(const HeldItem&)> OreDropped;
        Hook<void()> OreClicked;
        Hook<void()> ProcessPressed;
        Hook<void()> DisposePressed;
        Hook<void()> Close;
        Hook<void(int)> ResultClicked;
        /// The bag item held on the cursor, which a drop ends; null when none.
        Hook<HeldItem()> Held;
        Hook<void()> DropHeld;
        ZqTips Tips;
    };

    ZqOreProcWindow(ZqUi& ui, Element& root, ZqOreProc& model, const Step3Model& character, Requests requests);
    ~ZqOreProcWindow();
    ZqOreProcWindow(const ZqOreProcWindow&) = delete;
    ZqOreProcWindow& operator=(const ZqOreProcWindow&) = delete;

    void Show();
    void Hide();
    void Refresh();
    void Scroll(int step);
    bool Open() const;
    Element* Root() const { return _w.Get(); }
    int RowOffset() const { return _row; }
    int MaxRow() const;
    int VisibleCells() const { return _visible; }
    Element* OreSlot() const { return _oreSlot; }
    Element* ResultCell(int i) const { return i >= 0 && i < Cells ? _cellRects[i] : nullptr; }
    Element* ProcessButton() const { return _btnProcess; }
    Element* DisposeButton() const { return _btnDispose; }
    std::string FeeText() const;

private:
    void Build();
    void DropHeld();

    ZqUi& _ui;
    Element& _root;
    ZqOreProc& _m;
    const Step3Model& _character;
    Requests _ask;
    ElementHandle _w;
    Element* _oreSlot = nullptr;
    std::unique_ptr<ZqIconCell> _oreCell;
    Label* _fee = nullptr;
    Label* _currency = nullptr;
    Label* _resTitle = nullptr;
    Label* _resHint = nullptr;
    Element* _btnProcess = nullptr;
    Element* _btnDispose = nullptr;
    std::array<Element*, Cells> _cellRects{};
    std::array<std::unique_ptr<ZqIconCell>, Cells> _cells;
    int _row = 0;
    int _visible = 0;
    Subscription _changed;
};

}  // namespace zq
