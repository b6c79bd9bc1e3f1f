/*
 * Builds a gate window with one key slot, a hint and an open button, and passes each click on to
 * its owner through the hooks in _requests. It makes no decision about the key: a click on the
 * slot only asks for a drop or a clear, and the picture changes when SetKey is called. Hooks may
 * be unset, and a click then does nothing.
 */
#include "UI/Windows/Dungeon/ZqDungeonGateWindow.h"

#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/ZqIconCell.h"
#include "UI/Common/ZqWindowFrame.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {
namespace {

constexpr Color SlotFill{0, 0, 0, 0.01f};
// The icon covers 17 to 49 within the slot. The slot picture behind it is drawn 2 pixels larger on
// each side, from 15 to 51.
constexpr float IconInset = 17;
constexpr float IconSize = 32;
constexpr Rect ButtonRect{9, 238, 210, 21};
constexpr ZqSpriteRef ButtonNormal{1, 0, 6};
constexpr ZqSpriteRef ButtonHover{1, 0, 7};
constexpr ZqSpriteRef ButtonDown{1, 0, 8};
constexpr Color HintColour{0.91f, 0.88f, 0.78f, 1};

}  // namespace

ZqDungeonGateWindow::ZqDungeonGateWindow(ZqUi& ui, Element& parent, Requests requests)
    : _ui(ui), _requests(std::move(requests)) {
    // This handler and those below capture `this`, so the window object must stay at one address
    // while its elements live.
    _frame =
        ZqWindowFrame::Make(ui, "CGUIDungeonGateWindow", parent, Size, ZqStep3Data::Text(TextTitle), {.Close = [this] {
                                if (_requests.Close) _requests.Close();
                            }});
    ZqUiWindow& w = *_frame;
    // Without a background element the root takes the clicks, so a held item can be dropped on the
    // window either way.
    Element& board = w.Has("background") ? w.Rect("background") : w.Root;
    ZqUiMouse& boardMouse = ZqUiMouse::Of(board);
    boardMouse.PressActs = true;
    boardMouse.DropTarget = true;
    boardMouse.Left = [this](PointerEvent&) {
        if (_requests.DropHeld) _requests.DropHeld();
    };

    // An empty slot does not say where its key comes from: the window says it in words.
    _hint = &_ui.Label(w.Root, ZqLang::T(TextHint, HintEnglish), HintRect.X, HintRect.Y, HintRect.Width,
                       HintRect.Height, TextAnchor::MiddleCenter, HintColour);
    // The style is changed on a copy and takes effect through SetStyle.
    TextStyle wrapped = _hint->Style();
    wrapped.Wrap = true;
    _hint->SetStyle(wrapped);
    _hint->Owner()->Name = "hint";

    _slot = &ZqUi::NewRect("key_slot", w.Root, SlotRect.X, SlotRect.Y, SlotRect.Width, SlotRect.Height);
    _ui.Box(*_slot, 0, 0, SlotRect.Width, SlotRect.Height, SlotFill);
    // Where the key goes is drawn, so that an empty gate shows its slot.
    _ui.Sprite(*_slot, SlotPicture, IconInset - 2, IconInset - 2, IconSize + 4, IconSize + 4);
    ZqUiMouse& slotMouse = ZqUiMouse::Of(*_slot);
    slotMouse.PressActs = true;
    slotMouse.DropTarget = true;
    slotMouse.Left = [this](PointerEvent&) { PressSlot(); };
    Element& icon = ZqUi::NewRect("key_icon", *_slot, IconInset, IconInset, IconSize, IconSize);
    _key = std::make_unique<ZqIconCell>(ui, icon);

    _button = &ZqUiKit::Button(
        ui, w.Root, ButtonNormal, ButtonHover, ButtonDown, ButtonRect.X, ButtonRect.Y, ButtonRect.Width,
        ButtonRect.Height, ZqStep3Data::Text(TextOpen), Color::White,
        [this] {
            if (_requests.Open) _requests.Open();
        },
        ClickSound);
    _button->Name = "btn_open_gate";
}

// Defaulted here, where ZqIconCell is a complete type, as the unique_ptr that holds it needs for
// deletion.
ZqDungeonGateWindow::~ZqDungeonGateWindow() = default;

// With something on the cursor the click asks for a drop, and only with an empty cursor does it
// ask to clear the key. An unset Holding hook counts as an empty cursor.
void ZqDungeonGateWindow::PressSlot() {
    if (_requests.Holding && _requests.Holding()) {
        if (_requests.DropHeld) _requests.DropHeld();
    } else if (_requests.ClearKey) {
        _requests.ClearKey();
    }
}

void ZqDungeonGateWindow::Show() {
    // Each showing puts the window back at the top, RightInset from the screen's right edge, even
    // if it was moved before.
    _frame->SetPos({_ui.SW() - RightInset, 0});
    _frame->SetVisible(true);
    // Counts calls, including one made while the window is already visible.
    ++Shown;
}

void ZqDungeonGateWindow::Hide() {
    _frame->SetVisible(false);
}

void ZqDungeonGateWindow::SetKey(const SpritePtr& icon, int64_t amount) {
    _key->Set(icon, amount);
}

}  // namespace zq
