/*
 * Shows a character's figures in a board of foldable sections and the gestures in a second board
 * behind another tab. The constructor builds all elements once; Show later rewrites texts, bars
 * and positions in place. LayoutAbility restacks the ability section when the race changes, and
 * ApplyInfoHeight hands a new height to the frame, its backing, the grip and both boards. ShowInfo
 * opens and closes the window, while Tick animates the tab highlight as long as it is visible.
 * Whatever the window needs from outside, such as fresh data, gestures and tips, goes through the
 * hooks in the requests, most of which are tested before use.
 */
#include "UI/Windows/CharInfo/ZqCharInfoWindow.h"

#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/ZqCharInfo.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/RaceCode.h"
#include "UI/Common/ZqWindowFrame.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Windows/Boards/ZqGestureBoard.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

const Color ValC = ZqUiKit::Hex("#C4A791");
const Color RowLbl = ZqUiKit::Hex("#BCBAB4");
const Color Hdr = ZqUiKit::Hex("#CFCFCF");
const Color Elem = ZqUiKit::Hex("#C4ACAA");
// The order is that of the values in Show: entry r labels value r. The first 9 go to section 0 and
// the other 14 to section 1.
constexpr std::array<int, ZqCharInfoWindow::Rows> LabelIds{1091, 1092, 1093, 1094, 1095, 1096, 1097, 1098,
                                                           1099, 1100, 1101, 1102, 2025, 1103, 1104, 1105,
                                                           1106, 2076, 2077, 2078, 1107, 1108, 1109};
constexpr std::array<int, ZqCharInfoWindow::Sections> SectionIds{1087, 1088, 1089, 1090};
constexpr std::array<bool, ZqCharInfoWindow::Sections> OpenAtStart{true, true, false, false};
constexpr std::array<int, 4> ResistIds{65, 66, 1110, 1111};
constexpr int TextCombat = 1112, TextCrafting = 1118, TextSpeed = 1122, TextNoLabel = 1183;
// ResistMiddle is the x inside a resist row where positive bars begin and negative bars end.
constexpr float BarW = 66, ResistBarW = 50, ResistMiddle = 100, RowH = 15;
constexpr ZqSpriteRef TabSprite{6, 3, 0}, AbilityHeader{6, 3, 2}, AbilityRowSprite{6, 3, 3}, AbilityBar{6, 3, 4};
constexpr ZqSpriteRef ResistRow{6, 3, 5}, FirstResistBar{6, 3, 6}, Digits{1, 7, 3};
constexpr Vec2 DigitGlyph{7, 9};
constexpr std::array<float, ZqCharInfoWindow::Tabs> TabX{55, 140};
constexpr float TabY = 36, TabSize = 34;
/// How far inside the window's edge `ZqUi::Backing` lays its board.
constexpr float BackingInset = 3;

using ZqUiKit::T;

// The 0 in the table marks row 2, whose text depends on the race: codes 0 and 1 take 1221, 2 and 3
// take 1222, higher ones 1223. A text that comes back empty is replaced by one counted from
// TextNoLabel, so row 5 falls back to 1188, and rows 7 and 8 share 1190.
std::string AbilityLabel(int row, int raceSex) {
    static constexpr std::array<int, ZqCharInfoWindow::AbilityRows> Ids{1113, 1114, 0,    1115, 1116,
                                                                        1117, 1119, 1120, 1121};
    int id = Ids[static_cast<size_t>(row)];
    if (row == 2) id = raceSex < 2 ? 1221 : raceSex < 4 ? 1222 : 1223;
    std::string text = T(id);
    return text.empty() ? T(TextNoLabel + std::min(row, 7)) : text;
}

// Unchanged text is not set again, since Show passes every value on each refresh.
void SetText(Label* label, const std::string& text) {
    if (label && label->Text() != text) label->SetText(text);
}

/// A sprite of the skin filled from the left, so that its share shows a value.
CanvasImage& FilledBar(ZqUi& ui, Element& parent, const ZqSpriteRef& ref, float x, float y, float w, float h) {
    Element& rect = ui.Sprite(parent, ref, x, y, w, h);
    CanvasImage& image = *rect.As<CanvasImage>();
    image.SetKind(ImageKind::Filled);
    image.SetFill({.Method = FillMethod::Horizontal, .Amount = 1});
    // A bar without a sprite in the skin stays hidden.
    image.SetEnabled(image.GetSprite() != nullptr);
    return image;
}

}  // namespace

