/*
 * Draws the macro window as three tabbed pages (potions, action sets and chat sets) and turns
 * presses and typing into changes of the shared macro set or calls to the owner's requests. The
 * constructor builds the pages once; switching tabs then merely shows one page and hides the
 * others. Thresholds and chat lines are written straight into the set, while slot presses go out
 * through the requests, whose looks come back at the next refresh. A refresh runs on showing, on a
 * page change, after a threshold edit and at intervals from the tick while the window is visible.
 */
#include "UI/Windows/Macro/ZqMacroWindow.h"

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Game/Macros/MacroSet.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/ZqSlider.h"
#include "UI/Common/ZqWindowFrame.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

const Color Head = ZqUiKit::Hex("#DAD8D4");
const Color Val = ZqUiKit::Hex("#E8E8E8");
const Color TabOff = ZqUiKit::Hex("#8D8D8D");
const Color ChatInk = ZqUiKit::Hex("#5F4EFC");
const Color CurrentInk = ZqUiKit::Hex("#F3F3F3");
constexpr Color Shade = Color(0, 0, 0, 0.25f);
constexpr ZqSpriteRef Background{6, 9, 0};
constexpr ZqSpriteRef SlotFrame{6, 9, 1};
constexpr ZqSpriteRef ChatLine{6, 9, 2};
constexpr ZqSpriteRef ChatMark{6, 9, 3};
constexpr ZqSpriteRef StepMark{6, 9, 4};
constexpr ZqSpriteRef StepMark2{6, 9, 5};
constexpr ZqSpriteRef TabOn{1, 9, 5};
constexpr ZqSpriteRef TabOffSprite{1, 9, 4};
// Counted in frames: the tick redraws on frames 0, 15, 30 and so on, so a change made elsewhere
// can take up to 15 frames to appear.
constexpr int RedrawEvery = 15;

// Leaves a label alone when its text is already right, because the refresh comes round many times
// a second. A null label is accepted and skipped.
void SetIfChanged(Label* label, const std::string& text) {
    if (label && label->Text() != text) label->SetText(text);
}

}  // namespace

// The requests are stored before the build, since the build ends in a refresh that may already
// call them. The window hands out callbacks that hold its address, so it must stay where it was
// made.
ZqMacroWindow::ZqMacroWindow(ZqUi& ui, Element& parent, MacroSet& set, Requests requests)
    : _ui(ui), _set(set), _requests(std::move(requests)) {
    _frame = ZqWindowFrame::Make(ui, "CGUIMacroWindow", parent, Size, ZqStep3Data::Text(TextTitle),
                                 {.Close = [this] { ShowMacro(false); }});
    Build();
}

ZqMacroWindow::~ZqMacroWindow() {
    _frame->Root.Destroy();
}

// The order matters: choosing page 0 comes last because it touches the three pages and tabs and
// then refreshes the sliders, edits and cells that the page builders create.
void ZqMacroWindow::Build() {
    Element& root = _frame->Root;
    // The layout brings the board; a skin without it still gets one.
    if (!_frame->Has("background")) _ui.Sprite(root, Background, 0, 0, Size.x, Size.y).SetAsFirstSibling();
    for (int p = 0; p < Pages; ++p) {
        Element& page = ZqUi::NewRect("page" + std::to_string(p), root, 0, 0, Size.x, Size.y);
        // A page spans the whole window and is created after the tabs before it, so as a hit
        // target it would lie over them and take their presses.
        page.HitTarget = false;
        _pages[static_cast<size_t>(p)] = &page;
        // Tabs are 92 wide at a pitch of 95, which puts them at x 19, 114 and 209.
        Element& tab = _ui.Sprite(root, TabOffSprite, 19 + 95.0f * float(p), 39, 92, 22);
        tab.Name = "tab" + std::to_string(p);
        _tabs[static_cast<size_t>(p)] = &tab;
        _tabLabels[static_cast<size_t>(p)] =
            &_ui.Label(tab, ZqStep3Data::Text(TextFirstTab + p), 0, 0, 92, 22, TextAnchor::MiddleCenter, TabOff, 12);
        ZqUiMouse& press = ZqUiMouse::Of(tab);
        press.Left = [this, p](PointerEvent&) {
            ZqSound::Play(ClickSound, 1);
            SetMacroPage(p);
        };
    }
    BuildPotions(*_pages[0]);
    BuildActions(*_pages[1]);
    BuildChat(*_pages[2]);
    SetMacroPage(0);
}

