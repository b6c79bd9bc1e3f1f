/*
 * Keeps the small tracker panel on the screen: a bar of tabs above a list of progress lines.
 * EnsureTracker builds the bar once, and RefreshTracker redraws the list from the groups that
 * TrackerGroupsOf gathers for the chosen tab, then calls PlaceTracker because the place depends on
 * the new size. With a mouse the panel hangs on the right edge; on a touch screen it is aligned
 * left, can be moved and collapsed, and its place is kept in the settings. TickDungeonTab switches
 * the dungeon tab in and out as the player enters and leaves.
 */
#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/DarkHole/ZqDarkHole.h"
#include "Game/Quests/ZqQuestFlow.h"
#include "Game/Race/ZqRaceInfo.h"
#include "Platform/Settings.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"

namespace zq {
namespace {

constexpr float TabSide = 17;
constexpr float TabStep = 18;
constexpr float GroupGap = 3;
constexpr float ListTop = 3;
// Slots up to 99 are tracked: a quest in slot 3 is listed, and the same quest at 103 is not.
constexpr int SlotLimit = 99;
constexpr int TextDungeonDesc = 2089;
// The -1 at index 3 is not looked up, because EnsureTracker gives that tab a fixed tip.
constexpr std::array<int, 5> TrackerTip = {2047, 2048, 1070, -1, 3002};
constexpr Color TextColor = Color::FromBytes(0xC4, 0xC4, 0xC4, 255);
constexpr Color MissingTab{0.3f, 0.3f, 0.35f, 0.9f};
constexpr ZqSpriteRef TrackerCloseNormal{1, 0, 11};
constexpr ZqSpriteRef TrackerCloseHover{1, 0, 12};

// Unlike a plain RGB value, the top byte counts here as alpha: 0x80FF0000 is a half transparent
// red.
Color Argb(uint32_t value) {
    return Color::FromBytes(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), uint8_t(value >> 24));
}

// Trims the text, then takes at most one quote from each end, independently of the other. Spaces
// inside the quotes stay, and a text of a single quote becomes empty.
std::string Unquoted(std::string text) {
    text = std::string(Trim(text));
    if (!text.empty() && text.front() == '"') text.erase(0, 1);
    if (!text.empty() && text.back() == '"') text.pop_back();
    return text;
}

}  // namespace

bool ZqQuestWindows::DungeonTabShown() const {
    const ZqDarkHole* hole = _services.DarkHole();
    return hole != nullptr && hole->In;
}

// Does nothing once the panel exists, so callers may use it freely before they need the panel. It
// ends with the panel active and its list drawn.
void ZqQuestWindows::EnsureTracker() {
    if (_tracker) return;
    // Has to be known before the loop below, which shows or hides the dungeon tab by it.
    _dungeonTab = DungeonTabShown();
    _tracker = &ZqUi::NewRect("CGUIQuestProgressWindow", _root, 0, 0, BarW(), TabSide);
    ZqStacking::MarkWidget(*_tracker);
    _tabBar = &ZqUi::NewRect("tab_bar", *_tracker, 0, 0, BarW(), TabSide);
    for (int i = 0; i < TrackerTabs; ++i) {
        const ZqSpriteRef ref{TabFirst.Pack, TabFirst.Group, TabFirst.Frame + i};
        Element& tab = _ui.Sprite(*_tabBar, ref, TabStep * float(i), 0, TabSide, TabSide);
        tab.Name = "tab" + std::to_string(i);
        tab.HitTarget = true;
        // A disabled image here is one without a picture, so it is switched on with a plain tint
        // to keep the tab visible and clickable.
        if (auto* image = tab.As<CanvasImage>(); image && !image->Enabled()) {
            image->SetTint(MissingTab);
            image->SetEnabled(true);
        }
        const std::string tip = i == DungeonTab ? _services.DataText("Battle Dungeon")
                                : i == 3        ? std::string("PVP")
                                                : _services.Text(TrackerTip[size_t(i)]);
        ZqUiMouse& mouse = ZqUiMouse::Of(tab);
        mouse.Down = [this, i](PointerEvent&) {
            _services.Play(ClickSound);
            SelectTrackerTab(i);
        };
        mouse.Enter = [this, tip, &tab](PointerEvent&) {
            if (_services.ShowTip) _services.ShowTip(TrackerTipKey, tip, tab);
        };
        mouse.Exit = [this](PointerEvent&) {
            if (_services.HideTip) _services.HideTip(TrackerTipKey);
        };
        // The tab is hidden rather than left out, so it can appear later without a new bar.
        if (i == DungeonTab) tab.SetActive(_dungeonTab);
        _tabs[size_t(i)] = &tab;
    }
    // Placed by TrackerTab because a tab can be chosen before the bar exists.
    _tabHighlight = &_ui.Sprite(*_tabBar, TabHighlight, TabStep * float(TrackerTab), 0, TabSide, TabSide);
    _tabHighlight->Name = "highlight";
    _trackerClose = &ZqUiKit::Button(
        _ui, *_tabBar, TrackerCloseNormal, TrackerCloseHover, TrackerCloseHover, BarW() - 17, 1, 15, 15, {},
        Color::White, [this] { ShowTracker(false); }, ClickSound);
    _trackerClose->Name = "btn_close";
    // The size is provisional; RefreshTracker sets the real one.
    _list = &ZqUi::NewRect("list", *_tracker, 0, 20, 10, 10);
    if (_services.Touch()) {
        Settings& prefs = Settings::Current();
        _collapsed = prefs.GetInt(CollapsedKey, 0) != 0;
        // Without a saved place _touchAt stays empty, and PlaceTracker falls back to the default
        // one.
        if (prefs.HasKey(TrackerXKey)) _touchAt = Vec2{prefs.GetFloat(TrackerXKey), prefs.GetFloat(TrackerYKey)};
        _list->SetActive(!_collapsed);
    }
    _tracker->SetActive(true);
    RefreshTracker();
}