ZqCharInfoWindow::ZqCharInfoWindow(ZqUi& ui, Element& parent, Requests requests)
    : _ui(ui), _requests(std::move(requests)) {
    _frame = ZqWindowFrame::Make(ui, "CGUICharInfoWindow", parent, {InfoW, InfoH0}, ZqStep3Data::Text(TextTitle),
                                 {.Panel = true, .Close = [this] {
                                      ZqSound::Play(ClickSound, 1);
                                      // The screen size is needed only to place the window when it
                                      // opens, so closing passes an empty one.
                                      ShowInfo(false, {});
                                  }});
    Build();
}

ZqCharInfoWindow::~ZqCharInfoWindow() {
    // Tabs, boards and grip all hang under this root and go with it, along with their handlers
    // that point back to this object.
    _frame->Root.Destroy();
}

// The order matters: rows, abilities and resists go into section bodies that must have been added,
// LayoutAbility moves elements that BuildAbilities made, and ApplyInfoHeight comes last because it
// touches the grip and both boards.
void ZqCharInfoWindow::Build() {
    Element& root = _frame->Root;
    _panel = root.Find("panel");
    // The panel is a little see-through; an opaque board under it keeps the world from showing through the window.
    _backing = &_ui.Backing(root, InfoW, InfoH0);
    if (_frame->Has("help_button")) {
        // The help button only answers with its sound.
        _frame->Button("help_button", [] { ZqSound::Play(ClickSound, 1); });
    }
    BuildTabs(root);
    _ib = std::make_unique<ZqTabBoard>(_ui, root, "info");
    for (int s = 0; s < Sections; ++s)
        _ib->Add(SectionIds[static_cast<size_t>(s)], InfoBodyHeights(0)[static_cast<size_t>(s)],
                 OpenAtStart[static_cast<size_t>(s)]);
    BuildRows();
    BuildAbilities(*_ib->Sections[2].Body);
    BuildResists(*_ib->Sections[3].Body);
    LayoutAbility(0);

    _ab = std::make_unique<ZqTabBoard>(_ui, root, "action");
    ZqGestureBoard::Build(
        _ui, *_ab,
        [this](int32_t id) {
            if (_requests.UseGesture) _requests.UseGesture(id);
        },
        &_requests.Tips);
    // Both boards occupy the same window and take turns; the first tab is the one shown at the
    // start.
    _ab->SetVisible(false);

    if (_frame->Has("resize_grip")) {
        _grip = &_frame->Rect("resize_grip");
        _frame->Sprite("resize_grip");
    } else {
        // Without a grip in the frame, a clear image takes its place, so the window can still be
        // resized at its lower edge.
        _grip = &ZqUi::NewRect("resize_grip", root, 5, InfoH0 - GripInset, 218, 14);
        _grip->Show<CanvasImage>(nullptr, Color::Clear);
    }
    _grip->HitTarget = true;
    ZqDragPoint& drag = ZqUi::Ensure<ZqDragPoint>(*_grip);
    // The height at the start of the drag is kept and each move is counted from it, not from the
    // current height. Starting at 400, a delta of -30 gives 430.
    drag.Begin = [this](Vec2) { _gripFrom = _height; };
    // The drag is measured with y up: pulling the grip down makes the window taller.
    drag.Moved = [this](Vec2 delta) { SetInfoHeight(_gripFrom - delta.y); };
    // The grip goes above the boards built before it, so that it gets the pointer first.
    _grip->SetAsLastSibling();
    ZqUi::Ensure<ZqUiWheel>(root).Scrolled = [this](float steps) { Wheel(steps); };
    ApplyInfoHeight(InfoH0);
}