// Makes one icon slot and files it by its name, so the name is both the element's name and the key
// to the array that owns the cell. A new kind of slot needs its own branch below, or it lands
// among the launchers.
ZqIconCell& ZqMacroWindow::Slot(Element& parent, std::string name, float x, float y, float size,
                                std::function<void()> left, std::function<void()> right,
                                std::function<std::string()> tip) {
    Element& rect = ZqUi::NewRect(name, parent, x, y, size, size);
    rect.Show<CanvasImage>().SetTint(Color(1, 1, 1, 0.004f));
    // The icon and its cooldown shade keep the icon size and sit inset in a larger slot, inside its frame.
    const float inset = IconInset(size);
    for (const char* part : {"icon", "cd"}) {
        Element& image = ZqUi::NewRect(part, rect, inset, inset, IconSize, IconSize);
        // The icon and shade take no presses, so these reach the slot under them.
        image.HitTarget = false;
        image.Show<CanvasImage>().SetEnabled(false);
    }
    auto cell = std::make_unique<ZqIconCell>(_ui, rect);
    ZqUiMouse& mouse = cell->Mouse();
    mouse.Left = [left = std::move(left)](PointerEvent&) { left(); };
    // A right press while something is held only lets go of it.
    mouse.RightDown = [this, right = std::move(right)](PointerEvent&) {
        if (_requests.Holding && _requests.Holding()) {
            if (_requests.EndDrag) _requests.EndDrag();
        } else {
            right();
        }
    };
    cell->SetTip(&_requests.Tips, name, std::move(tip));
    // The reference is taken before the pointer is moved into its array; the cell itself does not
    // move, so it stays valid for the caller.
    ZqIconCell& made = *cell;
    // "potion2" goes to potion 2 by its last digit, which allows numbers 0 to 9 only. "step12" is
    // read as a whole number, as steps run past 9.
    if (name.starts_with("potion")) {
        _potions[static_cast<size_t>(name.back() - '0')] = std::move(cell);
    } else if (name.starts_with("step")) {
        _steps[static_cast<size_t>(std::stoi(name.substr(4)))] = std::move(cell);
    } else {
        // Launchers share one array: "action1" is item 1 and "chat0" is item 3. Action numbers
        // must stay below 3, or they would replace chat launchers.
        const int item = name.starts_with("chat") ? 3 + (name.back() - '0') : name.back() - '0';
        _launchers[static_cast<size_t>(item)] = std::move(cell);
    }
    return made;
}

