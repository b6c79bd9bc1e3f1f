#include "UI/Windows/CharInfo/ZqCharInfoWindow.h"

#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/ZqCharInfo.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Common/ZqWindowFrame.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

const Color ValC = ZqUiKit::Hex("#E8E8E8");
const Color RowLbl = ZqUiKit::Hex("#B9B2A8");
const Color Hdr = ZqUiKit::Hex("#DAD8D4");
const Color Elem = ZqUiKit::Hex("#F0E2B6");
const Color HeaderFill = ZqUiKit::Hex("#3C4247");
const Color RowFill = Color(0, 0, 0, 0.3f);
const Color BarBack = Color(0, 0, 0, 0.45f);
const Color AbilityBar = ZqUiKit::Hex("#C8A04A");
constexpr std::array<Color, 4> ElemBars{Color::FromBytes(168, 120, 64, 255), Color::FromBytes(96, 180, 120, 255),
                                        Color::FromBytes(200, 72, 56, 255), Color::FromBytes(72, 132, 210, 255)};
constexpr std::array<int, ZqCharInfoWindow::Rows> LabelIds{1091, 1092, 1093, 1094, 1095, 1096, 1097, 1098,
                                                           1099, 1100, 1101, 1102, 2025, 1103, 1104, 1105,
                                                           1106, 2076, 2077, 2078, 1107, 1108, 1109};
constexpr std::array<int, ZqCharInfoWindow::Sections> SectionIds{1087, 1088, 1089, 1090};
constexpr std::array<int, 4> ResistIds{65, 66, 1110, 1111};
constexpr int TextCombat = 1112, TextCrafting = 1118, TextSpeed = 1122, TextNoLabel = 1183;
constexpr float BarW = 66, ResistBarW = 50, RowH = 15;

std::string Text(int id) {
    return std::string(ZqStep3Data::Text(id));
}

std::string AbilityLabel(int row, int raceSex) {
    static constexpr std::array<int, ZqCharInfoWindow::AbilityRows> Ids{1113, 1114, 0,    1115, 1116,
                                                                        1117, 1119, 1120, 1121};
    int id = Ids[static_cast<size_t>(row)];
    if (row == 2) id = raceSex < 2 ? 1221 : raceSex < 4 ? 1222 : 1223;
    std::string text = Text(id);
    return text.empty() ? Text(TextNoLabel + std::min(row, 7)) : text;
}

void SetText(Label* label, const std::string& text) {
    if (label && label->Text() != text) label->SetText(text);
}

}  // namespace

ZqCharInfoWindow::ZqCharInfoWindow(ZqUi& ui, Element& parent) : _ui(ui) {
    _frame = ZqWindowFrame::Make(ui, "CGUICharInfoWindow", parent, {InfoW, InfoH0}, ZqStep3Data::Text(TextTitle),
                                 {.Panel = true, .Close = [this] { ShowInfo(false, {}); }});
    Build();
}

ZqCharInfoWindow::~ZqCharInfoWindow() {
    _frame->Root.Destroy();
}