void ZqCharInfoWindow::BuildTabs(Element& root) {
    for (int k = 0; k < Tabs; ++k) {
        // The tab sprites are successive frames, so tab k takes frame k of the group.
        const ZqSpriteRef sprite{TabSprite.Pack, TabSprite.Group, TabSprite.Frame + k};
        Element& tab = _ui.Sprite(root, sprite, TabX[static_cast<size_t>(k)], TabY, TabSize, TabSize);
        tab.Name = "tab_" + std::to_string(k);
        tab.HitTarget = true;
        tab.As<CanvasImage>()->SetEnabled(true);
        _tabs[static_cast<size_t>(k)] = &tab;
        ZqUiMouse& mouse = ZqUiMouse::Of(tab);
        mouse.Left = [this, k](PointerEvent&) {
            // The click sounds only on a real change, but SelectInfoTab runs each time, so a press
            // on the current tab still asks for fresh data.
            if (k != _tab) ZqSound::Play(ClickSound, 1);
            SelectInfoTab(k);
        };
        // HideTips builds the same key to take the tip down, so the two must stay alike.
        const std::string key = "chartab" + std::to_string(k);
        mouse.Enter = [this, key, k, &tab](PointerEvent&) {
            if (_requests.Tips.Show) _requests.Tips.Show(key, T(TextFirstTabTip + k), tab, nullptr);
        };
        mouse.Exit = [this, key](PointerEvent&) {
            if (_requests.Tips.Hide) _requests.Tips.Hide(key);
        };
    }
    _highlight = &ZqUi::NewRect("tab_highlight", root, TabX[0], TabY, TabSize, TabSize);
    _highlight->Show<CanvasImage>();
    // The highlight lies over a tab and must let the pointer through, or the tab under it would
    // get no clicks.
    _highlight->HitTarget = false;
    SetHighlightFrame(0);
}

void ZqCharInfoWindow::BuildRows() {
    for (int r = 0; r < Rows; ++r) {
        // Rows restart at the top of the second section: row 8 sits at y 125 of section 0, row 9
        // at y 5 of section 1. Show repeats this split when it places the values.
        Element& body = *_ib->Sections[r < 9 ? 0 : 1].Body;
        const float y = 5 + RowH * float(r < 9 ? r : r - 9);
        Label& label =
            _ui.Label(body, T(LabelIds[static_cast<size_t>(r)]), 20, y, 180, 14, TextAnchor::UpperLeft, RowLbl, Fh);
        label.Owner()->Name = "label" + std::to_string(r);
        _labels[static_cast<size_t>(r)] = &label;
        // The value starts at the label's own x; Show moves it behind the label once the text
        // width can be measured.
        Label& value = _ui.Label(body, "", 20, y, 180, 14, TextAnchor::UpperLeft, ValC, Fh);
        value.Owner()->Name = "value" + std::to_string(r);
        _values[static_cast<size_t>(r)] = &value;
    }
}

// Makes the two headers and the rows but leaves the rows and the crafting header at y 0, for
// LayoutAbility to stack them. Rows 0 to 5 belong under the combat header, the rest under the
// crafting one.
void ZqCharInfoWindow::BuildAbilities(Element& body) {
    Element& combat = _ui.Sprite(body, AbilityHeader, 3, 3, 200, 16);
    combat.Name = "combat_header";
    _ui.Label(combat, T(TextCombat), 0, 0, 200, 16, TextAnchor::MiddleCenter, Hdr, Fh);
    _craftHeader = &_ui.Sprite(body, AbilityHeader, 3, 0, 200, 16);
    _craftHeader->Name = "craft_header";
    _ui.Label(*_craftHeader, T(TextCrafting), 0, 0, 200, 16, TextAnchor::MiddleCenter, Hdr, Fh);
    for (int i = 0; i < AbilityRows; ++i) {
        const auto at = static_cast<size_t>(i);
        Element& row = _ui.Sprite(body, AbilityRowSprite, 3, 0, 200, 17);
        row.Name = "ability" + std::to_string(i);
        _abilityRows[at] = &row;
        _abilityLabels[at] = &_ui.Label(row, "", 0, 0, 67, 16, TextAnchor::MiddleCenter, RowLbl, Fh);
        _abilityBars[at] = &FilledBar(_ui, row, AbilityBar, 67, 3, BarW, 11);
        _abilityDigits[at] = &ZqUi::NewRect("progress", row, 80, 4, 56, 9);
        _abilityValues[at] = &_ui.Label(row, "", 143, 3, 60, 14, TextAnchor::UpperLeft, ValC, Fh);
    }
}

void ZqCharInfoWindow::BuildResists(Element& body) {
    for (int k = 0; k < 4; ++k) {
        const auto at = static_cast<size_t>(k);
        Element& row = _ui.Sprite(body, ResistRow, 3, 10 + 22.0f * float(k), 200, 17);
        row.Name = "elem" + std::to_string(k);
        _ui.Label(row, T(ResistIds[at]), 0, 0, 48, 16, TextAnchor::MiddleCenter, Elem, Fh);
        const ZqSpriteRef bar{FirstResistBar.Pack, FirstResistBar.Group, FirstResistBar.Frame + k};
        _resistBars[at] = &FilledBar(_ui, row, bar, ResistMiddle, 4, ResistBarW, 9);
        // A resist bar stays off until Show gives it a share above zero.
        _resistBars[at]->SetEnabled(false);
        _resistValues[at] = &_ui.Label(row, "0", 0, 3, 190, 14, TextAnchor::UpperRight, Elem, Fh);
    }
}

