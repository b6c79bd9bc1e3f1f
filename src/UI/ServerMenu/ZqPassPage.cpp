/*
 * Shows the battle pass in the server menu: season time, points, progress, the ticket and a
 * scrolled list of rewards by level. Build makes the fixed controls once and must come before
 * Refresh can show anything. Refresh then reads the pass model through the menu's requests, paints
 * the header and calls BuildRows, which recreates the list only when its signature changes, while
 * PaintRow and PaintCell recolour the existing rows each time. Presses go out as ClaimPass
 * requests, and their effect appears when a later refresh reads the changed model.
 */
#include "UI/ServerMenu/ZqPassPage.h"

#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Canvas/ScrollView.h"
#include "Game/Extension/TimedService.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/ZqIconCell.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/ServerMenu/ServerMenuPaint.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"

namespace zq {
namespace {

using namespace ZqBrand;
using CellState = ZqPass::Cell;

// Icon alpha for rewards still out of reach: levels not reached and premium cells that are locked.
constexpr float IconDim = 0.55f;

// Gives a bool a fixed spelling for the row signature in BuildRows, so a change of the value
// changes the key.
std::string Flag(bool on) {
    return on ? "True" : "False";
}

// Negative time counts as zero and fractions are cut off, so -3 gives the text for 0 seconds and
// 59.9 the text for 59.
std::string TimeText(double seconds) {
    return ZqTimedService::Duration(static_cast<int64_t>(std::max(0.0, seconds)));
}

/// How a cell of each state looks: whether Take shows, the state text's colour, the reward text's, the icon's
/// alpha and the background.
struct CellLook {
    bool Take;
    // LookOf fills this struct by position, and these two colours stand side by side with the same
    // type. Swapping them would still compile and would exchange the colours of the state and
    // reward texts.
    Color State, Text;
    float Alpha;
    Color Bg;
};

// Claimable is the one state that shows Take, and it also gets its own background. A state without
// a case of its own falls to the default: muted text, full icon, no button.
CellLook LookOf(CellState state) {
    switch (state) {
        case CellState::NotReached: return {false, Dim(), Muted(), IconDim, Bg3()};
        case CellState::Claimable: return {true, Dim(), Ink(), 1, Panel2()};
        case CellState::Claimed: return {false, Good(), Muted(), 1, Bg3()};
        case CellState::PremiumLocked: return {false, Gold(), Ink(), IconDim, Bg3()};
        case CellState::PremiumMissed: return {false, Gold(), Ink(), 1, Bg3()};
        case CellState::LowLevel: return {false, Dim(), Ink(), 1, Bg3()};
        default: return {false, Dim(), Muted(), 1, Bg3()};
    }
}

}  // namespace

// Drops the pointers to the page's controls. The signature has to go with them: if it stayed,
// BuildRows would find the same key after a rebuild, return early and leave the new list without
// rows. The chosen season is kept.
void ZqPassPage::Forget() {
    Rows.clear();
    Title = Points = Level = Next = Premium = Grace = Note = Empty = nullptr;
    Fill = nullptr;
    Ticket = All = Current = Previous = nullptr;
    _scroll = {};
    _content = {};
    _sig.reset();
}

void ZqPassPage::Build(Element& page) {
    Forget();
    ZqUi& ui = _menu.Ui();
    Element& box = *ZqBrand::Box(page, "season", 16, 0, 568, 70, Bg3(), 10, Line()).Owner();
    Title = &ZqBrand::Label(ui, box, "", 12, 6, 284, 20, 14, Ink(), TextAnchor::MiddleLeft, true);
    Title->Owner()->Name = "title";
    Points = &ZqBrand::Label(ui, box, "", 306, 6, 250, 20, 13, Gold2(), TextAnchor::MiddleRight, true);
    Points->Owner()->Name = "points";
    Level = &ZqBrand::Label(ui, box, "", 12, 28, 294, 18, 12, Muted());
    Level->Owner()->Name = "level";
    Next = &ZqBrand::Label(ui, box, "", 306, 28, 250, 18, 12, Muted(), TextAnchor::MiddleRight);
    Next->Owner()->Name = "next";
    // The fill starts with no width inside the bar; Refresh sizes it from the player's progress
    // and hides it at zero.
    Element& bar = *ZqBrand::Box(box, "bar", 12, 52, BarW, 8, Bg2(), 4, Line()).Owner();
    Fill = ZqBrand::Box(bar, "fill", 0, 0, 0, 8, Gold(), 4, Gold()).Owner();
    Premium = &ZqBrand::Label(ui, page, "", 16, 76, 306, 40, 12, Muted(), TextAnchor::MiddleLeft, false, false, true);
    Premium->Owner()->Name = "premium";
    Ticket = MakeButton(
        ui, page, Kind::Accent, 330, 80, 124, 32, ZqLang::T(907241, "Buy the pass"), [this] { BuyTicket(); }, 8, 12);
    Ticket->Rect->Name = "ticket";
    All = MakeButton(
        ui, page, Kind::Primary, 460, 80, 124, 32, ZqLang::T(907242, "Take all"),
        [this] { Claim(ZqPass::BranchAll, 0); }, 8, 13);
    All->Rect->Name = "all";
    const std::string current = ZqLang::T(907243, "This season"), previous = ZqLang::T(907244, "Previous season");
    // The chips are measured because translations differ in length. With widths 100 and 130 the
    // second chip starts at 122 and ends at 252, and the grace label runs from 264 to 584, the
    // same right edge as the season box.
    const float w1 = std::ceil(TextWidth(ui, current, 12)) + 28, w2 = std::ceil(TextWidth(ui, previous, 12)) + 28;
    Current = MakeButton(ui, page, Kind::Chip, 16, 122, w1, 26, current, [this] { ShowSeason(false); }, 13, 12);
    Previous = MakeButton(ui, page, Kind::Chip, 22 + w1, 122, w2, 26, previous, [this] { ShowSeason(true); }, 13, 12);
    Grace = &ZqBrand::Label(ui, page, "", 34 + w1 + w2, 122, 550 - w1 - w2, 26, 12, Gold2(), TextAnchor::MiddleRight);
    Grace->Owner()->Name = "grace";
    ZqBrand::Label(ui, page, ZqLang::T(907245, "Lv."), 16, 152, 46, 16, 11, Dim(), TextAnchor::MiddleCenter);
    ZqBrand::Label(ui, page, ZqLang::T(907246, "Free"), 68, 152, 250, 16, 11, Dim());
    ZqBrand::Label(ui, page, ZqLang::T(907247, "Premium"), 324, 152, 250, 16, 11, Gold());
    _scroll = ZqBrand::Scroll(page, "levels", 16, 170, 558, TableH, true);
    _content = ElementHandle(*_scroll.Content);
    Empty = &ZqBrand::Label(ui, page, "", 16, 190, 568, 40, 13, Dim(), TextAnchor::MiddleCenter, false, false, true);
    Empty->Owner()->Name = "empty";
    Note = &ZqBrand::Label(ui, page, "", 16, 494, 568, 40, 11, Dim(), TextAnchor::MiddleLeft, false, false, true);
    Note->Owner()->Name = "note";
    _menu.SizeToPage(PageHeight);
    // Zero makes the first Refresh that finds a known pass send a query at once. Clearing the
    // ticket deadline means a rebuilt page asks for confirmation again.
    _nextQuery = 0;
    _ticketArmed = 0;
}

// Settles which season can be shown and corrects the player's choice to match. A previous season
// that is gone gives way to the current one, and a previous season standing alone is forced. With
// neither, the result points at an empty current season, so Refresh handles that case before
// calling.
const ZqPass::Season* ZqPassPage::Shown(const ZqPass& pass) {
    if (_showPrev && !pass.HasPrevious()) _showPrev = false;
    if (!pass.HasCurrent() && pass.HasPrevious()) _showPrev = true;
    return _showPrev ? &pass.Previous : &pass.Current;
}

void ZqPassPage::ShowSeason(bool previous) {
    if (previous == _showPrev) return;
    _showPrev = previous;
    // Forces the rows to be rebuilt, which also scrolls the list to the right place for the other
    // season.
    _sig.reset();
    _menu.Refresh();
}

// Used by Take all, with level 0. The season argument is 0 and the result is ignored; the Take
// buttons in the cells send their own requests.
void ZqPassPage::Claim(uint8_t branch, int32_t level) {
    const ZqServerMenuRequests& ask = _menu.Ask();
    if (ask.ClaimPass) ask.ClaimPass(branch, level, 0);
}

// Buying takes two presses. The first only sets a deadline ConfirmFor ahead; a second one up to
// that moment sends the claim, and one after it starts the question again. The offer is checked on
// each press, as the model may have changed since the last paint.
void ZqPassPage::BuyTicket() {
    const ZqServerMenuRequests& ask = _menu.Ask();
    const ZqPass* pass = ask.Pass ? ask.Pass() : nullptr;
    if (!pass || !pass->TicketOffered()) return;
    const double now = _menu.Clock();
    if (now > _ticketArmed) {
        _ticketArmed = now + ConfirmFor;
    } else if (ask.ClaimPass && ask.ClaimPass(ZqPass::BranchTicket, 0, 0)) {
        _ticketArmed = 0;
    }
    // A confirmation that the claim gate held back (another take went out less than half a second ago) keeps its
    // question standing, so that the next press buys instead of only asking again.
    _menu.Refresh();
}

// Turns the view's normalized position back into a distance, the reverse of what BuildRows does
// when it sets the position.
float ZqPassPage::Scroll() const {
    if (!_scroll.View) return 0;
    return _scroll.View->Normalized().y * _scroll.View->Range().y;
}

void ZqPassPage::Refresh() {
    const ZqServerMenuRequests& ask = _menu.Ask();
    const ZqPass* pass = ask.Pass ? ask.Pass() : nullptr;
    const double now = _menu.Clock();
    if (pass && pass->Known && now >= _nextQuery) {
        // The next time is set before asking, so frequent refreshes send at most one query in each
        // QueryEvery interval.
        _nextQuery = now + QueryEvery;
        if (ask.QueryPass) ask.QueryPass();
    }
    const int32_t charLevel = ask.Level ? ask.Level() : 0;
    // The checks run from the broadest reason to the narrowest, and the first that holds is shown.
    // An empty text means there is a season to paint.
    std::string why;
    if (!pass || !pass->Known) {
        why = ZqLang::T(907248, "This server has no battle pass");
    } else if (!pass->Enabled) {
        why = ZqLang::T(907206, "The battle pass is switched off");
    } else if (!pass->HasCurrent() && !pass->HasPrevious()) {
        why = ZqLang::T(907249, "No season is running now");
    }
    if (!why.empty()) {
        Paint(Title, why);
        for (zq::Label* line : {Points, Level, Next, Premium, Grace, Note})
            Paint(line, "");
        if (Fill) Fill->SetActive(false);
        if (Ticket) Ticket->SetVisible(false);
        Repaint(All, true, false);
        for (const auto& chip : {Current, Previous})
            if (chip) chip->SetVisible(false);
        // With no season BuildRows reads nothing from the pass, but it still needs an object to
        // refer to.
        static const ZqPass none;
        BuildRows(pass ? *pass : none, nullptr);
        Paint(Empty, why);
        return;
    }
    const ZqPass::Season* season = Shown(*pass);
    const bool previousShown = season == &pass->Previous;
    const std::string left = TimeText(pass->TimeLeft(season));
    Paint(Title, previousShown ? ZqLang::F(907250, "Previous season: %s left to take the rewards", left)
                               : ZqLang::F(907251, "Season: %s left", left));
    Paint(Points, ZqPass::PointsText(season->Points));
    Paint(Level, pass->LevelLine(season));
    Paint(Next, pass->NextLine(season));
    const auto [into, step] = pass->Progress(season);
    double fraction = 0;
    // Without a next step there is nothing to divide by, so the bar is full, or empty for negative
    // points. Otherwise 30 points into a step of 120 fill a quarter of it.
    if (step < 1) {
        fraction = season->Points < 0 ? 0 : 1;
    } else {
        fraction = std::clamp(double(into) / double(step), 0.0, 1.0);
    }
    if (Fill) {
        const float width = ZqUi::Round(float(fraction) * BarW);
        Fill->SetSize({width, 8});
        Fill->SetActive(width > 0);
    }
    Paint(Premium, pass->PremiumLine(), pass->PremiumOpen ? Good() : Muted());
    if (Ticket) {
        const bool offered = pass->TicketOffered();
        Ticket->SetVisible(offered);
        // Uses the same deadline as BuyTicket: while the question stands the button shows the
        // price, and the first refresh after it brings the normal text back.
        if (Ticket->Label)
            Ticket->Label->SetText(_ticketArmed >= now ? ZqLang::F(907252, "Confirm: %u credits", pass->TicketPrice)
                                                       : ZqLang::T(907241, "Buy the pass"));
        Ticket->Paint();
    }
    const int claimable = pass->Claimable(charLevel);
    Repaint(All, true, claimable > 0);
    if (All && All->Label)
        All->Label->SetText(claimable >= 1 ? ZqLang::F(907253, "Take all (%d)", claimable)
                                           : ZqLang::T(907242, "Take all"));
    // The chips make sense only when there are two seasons to choose from. The grace line also
    // needs the current season on show, since the title already gives the time left when the
    // previous one is.
    const bool both = pass->HasCurrent() && pass->HasPrevious();
    for (const auto& [chip, selected] : {std::pair{Current, !previousShown}, std::pair{Previous, previousShown}}) {
        if (!chip) continue;
        chip->SetVisible(both);
        chip->Selected = selected;
        chip->Paint();
    }
    Paint(Grace, !previousShown && both
                     ? ZqLang::F(907254, "Previous season: %s left", TimeText(pass->TimeLeft(&pass->Previous)))
                     : std::string());
    Paint(Note, pass->Note());
    BuildRows(*pass, season);
    Paint(Empty, Rows.empty() ? ZqLang::T(907249, "No season is running now") : std::string());
    // Runs even when BuildRows kept the old rows; this is how a claimed reward or newly reached
    // level changes its look without a rebuild.
    for (Row& row : Rows)
        PaintRow(*pass, *season, row, charLevel);
}

// Rebuilds the list when something that shapes it has changed: season, number of levels or chests,
// reward table, premium mode or language. Points and claims are not in the key, so they neither
// recreate the rows nor move the player's scroll position.
void ZqPassPage::BuildRows(const ZqPass& pass, const ZqPass::Season* season) {
    const std::string key =
        season ? Format("{0}/{1}/{2}/{3}/{4}/{5}/{6}", season->Id, pass.Levels, pass.OverflowMax,
                        Flag(pass.HasChests()), pass.TableHash(season->Id), int(pass.PremiumMode), ZqLang::Code())
               : std::string("none");
    if (_sig == key) return;
    _sig = key;
    Element* content = _content.Get();
    if (!content) return;
    content->DestroyChildren();
    Rows.clear();
    if (!season) {
        SetContentHeight(_scroll, 0, true);
        return;
    }
    ZqUi& ui = _menu.Ui();
    const bool ready = pass.TableReady(season->Id);
    for (int32_t level = 1; level <= pass.Levels; ++level) {
        Element& rect =
            ZqUi::NewRect("level" + std::to_string(level), *content, 0, RowStep * float(level - 1), 558, 40);
        ZqBrand::Box(rect, "lv", 0, 0, 46, 40, Bg2(), 8, Line());
        Row row{.Level = level};
        row.Num =
            &ZqBrand::Label(ui, rect, std::to_string(level), 0, 0, 46, 40, 15, Dim(), TextAnchor::MiddleCenter, true);
        row.Free = MakeCell(rect, "free", pass, *season, level, ZqPass::BranchFree, ready, 52, 250, 0);
        // Premium mode 0 leaves the cell unset, and later code tests for that before it reads or
        // paints the premium side.
        if (pass.PremiumMode != 0)
            row.Prem = MakeCell(rect, "premium", pass, *season, level, ZqPass::BranchPremium, ready, 308, 250, 0);
        Rows.push_back(std::move(row));
    }
    if (pass.HasChests()) {
        for (int32_t n = 1; n <= pass.OverflowMax; ++n) {
            // Chests continue below the levels, so their place comes from the rows already added:
            // after 30 levels the first chest sits at 30 steps.
            Element& rect =
                ZqUi::NewRect("chest" + std::to_string(n), *content, 0, RowStep * float(Rows.size()), 558, 40);
            ZqBrand::Box(rect, "lv", 0, 0, 46, 40, GoldSoft(), 8, Line());
            Row row{.Level = n, .Chest = true};
            row.Num = &ZqBrand::Label(ui, rect, ZqLang::F(907255, "Chest\n%d", n), 0, 0, 46, 40, 10, Gold2(),
                                      TextAnchor::MiddleCenter, true);
            // A chest has one cell across both columns: 52 + 506 ends at 558, just where the
            // premium cell ends with 308 + 250.
            row.Free = MakeCell(rect, "chest", pass, *season, 0, ZqPass::BranchChest, ready, 52, 506, n);
            Rows.push_back(std::move(row));
        }
    }
    const float height = Rows.empty() ? 0 : RowStep * float(Rows.size()) - 4;
    SetContentHeight(_scroll, height, true);
    // One row above the first reward to take (else the first level not reached) stays in view.
    const int32_t charLevel = _menu.Ask().Level ? _menu.Ask().Level() : 0;
    std::optional<size_t> target;
    for (size_t i = 0; i < Rows.size() && !target; ++i) {
        const Row& row = Rows[i];
        const bool due = row.Chest
                             ? pass.ChestOf(season, row.Level, charLevel) == CellState::Claimable
                             : pass.CellOf(season, row.Level, 0, charLevel) == CellState::Claimable ||
                                   (row.Prem && pass.CellOf(season, row.Level, 1, charLevel) == CellState::Claimable);
        if (due) target = i;
    }
    // The level reached serves as a zero-based index, which makes it the row after that level. At
    // level 5 the target is index 5, the row of level 6; past the end it becomes the last row.
    if (!target && !Rows.empty())
        target = size_t(std::min<int64_t>(pass.LevelOf(season->Points), int64_t(Rows.size()) - 1));
    const float range = std::max(0.0f, height - TableH);
    // Target 5 puts index 4 at the top. Target 0 would give a negative offset and is clamped to
    // the start, while the range keeps the list from scrolling past its end.
    const float offset = target ? std::clamp(RowStep * (float(*target) - 1), 0.0f, range) : 0;
    if (_scroll.View && range > 0) _scroll.View->SetNormalized({0, offset / range});
}

// Builds one reward box and its claim button, leaving the state's look to PaintCell. Level cells
// pass chest 0; chest cells pass level 0 and their number in chest. Only the first item among the
// rewards supplies the icon and the tip.
ZqPassPage::Cell ZqPassPage::MakeCell(Element& row, const std::string& name, const ZqPass& pass,
                                      const ZqPass::Season& season, int32_t level, uint8_t branch, bool ready, float x,
                                      float w, int32_t chest) {
    ZqUi& ui = _menu.Ui();
    const ZqServerMenuRequests& ask = _menu.Ask();
    Cell cell;
    cell.Bg = &ZqBrand::Box(row, name, x, 0, w, 40, Bg3(), 8, Line());
    Element& box = *cell.Bg->Owner();
    const std::vector<ZqPass::Reward> rewards = pass.Rewards(season.Id, level, branch);
    cell.Item = ZqPass::FirstItem(rewards);
    Element& slot = ZqUi::NewRect("icon", box, 5, 4, 32, 32);
    ZqBrand::Fill(slot.Show<CanvasImage>(), Round(5), Bg2());
    slot.HitTarget = true;
    cell.Icon = &ZqIconCell::IconImage(slot, "item");
    const SpritePtr sprite = cell.Item && ask.PrizeIcon ? ask.PrizeIcon(cell.Item->Table, cell.Item->Index) : nullptr;
    cell.Icon->SetSprite(sprite);
    cell.Icon->SetPreserveAspect(true);
    cell.Icon->SetEnabled(sprite != nullptr);
    const std::string tip = cell.Item && ask.PrizeTip ? ask.PrizeTip(cell.Item->Table, cell.Item->Index) : "";
    if (!tip.empty()) {
        // Enter and Exit share this key, so leaving a slot hides its own tip. Level and chest
        // number keep rows apart: the free cell of level 5 gives pass_free5_0, the third chest
        // pass_chest0_3.
        const std::string key = "pass_" + name + std::to_string(level) + "_" + std::to_string(chest);
        ZqUiMouse& mouse = ZqUiMouse::Of(slot);
        Element* near = &slot;
        const void* owner = &_menu;
        mouse.Enter = [&ask, owner, key, tip, near](PointerEvent&) {
            if (ask.ShowTip) ask.ShowTip(owner, key, tip, *near);
        };
        mouse.Exit = [&ask, owner, key](PointerEvent&) {
            if (ask.HideTip) ask.HideTip(owner, key);
        };
    }
    std::string text = ready ? ZqPass::RewardsText(&rewards) : ZqLang::T(907256, "Loading the rewards...");
    // A chest names the points it needs before its rewards, or alone when there is no reward text.
    if (branch == ZqPass::BranchChest && chest > 0) {
        const std::string need = ZqLang::F(907257, "%s points", ZqUi::Money(pass.NeedChest(chest)));
        text = text.empty() ? need : need + ": " + text;
    }
    // In a cell 250 wide the text ends at 42 + 134 = 176, just short of the state label at 178.
    // Take covers the same place as that label.
    cell.Text =
        &ZqBrand::Label(ui, box, text, 42, 1, w - 116, 38, 11, Ink(), TextAnchor::MiddleLeft, false, false, true);
    cell.State = &ZqBrand::Label(ui, box, "", w - 72, 0, 66, 40, 11, Muted(), TextAnchor::MiddleRight);
    const int32_t n = branch == ZqPass::BranchChest ? chest : level;
    // The number and season id are copied into the action, as the references here may not outlive
    // this call. Which season is on show is read at the press.
    cell.Take = MakeButton(
        ui, box, Kind::Primary, w - 71, 6, 66, 28, ZqLang::T(902329, "Take"),
        [this, branch, n, id = season.Id] {
            const ZqServerMenuRequests& claims = _menu.Ask();
            // The previous season's rewards go by its id; the running season's by none.
            if (claims.ClaimPass) claims.ClaimPass(branch, n, _showPrev ? id : 0);
        },
        7, 12);
    cell.Take->Rect->Name = "take";
    return cell;
}

void ZqPassPage::PaintRow(const ZqPass& pass, const ZqPass::Season& season, Row& row, int32_t charLevel) {
    const int64_t need = row.Chest ? pass.NeedChest(row.Level) : pass.NeedLevel(row.Level);
    // Reaching the exact need counts: with a need of 500, 499 points leave the number dim and 500
    // colour it.
    Tint(row.Num, season.Points < need ? Dim() : row.Chest ? Gold2() : Good());
    if (row.Chest) {
        PaintCell(row.Free, pass.ChestOf(&season, row.Level, charLevel), pass);
        return;
    }
    PaintCell(row.Free, pass.CellOf(&season, row.Level, 0, charLevel), pass);
    if (row.Prem) PaintCell(*row.Prem, pass.CellOf(&season, row.Level, 1, charLevel), pass);
}

void ZqPassPage::PaintCell(Cell& cell, CellState state, const ZqPass& pass) {
    const CellLook look = LookOf(state);
    cell.Shown = state;
    Repaint(cell.Take, look.Take, look.Take);
    // A claimable cell gets no state text, because its Take button stands in that place.
    Paint(cell.State, state == CellState::Claimable ? std::string() : pass.CellText(state), look.State);
    Tint(cell.Text, look.Text);
    if (cell.Icon) {
        Color tint = cell.Icon->Tint();
        // Only the alpha is replaced, so the icon keeps the rest of its tint.
        tint.A = look.Alpha;
        cell.Icon->SetTint(tint);
    }
    if (cell.Bg) cell.Bg->SetTint(look.Bg);
}

}  // namespace zq