// Lays out three rows at a pitch of 97, so their boxes start at y 97, 194 and 291. The slider
// works in percent up to 100, whereas the edit beside it shows the stored amount.
void ZqMacroWindow::BuildPotions(Element& page) {
    for (int k = 0; k < 3; ++k) {
        const float c = 97.0f * float(k);
        _ui.Box(page, 25, 97 + c, 272, 92, Shade);
        _ui.Label(page, ZqStep3Data::Text(TextFirstRow + k), 33, 103 + c, 120, 14, TextAnchor::UpperLeft, Head, 12);
        _sliders[static_cast<size_t>(k)] =
            &ZqSlider::Create(_ui, page, 33, 125 + c, 182, 100, [this, k](int64_t v) { SetThreshold(k, int(v)); });
        _sliders[static_cast<size_t>(k)]->Track().Name = "threshold_slider" + std::to_string(k);
        InputField& edit = ZqUiKit::Edit(_ui, page, 222, 123 + c, 67, 15, 5, false, true, Val);
        edit.Filter = InputFilter::Integer;
        // The alignment is set on the labels found among the edit's direct children, as the edit
        // is made without it.
        for (size_t i = 0; i < edit.GetElement().ChildCount(); ++i)
            if (auto* shown = edit.GetElement().Child(i).As<Label>()) shown->SetAlignment(TextAnchor::MiddleRight);
        edit.GetElement().Name = "threshold" + std::to_string(k);
        // The amount is taken when editing ends, not at each key, so a half-typed number is not
        // converted and written back.
        _wiring += edit.EditEnded.Connect([this, k](const std::string& text) { EditThreshold(k, text); });
        _thresholdEdits[static_cast<size_t>(k)] = &edit;
        _values[static_cast<size_t>(k)] =
            &_ui.Label(page, "", 89, 138 + c, 70, 20, TextAnchor::MiddleCenter, CurrentInk, 12);
        // The frame is 42 wide and the slot 38, placed 2 further in on both axes, which leaves an
        // even border of 2.
        _ui.Sprite(page, SlotFrame, 235, 144 + c, 42, 42);
        Slot(
            page, "potion" + std::to_string(k), 237, 146 + c, 38,
            [this, k] {
                if (_requests.PotionLeft) _requests.PotionLeft(k);
            },
            [this, k] {
                if (_requests.PotionRight) _requests.PotionRight(k);
            },
            [this, k] { return _requests.PotionTip ? _requests.PotionTip(k) : std::string(); });
    }
}

void ZqMacroWindow::BuildActions(Element& page) {
    for (int s = 0; s < ZqMacroLink::ActionSets; ++s) {
        const float c = 110.0f * float(s);
        _ui.Box(page, 25, 97 + c, 272, 105, Shade);
        _ui.Label(page, ZqLang::Printf(ZqStep3Data::Text(TextActionSet), s + 1), 33, 103 + c, 200, 14,
                  TextAnchor::UpperLeft, Head, 12);
        Slot(
            page, "action" + std::to_string(s), 33, 125 + c, 32,
            [this, s] {
                if (_requests.LauncherLeft) _requests.LauncherLeft(s);
            },
            [this, s] {
                if (_requests.LauncherRight) _requests.LauncherRight(s);
            },
            [this, s] { return _requests.LauncherTip ? _requests.LauncherTip(s) : std::string(); });
        if (_ui.Skin.Get(StepMark)) _ui.Sprite(page, StepMark, 73, 124 + c);
        if (_ui.Skin.Get(StepMark2)) _ui.Sprite(page, StepMark2, 93, 143 + c);
        for (int i = 0; i < ZqMacroLink::StepsPerSet; ++i) {
            // Steps are numbered through all sets: step i of set s is s times the steps per set,
            // plus i. The requests receive this number and must split it the same way.
            const int n = ZqMacroLink::StepsPerSet * s + i;
            // The first five steps stand at x 75 to 215. The second row starts one column further
            // in: step 5 gets 35 * 5 - 65 = 110, under step 1.
            const float x = i < 5 ? 75 + 35.0f * float(i) : 35.0f * float(i) - 65;
            const float y = (i < 5 ? 126 : 161) + c;
            Slot(
                page, "step" + std::to_string(n), x, y, 32,
                [this, n] {
                    if (_requests.StepLeft) _requests.StepLeft(n);
                },
                [this, n] {
                    if (_requests.StepRight) _requests.StepRight(n);
                },
                [this, n] { return _requests.StepTip ? _requests.StepTip(n) : std::string(); });
        }
    }
}