void ZqQuestWindows::ShowTracker(bool on) {
    if (on) EnsureTracker();
    // After a first show EnsureTracker has already activated and filled the panel, so this
    // returns. A later show gets past it and redraws the list.
    if (!_tracker || _tracker->ActiveSelf() == on) return;
    _tracker->SetActive(on);
    if (on) RefreshTracker();
}

bool ZqQuestWindows::TrackerVisible() const {
    return _tracker && _tracker->ActiveSelf();
}

// Refuses a tab out of range, and the dungeon tab while it is hidden. The choice is remembered
// even when the panel has not been built yet.
void ZqQuestWindows::SelectTrackerTab(int tab) {
    if (tab < 0 || tab >= TrackerTabs || (tab == DungeonTab && !_dungeonTab)) return;
    TrackerTab = tab;
    if (_tabHighlight) ZqUi::Place(*_tabHighlight, TabStep * float(tab), 0);
    RefreshTracker();
}

// Packs what the dungeon list depends on into one number, so that a change in it changes the
// number. The packet count is shifted past the two low flags: 3 packets, inside, with jobs shown,
// gives 12 + 2 + 1 = 15. -1 means there is no dungeon data.
int ZqQuestWindows::DungeonVersion() const {
    const ZqDarkHole* hole = _services.DarkHole();
    if (!hole) return -1;
    return (hole->In ? 2 : 0) | (hole->Packets * 4) | (hole->JobsShown ? 1 : 0);
}

// Collects the lines of one tab in groups that are drawn with a gap between them. It also records
// the race or dungeon version it read, so calling it is not free of effects. Missing data gives no
// groups.
std::vector<std::vector<ZqQuestWindows::TrackerLine>> ZqQuestWindows::TrackerGroupsOf(int tab) {
    std::vector<std::vector<TrackerLine>> groups;
    if (tab >= 0 && tab <= 2 && Flow) {
        for (const QuestEntryPtr& entry : Flow->Book.Group(tab)) {
            // A finished quest waits a hundred slots up, and is no longer tracked.
            if (entry->Slot > SlotLimit || !entry->Def) continue;
            std::vector<TrackerLine> lines;
            for (size_t a = 0; a < entry->Def->Acts.size(); ++a) {
                const std::optional<QuestAct>& act = entry->Def->Acts[a];
                if (!act) continue;
                // Counts runs parallel to Acts, empty places included, so the same index serves
                // both.
                const Color colour = entry->Counts[a] < act->Count ? RowText : DoneColor;
                lines.push_back({ZqQuestData::ActText(&*act, false), Format("{0}/{1}", entry->Counts[a], act->Count),
                                 colour, colour});
            }
            // A quest without acts adds no group and therefore no gap.
            if (!lines.empty()) groups.push_back(std::move(lines));
        }
    } else if (tab == RaceTab) {
        if (const ZqRaceInfo* race = _services.RaceInfo()) {
            _raceVersion = race->Version;
            for (const ZqRaceInfo::Line& line : race->Lines) {
                // A line that is not shown still adds its empty group, which takes up GroupGap in
                // the list.
                std::vector<TrackerLine> group;
                if (line.Shown())
                    group.push_back({line.Label, line.Count, Argb(line.LabelColor), Argb(line.CountColor)});
                groups.push_back(std::move(group));
            }
        }
    } else if (tab == DungeonTab) {
        const ZqDarkHole* hole = _services.DarkHole();
        _dungeonVersion = DungeonVersion();
        if (hole && hole->Mission) {
            std::optional<std::string> desc = hole->DescText ? hole->DescText(hole->Mission->Desc) : std::nullopt;
            // The stock text stands in when there is no lookup, when the lookup finds nothing and
            // when it finds an empty text.
            const std::string text = Unquoted(desc && !desc->empty() ? *desc : _services.Text(TextDungeonDesc));
            std::vector<TrackerLine> lines;
            // Every wrapped piece becomes a line of its own, with an empty count so that no room
            // is set aside for one.
            for (std::string& wrapped : Wrap(text, DungeonDescW))
                lines.push_back({std::move(wrapped), "", TextColor, TextColor});
            groups.push_back(std::move(lines));
            if (hole->JobsShown) {
                std::vector<TrackerLine> jobs;
                for (const ZqDarkHoleJob& job : hole->Mission->Jobs) {
                    const Color colour = job.Pass ? DoneColor : RowText;
                    jobs.push_back({job.Line(hole->Text), "", colour, colour});
                }
                if (!jobs.empty()) groups.push_back(std::move(jobs));
            }
        }
    }
    return groups;
}

