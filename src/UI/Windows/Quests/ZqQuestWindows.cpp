/*
 * Supplies what the quest windows share: measuring, wrapping and cutting text, drawing frames and
 * text buttons, and placing, updating and tearing down the windows. Wrap and Fit both decide by
 * Width, so they break and cut text by the same measure. Tick compares the version numbers kept at
 * the tracker's last redraw with those of the data, and redraws when one differs. Destroy ends the
 * windows and clears the pointers into them; the destructor runs it as well.
 */
#include "UI/Windows/Quests/ZqQuestWindows.h"

#include <algorithm>
#include <cmath>

#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Canvas/TextLayout.h"
#include "Game/Quests/ZqQuestFlow.h"
#include "Game/Race/ZqRaceInfo.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {
namespace {

constexpr float FontPx = 12;
constexpr float StripH = 32;
constexpr Color BtnColor = Color::FromBytes(0xCB, 0xA3, 0x82, 255);
constexpr Color BtnHover = Color::FromBytes(0xFF, 0xCA, 0x82, 255);
constexpr Color FillColor = Color::FromBytes(0x22, 0x26, 0x28, 216);
constexpr Color LineColor = Color::FromBytes(0x5A, 0x58, 0x57, 255);

}  // namespace

ZqQuestWindows::ZqQuestWindows(ZqUi& ui, Element& root, Services services)
    : _ui(ui), _root(root), _services(std::move(services)) {
    _language = ZqLangUi::Changed().Connect([this] {
        if (_tracker) RefreshTracker();
        LayLegend();
    });
}

ZqQuestWindows::~ZqQuestWindows() {
    Destroy();
}

float ZqQuestWindows::LineH() const {
    const FontPtr font = _ui.Font();
    return font ? std::round(font->LineHeight(int(FontPx))) : 14;
}

float ZqQuestWindows::Width(std::string_view text, float px) const {
    const FontPtr font = _ui.Font();
    // Without a font, each character counts as 6 units whatever the size asked for, so "Quest"
    // gives 30; empty text gives 0.
    if (!font || text.empty()) return 6 * float(ToUtf32(text).size());
    TextStyle style;
    style.Face = font;
    style.Size = px;
    FontLibrary& fonts = CanvasSystem::Current().Fonts();
    // The layout drops blanks at the end of a line, which a label followed by its value needs.
    const size_t kept = text.find_last_not_of(' ');
    const size_t blanks = kept == std::string_view::npos ? text.size() : text.size() - kept - 1;
    // One blank is the difference between "x x" and "xx": if those measure 15 and 12, a blank is 3
    // and two trailing blanks add 6. Only spaces count as blanks here, and text made of nothing
    // else counts them all.
    const float blank = blanks > 0 ? MeasureText(fonts, style, "x x").x - MeasureText(fonts, style, "xx").x : 0;
    return MeasureText(fonts, style, text).x + float(blanks) * blank;
}

// Fills lines greedily, word by word. With the 6-unit fallback and a width of 60, "hello big
// world" gives "hello big" (54) and "world", since all three words would take 90. Empty text gives
// no lines at all.
std::vector<std::string> ZqQuestWindows::Wrap(std::string_view text, float width) const {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::string clean;
    for (const char c : text) {
        if (c != '\r') clean += c;
    }
    for (const std::string_view paragraph : Split(clean, "\n")) {
        std::string buffer;
        for (const std::string_view word : Split(paragraph, " ")) {
            std::string candidate = buffer.empty() ? std::string(word) : buffer + " " + std::string(word);
            // The buffer must hold something before it is pushed; otherwise a first word that is
            // too wide would leave an empty line ahead of it.
            if (!buffer.empty() && Width(candidate) > width) {
                lines.push_back(buffer);
                candidate = std::string(word);
            }
            buffer = candidate;
            // A word wider than the line is cut into pieces that fit, the last one staying in the buffer.
            std::u32string rest = ToUtf32(buffer);
            while (rest.size() > 1 && Width(ToUtf8(rest)) > width) {
                size_t n = rest.size() - 1;
                // Stopping at one character means every pass removes something, so the loop ends
                // even when a single character is wider than the line. Cutting the UTF-32 form
                // keeps multi-byte characters whole.
                while (n > 1 && Width(ToUtf8(rest.substr(0, n))) > width)
                    --n;
                lines.push_back(ToUtf8(rest.substr(0, n)));
                rest.erase(0, n);
            }
            buffer = ToUtf8(rest);
        }
        lines.push_back(buffer);
    }
    return lines;
}

std::string ZqQuestWindows::Fit(std::string_view text, float width) const {
    if (Width(text) <= width) return std::string(text);
    const std::u32string chars = ToUtf32(text);
    // Tries the longest cut first. At 6 units a character and a width of 40, "Dragon hunt" (66)
    // becomes "Dra..." (36), as "Drag..." would take 42. If not even one character fits beside the
    // dots, the dots are returned alone, whatever their width.
    for (size_t n = chars.size(); n >= 1; --n) {
        std::string cut = ToUtf8(chars.substr(0, n)) + "...";
        if (Width(cut) <= width) return cut;
    }
    return "...";
}