void ZqMacroWindow::BuildChat(Element& page) {
    for (int s = 0; s < ZqMacroLink::ChatSets; ++s) {
        const float c = 142.0f * float(s);
        _ui.Box(page, 25, 97 + c, 272, 137, Shade);
        _ui.Label(page, ZqLang::Printf(ZqStep3Data::Text(TextChatSet), s + 1), 33, 103 + c, 200, 14,
                  TextAnchor::UpperLeft, Head, 12);
        // Chat launchers follow the three action launchers, so set 0 is item 3. This must agree
        // with the index that the slot derives from the name.
        const int item = 3 + s;
        Slot(
            page, "chat" + std::to_string(s), 33, 125 + c, 32,
            [this, item] {
                if (_requests.LauncherLeft) _requests.LauncherLeft(item);
            },
            [this, item] {
                if (_requests.LauncherRight) _requests.LauncherRight(item);
            },
            [this, item] { return _requests.LauncherTip ? _requests.LauncherTip(item) : std::string(); });
        if (_ui.Skin.Get(ChatMark)) _ui.Sprite(page, ChatMark, 73, 125 + c);
        for (int l = 0; l < ZqMacroLink::ChatLines; ++l) {
            const float y = 126 + c + 22.0f * float(l);
            _ui.Sprite(page, ChatLine, 89, y, 199, 16);
            InputField& edit = ZqUiKit::Edit(_ui, page, 89, y, 199, 16, ZqMacroLink::ChatMax, false, false, ChatInk);
            const int index = ZqMacroLink::ChatLines * s + l;
            edit.GetElement().Name = "chat_line" + std::to_string(index);
            // A line is stored at each change, so nothing typed is lost when the window closes
            // without the edit being ended.
            _wiring += edit.Changed.Connect([this, s, l](const std::string& text) { _set.Chat.SetLine(s, l, text); });
            _chatEdits[static_cast<size_t>(index)] = &edit;
        }
    }
}

// A call that changes nothing returns at once, so the sound and the hidden request come once per
// real change. Showing puts the window at the left edge, centred in height, in front of its
// siblings, and loads the chat lines before the refresh, which does not touch them.
void ZqMacroWindow::ShowMacro(bool on) {
    if (on == MacroVisible()) return;
    _frame->SetVisible(on);
    ZqSound::Play(on ? OpenSound : CloseSound, 1);
    if (!on) {
        if (_requests.Hidden) _requests.Hidden();
        return;
    }
    _frame->SetPos({0, ZqUi::Round((_ui.SH() - Size.y) / 2)});
    _frame->Root.SetAsLastSibling();
    ++Shown;
    LoadChatEdits();
    RefreshMacro();
}

// An index out of range is ignored and the current page stays. The click sound belongs to the
// tab's press, so switching from code is silent.
void ZqMacroWindow::SetMacroPage(int page) {
    if (page < 0 || page >= Pages) return;
    _page = page;
    for (int p = 0; p < Pages; ++p) {
        const auto at = static_cast<size_t>(p);
        _pages[at]->SetActive(p == page);
        const ZqSpriteRef& look = p == page ? TabOn : TabOffSprite;
        // If the skin lacks the sprite the tab keeps its old picture, and the label's tint still
        // marks the chosen page.
        if (SpritePtr sprite = _ui.Skin.Get(look))
            if (auto* image = _tabs[at]->As<CanvasImage>()) image->SetSprite(std::move(sprite));
        _tabLabels[at]->SetTint(p == page ? Val : TabOff);
    }
    RefreshMacro();
}

// Edits are numbered through the sets, so division gives the set and the remainder the line within
// it. Text changed in the set while the window is open appears at the next showing.
void ZqMacroWindow::LoadChatEdits() {
    for (int i = 0; i < ZqMacroLink::ChatSets * ZqMacroLink::ChatLines; ++i)
        _chatEdits[static_cast<size_t>(i)]->SetText(
            _set.Chat.Line(i / ZqMacroLink::ChatLines, i % ZqMacroLink::ChatLines), false);
}

// Answers the slider: the percent is turned into an amount of the row's current maximum, stored,
// and copied to the edit. Without the stat request there is no maximum, so nothing changes.
void ZqMacroWindow::SetThreshold(int row, int percent) {
    if (row < 0 || row >= 3 || !_requests.Stat) return;
    const auto at = static_cast<size_t>(row);
    _set.Potions.Value[at] = ZqMacroPotions::ThresholdOf(_requests.Stat(row).second, percent);
    _thresholdEdits[at]->SetText(std::to_string(_set.Potions.Value[at]), false);
}