// Measures all groups first, since the widest line decides where the others start, and then draws
// them. It works on a hidden panel too.
void ZqQuestWindows::RefreshTracker() {
    if (!_tracker) return;
    _questVersion = Flow ? Flow->Book.Version : -1;
    _list->DestroyChildren();
    TrackerGroups = TrackerGroupsOf(TrackerTab);
    const float lineH = LineH();
    const bool touch = _services.Touch();
    // A line's board holds its text and its count with a margin of 5 at either end and 5 between them, so that a
    // count never touches the board's edge, nor the screen's edge that the panel stands against.
    const auto lineW = [this](const TrackerLine& line) {
        // A text of 100 with a count of 30 needs 5 + 100 + 5 + 30 + 5 = 145; without a count it
        // needs 110.
        const float wc = Width(line.Count);
        return 5 + Width(line.Text) + (wc > 0 ? 5 + wc : 0) + 5;
    };
    float widest = 0, stacked = 0;
    for (const auto& group : TrackerGroups) {
        for (const TrackerLine& line : group)
            widest = std::max(widest, lineW(line));
        stacked += (lineH + 2) * float(group.size()) + GroupGap;
    }
    // Takes off the gap after the last group. With a line height of 14, groups of two and one
    // lines stack to 35 + 19 = 54 and leave 51; with no groups the height stays 0 instead of going
    // negative.
    const float listH = stacked >= GroupGap ? stacked - GroupGap : stacked;
    const float w = std::max(BarW(), widest);
    // An empty list leaves just the head, without the ListTop gap.
    _tracker->SetSize({w, (listH > 0 ? listH + ListTop : 0) + HeadH()});
    _tabBar->SetSize({BarW(), TabSide});
    ZqUi::Place(*_trackerClose, BarW() - 17, 1);
    ZqUi::Place(*_tabBar, touch ? 0 : w - BarW(), ZqUi::Round((HeadH() - TabSide) / 2));
    ZqUi::Place(*_list, touch ? 0 : w - widest, HeadH() + ListTop);
    _list->SetSize({widest, listH});
    float y = 0;
    for (const auto& group : TrackerGroups) {
        for (const TrackerLine& line : group) {
            // This w is the width of the single line and hides the panel width of the same name.
            const float wt = Width(line.Text), wc = Width(line.Count), w = lineW(line);
            const float x = touch ? 0 : widest - w;
            CanvasImage& box = _ui.Box(*_list, x, y, w, lineH + 2, Color{0, 0, 0, 0.35f});
            box.Owner()->Name = "line";
            Label& count =
                _ui.Label(*_list, line.Count, x + 5 + wt + 5, y, wc + 2, lineH, TextAnchor::UpperLeft, line.CountColor);
            Label& text = _ui.Label(*_list, line.Text, x + 5, y, wt + 2, lineH, TextAnchor::UpperLeft, line.TextColor);
            for (Label* label : {&count, &text})
                label->SetEffects({{GraphicEffect::Outline, Color{0, 0, 0, 0.8f}, {1, 1}}});
            // On a touch screen the lines let taps through to the world.
            box.Owner()->HitTarget = !touch;
            // The labels let the pointer through, so that the box alone decides whether a line
            // catches it.
            count.Owner()->HitTarget = text.Owner()->HitTarget = false;
            y += lineH + 2;
        }
        y += GroupGap;
    }
    PlaceTracker();
}

