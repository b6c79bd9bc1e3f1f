/*
 * Builds two pop-up windows on first opening and afterwards refills the same elements. OpenClass
 * stores the list, lays out the icon cells and ends in SelectClass, which writes the name and
 * description, moves the selection frame and lets PlaceSkills arrange the skill row beneath the
 * text. OpenReward fills the item slots and keeps a callback, SelectReward records the pick, and
 * the OK button hands it over. Click and tooltip closures capture a cell number and look it up in
 * the current vectors when they run, so cells are wired once and serve later contents too.
 */
#include "UI/Windows/Field/ZqClassWindows.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Font.h"
#include "Engine/Canvas/Label.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/SfDef.h"
#include "Game/Tables/ZqField.h"
#include "UI/Common/HudIcons.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {
namespace {

namespace Kit = ZqNpcWindowKit;

const Color NameColor = ZqUiKit::Hex("#C3C1BE");
const Color RewardTitle = ZqUiKit::Hex("#C4C4C4");
const Color RewardLine = ZqUiKit::Hex("#ACA39C");
const Color RewardOkText = ZqUiKit::Hex("#CBA382");
const Color BodyFill = Color::FromBytes(0x22, 0x26, 0x28, 216);
const Color BodyLine = ZqUiKit::Hex("#5A5857");
constexpr Color SlotFill = Color::FromBytes(3, 3, 3, 117);
// Tint for a class cell that gets no icon sprite, so that it still shows as a grey square.
constexpr Color NoIcon = {0.3f, 0.3f, 0.35f, 0.9f};

using ZqUiKit::T;

/// The left edge of a row of n cells `step` apart, centred in a window `width` wide.
float RowStart(float width, float step, int n) {
    // Four class cells 48 apart in a window 228 wide start at (228 - 192) / 2 = 18; two start at
    // 66. The step includes the gap after the last cell, so the row sits slightly left of the true
    // centre.
    return ZqUi::Round((width - step * static_cast<float>(n)) / 2);
}

// Clamping at zero keeps the top left corner on screen when the window is larger than the screen.
Element& Centred(ZqUi& ui, Element& window, float w, float h) {
    ZqUi::Place(window, ZqUi::Round(std::max(0.0f, (ui.SW() - w) / 2)), ZqUi::Round(std::max(0.0f, (ui.SH() - h) / 2)));
    return window;
}

}  // namespace

ZqClassWindows::ZqClassWindows(ZqUi& ui, Element& root, Requests requests)
    : _ui(ui), _root(root), _ask(std::move(requests)) {}

// Either handle may still be empty here, since each window is built only when it is first opened.
ZqClassWindows::~ZqClassWindows() {
    Kit::Kill(_cls.Get());
    Kit::Kill(_rew.Get());
}