void ZqCharInfoWindow::Build() {
    Element& root = _frame->Root;
    Element& view = ZqUi::NewRect("info", root, BoardX, BoardY - 44, BoardW, InfoH0 - BoardY + 44 - 21);
    view.SetClips(true);
    view.HitTarget = false;
    _board = &ZqUi::NewRect("board", view, 0, 0, BoardW, 0);
    _board->HitTarget = false;
    for (int s = 0; s < Sections; ++s) {
        Element& header = ZqUi::NewRect("section" + std::to_string(s), *_board, 0, 0, SectionW, HeaderH);
        header.Show<CanvasImage>().SetTint(HeaderFill);
        _ui.Label(header, Text(SectionIds[static_cast<size_t>(s)]), 8, 0, SectionW - 16, HeaderH,
                  TextAnchor::MiddleLeft, Hdr, Fh);
        ZqUiMouse::Of(header).Left = [this, s](PointerEvent&) {
            ZqSound::Play(ClickSound, 1);
            SetInfoSection(s, !_open[static_cast<size_t>(s)]);
        };
        _headers[static_cast<size_t>(s)] = &header;
        Element& body = ZqUi::NewRect("body" + std::to_string(s), *_board, 0, 0, SectionW, 10);
        body.HitTarget = false;
        _bodies[static_cast<size_t>(s)] = &body;
    }
    for (int r = 0; r < Rows; ++r) {
        Element& body = *_bodies[r < 9 ? 0 : 1];
        const float y = 5 + RowH * float(r < 9 ? r : r - 9);
        Label& label =
            _ui.Label(body, Text(LabelIds[static_cast<size_t>(r)]), 20, y, 180, 14, TextAnchor::UpperLeft, RowLbl, Fh);
        label.Owner()->Name = "label" + std::to_string(r);
        _labels[static_cast<size_t>(r)] = &label;
        Label& value = _ui.Label(body, "", 20, y, 180, 14, TextAnchor::UpperLeft, ValC, Fh);
        value.Owner()->Name = "value" + std::to_string(r);
        _values[static_cast<size_t>(r)] = &value;
    }
    Element& abilities = *_bodies[2];
    Element& combat = ZqUi::NewRect("combat_header", abilities, 3, 3, 200, 16);
    combat.Show<CanvasImage>().SetTint(HeaderFill);
    _ui.Label(combat, Text(TextCombat), 0, 0, 200, 16, TextAnchor::MiddleCenter, Hdr, Fh);
    _craftHeader = &ZqUi::NewRect("craft_header", abilities, 3, 0, 200, 16);
    _craftHeader->Show<CanvasImage>().SetTint(HeaderFill);
    _ui.Label(*_craftHeader, Text(TextCrafting), 0, 0, 200, 16, TextAnchor::MiddleCenter, Hdr, Fh);
    for (int i = 0; i < AbilityRows; ++i) {
        Element& row = ZqUi::NewRect("ability" + std::to_string(i), abilities, 3, 0, 200, 17);
        row.Show<CanvasImage>().SetTint(RowFill);
        row.HitTarget = false;
        _abilityRows[static_cast<size_t>(i)] = &row;
        _abilityLabels[static_cast<size_t>(i)] =
            &_ui.Label(row, "", 0, 0, 67, 16, TextAnchor::MiddleCenter, RowLbl, Fh);
        _ui.Box(row, 67, 3, BarW, 11, BarBack);
        _abilityBars[static_cast<size_t>(i)] = &_ui.Box(row, 67, 3, BarW, 11, AbilityBar);
        _abilityValues[static_cast<size_t>(i)] = &_ui.Label(row, "", 143, 3, 60, 14, TextAnchor::UpperLeft, ValC, Fh);
    }
    for (int k = 0; k < 4; ++k) {
        Element& row = ZqUi::NewRect("elem" + std::to_string(k), *_bodies[3], 3, 10 + 22.0f * float(k), 200, 17);
        row.Show<CanvasImage>().SetTint(RowFill);
        row.HitTarget = false;
        _ui.Label(row, Text(ResistIds[static_cast<size_t>(k)]), 0, 0, 48, 16, TextAnchor::MiddleCenter, Elem, Fh);
        _ui.Box(row, 50, 4, 2 * ResistBarW, 9, BarBack);
        _resistBars[static_cast<size_t>(k)] = &_ui.Box(row, 100, 4, 0, 9, ElemBars[static_cast<size_t>(k)]);
        _resistValues[static_cast<size_t>(k)] = &_ui.Label(row, "0", 0, 3, 190, 14, TextAnchor::UpperRight, Elem, Fh);
    }
    LayoutBoard();
}

void ZqCharInfoWindow::LayoutBoard() {
    // The ability rows follow the race: the Rivo have no force row, so their section is shorter.
    const int race = _race < 0 ? 0 : _race;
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
    _bodyH[2] = AbilityBodyHeight(race);
    float top = 0;
    for (size_t s = 0; s < Sections; ++s) {
        ZqUi::Place(*_headers[s], 0, top);
        top += HeaderH;
        _bodies[s]->SetActive(_open[s]);
        if (_open[s]) {
            ZqUi::Place(*_bodies[s], 0, top);
            _bodies[s]->SetSize({SectionW, _bodyH[s]});
            top += _bodyH[s];
        }
    }
    _board->SetSize({BoardW, top});
}