void ZqQuestWindows::PlaceTracker() {
    if (!_tracker) return;
    const float sw = _ui.SW(), sh = _ui.SH();
    const Vec2 size = _tracker->Layout().SizeDelta;
    // The clamp keeps the head on the screen, but the list may run past the edge. _touchAt itself
    // is not changed here. The inner limits of 0 matter because clamp is undefined when its upper
    // bound is below its lower one.
    if (_services.Touch() && _touchAt) {
        ZqUi::Place(*_tracker, ZqUi::Round(std::clamp(_touchAt->x, 0.0f, std::max(0.0f, sw - BarW()))),
                    ZqUi::Round(std::clamp(_touchAt->y, 0.0f, std::max(0.0f, sh - HeadH()))));
    } else if (!_services.Touch()) {
        // Needs the panel's current width to keep its right edge on the screen's. A screen height
        // of 768 gives 478 - 47 = 431 for y.
        ZqUi::Place(*_tracker, ZqUi::Round(sw - size.x), ZqUi::Round(sh - 290 - (sh / 2 - 290) / 2));
    } else {
        // The default place, below the top-left touch buttons when they reach past it.
        const std::optional<Rect> buttons = _services.TouchTopLeft ? _services.TouchTopLeft() : std::nullopt;
        // Moves down only if the buttons reach beyond the panel's left edge, and then stays at
        // least 6 below them.
        const float y = buttons && buttons->X + buttons->Width > TouchTrackerAt.x
                            ? std::max(TouchTrackerAt.y, std::ceil(buttons->Y + buttons->Height) + 6)
                            : TouchTrackerAt.y;
        ZqUi::Place(*_tracker, TouchTrackerAt.x, y);
    }
}

float ZqQuestWindows::HeadH() const {
    if (!_services.Touch() || !_services.TouchHandleSide) return 17;
    return std::max(17.0f, std::ceil(_services.TouchHandleSide()));
}

// Moves the panel and, with save set, stores the place. Without it the settings are left alone,
// which suits the steps of a drag.
void ZqQuestWindows::MoveTrackerTouch(Vec2 topLeft, bool save) {
    _touchAt = topLeft;
    PlaceTracker();
    if (!save || !_tracker) return;
    // Read back after placing, so that the clamped position is stored: a drag to x -20 is kept as
    // 0. The layout's y is negative going down, hence the sign.
    const Vec2 placed{_tracker->Layout().Position.x, -_tracker->Layout().Position.y};
    _touchAt = placed;
    Settings& prefs = Settings::Current();
    prefs.SetFloat(TrackerXKey, placed.x);
    prefs.SetFloat(TrackerYKey, placed.y);
    prefs.Flush();
}

// Hides the list and leaves the bar. The state is saved even before the panel exists, and on a
// touch screen EnsureTracker reads it back.
void ZqQuestWindows::SetTrackerCollapsed(bool collapsed) {
    _collapsed = collapsed;
    if (_list) _list->SetActive(!collapsed);
    Settings& prefs = Settings::Current();
    prefs.SetInt(CollapsedKey, collapsed ? 1 : 0);
    prefs.Flush();
}

// The bar's area from the panel's top left corner, BarW wide and as high as the head; empty while
// the tracker is hidden.
std::optional<Rect> ZqQuestWindows::TrackerBarHud() const {
    if (!TrackerVisible()) return std::nullopt;
    const Vec2 at{_tracker->Layout().Position.x, -_tracker->Layout().Position.y};
    return Rect{at.x, at.y, BarW(), HeadH()};
}

// The whole panel, list included, as last sized by RefreshTracker.
std::optional<Rect> ZqQuestWindows::TrackerHud() const {
    if (!TrackerVisible()) return std::nullopt;
    const Vec2 at{_tracker->Layout().Position.x, -_tracker->Layout().Position.y};
    const Vec2 size = _tracker->Layout().SizeDelta;
    return Rect{at.x, at.y, size.x, size.y};
}

// Acts just when the player enters or leaves the dungeon. On entry the current tab is remembered
// and the dungeon tab opened; on leaving the old tab returns, unless the player has moved to
// another one meanwhile, which is then kept.
void ZqQuestWindows::TickDungeonTab() {
    const bool shown = DungeonTabShown();
    if (shown == _dungeonTab) return;
    // Set before any tab is selected, because SelectTrackerTab refuses the dungeon tab while this
    // is false.
    _dungeonTab = shown;
    if (!_tracker) return;
    _tabs[DungeonTab]->SetActive(shown);
    if (shown) {
        if (TrackerTab != DungeonTab) _tabBeforeDungeon = TrackerTab;
        SelectTrackerTab(DungeonTab);
    } else if (TrackerTab == DungeonTab) {
        SelectTrackerTab(_tabBeforeDungeon);
    } else {
        RefreshTracker();
    }
}

}  // namespace zq