void ZqClassWindows::BuildClass() {
    // This position only serves the build: OpenClass centres the window again on each opening, so
    // a changed screen size is picked up.
    Element& w = Kit::Window(_ui, _root,
                             {.Name = "CGUIClassChangeWindow",
                              .Back = Background,
                              .TitleText = TextTitle,
                              .Close = [this] { CloseClass(); },
                              .X = (_ui.SW() - W) / 2,
                              .Y = (_ui.SH() - H) / 2,
                              .W = W,
                              .H = H,
                              .BarY = 6});
    _cls = w;
    _name = &_ui.Label(w, "", 67, 42, 94, 16, TextAnchor::MiddleCenter, NameColor, 12);
    _desc = &_ui.Label(w, "", 23, 70, 182, 100, TextAnchor::UpperLeft, Color::White, 12);
    // Wrapping and truncation keep a long description inside its 182 by 100 box. PlaceSkills
    // measures the text at the same width of 182, so the two numbers must change together.
    TextStyle style = _desc->Style();
    style.Wrap = true;
    style.TruncateHeight = true;
    _desc->SetStyle(style);
    // Two units larger than a cell, so that SelectClass can place it one unit up and left and
    // leave an even border.
    _selection = &_ui.Sprite(w, Selection, 0, 0, ClassCell + 2, ClassCell + 2);
    _selection->SetActive(false);
    for (int k = 0; k < Classes; ++k) {
        Element& cell = _ui.Sprite(w, ZqSpriteRef::Invalid(), 0, 0, ClassCell, ClassCell);
        cell.Name = "class";
        cell.HitTarget = true;
        if (CanvasImage* image = cell.As<CanvasImage>()) image->SetEnabled(true);
        ZqUiMouse& mouse = ZqUiMouse::Of(cell);
        mouse.PressActs = true;
        // The cell number doubles as the index into _list; SelectClass rejects one past its end.
        mouse.Left = [this, k](PointerEvent&) { SelectClass(k); };
        cell.SetActive(false);
        _classCells[k] = &cell;
    }
    for (int k = 0; k < Skills; ++k) {
        Element& rect = ZqUi::NewRect("skill", w, 0, 0, SkillCell, SkillCell);
        _skillCells[k] = std::make_unique<ZqIconCell>(_ui, rect);
        // The text is made when the tip is asked for, from whatever _skillDefs holds then. A cell
        // beyond the current list gives an empty tip instead of reading out of range.
        _skillCells[k]->SetTip(&_ask.Tips, "clsskill", [this, k]() -> std::string {
            if (k >= static_cast<int>(_skillDefs.size())) return {};
            return _skillDefs[k]->Name() + "\n" + _skillDefs[k]->Desc();
        });
        rect.SetActive(false);
        _skillRects[k] = &rect;
    }
    _ok = &Kit::Button(
        _ui, w, 18, 361, T(TextOk),
        [this] {
            // The list may have become shorter since the last choice, so the index is checked
            // again. The press only reports the class; it does not close the window itself.
            if (_selected >= 0 && _selected < static_cast<int>(_list.size()) && _ask.ClassOk)
                _ask.ClassOk(*_list[_selected]);
        },
        67, 21);
    _ok->Name = "btn_ok";
    Kit::Button(_ui, w, 143, 361, T(TextCancel), [this] { CloseClass(); }, 67, 21).Name = "btn_cancel";
}

// Cells have to be filled and placed before SelectClass(0) runs, because the selection frame takes
// its position from the chosen cell's layout.
void ZqClassWindows::OpenClass(const std::vector<const ClassDef*>& list, const ClassDef* baseClass) {
    if (!_cls) BuildClass();
    _list = list;
    // The smaller of the two sizes cuts the list at ten and never lengthens it, which would add
    // null pointers.
    _list.resize(std::min<size_t>(_list.size(), Classes));
    // With no base class this is -1. SelectClass compares it with the chosen class's type to
    // decide whether skills are listed.
    _baseType = baseClass ? baseClass->type : -1;
    const float sheetW = _ui.SpriteSize(ClassIcons).x;
    // Icons lie in rows on one sheet. A sheet 450 wide has 10 columns, so icon 23 is at column 3,
    // row 2, cut from (135, 90). A sheet narrower than one cell gives 0 columns, which skips the
    // cut and with it a division by zero.
    const int columns = sheetW >= ClassCell ? std::max(1, static_cast<int>(sheetW / ClassCell)) : 0;
    const int count = static_cast<int>(_list.size());
    for (int k = 0; k < Classes; ++k) {
        Element& cell = *_classCells[k];
        cell.SetActive(k < count);
        if (k >= count) continue;
        const ClassDef& c = *_list[k];
        CanvasImage* image = cell.As<CanvasImage>();
        SpritePtr icon;
        if (columns > 0)
            icon = _ui.Skin.Sub(ClassIcons.Pack, ClassIcons.Group, ClassIcons.Frame,
                                static_cast<float>(c.icon % columns) * ClassCell,
                                static_cast<float>(c.icon / columns) * ClassCell, ClassCell, ClassCell);
        image->SetSprite(icon);
        image->SetTint(icon ? Color::White : NoIcon);
        // The number of cells in this cell's own row, so that a short last row is centred by
        // itself. With 6 classes, cells 0 to 3 get n = 4 and start at 18, while cells 4 and 5 get
        // n = 2 and start at 66, 48 lower.
        const int n = std::min(4, count - 4 * (k / 4));
        ZqUi::Place(cell, RowStart(W, ClassStep, n) + ClassStep * static_cast<float>(k % 4),
                    257 + ClassStep * static_cast<float>(k / 4));
    }
    Centred(_ui, *_cls, W, H);
    Kit::Show(_cls.Get());
    SelectClass(0);
}