std::pair<Element*, Label*> ZqQuestWindows::TextButton(Element& parent, std::string_view label, float x, float y,
                                                       float w, float h, std::function<void()> click) {
    Element& box = ZqUi::NewRect("text_button", parent, x, y, w, h);
    box.Show<CanvasImage>(nullptr, Color{0, 0, 0, 0});
    box.HitTarget = true;
    Label& text = _ui.Label(box, label, 0, 0, w, h, TextAnchor::MiddleCenter, BtnColor);
    text.Owner()->Name = "label";
    // The box alone takes the pointer. Its handlers refer to the label, which is the box's child.
    text.Owner()->HitTarget = false;
    ZqUiMouse& mouse = ZqUiMouse::Of(box);
    mouse.Enter = [&text](PointerEvent&) { text.SetTint(BtnHover); };
    mouse.Exit = [&text](PointerEvent&) { text.SetTint(BtnColor); };
    mouse.Down = [this](PointerEvent&) { _services.Play(ClickSound); };
    mouse.Left = [click = std::move(click)](PointerEvent&) {
        if (click) click();
    };
    return {&box, &text};
}

void ZqQuestWindows::Strips(Element& root, float w, float h, bool portrait) {
    _ui.Sprite(root, portrait ? TopStripPortrait : TopStrip, 0, 0, w, StripH).Name = "top_strip";
    // The fill and side lines span what the two strips leave: a height of 207 gives 143, from 32
    // down to the bottom strip at 175. The height must therefore exceed 64.
    CanvasImage& fill = _ui.Box(root, 0, StripH, w, h - 2 * StripH, FillColor);
    fill.Owner()->Name = "fill";
    fill.Owner()->HitTarget = true;
    _ui.Box(root, 3, StripH, 1, h - 2 * StripH, LineColor).Owner()->Name = "line_l";
    _ui.Box(root, w - 4, StripH, 1, h - 2 * StripH, LineColor).Owner()->Name = "line_r";
    _ui.Sprite(root, portrait ? BottomStripPortrait : BottomStrip, 0, h - StripH, w, StripH).Name = "bottom_strip";
    _ui.Backing(root, w, h);
}

Vec2 ZqQuestWindows::Centred(float w, float h) const {
    return {ZqUi::Round((_ui.SW() - w) / 2), ZqUi::Round((_ui.SH() - h) / 2)};
}

Vec2 ZqQuestWindows::JournalPlace() const {
    const Vec2 at = Centred(JournalW, JournalH);
    // Without the BarsTop hook the floor is the screen's bottom edge. Only the height depends on
    // it; x stays centred.
    const float floor = _services.BarsTop ? _services.BarsTop() : _ui.SH();
    return {at.x, ZqUi::CentredAbove(_ui.SH(), JournalH, floor)};
}

void ZqQuestWindows::Tick() {
    if (BriefingVisible()) {
        TickTyping();
        TickPortrait();
    }
    // Runs even while the tracker is hidden, and before the versions are compared below.
    TickDungeonTab();
    TickJournal();
    if (!TrackerVisible()) return;
    const ZqRaceInfo* race = _services.RaceInfo();
    // The dungeon and race versions count only while their own tab is selected, but a change in
    // the quest book redraws whichever tab is open.
    if ((TrackerTab == DungeonTab && DungeonVersion() != _dungeonVersion) ||
        (Flow && Flow->Book.Version != _questVersion) ||
        (TrackerTab == RaceTab && race && race->Version != _raceVersion))
        RefreshTracker();
    PlaceTracker();
}

void ZqQuestWindows::Relayout() {
    // Only visible windows are moved, so a hidden one keeps its old position.
    if (BriefingVisible()) _brief->SetPos(Centred(_brief->Size().x, BriefH));
    if (RewardVisible()) _reward->SetPos(Centred(_reward->Size().x, _reward->Size().y));
    if (JournalVisible()) _journal->SetPos(JournalPlace());
    PlaceTracker();
}

void ZqQuestWindows::CloseAll() {
    ShowJournal(false);
    if (BriefingVisible()) _brief->SetVisible(false);
    if (RewardVisible()) _reward->SetVisible(false);
}

void ZqQuestWindows::Destroy() {
    // Each root element goes before the window object that refers to it, and the raw pointers are
    // cleared along with them. The null checks let this run again, or before anything was built.
    if (_brief) _brief->Root.Destroy();
    _brief.reset();
    _title = _text = _buttonLabel = nullptr;
    _briefButton = _portrait = nullptr;
    if (_reward) _reward->Root.Destroy();
    _reward.reset();
    _slots.clear();
    _highlight = _rewardOk = nullptr;
    if (_journal) _journal->Root.Destroy();
    _journal.reset();
    _journalTabs = {};
    _journalHighlight = _trackerSwitch = _board = _legendKeys = nullptr;
    _helpLine = nullptr;
    _journalVersion = -1;
    if (_tracker) _tracker->Destroy();
    _tracker = _tabBar = _trackerClose = _list = _tabHighlight = nullptr;
    _tabs = {};
}

}  // namespace zq
