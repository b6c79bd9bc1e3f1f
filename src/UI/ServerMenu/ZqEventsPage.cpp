/*
 * Shows one event chain at a time: a row of chips picks the chain and a scrolled list shows its
 * stages. Refresh settles which chain is selected, lets BuildRows recreate the chips and rows only
 * when their structure has changed, and then repaints texts, bars and buttons in place. The
 * selection is kept as an id, so it outlives both the chain objects and the widgets. Data and
 * clicks pass through the menu's request callbacks, each tested before use.
 */
#include "UI/ServerMenu/ZqEventsPage.h"

#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Canvas/ScrollView.h"
#include "Game/Chains/ZqChain.h"
#include "Game/Daily/ZqDaily.h"
#include "Game/Extension/TimedService.h"
#include "Game/Text/ZqLang.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/ServerMenu/ServerMenuPaint.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"

namespace zq {
namespace {

using namespace ZqBrand;
using State = ZqChain::StageState;

// Used only in the signature that BuildRows compares, never shown to the player, so it needs no
// translation.
std::string Flag(bool on) {
    return on ? "True" : "False";
}

std::string L(int32_t id, std::string_view english) {
    return ZqLang::T(id, english);
}

}  // namespace

std::string ZqEventsPage::ChipLabel(const std::vector<std::shared_ptr<const ZqChain::Chain>>& list,
                                    const ZqChain::Chain& chain) {
    std::string label = ZqChain::PeriodShort(chain.Period);
    // A number is added only when several chains share a period: two of the same period get 1 and
    // 2 in list order, while a chain alone in its period stays bare.
    int same = 0, position = 0;
    for (const auto& other : list) {
        if (other->Period != chain.Period) continue;
        ++same;
        if (other->Id == chain.Id) position = same;
    }
    if (same > 1) label += " " + std::to_string(position);
    // The dot marks a chain with a stage ready to be claimed.
    if (chain.ClaimableStage() > 0) label += " \u2022";
    return label;
}

// Clearing the signature matters most: with the old one, BuildRows would find nothing changed and
// leave a new page without chips and rows. The selected id is kept, so the same chain returns
// after a tab switch.
void ZqEventsPage::Forget() {
    Rows.clear();
    Chips.clear();
    Title = Ends = Rules = Info = Note = Empty = nullptr;
    _sig.clear();
    _scroll = {};
    _chipRow = _content = {};
}

void ZqEventsPage::Build(Element& page) {
    Forget();
    ZqUi& ui = _menu.Ui();
    _chipRow = ElementHandle(ZqUi::NewRect("chains", page, 0, 0, ZqServerMenuWindow::W, 30));
    Element& head = *ZqBrand::Box(page, "chain", 16, 36, 568, 76, Bg3(), 10, Line()).Owner();
    Title = FitLine(ZqBrand::Label(ui, head, "", 12, 4, 344, 22, 15, Ink(), TextAnchor::MiddleLeft, true));
    Title->Owner()->Name = "title";
    Ends = &ZqBrand::Label(ui, head, "", 356, 4, 200, 22, 12, Muted(), TextAnchor::MiddleRight);
    Ends->Owner()->Name = "ends";
    Rules = FitLine(ZqBrand::Label(ui, head, "", 12, 28, 544, 18, 12, Muted()));
    Rules->Owner()->Name = "rules";
    Info = FitLine(ZqBrand::Label(ui, head, "", 12, 50, 544, 20, 12, Gold2()));
    Info->Owner()->Name = "info";
    _scroll = ZqBrand::Scroll(page, "stages", 16, 118, 558, ListH, true);
    _content = ElementHandle(*_scroll.Content);
    Empty = &ZqBrand::Label(ui, page, "", 16, 138, 568, 40, 13, Dim(), TextAnchor::MiddleCenter, false, false, true);
    Empty->Owner()->Name = "empty";
    Note = &ZqBrand::Label(ui, page, "", 16, 504, 568, 30, 11, Dim(), TextAnchor::MiddleLeft, false, false, true);
    Note->Owner()->Name = "note";
    _menu.SizeToPage(PageHeight);
    _nextQuery = 0;
}

// Clearing the signature forces a rebuild even for the chain already shown, which also scrolls
// back to its current stage. On another tab only the id is stored, and the next refresh of this
// page picks it up.
void ZqEventsPage::Show(uint16_t chain) {
    _sig.clear();
    _sel = chain;
    if (_menu.Current() == ZqServerMenuWindow::Tab::Events) _menu.Refresh();
}

float ZqEventsPage::Scroll() const {
    if (!_scroll.View) return 0;
    // Turns the relative position into units by multiplying it with the scrollable range.
    return _scroll.View->Normalized().y * _scroll.View->Range().y;
}

void ZqEventsPage::Refresh() {
    const ZqServerMenuRequests& ask = _menu.Ask();
    const ZqChain* chains = ask.Chains ? ask.Chains() : nullptr;
    // Without a chain store the page is left just as it was.
    if (!chains) return;
    const double now = _menu.Clock();
    // No query is sent while the state is not Known. The time is moved on before the call, so a
    // nested refresh does not ask twice.
    if (chains->Known && now >= _nextQuery) {
        _nextQuery = now + QueryEvery;
        if (ask.QueryChains) ask.QueryChains();
    }
    const auto list = chains->Chains();
    std::shared_ptr<const ZqChain::Chain> selection = chains->Find(_sel);
    // When the selected id is no longer found, the first chain with a claimable stage wins, and
    // failing that the first in the list. The choice is stored, so it stays put on later
    // refreshes. An empty list leaves the selection null.
    if (!selection && !list.empty()) {
        const auto due = std::ranges::find_if(list, [](const auto& c) { return c->ClaimableStage() > 0; });
        selection = due != list.end() ? *due : list.front();
        _sel = selection->Id;
    }
    // Has to come before the return below, so that switched-off or vanished events also lose their
    // old rows, and before the painting, since it may replace every chip and row.
    BuildRows(*chains, list, selection.get());
    if (!chains->Known || !chains->Enabled || !selection) {
        for (zq::Label* label : {Title, Ends, Rules, Info, Note})
            Paint(label, "");
        Paint(Empty, !chains->Known     ? L(907354, "This server has no events")
                     : !chains->Enabled ? L(907339, "Events are switched off")
                                        : L(907355, "No event is open now"));
        return;
    }
    Paint(Empty, "");
    for (auto& [chip, id] : Chips) {
        chip->Selected = id == _sel;
        // Chips are relabelled without a rebuild, so the dot comes and goes as stages become
        // claimable or are taken.
        if (const auto chain = chains->Find(id); chain && chip->Label) chip->Label->SetText(ChipLabel(list, *chain));
        chip->Paint();
    }
    Paint(Title, ZqChain::Title(selection.get()));
    Paint(Ends, ZqLang::F(907356, "Ends in %s",
                          ZqTimedService::Duration(static_cast<int64_t>(chains->EndsIn(selection.get())))));
    Paint(Rules, ZqChain::RulesLine(selection.get()));
    Paint(Info, ZqChain::InfoLine(*selection));
    Paint(Note, chains->Note());
    const int32_t level = ask.Level ? ask.Level() : 0;
    int32_t below = 0, above = 10;
    if (const ZqDaily* daily = ask.Daily ? ask.Daily() : nullptr; daily && daily->Known && daily->Grid()) {
        below = daily->HuntBelow;
        above = daily->HuntAbove;
    }
    // A single stage number, so at most one row gets its Take button even when several stages are
    // done.
    const int due = selection->ClaimableStage();
    for (Row& row : Rows) {
        if (const ZqChain::Stage* stage = selection->StageAt(row.Stage))
            PaintRow(row, *selection, *stage, level, below, above, due == row.Stage);
    }
}

void ZqEventsPage::BuildRows(const ZqChain& chains, const std::vector<std::shared_ptr<const ZqChain::Chain>>& list,
                             const ZqChain::Chain* selected) {
    ZqUi& ui = _menu.Ui();
    const ZqServerMenuRequests& ask = _menu.Ask();
    // Holds whatever decides the number and wording of the widgets. For a known and enabled state,
    // language "en", selection 7, and chains 7 and 9 with 5 and 3 stages it reads
    // "TrueTrue/en/7/7:5/9:3". Progress is left out on purpose of the comparison: a changed
    // counter only repaints and does not disturb the scroll position. Anything set only during the
    // build, such as prize icons and tips, needs a change here to be renewed.
    std::string key = Flag(chains.Known) + Flag(chains.Enabled) + "/" + ZqLang::Code() + "/" + std::to_string(_sel);
    for (const auto& chain : list)
        key += "/" + std::to_string(chain->Id) + ":" + std::to_string(chain->E.size());
    if (key == _sig) return;
    _sig = key;
    Element* chipRow = _chipRow.Get();
    Element* content = _content.Get();
    if (!chipRow || !content) return;
    chipRow->DestroyChildren();
    content->DestroyChildren();
    Chips.clear();
    // The rows hold plain pointers to the elements just destroyed, so they must go before anything
    // paints them.
    Rows.clear();
    if (!chains.Known || !chains.Enabled) {
        SetContentHeight(_scroll, 0, true);
        return;
    }
    float x = ZqServerMenuWindow::X0;
    for (const auto& chain : list) {
        const std::string label = ChipLabel(list, *chain);
        // The width is fixed until the next rebuild, while Refresh may add the dot later. The two
        // extra spaces and the 24 units are the slack for that.
        const float w = std::ceil(TextWidth(ui, label + "  ", 12, true)) + 24;
        // The click keeps the id and not the chain object, which may have been replaced by then.
        const uint16_t id = chain->Id;
        auto chip = MakeButton(ui, *chipRow, Kind::Chip, x, 0, w, 28, label, [this, id] { Show(id); }, 14, 12);
        chip->Selected = id == _sel;
        chip->Paint();
        Chips.emplace_back(std::move(chip), id);
        x += w + 6;
    }
    if (!selected) {
        SetContentHeight(_scroll, 0, true);
        return;
    }
    const auto count = static_cast<int32_t>(selected->E.size());
    for (int32_t n = 1; n <= count; ++n) {
        const ZqChain::Stage& stage = selected->E[static_cast<size_t>(n - 1)];
        const float y = RowStep * float(n - 1);
        Row row;
        row.Stage = n;
        // The shorter bar ends at 40 + 362 = 402, just before the prize slot at 406.
        row.BarW = stage.HasPrize() ? 362 : 410;
        row.Bg = &ZqBrand::Box(*content, "stage" + std::to_string(n), 0, y, 558, 76, Bg3(), 10, Line());
        Element& box = *row.Bg->Owner();
        ZqBrand::Box(box, "n", 8, 8, 24, 24, Bg2(), 12, Line2());
        row.Num =
            &ZqBrand::Label(ui, box, std::to_string(n), 8, 8, 24, 24, 12, Muted(), TextAnchor::MiddleCenter, true);
        row.Title = FitLine(ZqBrand::Label(ui, box, "", 40, 4, 362, 20, 13, Ink(), TextAnchor::MiddleLeft, true));
        row.State = FitLine(ZqBrand::Label(ui, box, "", 286, 4, 160, 20, 12, Muted(), TextAnchor::MiddleRight));
        row.Goal = FitLine(ZqBrand::Label(ui, box, "", 40, 24, row.BarW, 18, 12, Muted()));
        Element& bar = *ZqBrand::Box(box, "bar", 40, 46, row.BarW, 6, Bg2(), 3, Line()).Owner();
        row.Fill = ZqBrand::Box(bar, "fill", 0, 0, 0, 6, Good(), 3, Good()).Owner();
        row.Reward = FitLine(ZqBrand::Label(ui, box, "", 40, 54, row.BarW, 18, 11, Gold2()));
        Element& prize = ZqUi::NewRect("prize", box, 406, 20, 36, 36);
        Fill(prize.Show<CanvasImage>(), Round(5), Bg2());
        // Lets the slot receive the pointer, which the tip handlers below depend on.
        prize.HitTarget = true;
        prize.SetActive(stage.HasPrize());
        row.Prize = &prize;
        Element& icon = ZqUi::NewRect("item", prize, 0, 0, 36, 36);
        row.Icon = &icon.Show<CanvasImage>();
        // Looked up once per build. Without a callback or a sprite the icon is hidden, but the
        // slot of a stage with a prize stays visible.
        const SpritePtr sprite =
            stage.HasPrize() && ask.PrizeIcon ? ask.PrizeIcon(stage.ItemTable, stage.ItemIndex) : nullptr;
        row.Icon->SetSprite(sprite);
        row.Icon->SetTint(Color::White);
        row.Icon->SetPreserveAspect(true);
        icon.SetActive(sprite != nullptr);
        if (stage.HasPrize()) {
            const std::string tip = ask.PrizeTip ? ask.PrizeTip(stage.ItemTable, stage.ItemIndex) : "";
            const std::string tipKey = "chain_prize" + std::to_string(n);
            ZqUiMouse& mouse = ZqUiMouse::Of(prize);
            Element* near = &prize;
            // The tip text is copied at build time. The plain pointer to the slot is sound because
            // this handler belongs to that same element. The key is unique per stage, and Exit
            // passes the same one, so leaving a slot names its own tip.
            mouse.Enter = [this, tip, tipKey, near](PointerEvent&) {
                if (!tip.empty() && _menu.Ask().ShowTip) _menu.Ask().ShowTip(&_menu, tipKey, tip, *near);
            };
            mouse.Exit = [this, tipKey](PointerEvent&) {
                if (_menu.Ask().HideTip) _menu.Ask().HideTip(&_menu, tipKey);
            };
        }
        // Ties the button to the chain this row was built for, whatever is selected at the time of
        // the click.
        const uint16_t id = selected->Id;
        row.Take = MakeButton(
            ui, box, Kind::Primary, 446, 22, 100, 32, L(902329, "Take"),
            [this, id, n] {
                if (_menu.Ask().ClaimChain) _menu.Ask().ClaimChain(id, n);
            },
            8, 13);
        row.Take->Rect->Name = "take";
        Rows.push_back(std::move(row));
    }
    // The gap after the last row is not part of the content, hence the 4 units taken off.
    const float height = count > 0 ? RowStep * float(count) - 4 : 0;
    SetContentHeight(_scroll, height, true);
    // One row above the stage that wants the player stays in view.
    int goal = selected->ClaimableStage();
    // With nothing to claim, the first open stage is the one to scroll to.
    if (goal <= 0) goal = selected->FirstOpen();
    const float range = std::max(0.0f, height - ListH);
    // Stage 4 gives an offset of two steps, which puts stage 3 at the top and 4 below it. Stage 1
    // would give a negative offset and is held at 0, and the last stages stop at the end of the
    // range.
    const float offset = std::clamp(RowStep * float(goal - 2), 0.0f, range);
    // A list that fits without scrolling has a range of 0 and must not be divided by.
    if (_scroll.View && range > 0) _scroll.View->SetNormalized({0, offset / range});
}

// Repaints one existing row from its stage. The claim argument is true only for the stage that the
// chain names as claimable, and it alone decides the highlight and the button; the stage's own
// state decides the colours and the bar.
void ZqEventsPage::PaintRow(Row& row, const ZqChain::Chain& chain, const ZqChain::Stage& stage, int32_t level,
                            int32_t below, int32_t above, bool claim) {
    const State state = stage.St();
    const bool quiet = state == State::Locked || state == State::NotOffered;
    Paint(row.Title, ZqChain::KindTitle(stage.Kind), quiet ? Muted() : Ink());
    Paint(row.Goal, ZqChain::Goal(stage, level, below, above));
    Paint(row.Reward, ZqChain::RewardOf(stage, chain.PrizeHad()));
    const Color stateColour = state == State::Done || state == State::Claimed ? Good()
                              : state == State::InProgress                    ? Muted()
                                                                              : Dim();
    Paint(row.State, ZqChain::StateText(stage), stateColour);
    // The number groups the states differently from the text beside it: a done stage shares the
    // gold of the one in progress until it is claimed.
    Tint(row.Num, state == State::InProgress || state == State::Done ? Gold2()
                  : state == State::Claimed                          ? Good()
                                                                     : Dim());
    float fraction = 1;
    // Done and claimed stages fill the bar regardless of their counters. Otherwise 10 of 20 fills
    // half, 181 of 362 units, and a target of 0 leaves it empty.
    if (state != State::Done && state != State::Claimed)
        fraction = stage.Target == 0 ? 0 : std::min(1.0f, float(stage.Progress) / float(stage.Target));
    row.Fill->SetSize({ZqUi::Round(fraction * row.BarW), 6});
    row.Fill->SetActive(fraction > 0);
    Fill(*row.Bg, Round(10), claim ? Panel2() : Bg3());
    if (row.Icon) {
        // A prize already had fades the icon in every row of the chain, a claimed stage only its
        // own. Alpha is set on each paint, so the icon returns to full strength when neither
        // holds.
        row.Icon->SetTint(row.Icon->Tint().WithAlpha(chain.PrizeHad() || state == State::Claimed ? 0.45f : 1));
    }
    row.Take->SetVisible(claim);
    row.Take->Enabled = claim;
    row.Take->Paint();
}

}  // namespace zq