// Serves both the cell clicks and OpenClass; an index outside the list leaves the earlier choice
// as it was.
void ZqClassWindows::SelectClass(int i) {
    if (i < 0 || i >= static_cast<int>(_list.size())) return;
    _selected = i;
    const ClassDef& c = *_list[i];
    _name->SetText(c.Name());
    _desc->SetText(c.Desc());
    const Element& cell = *_classCells[i];
    // Layout positions grow upwards while Place counts downwards, hence the minus sign. A cell
    // placed at (18, 257) has layout y = -257, and the frame goes to (17, 256).
    ZqUi::Place(*_selection, cell.Layout().Position.x - 1, -cell.Layout().Position.y - 1);
    _selection->SetActive(true);
    _selection->SetAsLastSibling();
    // Only a class of the same type as the base class lists its skills; for others the row stays
    // empty.
    _skillDefs = c.type == _baseType ? ZqField::ClassSkills(&c) : std::vector<const SfDef*>{};
    _skillDefs.resize(std::min<size_t>(_skillDefs.size(), Skills));
    PlaceSkills();
}

// Needs the new description already in _desc and _skillDefs already cut to ten, as it measures the
// one and indexes the cells by the other.
void ZqClassWindows::PlaceSkills() {
    const FontPtr font = _ui.Font();
    // Line height with 3 units of spacing, or 15 when no font is available.
    const float line = font ? std::round(font->LineHeight(static_cast<int>(_desc->Style().Size))) + 3 : 15;
    const float h = _desc->Measure(182).y;
    const float lines = std::ceil(h / std::max(1.0f, line));
    // The skills start five lines below the text, but at most 11 lines and 160 units below its top
    // at 70. With lines of 15 and a text 40 high, that is 3 + 5 = 8 lines, 120 units, so top is
    // 190.
    const float top = std::min(line * std::min(lines + 5, 11.0f), 160.0f) + 70;
    const int count = static_cast<int>(_skillDefs.size());
    for (int k = 0; k < Skills; ++k) {
        Element& rect = *_skillRects[k];
        rect.SetActive(k < count);
        if (k >= count) {
            _skillCells[k]->Clear();
            continue;
        }
        // Rows of five, each centred by its own length: with 7 skills the second row holds 2 and
        // starts at (228 - 74) / 2 = 77.
        const int n = std::min(5, count - 5 * (k / 5));
        ZqUi::Place(rect, RowStart(W, SkillStep, n) + SkillStep * static_cast<float>(k % 5),
                    top + SkillRow * static_cast<float>(k / 5));
        const SpritePtr icon = HudIcons::Sf(_ui.Skin, _skillDefs[k]);
        _skillCells[k]->Set(icon);
        // A cell without an icon lets the pointer pass, so no tip opens over an apparently empty
        // spot.
        rect.HitTarget = icon != nullptr;
    }
}

// The early return means ClassClosed is reported once for each opening, even if closing is asked
// for twice. The tip key must match the one given to SetTip in BuildClass.
void ZqClassWindows::CloseClass() {
    if (!ClassVisible()) return;
    Kit::Hide(_cls.Get());
    if (_ask.Tips.Hide) _ask.Tips.Hide("clsskill");
    if (_ask.ClassClosed) _ask.ClassClosed();
}

bool ZqClassWindows::ClassVisible() const {
    return Kit::IsOpen(_cls.Get());
}

std::string ZqClassWindows::ClassName() const {
    return _name ? _name->Text() : std::string();
}

