/*
 * Shows the skills or forces of one tab as a scrolled list of section headers and rows. A refresh
 * gathers the tab's definitions, flattens them with their headers into entries, and binds pooled
 * views to just the entries that cross the list area. Mouse input changes the tab, scroll or open
 * sections and then asks the windows for a refresh, so drawing stays in the refresh path. The
 * gathered rows are also read when headers are filled, so entries must be built first. Views
 * remember what they last showed, and resetting that memory is what forces a new text or picture.
 */
#include "UI/Windows/Skills/ZqSfList.h"

#include <algorithm>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/SfDef.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Protocol/RaceCode.h"
#include "UI/Common/HudIcons.h"
#include "UI/Common/ZqHeldKinds.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {

namespace {

constexpr float RowWidth = 207;
// The fill sits 2 px inside the 120 px bar back on both sides: 120 - 2 - 2 = 116.
constexpr float BarWidth = 116;
// Bounds the index into the model's skill counters; a skill outside 0 to 47 counts as 0.
constexpr int SkillCounters = 48;
// Bits 12 to 19 of a key. A skill is left out only when all eight are set: 0xFF005 is skipped,
// 0x7F005 is kept.
constexpr int AllKeyBits = 0xFF000;
constexpr int SkillTabGroup = 5, ForceTabGroup = 6, ForceTabOtherRace = 5;
// TextGrade is the first of a run indexed by grade, so grade 2 reads text 984.
constexpr int TextGrade = 982, TextSection = 1936, TextLevel = 900028;
constexpr ZqSpriteRef SectionSprite{ZqUiSkin::Common, 5, 1};
constexpr ZqSpriteRef BarBack{ZqUiSkin::Inventory, 4, 0};
constexpr ZqSpriteRef BarFill{ZqUiSkin::Inventory, 4, 1};
constexpr Color NotLearned = Color::FromBytes(0, 0, 0, 176);
constexpr Color Usable = Color(1, 1, 1, 0.03f);
constexpr Color Refused = Color::FromBytes(160, 80, 80, 128);
constexpr Color IconBack = Color::FromBytes(3, 3, 3, 160);
constexpr Color NameColor = Color::FromBytes(232, 232, 232, 255);
constexpr Color LevelColor = Color::FromBytes(255, 184, 71, 255);
constexpr Color MasterColor = Color::FromBytes(188, 192, 250, 255);
constexpr Color PercentColor = Color::FromBytes(255, 255, 200, 255);
constexpr Color SectionColor = Color::FromBytes(218, 216, 212, 255);
constexpr Color SeparatorColor = Color::FromBytes(0, 0, 0, 160);
constexpr float TextPx = 12;

// Cuts spaces and tabs at the end only, so that a padded grade name joins the header text without
// a gap. An empty text stays empty.
std::string TrimEnd(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

}  // namespace

/// One pooled row: its pictures and texts, and what they show now, so that only a change is written.
struct ZqSfList::RowView {
    Element* Root = nullptr;
    CanvasImage* Back = nullptr;
    std::unique_ptr<ZqIconCell> Icon;
    Label* Name = nullptr;
    Label* Level = nullptr;
    Element* Bar = nullptr;
    CanvasImage* Fill = nullptr;
    Label* Percent = nullptr;
    // Null while the pooled row is hidden. The mouse handlers read it at the time of the event, so
    // they follow the row when it is bound to another definition.
    const SfDef* Def = nullptr;
    bool Learned = false;
    // -1 matches no level or percent that is shown, so the next fill writes the text again.
    int LevelShown = -1;
    float PercentShown = -1;
    std::string TipShown;
    // Not empty only while this row has put up a tip; it is the key that takes the same tip down.
    std::string TipKey;
    bool Hovered = false;

