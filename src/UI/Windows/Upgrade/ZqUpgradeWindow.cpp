/*
 * Draws the upgrade model's slots and turns presses and drops into requests, without changing the
 * model itself. UpdateUpgrade runs every frame: it shows or hides the window to match the model's
 * open flag, then redraws the slots, texts and button. A press goes the other way, through DropUpg
 * or the button to a hook in Requests, and its effect appears once the model has changed and the
 * next update reads it. Hooks may be unset, so they are tested before each call.
 */
#include "UI/Windows/Upgrade/ZqUpgradeWindow.h"

#include <algorithm>

#include "Engine/Canvas/Label.h"
#include "Game/Exchange/Step4Upgrade.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Common/ZqWindowFrame.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Windows/ZqItemSlots.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

constexpr Color Txt = Color::FromBytes(0xE8, 0xE8, 0xE8, 255);
constexpr ZqSpriteRef Backing{6, 0, 9};
using ZqUiKit::ButtonDown, ZqUiKit::ButtonHover, ZqUiKit::ButtonUp;
constexpr int CloseSound = 273001;
// Upper bound on the rank in LevelLine, applied even where an item's socket limit is higher.
constexpr int MaxLevels = 7;

// A slot is square, so W is both its width and its height.
struct SlotPlace {
    float X, Y, W;
};
/// The item, the talic and the four jewels, by model slot.
constexpr SlotPlace Places[ZqUpgradeWindow::Slots] = {{82, 134, 64},  {98, 53, 32},   {11, 125, 32},
                                                      {185, 125, 32}, {159, 222, 32}, {37, 222, 32}};

// Writes only a changed text, since the caller runs every frame and the text is mostly the same.
void SetText(zq::Label* label, const std::string& text) {
    if (label->Text() != text) label->SetText(text);
}

}  // namespace

// The model and the character are kept by reference, so both must outlive the window.
ZqUpgradeWindow::ZqUpgradeWindow(ZqUi& ui, Element& parent, const Step4Upgrade& upgrade, const Step3Model& character,
                                 Requests requests)
    : _ui(ui), _model(upgrade), _character(character), _requests(std::move(requests)) {
    _frame = ZqWindowFrame::Make(ui, "CGUIItemUpgradeWindow", parent, Size, ZqStep3Data::Text(TextTitle),
                                 {.Close = [this] { CloseUpgrade(); }});
    Build();
}

// The handlers in the tree capture this window, so the elements are destroyed along with it.
ZqUpgradeWindow::~ZqUpgradeWindow() {
    _frame->Root.Destroy();
}

void ZqUpgradeWindow::Build() {
    ZqUiWindow& w = *_frame;
    Element& root = w.Root;
    // The board takes what is dropped anywhere on the window.
    _board = w.Has("background") ? &w.Rect("background") : &root;
    ZqUiMouse& boardMouse = ZqUiMouse::Of(*_board);
    boardMouse.PressActs = true;
    boardMouse.DropTarget = true;
    // The board reacts only to a held bag item and passes -1, for no particular slot. With an
    // empty hand a press on it does nothing.
    boardMouse.Left = [this](PointerEvent&) {
        if (_requests.Held && _requests.Held()) DropUpg(-1);
    };

    for (int slot = 0; slot < Slots; ++slot) {
        const SlotPlace& at = Places[slot];
        // The backing leaves a rim of 1 around the slot: the item slot of 64 at 82, 134 gets one
        // of 66 at 81, 133.
        _ui.Sprite(root, Backing, at.X - 1, at.Y - 1, at.W + 2, at.W + 2);
        Element& made = ZqItemSlots::Make(_ui, root, at.X, at.Y, at.W, [this, slot] { DropUpg(slot); });
        // The four jewel slots share one name, so SlotRect is the way to tell them apart.
        made.Name = slot == ItemSlot ? "upgrade_item" : slot == TalicSlot ? "upgrade_talic" : "upgrade_jewel";
        // The slot is looked up when the tip is asked for, so the text follows what the model
        // holds then.
        ZqItemSlots::Tip(made, "upgrade" + std::to_string(slot), [this, slot] { return TipOf(ModelSlot(slot)); },
                         {.Show = _requests.ShowTip, .Hide = _requests.HideTip});
        if (slot == ItemSlot) {
            _uItem = &made;
        } else if (slot == TalicSlot) {
            _uTalic = &made;
        } else {
            _uJewels[static_cast<size_t>(slot - FirstJewelSlot)] = &made;
        }
    }
    _uLevel = &_ui.Label(root, "", 71, 296, 150, 14, TextAnchor::UpperLeft, Txt, 12);
    _uLevel->Owner()->Name = "upgrade_level";
    _uName = &_ui.Label(root, "", 0, 314, 228, 14, TextAnchor::UpperCenter, Txt, 12);
    _uName->Owner()->Name = "upgrade_name";
    _upgBtn = &ZqUiKit::Button(_ui, root, ButtonUp, ButtonHover, ButtonDown, 74, 363, 80, 21,
                               ZqStep3Data::Text(TextTitle), Txt, [this] {
                                   if (_requests.Upgrade) _requests.Upgrade();
                               });
    _upgBtn->Name = "upgrade_button";
    // The dimmed look only tells that something is missing: the press still goes to the model, which says what.
    ZqUiMouse& press = ZqUiMouse::Of(*_upgBtn);
    // Wraps the button's own handler, which is moved into the capture before the new one takes its
    // place. While lit, the press runs that handler; while dimmed, this one plays the click and
    // sends the request itself.
    press.Left = [this, lit = std::move(press.Left)](PointerEvent& event) {
        if (ZqUiKit::Enabled(_upgBtn)) {
            lit(event);
        } else if (_requests.Upgrade) {
            ZqSound::Play(ZqUiKit::ClickSound, 1);
            _requests.Upgrade();
        }
    };
}