// Top strip, body and bottom strip stack to 32 + 136 + 32 = 200, the full RewardH.
void ZqClassWindows::BuildReward() {
    Element& w = ZqUi::NewRect("CGUIQuestRewardWindow", _root, 0, 0, RewardW, RewardH);
    _rew = w;
    _ui.Sprite(w, RewardTop, 0, 0, RewardW, 32);
    Element& body = ZqUi::NewRect("body", w, 0, 32, RewardW, 136);
    body.Show<CanvasImage>(nullptr, BodyFill);
    body.HitTarget = true;
    _ui.Box(body, 0, 0, RewardW - 1, 135, Color{0, 0, 0, 0}, BodyLine);
    _ui.Sprite(w, RewardBottom, 0, 168, RewardW, 32);
    // The whole window is its handle.
    body.Attach<ZqUiDrag>(w);
    _ui.Label(w, T(TextRewardTitle), 20, 8, 300, 18, TextAnchor::MiddleLeft, RewardTitle, 12);
    _ui.Label(w, T(TextRewardLine), 18, 43, 400, 16, TextAnchor::MiddleLeft, RewardLine, 12);
    for (int k = 0; k < Rewards; ++k) {
        Element& slot = ZqUi::NewRect("reward", w, 23 + 70 * static_cast<float>(k), 64, Slot, Slot);
        slot.Show<CanvasImage>(nullptr, SlotFill);
        slot.HitTarget = true;
        // The icon is inset by one unit on each side, which leaves the slot's fill visible as a
        // thin frame.
        Element& icon = ZqUi::NewRect("icon", slot, 1, 1, 64, 64);
        _rewardCells[k] = std::make_unique<ZqIconCell>(_ui, icon);
        _rewardCells[k]->SetTip(&_ask.Tips, "reward", [this, k]() -> std::string {
            if (k >= static_cast<int>(_items.size())) return {};
            return ZqTipText::ItemTip(_items[k].first, nullptr, -1, nullptr);
        });
        // The icon takes the pointer for its tooltip, so it picks the reward as its frame does.
        for (Element* part : {&slot, &icon}) {
            ZqUiMouse& mouse = ZqUiMouse::Of(*part);
            mouse.PressActs = true;
            mouse.Left = [this, k](PointerEvent&) { SelectReward(k); };
        }
        slot.SetActive(false);
        _slots[k] = &slot;
    }
    _highlight = &_ui.Sprite(w, RewardHighlight, 0, 64, Slot, Slot);
    _highlight->SetActive(false);
    _ui.Label(w, T(TextRewardHint), 18, 136, 380, 16, TextAnchor::MiddleLeft, RewardLine, 12);
    _rewardOk = &Kit::Button(
        _ui, w, 410, 174, T(TextRewardOk),
        [this] {
            // With nothing picked the press is ignored and the window stays open. Otherwise the
            // window is hidden first, so the callback runs with it already closed.
            if (_reward < 0) return;
            const int picked = _reward;
            CloseReward();
            if (_picked) _picked(picked);
        },
        45, 20);
    _rewardOk->Name = "btn_ok";
    if (Element* text = _rewardOk->Find("label"))
        if (Label* label = text->As<Label>()) label->SetTint(RewardOkText);
    w.SetActive(false);
}

// Each opening replaces the callback and clears the pick, so a choice made for an earlier reward
// can't be confirmed by mistake.
void ZqClassWindows::OpenReward(const std::vector<ZqClassChange::Reward>& items, std::function<void(int)> ok) {
    if (!_rew) BuildReward();
    _items = items;
    _items.resize(std::min<size_t>(_items.size(), Rewards));
    _picked = std::move(ok);
    _reward = -1;
    _highlight->SetActive(false);
    for (int k = 0; k < Rewards; ++k) {
        const bool shown = k < static_cast<int>(_items.size());
        _slots[k]->SetActive(shown);
        if (!shown) continue;
        const auto& [def, count] = _items[k];
        // A single item passes 0 as its count; only stacks of two or more pass their number.
        _rewardCells[k]->Set(HudIcons::Item(_ui.Skin, def), count >= 2 ? count : 0);
    }
    Centred(_ui, *_rew, RewardW, RewardH);
    Kit::Show(_rew.Get());
}

void ZqClassWindows::SelectReward(int i) {
    if (i < 0 || i >= static_cast<int>(_items.size())) return;
    _reward = i;
    // Repeats the slot formula of BuildReward, so a change to one needs the other: slot 2 is at 23
    // + 140 = 163.
    ZqUi::Place(*_highlight, 23 + 70 * static_cast<float>(i), 64);
    _highlight->SetActive(true);
    _highlight->SetAsLastSibling();
}

// Closing without OK reports nothing to the callback. The pick is kept, so RewardSelected still
// returns it until the next OpenReward.
void ZqClassWindows::CloseReward() {
    if (_rew) _rew->SetActive(false);
    if (_ask.Tips.Hide) _ask.Tips.Hide("reward");
}

bool ZqClassWindows::RewardVisible() const {
    return _rew && _rew->ActiveSelf();
}

}  // namespace zq
