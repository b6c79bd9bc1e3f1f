/*
 * Lays out the daily tasks and the bonus once with blank texts, then fills them from the current
 * daily state on every refresh. Data comes in and clicks go out through the menu's request
 * callbacks, each of which is tested before use because it may be unset. A click only sends its
 * request; the rows change when a later Refresh reads new state. Build has to run before Refresh
 * can show anything, and Forget drops the pointers once the widgets are gone.
 */
#include "UI/ServerMenu/ZqDailyPage.h"

#include <cmath>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Daily/ZqDaily.h"
#include "Game/Extension/TimedService.h"
#include "Game/Text/ZqLang.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/Kit/ZqUi.h"
#include "UI/ServerMenu/ServerMenuPaint.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"

namespace zq {
namespace {

using namespace ZqBrand;

// A claimed task falls to the default and is as muted as one in progress; only a finished task
// waiting to be taken stands out.
Color StateColour(ZqDaily::TaskState state) {
    switch (state) {
        case ZqDaily::TaskState::NotOffered:
        case ZqDaily::TaskState::Unavailable: return Dim();
        case ZqDaily::TaskState::Done: return Good();
        default: return Muted();
    }
}

std::string L(int32_t id, std::string_view english) {
    return ZqLang::T(id, english);
}

}  // namespace

// These are plain pointers into the page, so they would dangle after it is destroyed. Paint,
// Repaint and PaintRow all accept the nulls left here, so a Refresh without a page draws nothing.
void ZqDailyPage::Forget() {
    Rows = {};
    Reset = Points = Bonus = Note = nullptr;
    BonusButton = nullptr;
}

void ZqDailyPage::Build(Element& page) {
    Forget();
    ZqUi& ui = _menu.Ui();
    Reset = &ZqBrand::Label(ui, page, "", 16, 0, 318, 20, 12, Muted());
    Reset->Owner()->Name = "reset";
    Points = &ZqBrand::Label(ui, page, "", 334, 0, 250, 20, 12, Gold2(), TextAnchor::MiddleRight, true);
    Points->Owner()->Name = "points";
    for (int32_t i = 0; i < ZqDaily::Tasks; ++i) {
        // Requests count tasks from 1, because slot 0 stands for the bonus of the day.
        const int32_t slot = i + 1;
        // Rows are 80 high and 86 apart: the fifth starts at 24 + 344 = 368 and ends at 448, just
        // above the bonus box at 454.
        Element& box =
            *ZqBrand::Box(page, "task" + std::to_string(slot), 16, 24 + 86.0f * float(i), 568, 80, Bg3(), 10, Line())
                 .Owner();
        Row& row = Rows[static_cast<size_t>(i)];
        row.Title = FitLine(ZqBrand::Label(ui, box, "", 12, 6, 260, 20, 14, Ink(), TextAnchor::MiddleLeft, true));
        row.State = FitLine(ZqBrand::Label(ui, box, "", 280, 6, 152, 20, 12, Muted(), TextAnchor::MiddleRight));
        row.Goal = FitLine(ZqBrand::Label(ui, box, "", 12, 26, 420, 18, 12, Muted()));
        Element& bar = *ZqBrand::Box(box, "bar", 12, 48, BarW, 8, Bg2(), 4, Line()).Owner();
        // Starts with no width; PaintRow sets it from the progress.
        row.Fill = ZqBrand::Box(bar, "fill", 0, 0, 0, 8, Good(), 4, Good()).Owner();
        row.Reward = FitLine(ZqBrand::Label(ui, box, "", 12, 60, 420, 18, 12, Gold2()));
        // The slot is captured by value, since the loop variable is gone by the time of a click.
        // The callback is looked up at the click, so one set after the build still works.
        row.Take = MakeButton(
            ui, box, Kind::Primary, 444, 23, 112, 34, L(902329, "Take"),
            [this, slot] {
                if (_menu.Ask().ClaimDaily) _menu.Ask().ClaimDaily(slot);
            },
            8, 13);
        row.Take->Rect->Name = "take";
        // Lies exactly on top of Take; PaintRow never shows both at once.
        row.Go = MakeButton(
            ui, box, Kind::Accent, 444, 23, 112, 34, L(902340, "Vote"),
            [this] {
                if (_menu.Ask().OpenVotePage) _menu.Ask().OpenVotePage();
            },
            8, 13);
        row.Go->Rect->Name = "vote";
        row.Go->SetVisible(false);
        row.Replace = MakeButton(
            ui, box, Kind::Ghost, 444, 46, 112, 26, L(902370, "Replace"),
            [this, slot] {
                if (_menu.Ask().ReplaceDaily) _menu.Ask().ReplaceDaily(slot);
            },
            8, 12);
        row.Replace->Rect->Name = "replace";
        row.Replace->SetVisible(false);
    }
    Element& bonus = *ZqBrand::Box(page, "bonus", 16, 454, 568, 64, Bg2(), 10, Line()).Owner();
    ZqBrand::Label(ui, bonus, L(902330, "Bonus of the day"), 12, 6, 300, 20, 14, Gold2(), TextAnchor::MiddleLeft, true);
    Bonus = FitLine(ZqBrand::Label(ui, bonus, "", 12, 28, 420, 30, 12, Muted()));
    BonusButton = MakeButton(
        ui, bonus, Kind::Accent, 444, 15, 112, 34, L(902329, "Take"),
        [this] {
            // Slot 0 claims the bonus instead of a task.
            if (_menu.Ask().ClaimDaily) _menu.Ask().ClaimDaily(0);
        },
        8, 13);
    BonusButton->Rect->Name = "take";
    Note = &ZqBrand::Label(ui, page, "", 16, 524, 568, 18, 12, Dim());
    Note->Owner()->Name = "note";
    _menu.SizeToPage(PageHeight);
    // Lets the first refresh after a build query at once instead of waiting out the previous
    // interval.
    _nextQuery = 0;
}

void ZqDailyPage::Refresh() {
    const ZqServerMenuRequests& ask = _menu.Ask();
    const ZqDaily* daily = ask.Daily ? ask.Daily() : nullptr;
    const double now = _menu.Clock();
    // Nothing is asked while the state is not Known, so the first answer has to be prompted from
    // elsewhere. The next time is set before the call, so a refresh caused by the query itself
    // cannot send another.
    if (daily && daily->Known && now >= _nextQuery) {
        _nextQuery = now + QueryEvery;
        if (ask.QueryDaily) ask.QueryDaily();
    }
    if (daily && daily->Known && daily->Enabled) {
        const int32_t level = ask.Level ? ask.Level() : 0;
        Paint(Reset,
              ZqLang::F(902332, "New tasks in %s (00:00 UTC)",
                        ZqTimedService::Duration(static_cast<int64_t>(daily->ResetIn()))),
              Muted());
        Paint(Points, daily->PointsLine(), Gold2());
        for (int32_t i = 0; i < ZqDaily::Tasks; ++i)
            PaintRow(Rows[static_cast<size_t>(i)], *daily, &daily->Entries[static_cast<size_t>(i)], level);
        std::string bonus;
        switch (daily->BonusState) {
            case ZqDaily::Bonus::Off:
                // A bonus that is off can still name the level it starts from, but only with the
                // grid and a Coin above 0; otherwise the server has none.
                bonus = daily->Grid() && daily->Coin > 0 ? ZqLang::F(902311, "From level %d", int(daily->BoardLevel))
                                                         : L(902334, "No bonus on this server");
                break;
            case ZqDaily::Bonus::Claimed: bonus = L(902333, "Taken today (once a day per account)"); break;
            default: bonus = daily->BonusLine(); break;
        }
        Paint(Bonus, bonus, Muted());
        // The button stays visible in every state and can be pressed only when the bonus is ready.
        Repaint(BonusButton, true, daily->BonusState == ZqDaily::Bonus::Ready);
        Paint(Note, daily->Note(), Dim());
        return;
    }
    // From here on there is nothing to list: either the tasks are known but switched off, or no
    // state is known at all.
    Paint(
        Reset,
        daily && daily->Known ? L(902318, "Daily tasks are switched off") : L(902331, "This server has no daily tasks"),
        Muted());
    Paint(Points, "", Gold2());
    Paint(Bonus, "", Muted());
    Paint(Note, "", Dim());
    // PaintRow takes a reference, so an empty object stands in when there is no daily state. With
    // a null entry it is never read.
    static const ZqDaily Blank;
    for (Row& row : Rows)
        PaintRow(row, daily ? *daily : Blank, nullptr, 0);
    Repaint(BonusButton, true, false);
}

void ZqDailyPage::PaintRow(Row& row, const ZqDaily& daily, const ZqDaily::Entry* entry, int32_t level) {
    if (!row.Title) return;
    // Kind 0 marks a slot without a task, which is handled below.
    if (entry && entry->Kind != 0) {
        const ZqDaily::TaskState state = entry->St();
        Paint(row.Title, ZqDaily::TaskTitle(entry->Kind, daily.Grid()), Ink());
        Paint(row.Goal, daily.GoalOf(*entry, level), Muted());
        Paint(row.Reward, ZqDaily::RewardOf(*entry), Gold2());
        Paint(row.State, daily.StateOf(*entry, level), StateColour(state));
        float fraction = 1;
        // Finished and claimed tasks show a full bar whatever their counters say. Otherwise 3 of
        // 10 fills 0.3 * 420 = 126 units, progress past the target stops at full, and a target of
        // 0 gives an empty bar instead of a division by zero.
        if (state != ZqDaily::TaskState::Done && state != ZqDaily::TaskState::Claimed)
            fraction = entry->Target == 0 ? 0 : std::min(1.0f, float(entry->Progress) / float(entry->Target));
        row.Fill->SetSize({ZqUi::Round(fraction * BarW), 8});
        row.Fill->SetActive(fraction > 0);
        // Vote takes the place of Take only while the task is in progress; once it is done, Take
        // comes back for the reward.
        const bool vote = entry->Kind == uint8_t(ZqDaily::Task::Vote) && state == ZqDaily::TaskState::InProgress;
        const bool replace = daily.Grid() && entry->Replaceable() && state == ZqDaily::TaskState::InProgress && !vote;
        // During progress Take is shown but disabled, as a sign of what is to come.
        const bool takeShown = !vote && state != ZqDaily::TaskState::NotOffered &&
                               state != ZqDaily::TaskState::Claimed && state != ZqDaily::TaskState::Unavailable;
        // With Replace below it, Take moves up to cover 8 to 42, clear of Replace at 46. Alone it
        // covers 23 to 57, the middle of the 80-unit box.
        ZqUi::Place(*row.Take->Rect, 444, replace ? 8 : 23);
        Repaint(row.Take, takeShown, state == ZqDaily::TaskState::Done);
        Repaint(row.Go, vote, true);
        Repaint(row.Replace, replace, true);
        return;
    }
    // With the grid, an empty slot is a quest still to come: it keeps a title and a state but has
    // no button. Without it, the row goes blank and keeps a disabled Take.
    if (entry && daily.Grid()) {
        Paint(row.Title, L(902371, "Quest of the day"), Dim());
        Paint(row.State, daily.StateOf(*entry, level), Dim());
        Repaint(row.Take, false, false);
    } else {
        Paint(row.Title, "", Dim());
        Paint(row.State, "", Dim());
        Repaint(row.Take, true, false);
    }
    Paint(row.Goal, "", Muted());
    Paint(row.Reward, "", Gold2());
    row.Fill->SetSize({0, 8});
    row.Fill->SetActive(false);
    Repaint(row.Go, false, true);
    Repaint(row.Replace, false, true);
}

}  // namespace zq