// Stacks the ability rows for a race and does nothing if that race is already laid out, so Show
// can call it on every refresh. A hidden row takes no space. With all six combat rows the crafting
// header lands at y 146 and its first row at 165; for race 2 they land at 126 and 145.
void ZqCharInfoWindow::LayoutAbility(int race) {
    if (race == _race) return;
    _race = race;
    // The Davadezi have no force row, so their section is shorter and their crafting block sits higher.
    float y = 22;
    for (int i = 0; i < 6; ++i) {
        Element& row = *_abilityRows[static_cast<size_t>(i)];
        const bool shown = !(i == 3 && race == 2);
        row.SetActive(shown);
        if (!shown) continue;
        ZqUi::Place(row, 3, y);
        y += 20;
    }
    const float craft = y - 20 + 24;
    ZqUi::Place(*_craftHeader, 3, craft);
    for (int i = 6; i < AbilityRows; ++i)
        ZqUi::Place(*_abilityRows[static_cast<size_t>(i)], 3, craft + 19 + 20.0f * float(i - 6));
    // BodyH is a plain field, so the board learns of the new height only through the layout that
    // follows.
    _ib->Sections[2].BodyH = AbilityBodyHeight(race);
    _ib->Layout();
}

// Applies a height without checking it; limits are the work of SetInfoHeight. The hidden board is
// sized as well, so a tab change needs no new layout for height.
void ZqCharInfoWindow::ApplyInfoHeight(float h) {
    _height = h;
    _frame->SetSize({InfoW, h});
    if (_panel) _panel->SetSize({InfoW, h});
    _backing->SetSize({InfoW - 2 * BackingInset, h - 2 * BackingInset});
    ZqUi::Place(*_grip, 5, h - GripInset);
    _ib->SetHeight(h - BoardInsetH);
    _ab->SetHeight(h - BoardInsetH);
}

// A height below the minimum is refused, not raised to it, so a drag past the limit leaves the
// last accepted height. One above the screen is cut to the screen, unless the screen itself is
// shorter than the minimum; then there is no upper limit.
void ZqCharInfoWindow::SetInfoHeight(float h) {
    if (h < InfoMinH) return;
    const float screen = _ui.SH();
    if (screen >= InfoMinH) h = std::min(h, screen);
    ApplyInfoHeight(h);
}

void ZqCharInfoWindow::SetHighlightFrame(int frame) {
    HighlightFrame = frame;
    CanvasImage& image = *_highlight->As<CanvasImage>();
    // The frames lie side by side in one sprite, each as wide as a tab: frame 2 is cut at x 68. If
    // the cut fails, the highlight is hidden.
    const SpritePtr cut = _ui.Skin.Sub(Highlight.Pack, Highlight.Group, Highlight.Frame,
                                       float(frame % HighlightFrames) * TabSize, 0, TabSize, TabSize);
    image.SetSprite(cut);
    image.SetEnabled(cut != nullptr);
}

void ZqCharInfoWindow::Tick(double seconds) {
    if (!InfoVisible()) return;
    // The frame comes from the time and not from a count of calls, so uneven ticks do not change
    // the pace. The sprite is cut again only when the frame differs.
    const int frame = static_cast<int>(seconds * HighlightFps) % HighlightFrames;
    if (frame != HighlightFrame) SetHighlightFrame(frame);
}

// Ignores a tab out of range. Tips go down only on a real change, since the board they belong to
// is about to disappear, while the refresh is requested in either case.
void ZqCharInfoWindow::SelectInfoTab(int tab) {
    if (tab < 0 || tab >= Tabs) return;
    if (tab != _tab) HideTips();
    _tab = tab;
    _ib->SetVisible(tab == 0);
    _ab->SetVisible(tab == 1);
    ZqUi::Place(*_highlight, TabX[static_cast<size_t>(tab)], TabY);
    if (_requests.Refresh) _requests.Refresh();
}