    // Forgets the key and text even when there is no Hide hook, so a later hover starts afresh.
    void HideTip(const ZqTips& tips) {
        if (!TipKey.empty() && tips.Hide) tips.Hide(TipKey);
        TipKey.clear();
        TipShown.clear();
    }
};

// One pooled section header. Section and Tab say what a press on it toggles, and are set anew each
// time the header is bound.
struct ZqSfList::HeaderView {
    Element* Root = nullptr;
    Label* Text = nullptr;
    int Section = -1;
    int Tab = -1;
    /// What its text was made of, so that the same text is not made again.
    std::tuple<int, int, int, const ClassDef*> Shown{-1, -1, -1, nullptr};
};

// The window of the matching kind must exist already, since its pointer is dereferenced here. Tab,
// scroll and toggled sections start from what the windows remember for this type.
ZqSfList::ZqSfList(ZqWindows& windows, Step3Model& model, int type, Requests ask)
    : _windows(windows),
      _model(model),
      _type(type),
      _ask(std::move(ask)),
      _frame(*windows.Of(type == SfDef::ForceType ? ZqWindows::Kind::Force : ZqWindows::Kind::Skill)),
      _tab(windows.SfMemory(type).Tab),
      _scroll(windows.SfMemory(type).Scroll),
      _toggled(windows.SfMemory(type).Toggled) {
    Build();
}

ZqSfList::~ZqSfList() {
    // A skill on the cursor asks the window whether it is still open, and a tip is up for a row of it.
    for (const auto& row : _rowViews)
        row->HideTip(_windows.Tips);
}

// Building -----------------------------------------------------------------------------------------------------------

void ZqSfList::Build() {
    for (int k = 0; k < Tabs; ++k) {
        const std::string id = "tab_" + std::to_string(k);
        // A frame may lack some of the tabs; those get neither picture nor handler.
        if (!_frame.Has(id)) continue;
        // A picture the frame already has is kept; only a tab without one gets the default of its
        // type.
        if (!_frame.SpriteOf(id).Valid())
            _frame.SetSprite(id, {ZqUiSkin::Inventory, _type == SfDef::ForceType ? ForceTabGroup : SkillTabGroup, k});
        ZqUiMouse& mouse = ZqUiMouse::Of(_frame.Rect(id));
        _frame.Rect(id).HitTarget = true;
        mouse.Left = [this, k](PointerEvent&) { SelectSfTab(k); };
    }
    if (_frame.Has("resize_grip")) _frame.Sprite("resize_grip");
    Element& list = ZqUi::NewRect("sfList", _frame.Root, 0, ListTop, Width, ListHeight);
    // Rows at the edges are placed partly outside the area and must be cut there.
    list.SetClips(true);
    _list = &list;
    ZqUiWheel& wheel = _frame.Root.Attach<ZqUiWheel>();
    // The sign is turned: a positive wheel step lowers the scroll and so moves towards the top of
    // the list.
    wheel.Scrolled = [this](float d) {
        if (d != 0) ScrollSf(d * -ZqWindows::SfScrollStep);
    };
    // Room for a list that fills the area, so that a refresh seldom makes one.
    _rows.reserve(64);
    _entries.reserve(64);
    RowsShown.reserve(16);
}

// Returns the i-th pooled row and makes rows up to it when the pool is too small. The pool holds
// pointers, so a RowView keeps its address when the vector grows; the handlers below rely on that.
ZqSfList::RowView& ZqSfList::Row(size_t i) {
    while (_rowViews.size() <= i) {
        ++RowsMade;
        auto row = std::make_unique<RowView>();
        ZqUi& ui = _frame.Ui;
        Element& root = ZqUi::NewRect("row", *_list, 5, 0, RowWidth, RowHeight);
        row->Back = &root.Show<CanvasImage>(nullptr, NotLearned);
        root.HitTarget = true;
        row->Root = &root;
        ui.Box(root, 4, 2, 40, 40, IconBack).Owner()->Name = "iconFrame";
        Element& icon = ZqUi::NewRect("icon", root, 5, 3, 38, 38);
        row->Icon = std::make_unique<ZqIconCell>(ui, icon);
        row->Name = &ui.Label(root, "", 49, 9, 130, 14, TextAnchor::MiddleLeft, NameColor, TextPx);
        row->Level = &ui.Label(root, "", 176, 9, 30, 14, TextAnchor::MiddleLeft, LevelColor, TextPx);
        Element& bar = ui.Sprite(root, BarBack, 45, 27, 120, 8);
        row->Bar = &bar;
        Element& fill = ui.Sprite(bar, BarFill, 2, 2, BarWidth, 4);
        row->Fill = fill.As<CanvasImage>();
        // A filled image draws the part set by its fill amount, so progress needs no resizing.
        if (row->Fill) row->Fill->SetKind(ImageKind::Filled);
        row->Percent = &ui.Label(root, "", 137, 26, 70, 14, TextAnchor::UpperRight, PercentColor, TextPx);
        row->Percent->Owner()->Name = "pct";
        ui.Box(root, 0, 43, RowWidth, 1, SeparatorColor).Owner()->Name = "sep";
        // The handlers capture the view, not a definition, because the same view shows other
        // skills after scrolling.
        RowView* view = row.get();
        ZqUiMouse& mouse = ZqUiMouse::Of(root);
        mouse.PressActs = true;
        mouse.DropTarget = true;
        mouse.Left = [this, view](PointerEvent&) { SfRowLeft(view->Def, view->Learned); };
        mouse.RightDown = [this, view](PointerEvent&) { SfRowRight(view->Def); };
        mouse.Enter = [this, view](PointerEvent&) {
            view->Hovered = true;
            ShowTip(*view);
        };
        mouse.Exit = [this, view](PointerEvent&) {
            view->Hovered = false;
            view->HideTip(_windows.Tips);
        };
        _rowViews.push_back(std::move(row));
    }
    return *_rowViews[i];
}

// The header pool works like the row pool and grows apart from it, as both kinds mix freely in the
// list.
ZqSfList::HeaderView& ZqSfList::Header(size_t i) {
    while (_headerViews.size() <= i) {
        auto header = std::make_unique<HeaderView>();
        ZqUi& ui = _frame.Ui;
        Element& root = ui.Sprite(*_list, SectionSprite, 5, 0, RowWidth, HeaderHeight);
        root.Name = "section";
        root.HitTarget = true;
        header->Root = &root;
        header->Text = &ui.Label(root, "", 6, 0, 200, HeaderHeight, TextAnchor::MiddleCenter, SectionColor, TextPx);
        header->Text->Owner()->Name = "sectionText";
        HeaderView* view = header.get();
        ZqUiMouse& mouse = ZqUiMouse::Of(root);
        mouse.PressActs = true;
        mouse.Left = [this, view](PointerEvent&) {
            // The key uses the tab the header was filled for. It must have the same form as in
            // SectionOpen, or the press would have no effect on the list.
            const auto key = std::tuple{_type, view->Tab, view->Section};
            if (!_toggled.erase(key)) _toggled.insert(key);
            Changed();
        };
        _headerViews.push_back(std::move(header));
    }
    return *_headerViews[i];
}

// Rows of a tab ------------------------------------------------------------------------------------------------------

const std::vector<const SfDef*>& ZqSfList::SfRows(int tab) {
    // Both lists are rebuilt on every call, and the returned reference is to the member itself, so
    // the next call changes it. The class list is filled for the class tab alone.
    _rows.clear();
    _classOfRow.clear();
    const int raceSex = _model.RaceSex;
    if (_type == SfDef::SkillType && tab == ClassTab) {
        std::vector<const ClassDef*> classes = _model.Abilities.SkillClasses();
        // Orders classes by grade, then index. A null class sorts as (0, 0) and is skipped in the
        // loop below.
        std::ranges::sort(classes, [](const ClassDef* a, const ClassDef* b) {
            const auto key = [](const ClassDef* c) { return c ? std::pair{c->grade, c->index} : std::pair{0, 0}; };
            return key(a) < key(b);
        });
        const std::span<const SfDef> all = ZqStep3Data::SfList(SfDef::ClassSkillType);
        for (const ClassDef* cls : classes) {
            if (!cls) continue;
            for (const uint32_t key : cls->skills) {
                const auto found = std::ranges::find(all, key, &SfDef::Key);
                if (found == all.end() || !found->UsableBy(raceSex)) continue;
                // A skill that several classes share is listed once, under the first of them in
                // this order.
                if (std::ranges::find(_rows, &*found) != _rows.end()) continue;
                _rows.push_back(&*found);
                _classOfRow.emplace_back(&*found, cls);
            }
        }
        return _rows;
    }
    if (_type == SfDef::SkillType) {
        for (const SfDef& sf : ZqStep3Data::SfList(SfDef::SkillType)) {
            // Drops what this race and sex cannot use, keys with all mask bits set, and other
            // tabs.
            if (!sf.UsableBy(raceSex) || (sf.Key & AllKeyBits) == AllKeyBits || sf.Tab != tab) continue;
            if (tab == 4 && sf.Council == -1) continue;
            _rows.push_back(&sf);
        }
    } else if (raceSex != 4) {
        // Maps the shown tab to the table's: tab 0 is table tab 1 for race codes 0 and 1 and table
        // tab 0 for the others, while tab 1 is table tab 2 and tab 2 is table tab 3. ShowSf does
        // the reverse, so change both together. Race code 4 gets no rows.
        const int wanted = tab == 0 ? (raceSex <= 1 ? 1 : 0) : tab + 1;
        for (const SfDef& sf : ZqStep3Data::SfList(SfDef::ForceType))
            if (sf.UsableBy(raceSex) && sf.Tab == wanted) _rows.push_back(&sf);
    }
    // Grades must stand together, because BuildEntries starts a new header whenever the grade
    // changes.
    std::ranges::sort(_rows, [](const SfDef* a, const SfDef* b) {
        return a->Grade != b->Grade ? a->Grade < b->Grade : a->Index < b->Index;
    });
    return _rows;
}

// The set holds only departures from the default, which is the first section open and the others
// closed. With an empty set, section 0 is open and section 1 closed; toggling section 1 puts its
// key in and opens it.
bool ZqSfList::SectionOpen(int tab, int section) const {
    const bool flipped = _toggled.contains({_type, tab, section});
    return section == 0 ? !flipped : flipped;
}

void ZqSfList::BuildEntries(int tab) {
    _entries.clear();
    // Needed on the class tab too, where its result is not read directly: the call also refills
    // the class of each row, which the loop below uses.
    const std::vector<const SfDef*>& rows = SfRows(tab);
    int section = -1;
    // A header raises the section number even if its section is closed, so numbers do not shift
    // when sections are toggled. Rows of a closed section are dropped; rows before any header pass
    // and count as section 0.
    const auto add = [&](const Entry& entry) {
        if (!entry.Def) {
            ++section;
            _entries.push_back({nullptr, section, entry.Grade, entry.Class});
        } else if (section < 0 || SectionOpen(tab, section)) {
            _entries.push_back({entry.Def, std::max(section, 0), entry.Grade, nullptr});
        }
    };
    if (_type == SfDef::SkillType && tab == ClassTab) {
        const std::vector<const ClassDef*> classes = _model.Abilities.SkillClasses();
        for (int grade = 1; grade <= 3; ++grade) {
            const auto cls =
                std::ranges::find_if(classes, [grade](const ClassDef* c) { return c && c->grade == grade; });
            const ClassDef* of = cls != classes.end() ? *cls : nullptr;
            // The header is added for a grade without a class as well, so on this tab the section
            // is always the grade less one.
            add({nullptr, 0, grade, of});
            if (!of) continue;
            for (const auto& [def, owner] : _classOfRow)
                if (owner == of) add({def, 0, grade, nullptr});
        }
        return;
    }
    // The force list and the first two skill tabs have a header per grade; the remaining skill
    // tabs are flat lists that cannot be folded.
    const bool headed = _type != SfDef::SkillType || tab == 0 || tab == 1;
    int grade = -1;
    for (const SfDef* def : rows) {
        if (headed && (grade < 0 || def->Grade != grade)) add({nullptr, 0, def->Grade, nullptr});
        grade = def->Grade;
        add({def, 0, def->Grade, nullptr});
    }
}

void ZqSfList::FillHeader(HeaderView& header, const Entry& entry, int tab) {
    // Set before the early returns below, since a reused header can keep its text and still stand
    // for another section or tab.
    header.Section = entry.Section;
    header.Tab = tab;
    if (_type == SfDef::SkillType && tab == ClassTab) {
        // On the class tab the class alone decides the text. The three -1 values keep this key
        // apart from those of grade headers.
        const auto shown = std::tuple{-1, -1, -1, entry.Class};
        if (shown == header.Shown) return;
        header.Shown = shown;
        header.Text->SetText(entry.Class ? entry.Class->Name() : std::string());
        return;
    }
    // The section's mastery is that of its first row.
    const auto at = std::ranges::find_if(_rows, [&](const SfDef* d) { return d->Grade == entry.Grade; });
    const SfDef* first = at != _rows.end() ? *at : nullptr;
    const int level = first ? _model.Abilities.SectionLevel(first) : 0;
    const int cap = first ? _model.Abilities.MasteryCap(first->Type, first->Mastery) : 0;
    const auto shown = std::tuple{entry.Grade, level, cap, static_cast<const ClassDef*>(nullptr)};
    if (shown == header.Shown) return;
    header.Shown = shown;
    // Grades above 3 share the text of grade 3: grade 5 reads 982 + 3 = 985.
    header.Text->SetText(ZqLang::Printf(ZqStep3Data::Text(TextSection),
                                        TrimEnd(ZqStep3Data::Text(TextGrade + std::min(3, entry.Grade))), level, cap));
}

// Refreshing ---------------------------------------------------------------------------------------------------------

void ZqSfList::RefreshSf() {
    // A hidden window is not refreshed at all, so its views keep their old contents until a
    // refresh finds it visible.
    if (!_frame.Visible()) return;
    ++RefreshesShown;
    const int race = RaceOfCode(_model.RaceSex);
    // The race can change after the window was built, so the first force tab's picture is checked
    // here and set only on a change.
    if (_type == SfDef::ForceType && race != _tab0Race && _frame.Has("tab_0")) {
        _frame.SetSprite("tab_0", {ZqUiSkin::Inventory, ForceTabGroup, race == 1 ? ForceTabOtherRace : 0});
        _frame.Rect("tab_0").HitTarget = true;
        _tab0Race = race;
    }
    BuildEntries(_tab);
    _height = 0;
    for (const Entry& entry : _entries)
        _height += entry.Def ? RowHeight : HeaderHeight;
    // The upper limit is applied here because the height is known only now; folding a section can
    // shorten the list below the current scroll. A list shorter than the area gives a limit of 0.
    _scroll = std::clamp(_scroll, 0.0f, std::max(0.0f, _height - ListHeight));

    const int64_t now = _ask.NowMs ? _ask.NowMs() : _model.NowMs();
    size_t rows = 0, headers = 0;
    RowsShown.clear();
    // Walks the list in area coordinates: with a scroll of 100 the first entry starts at -100. An
    // entry ending at or above 0 is passed over, and one starting at ListHeight or lower ends the
    // walk.
    float y = -_scroll;
    for (const Entry& entry : _entries) {
        const float h = entry.Def ? RowHeight : HeaderHeight;
        if (y + h <= 0) {
            y += h;
            continue;
        }
        if (y >= ListHeight) break;
        if (entry.Def) {
            // Views are handed out in order on the screen, not by place in the list, so one view
            // changes its definition as the list scrolls.
            RowView& row = Row(rows++);
            ZqUi::Place(*row.Root, 5, y);
            row.Root->SetActive(true);
            FillRow(row, *entry.Def, now);
            RowsShown.push_back(entry.Def);
        } else {
            HeaderView& header = Header(headers++);
            ZqUi::Place(*header.Root, 5, y);
            header.Root->SetActive(true);
            FillHeader(header, entry, _tab);
        }
        y += h;
    }
    for (size_t i = rows; i < _rowViews.size(); ++i) {
        RowView& row = *_rowViews[i];
        if (!row.Root->ActiveSelf()) continue;
        row.Root->SetActive(false);
        // The view is free for another skill now. Its tip must go, and a Hovered flag left on
        // would bring up a tip when the view is used again.
        row.HideTip(_windows.Tips);
        row.Hovered = false;
        row.Def = nullptr;
    }
    for (size_t i = headers; i < _headerViews.size(); ++i)
        _headerViews[i]->Root->SetActive(false);
    if (_frame.Has("tab_highlight")) {
        Element& highlight = _frame.Rect("tab_highlight");
        // The tabs stand 44 px apart from x 9, so tab 2 has its highlight at 2 * 44 + 9 = 97.
        ZqUi::Place(highlight, float(_tab) * 44 + 9, ListTop - 36);
        highlight.SetSize({34, 34});
        highlight.SetAsLastSibling();
    }
}

void ZqSfList::FillRow(RowView& row, const SfDef& def, int64_t now) {
    // Compared before Def is overwritten; afterwards the difference would be lost and the old name
    // and icon would stay.
    const bool changed = row.Def != &def;
    row.Def = &def;
    row.Learned = _model.Abilities.Learned(&def);
    // Matters for learned skills only: one that is inactive or fails the class mastery rule is
    // tinted as refused, while one not learned has its own tint first.
    const bool allowed = def.Active && _model.Abilities.ClassMasteryRule(&def) == 0;
    row.Back->SetTint(!row.Learned ? NotLearned : allowed ? Usable : Refused);
    if (changed) {
        row.Name->SetText(def.Name());
        row.Icon->Set(HudIcons::Sf(_frame.Ui.Skin, &def));
        row.LevelShown = -1;
        row.PercentShown = -1;
    }
    // Runs on every refresh, since the cooldown moves on while the icon stays the same.
    row.Icon->Set(row.Icon->IconShown(), 0, _model.Cooldowns.Fraction(&def, now));
    const bool classSkill = def.Type == SfDef::ClassSkillType;
    const int level = classSkill ? 0 : _model.Abilities.LevelOf(&def);
    if (level != row.LevelShown) {
        row.LevelShown = level;
        if (classSkill) {
            row.Level->SetText("");
        } else if (level >= MasterLevel) {
            row.Level->SetText("G M");
            row.Level->SetTint(MasterColor);
        } else {
            row.Level->SetText(ZqLang::F(TextLevel, "Lv %d", level));
            row.Level->SetTint(LevelColor);
        }
    }
    // Class skills have no level, and from MasterLevel on there is no progress to show, so both go
    // without bar and percent.
    const bool bar = !classSkill && level < MasterLevel;
    row.Bar->SetActive(bar);
    row.Percent->Owner()->SetActive(bar);
    if (bar) {
        uint32_t count = 0;
        // A force keeps its progress in the Dur of its item, a skill in the model's counters. A
        // force without an item shows the percent of 0.
        if (def.Type == SfDef::ForceType) {
            const HeldItem item = _model.Abilities.ForceItemOf(def.Index);
            count = item ? item->Dur : 0;
        } else if (def.Index >= 0 && def.Index < SkillCounters) {
            count = _model.SkillCum[static_cast<size_t>(def.Index)];
        }
        const float percent = ZqStep3Feed::SfLevelPercent(count);
        if (percent != row.PercentShown) {
            row.PercentShown = percent;
            if (row.Fill) row.Fill->SetFill({.Amount = ZqStep3Feed::SfLevelBarFill(percent, BarWidth)});
            row.Percent->SetText(ZqStep3Feed::SfLevelPercentText(percent));
        }
    }
    // The pointer may rest while the list scrolls or a value changes under it, so the tip is
    // brought up to date here as well as on entering.
    if (row.Hovered) ShowTip(row);
}

void ZqSfList::ShowTip(RowView& row) {
    if (!row.Def || !_windows.Tips.Show) return;
    if (_windows.Tips.Suppressed && _windows.Tips.Suppressed()) return;
    // Type and index together name the tip, so skills and forces with the same index do not share
    // a key.
    std::string key = Format("sf{0}_{1}", row.Def->Type, row.Def->Index);
    std::string text = ZqTipText::SfTip(row.Def, &_model);
    // The tip stays up with its own text; it is shown again only when the row or the text changed.
    if (key == row.TipKey && text == row.TipShown) return;
    // Must come before the new key is stored, because HideTip takes down the tip under the old
    // key. With the same key and a new text, the tip is shown again without hiding it first.
    if (key != row.TipKey) row.HideTip(_windows.Tips);
    row.TipKey = std::move(key);
    row.TipShown = std::move(text);
    _windows.Tips.Show(row.TipKey, row.TipShown, *row.Root, HudIcons::Sf(_frame.Ui.Skin, row.Def));
}

// Actions ------------------------------------------------------------------------------------------------------------

void ZqSfList::Changed() {
    _windows.ForceRefresh();
}

void ZqSfList::SelectSfTab(int tab) {
    // A number outside the tabs changes nothing, not even the scroll.
    if (tab < 0 || tab >= Tabs) return;
    _tab = tab;
    _scroll = 0;
    Changed();
}

void ZqSfList::ScrollSf(float px) {
    // Only the top is limited here; RefreshSf applies the lower end once it has measured the list.
    _scroll = std::max(0.0f, _scroll + px);
    Changed();
}

void ZqSfList::ToggleSfSection(int section) {
    // Toggles by section number on the current tab, in the same set as a press on the header.
    const auto key = std::tuple{_type, _tab, section};
    if (!_toggled.erase(key)) _toggled.insert(key);
    Changed();
}

void ZqSfList::SfRowLeft(const SfDef* def, bool learned) {
    if (!def) return;
    // A press with something on the cursor is a drop and ends here, whatever the row is. The item
    // is read before DropHeld lets go of it.
    if (const HeldPtr held = _windows.Hold.Held()) {
        const HeldItem item = held->Item();
        _windows.DropHeld();
        // A force item dropped on the force list is used.
        if (_type == SfDef::ForceType && item && item->Storage == StorageCode::Bag &&
            static_cast<int>(item->Table) == ForceItemTable && _ask.UseItem)
            _ask.UseItem(item);
        return;
    }
    // The hot bar link is toggled before the learned test, so it works for rows that are not
    // learned too.
    if (_ask.Alt && _ask.Alt()) {
        // The link code is 0 for a skill, 1 for a force and 2 for a class skill.
        const int code = def->Type == SfDef::SkillType ? 0 : def->Type == SfDef::ForceType ? 1 : 2;
        _model.HotBar.ToggleLink(code, def->Index);
        Changed();
        return;
    }
    if (!learned || !def->Active) return;
    // The test held with the dragged skill captures the frame instead of the list, so it does not
    // reach into this object. The frame must outlive the drag.
    ZqUiWindow* frame = &_frame;
    _windows.PickUp(std::make_shared<ZqHeldSf>(def, [frame] { return frame->Visible(); }), -1,
                    def->Type == SfDef::ForceType ? DragSource::Force : DragSource::Skill);
}

void ZqSfList::SfRowRight(const SfDef* def) {
    if (!def) return;
    // While something is held, a right press only cancels the drag, so it does not cast by
    // accident.
    if (_windows.Holding()) {
        _windows.EndDrag("right click");
        return;
    }
    // Counted even when no Cast hook is set. An unlearned skill gets this far as well; the hook
    // receives just the definition.
    ++SfUses;
    if (_ask.Cast) _ask.Cast(*def);
}

// Opens the window if needed and selects the tab that lists the definition. Scroll and folded
// sections stay as they are, so SfRow can still return null afterwards.
void ZqSfList::ShowSf(const SfDef* sf) {
    if (!sf) return;
    if (!_frame.Visible()) _windows.Toggle(_type == SfDef::ForceType ? ZqWindows::Kind::Force : ZqWindows::Kind::Skill);
    // Reverses the tab mapping of SfRows: table tabs 0 and 1 are both shown as tab 0, and table
    // tab 3 as tab 2.
    if (_type == SfDef::ForceType)
        _tab = sf->Tab < 2 ? 0 : sf->Tab - 1;
    else
        _tab = sf->Type == SfDef::SkillType ? sf->Tab : ClassTab;
    Changed();
}

// Finds only rows bound at the last refresh: one that is scrolled out or in a closed section gives
// null.
Element* ZqSfList::SfRow(const SfDef* sf) const {
    if (!_frame.Visible() || !sf) return nullptr;
    for (const auto& row : _rowViews)
        if (row->Def == sf && row->Root->ActiveSelf()) return row->Root;
    return nullptr;
}

Element* ZqSfList::SectionRow(int s) const {
    if (!_frame.Visible()) return nullptr;
    // Hidden headers keep their last section number, so the test for being active is what rules
    // out a stale match.
    for (const auto& header : _headerViews)
        if (header->Section == s && header->Root->ActiveSelf()) return header->Root;
    return nullptr;
}

}  // namespace zq