// Gives null for a number outside the model slots, such as the board's -1.
Element* ZqUpgradeWindow::SlotRect(int slot) const {
    if (slot == ItemSlot) return _uItem;
    if (slot == TalicSlot) return _uTalic;
    return slot >= FirstJewelSlot && slot < Slots ? _uJewels[static_cast<size_t>(slot - FirstJewelSlot)] : nullptr;
}

// A number past the ends is clamped to a jewel and not refused: 5 gives jewel 3, and so would 9.
// The result refers into the model and is not a copy.
const HeldItem& ZqUpgradeWindow::ModelSlot(int slot) const {
    if (slot == ItemSlot) return _model.UpgItem;
    if (slot == TalicSlot) return _model.UpgTalic;
    return _model.UpgJewels[static_cast<size_t>(std::clamp(slot - FirstJewelSlot, 0, 3))];
}

std::string ZqUpgradeWindow::TipOf(const HeldItem& item) const {
    return item ? ZqTipText::ItemTip(item->Def(), item.get(), ZqTipText::PriceNone, &_character) : std::string();
}

// With rank 2 and a socket limit of 5 the bound is min(7, 5) = 5, so the line names level 3 in
// place of %d. At rank 5 the text for no free socket is returned. A text without %d is left as it
// is.
std::string ZqUpgradeWindow::LevelLine(const InvItem* item) {
    if (!item) return {};
    const int rank = Step4Upgrade::Rank(item->Upt);
    if (rank >= std::min(MaxLevels, Step4Upgrade::SocketLimit(item->Upt))) return ZqStep3Data::Text(TextNoSocket);
    std::string line = ZqStep3Data::Text(TextNextLevel);
    if (const size_t at = line.find("%d"); at != std::string::npos) line.replace(at, 2, std::to_string(rank + 1));
    return line;
}

// Runs only when the visible state differs from the model's flag, so the sounds and the Opened
// hook come once per change and not every frame.
void ZqUpgradeWindow::Show(bool on) {
    _frame->SetVisible(on);
    if (!on) {
        ZqSound::Play(CloseSound, 1);
        return;
    }
    // Placed from the right edge: a screen width of 1024 gives x 1024 - 471 = 553.
    _frame->SetPos({ZqUi::Round(_ui.SW() - RightInset), 0});
    _frame->Root.SetAsLastSibling();
    ++Shown;
    if (_requests.Opened) _requests.Opened();
    ZqSound::Play(ZqUiKit::OpenSound, 1);
}

void ZqUpgradeWindow::UpdateUpgrade() {
    const bool open = _model.UpgradeOpen;
    // The model's flag leads and the window follows. While closed, the update stops after this,
    // and the values last shown stay as they were.
    if (open != UpgradeVisible()) Show(open);
    if (!open) return;
    for (int slot = 0; slot < Slots; ++slot) {
        const HeldItem& item = ModelSlot(slot);
        ZqItemSlots::Draw(_ui, *SlotRect(slot), item, -1);
        SlotSerialsShown[static_cast<size_t>(slot)] = item ? item->Serial : InvItem::NoSerial;
    }
    const HeldItem& item = _model.UpgItem;
    LevelShown = LevelLine(item.get());
    SetText(_uLevel, LevelShown);
    const ItemDef* def = item ? item->Def() : nullptr;
    NameShown = def ? def->Name() : std::string();
    SetText(_uName, NameShown);
    // The item and the talic are enough to light the button; jewels do not count here.
    UpgradeEnabledShown = item && _model.UpgTalic;
    ZqUiKit::SetEnabled(_upgBtn, UpgradeEnabledShown);
}

// True means that the click was used up here, even if the model refuses the item, because the
// result of Put is not looked at. An item with no upgrade slot, and not of table 18, gives false.
bool ZqUpgradeWindow::PutFromBag(const HeldItem& item) {
    if (!item || !_model.UpgradeOpen) return false;
    if (Step4Upgrade::UpgradeSlotOf(*item) < 0 && static_cast<int>(item->Table) != 18) return false;
    if (_requests.Put) _requests.Put(item);
    return true;
}

void ZqUpgradeWindow::DropUpg(int slot) {
    // The item is fetched before DropHeld clears the cursor and is kept in this local, so Put
    // still has it afterwards.
    if (const HeldItem held = _requests.Held ? _requests.Held() : nullptr) {
        // The model decides where it goes, whichever slot was pressed.
        if (_requests.DropHeld) _requests.DropHeld();
        if (_requests.Put) _requests.Put(held);
        return;
    }
    // Reached with no own bag item held. A slot is emptied only if the cursor holds nothing else
    // either, and the board's -1 never empties one.
    if (slot >= 0 && !(_requests.Holding && _requests.Holding())) ClearUpg(slot);
}

void ZqUpgradeWindow::ClearUpg(int slot) {
    if (slot >= 0 && slot < Slots && _requests.Clear) _requests.Clear(slot);
}

// Only asks for the close; the window disappears when UpdateUpgrade finds the model's flag down.
void ZqUpgradeWindow::CloseUpgrade() {
    if (_requests.Close) _requests.Close();
}

}  // namespace zq
