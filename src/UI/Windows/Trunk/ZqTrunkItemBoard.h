#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "Base/Hook.h"
#include "UI/Common/ZqPager.h"
#include "UI/Kit/ZqUi.h"

namespace zq {

/// The open storage's page in the storage window: 20 item slots, the page board and its note, the stored money in
/// both currencies with their deposit and withdraw buttons, and the access, change-password, expand and close
/// commands; and the window's three tabs. It decides nothing: the storage window makes it, gives it the slot factory,
/// fills in its delegates and shows the page and the amounts.
class ZqTrunkItemBoard {
public:
    static constexpr Color Txt = Color::FromBytes(0xE8, 0xE8, 0xE8, 255);
    static constexpr Color Lbl = Color::FromBytes(0xC4, 0xC4, 0xC4, 255);
    static constexpr Color Cmd = Color::FromBytes(0xC7, 0xBD, 0xB6, 255);
    static constexpr Color Off = Color::FromBytes(0x79, 0x79, 0x79, 255);
    static constexpr int SlotCount = 20;
    static constexpr float MinLabelPx = 10;
    static constexpr float LabelPad = 2;

    using SlotFactory = std::function<Element*(Element& parent, float x, float y, float size, int index)>;

    ZqTrunkItemBoard(ZqUi& ui, Element& parent, SlotFactory slot);
    ~ZqTrunkItemBoard();
    ZqTrunkItemBoard(const ZqTrunkItemBoard&) = delete;
    ZqTrunkItemBoard& operator=(const ZqTrunkItemBoard&) = delete;

    /// Shows page (0-based) of count on the page board; nothing when that is already shown.
    void SetPage(int page, int count);
    /// Draws the window's three tabs on its frame and returns their labels.
    static std::array<zq::Label*, 3> Tabs(ZqUi& ui, Element& frame);
    /// The board's buttons in order: previous, next, deposit Rizazi, deposit Gold, withdraw Rizazi, withdraw Gold,
    /// access, change password, expand, close.
    std::vector<Element*> Buttons() const;

    static zq::Label* LabelOf(Element* button);
    static void Inset(Element* button, float left, float right);
    static void Recolor(Element* button, Color color);
    /// Moves the button's label a unit right and down while it is pressed, when `can` allows.
    static void Nudge(Element* button, std::function<bool()> can);
    /// Whether the button's label is pressed in.
    static bool Down(const Element* button);

    Element& Root;
    std::array<Element*, SlotCount> Slots{};
    std::unique_ptr<ZqPager> Pager;
    zq::Label* PageNote = nullptr;
    zq::Label* Rizazi = nullptr;
    zq::Label* Gold = nullptr;
    zq::Label* Currency = nullptr;
    zq::Label* GoldLabel = nullptr;
    Element* Access = nullptr;
    Element* ChangePw = nullptr;
    Element* Expand = nullptr;
    Element* Close = nullptr;
    std::array<Element*, 2> Deposit{};
    std::array<Element*, 2> Withdraw{};

    Hook<void(int page)> GoPage{"ZqTrunkItemBoard.GoPage"};
    Hook<void(bool deposit, bool rizazi)> Money{"ZqTrunkItemBoard.Money"};
    Hook<void()> ChangePassword{"ZqTrunkItemBoard.ChangePassword"};
    Hook<void()> Extend{"ZqTrunkItemBoard.Extend"};
    Hook<void()> CloseStorage{"ZqTrunkItemBoard.CloseStorage"};

private:
    Element* Command(int text, float x, float y, std::function<void()> click, bool disabled);

    ZqUi& _ui;
    int _shownPage = -1;
    int _shownCount = -1;
};

}  // namespace zq