bool ZqCharInfoWindow::ShowInfo(bool on, Vec2 screen) {
    if (on == InfoVisible()) return false;
    _frame->SetVisible(on);
    ZqSound::Play(on ? OpenSound : CloseSound, 1);
    if (on) {
        if (!_placed) {
            _placed = true;
            _frame->SetPos({ZqUi::Round((screen.x - InfoW) * 0.4f), ZqUi::Round((screen.y - InfoH0) * 0.2f)});
        }
        _frame->Root.SetAsLastSibling();
    }
    return true;
}

void ZqCharInfoWindow::SetInfoSection(int section, bool open) {
    if (section < 0 || section >= Sections) return;
    _open[static_cast<size_t>(section)] = open;
    LayoutBoard();
}

bool ZqCharInfoWindow::InfoSectionOpen(int section) const {
    return section >= 0 && section < Sections && _open[static_cast<size_t>(section)];
}

Element* ZqCharInfoWindow::SectionHeader(int section) const {
    return section >= 0 && section < Sections ? _headers[static_cast<size_t>(section)] : nullptr;
}

std::string ZqCharInfoWindow::ExpText(uint16_t expRate) {
    const double percent = std::min(double(expRate) / 100.0, 99.99);
    return Format("{0}%", ZqCharStats::F2(float(percent)));
}

void ZqCharInfoWindow::Show(const InfoData& d) {
    ++Refreshes;
    const int race = d.RaceSex / 2;
    if (race != _race) {
        _race = race;
        LayoutBoard();
    }
    const ZqCharStats& s = d.Stats;
    std::string speed = Text(TextSpeed);
    const std::array<std::string, Rows> values{
        d.Name,
        d.Race,
        d.Gender,
        std::to_string(d.Level),
        d.BaseClass,
        d.Class,
        d.Rank,
        std::to_string(static_cast<int64_t>(d.Contribution)),
        d.Guild.empty() ? Text(TextNoGuild) : d.Guild,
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
        const float x = std::ceil(preferred.x) + 25;
        Element& value = *_values[r]->Owner();
        ZqUi::Place(value, x, 5 + RowH * float(r < 9 ? r : r - 9));
        value.SetSize({std::max(10.0f, SectionW - x), 14});
    }
    for (int i = 0; i < AbilityRows; ++i) {
        const auto at = static_cast<size_t>(i);
        SetText(_abilityLabels[at], AbilityLabel(i, d.RaceSex));
        const InfoData::Ability a = d.Abilities ? (*d.Abilities)[at] : InfoData::Ability{0, 0, 0, 1};
        if (d.Abilities)
            AbilityShown[at] = {a.Level, a.Limit, a.Points,
                                i == 3 ? std::string() : ZqCharInfo::ProgressText(a.Progress)};
        SetText(_abilityValues[at], ZqCharInfo::RowText(a.Level, a.Limit));
        ZqUi::Place(*_abilityValues[at]->Owner(), a.Limit == 99 && a.Level > 98 ? 159 : 143, 3);
        _abilityBars[at]->Owner()->SetSize({BarW * std::clamp(a.Progress, 0.0f, 1.0f), 11});
    }
    for (size_t k = 0; k < 4; ++k) {
        const int v = d.Resist[k];
        const float bar = ZqCharStats::ResistBar(v);
        Element& rect = *_resistBars[k]->Owner();
        // Negative values grow to the left of the same middle.
        rect.SetActive(bar > 0);
        ZqUi::Place(rect, v >= 1 ? 100 : 100 - ZqUi::Round(bar * ResistBarW), 4);
        rect.SetSize({ZqUi::Round(bar * ResistBarW), 9});
        SetText(_resistValues[k], ZqCharStats::ResistText(v));
    }
}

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