// Converts typed text with the row's maximum, then refreshes so that the slider and, once it has
// lost the focus, the edit show what was really stored.
void ZqMacroWindow::EditThreshold(int row, std::string_view text) {
    if (row < 0 || row >= 3 || !_requests.Stat) return;
    _set.Potions.Value[static_cast<size_t>(row)] = ZqMacroPotions::ThresholdOfEdit(text, _requests.Stat(row).second);
    RefreshMacro();
}

void ZqMacroWindow::Show(ZqIconCell& cell, const SlotLook& look) {
    cell.Set(look.Icon, 0, look.Cooldown, look.Dim);
}

// Redraws the three pages, hidden ones included. The stat request is the precondition for
// everything here: without it the launchers and steps are not updated either.
void ZqMacroWindow::RefreshMacro() {
    if (!_requests.Stat) return;
    ++Refreshes;
    for (int k = 0; k < 3; ++k) {
        const auto at = static_cast<size_t>(k);
        const auto [value, max] = _requests.Stat(k);
        ValueShown[at] = std::to_string(value) + " / " + std::to_string(max);
        SetIfChanged(_values[at], ValueShown[at]);
        // An edit with the focus is skipped, or the periodic redraw would overwrite what the
        // player is typing.
        if (!_thresholdEdits[at]->IsFocused())
            _thresholdEdits[at]->SetText(std::to_string(_set.Potions.Value[at]), false);
        // The percent is worked out again from the stored amount, so the slider moves when the
        // maximum changes while the amount stays.
        _sliders[at]->Set(ZqMacroPotions::PercentOf(_set.Potions.Value[at], max), false);
        if (_requests.PotionLook) Show(*_potions[at], _requests.PotionLook(k));
    }
    for (int i = 0; i < ZqMacroLink::Items; ++i)
        if (_requests.LauncherLook) Show(*_launchers[static_cast<size_t>(i)], _requests.LauncherLook(i));
    for (int n = 0; n < ZqMacroLink::Steps; ++n)
        if (_requests.StepLook) Show(*_steps[static_cast<size_t>(n)], _requests.StepLook(n));
}

void ZqMacroWindow::Tick(int64_t frame, bool tabPressed) {
    if (!MacroVisible()) return;
    if (tabPressed) {
        for (int i = 0; i < ZqMacroLink::ChatSets * ZqMacroLink::ChatLines; ++i) {
            InputField* edit = _chatEdits[static_cast<size_t>(i)];
            if (!edit->IsFocused()) continue;
            // The focus goes round the lines of its own set only.
            const int set = i / ZqMacroLink::ChatLines;
            const int next = set * ZqMacroLink::ChatLines + (i % ZqMacroLink::ChatLines + 1) % ZqMacroLink::ChatLines;
            edit->Deactivate();
            _chatEdits[static_cast<size_t>(next)]->Activate();
            // Stopping here matters: the loop could otherwise reach the line that has just taken
            // the focus and pass it on again.
            break;
        }
    }
    if (frame % RedrawEvery == 0) RefreshMacro();
}

// Null for a page out of range, so callers must check; the three slot getters below answer the
// same way.
Element* ZqMacroWindow::TabRect(int page) const {
    return page >= 0 && page < Pages ? _tabs[static_cast<size_t>(page)] : nullptr;
}

Element* ZqMacroWindow::PotionSlot(int row) const {
    return row >= 0 && row < 3 ? _potions[static_cast<size_t>(row)]->Slot() : nullptr;
}

Element* ZqMacroWindow::StepSlot(int step) const {
    return step >= 0 && step < ZqMacroLink::Steps ? _steps[static_cast<size_t>(step)]->Slot() : nullptr;
}

// Takes the shared launcher number: action sets from 0, chat sets from 3.
Element* ZqMacroWindow::LauncherSlot(int item) const {
    return item >= 0 && item < ZqMacroLink::Items ? _launchers[static_cast<size_t>(item)]->Slot() : nullptr;
}

}  // namespace zq