// Returns whether the visibility changed; a repeated call plays no sound and moves nothing.
bool ZqCharInfoWindow::ShowInfo(bool on, Vec2 screen) {
    if (on == InfoVisible()) return false;
    _frame->SetVisible(on);
    ZqSound::Play(on ? OpenSound : CloseSound, 1);
    if (on) {
        // The window is placed on its first opening only and later reopens where it was left. It
        // gets 40% of the spare width to its left and 20% of the spare height above: 800 spare
        // pixels across put it at x 320.
        if (!_placed) {
            _placed = true;
            _frame->SetPos({ZqUi::Round((screen.x - InfoW) * 0.4f), ZqUi::Round((screen.y - _height) * 0.2f)});
        }
        _frame->Root.SetAsLastSibling();
    } else {
        HideTips();
    }
    return true;
}

// Hides by key without tracking which tip is up, so it goes through every tab and every gesture.
void ZqCharInfoWindow::HideTips() {
    // A window that closes under the pointer hears no pointer exit, so its tips would stay up.
    if (!_requests.Tips.Hide) return;
    for (int k = 0; k < Tabs; ++k)
        _requests.Tips.Hide("chartab" + std::to_string(k));
    for (const Gesture& gesture : ZqGestures::All)
        _requests.Tips.Hide("gesture" + std::to_string(gesture.Id));
}

void ZqCharInfoWindow::SetInfoSection(int section, bool open) {
    _ib->SetOpen(section, open);
}

// An index out of range counts as closed.
bool ZqCharInfoWindow::InfoSectionOpen(int section) const {
    return section >= 0 && section < std::ssize(_ib->Sections) && _ib->Sections[static_cast<size_t>(section)].Open;
}

// Here 1 is the top and 0 the bottom, the reverse of the board's own offset. With a range of 200,
// 0.25 scrolls to 150; values above 1 stop at the top and negative ones at the bottom. The layout
// call makes the new offset take effect.
void ZqCharInfoWindow::ScrollInfo(float normalized) {
    const float n = std::min(normalized, 1.0f);
    _ib->Scroll = n < 0 ? _ib->Range : (1 - n) * _ib->Range;
    _ib->Layout();
}

void ZqCharInfoWindow::Wheel(float steps) {
    Shown().ScrollBy(-WheelStep * steps);
}

Element* ZqCharInfoWindow::SectionHeader(int section) const {
    return section >= 0 && section < std::ssize(_ib->Sections) ? _ib->Sections[static_cast<size_t>(section)].Head
                                                               : nullptr;
}

Element* ZqCharInfoWindow::TabButton(int tab) const {
    return tab >= 0 && tab < Tabs ? _tabs[static_cast<size_t>(tab)] : nullptr;
}

Element* ZqCharInfoWindow::GestureIcon(int32_t id) const {
    return _ab->Root.FindDeep("gesture" + std::to_string(id));
}

// The rate counts hundredths of a percent: 4567 stands for 45.67. Anything from 9999 up is held at
// 99.99, so 100 is never shown.
std::string ZqCharInfoWindow::ExpText(uint16_t expRate) {
    const double percent = std::min(double(expRate) / 100.0, 99.99);
    return Format("{0}%", ZqCharStats::F2(float(percent)));
}

// Rewrites the whole window from one set of data, whether or not it is visible. The race comes
// first, so that the ability section has the right rows before they are filled.
void ZqCharInfoWindow::Show(const InfoData& d) {
    ++Refreshes;
    LayoutAbility(RaceOfCode(static_cast<uint8_t>(d.RaceSex)));
    const ZqCharStats& s = d.Stats;
    std::string speed = T(TextSpeed);
    // The order must match LabelIds. The blank string at index 19 leaves that label without a
    // value and keeps the three after it in step.
    const std::array<std::string, Rows> values{
        d.Name,
        d.Race,
        d.Gender,
        std::to_string(d.Level),
        d.BaseClass,
        d.Class,
        d.Rank,
        std::to_string(static_cast<int64_t>(d.Contribution)),
        d.Guild.empty() ? T(TextNoGuild) : d.Guild,
        ZqCharStats::Pair(d.Hp, d.MaxHp, false),
        ZqCharStats::Pair(d.Fp, d.MaxFp, true),
        ZqCharStats::Pair(d.Sp, d.MaxSp, true),
        ZqCharStats::Pair(d.Dp, d.MaxDp, true),
        ExpText(d.ExpRate),
        Format("{0} - {1}", s.GenMin, s.GenMax),
        Format("{0} - {1}", s.ForceMin, s.ForceMax),
        std::to_string(s.Defence),
        ZqCharStats::F2(s.DefRange),
        std::to_string(s.DefRate),
        std::string(),
        ZqCharStats::Speed(speed, s.AttackSpeed),
        ZqCharStats::F2(s.Accuracy),
        ZqCharStats::F2(s.Dodge),
    };
    for (size_t r = 0; r < values.size(); ++r) {
        SetText(_values[r], values[r]);
        // Each value follows its label.
        const Vec2 preferred = _labels[r]->PreferredSize().value_or(Vec2(0));
        // 25 is the label's left edge of 20 plus a gap of 5. A label 40.3 wide is rounded up to
        // 41, which puts its value at x 66; the value then takes the rest of the section, but at
        // least 10 pixels.
        const float x = std::ceil(preferred.x) + 25;
        Element& value = *_values[r]->Owner();
        ZqUi::Place(value, x, 5 + RowH * float(r < 9 ? r : r - 9));
        value.SetSize({std::max(10.0f, SectionW - x), 14});
    }
    for (int i = 0; i < AbilityRows; ++i) {
        const auto at = static_cast<size_t>(i);
        SetText(_abilityLabels[at], AbilityLabel(i, d.RaceSex));
        // Without ability data a stand-by entry is drawn with no digits, and AbilityShown keeps
        // what it held before.
        const InfoData::Ability a = d.Abilities ? (*d.Abilities)[at] : InfoData::Ability{0, 0, 0, 1};
        // Row 3, the one LayoutAbility hides for race 2, shows no progress digits for any race.
        const bool digits = d.Abilities && i != 3;
        if (d.Abilities)
            AbilityShown[at] = {a.Level, a.Limit, a.Points, digits ? ZqCharInfo::ProgressText(a.Progress) : ""};
        SetText(_abilityValues[at], ZqCharInfo::RowText(a.Level, a.Limit));
        // The text moves 16 pixels to the right once the level passes 98 under a limit of 99.
        ZqUi::Place(*_abilityValues[at]->Owner(), a.Limit == 99 && a.Level > 98 ? 159 : 143, 3);
        _abilityBars[at]->SetFill({.Method = FillMethod::Horizontal, .Amount = std::clamp(a.Progress, 0.0f, 1.0f)});
        _ui.DrawDigits(*_abilityDigits[at], Digits, DigitGlyph, digits ? ZqCharStats::GaugeText(a.Progress) : "");
    }
    for (size_t k = 0; k < 4; ++k) {
        const int v = d.Resist[k];
        // The share is used for both signs, and the side comes from the position. At a share of
        // 0.5 a positive bar runs from x 100 to 125, while a negative one starts at 75 and ends at
        // 100, as both fill from the left.
        const float bar = ZqCharStats::ResistBar(v);
        CanvasImage& image = *_resistBars[k];
        image.SetFill({.Method = FillMethod::Horizontal, .Amount = bar});
        // The sprite is tested again here because FilledBar's choice would otherwise be
        // overwritten.
        image.SetEnabled(bar > 0 && image.GetSprite() != nullptr);
        // Negative values grow to the left of the same middle.
        ZqUi::Place(*image.Owner(), v >= 1 ? ResistMiddle : ResistMiddle - ZqUi::Round(bar * ResistBarW), 4);
        SetText(_resistValues[k], ZqCharStats::ResistText(v));
    }
}

// Reads back the left edge and the drawn width of a bar. A hidden bar has width 0 even if its fill
// still holds a share, and an index out of range gives zeros.
std::pair<float, float> ZqCharInfoWindow::ResistBar(int k) const {
    if (k < 0 || k >= 4) return {0, 0};
    const CanvasImage& image = *_resistBars[static_cast<size_t>(k)];
    return {image.Owner()->Layout().Position.x, image.Enabled() ? image.Fill().Amount * ResistBarW : 0};
}

// This and the two readers below return the text now on the label, so they reflect the last Show;
// an index out of range gives an empty string.
std::string ZqCharInfoWindow::ValueText(int row) const {
    return row >= 0 && row < Rows ? _values[static_cast<size_t>(row)]->Text() : std::string();
}

std::string ZqCharInfoWindow::ResistText(int k) const {
    return k >= 0 && k < 4 ? _resistValues[static_cast<size_t>(k)]->Text() : std::string();
}

std::string ZqCharInfoWindow::AbilityText(int row) const {
    return row >= 0 && row < AbilityRows ? _abilityValues[static_cast<size_t>(row)]->Text() : std::string();
}

}  // namespace zq
