/*
 * Lets the player plan a trade between gold and the currency of their race on a slider, and sends
 * it after a confirmation. The purse is read afresh at each step, and the model turns it and the
 * slider into a range, a plan and a request. Restore sets the slider up, Moved recomputes the plan
 * and the buttons, and Refresh renews the texts and the graph. A trade runs from PressExchange
 * through the message box to _send and ends in OnResult; the model's Waiting flag blocks a second
 * one in between.
 */
#include "UI/Windows/Exchange/ZqExchangeWindow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Text/Money.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/ZqMoneySlider.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {
namespace {

namespace Kit = ZqNpcWindowKit;

const Color LabelColor = ZqUiKit::Hex("#E3E0D9");
const Color ValueColor = ZqUiKit::Hex("#FFCC5B");
const Color NoteColor = ZqUiKit::Hex("#C4B696");
const Color RaceBlue = ZqUiKit::Hex("#B6B6FF");
const Color MoneyColor = ZqUiKit::Hex("#E5DCC9");
const Color MoneyLabel = ZqUiKit::Hex("#C4A791");
const std::array<Color, 3> RaceColors = {ZqUiKit::Hex("#F3C047"), ZqUiKit::Hex("#FF1200"), ZqUiKit::Hex("#3636F7")};
constexpr float SegmentThickness = 1.5f;
constexpr int ButtonOn = 0, ButtonOff = 3;

using ZqUiKit::T;

void Wrapped(Label& label) {
    TextStyle style = label.Style();
    style.Wrap = true;
    label.SetStyle(style);
}

// Keeps the number usable as an index into the three colours and guides: -1 becomes 0 and 5
// becomes 2.
int RaceOf(int32_t race) {
    return std::clamp(race, 0, 2);
}

// Texts 10 to 12 name the currencies as 0 to 2 name the races, so the race must already be in
// range.
std::string CurrencyName(int race) {
    return T(10 + race);
}

}  // namespace

ZqExchangeWindow::ZqExchangeWindow(ZqUi& ui, Element& root, ZqExchange& model, std::function<Purse()> money,
                                   std::function<void(ZqExchange::Kind, uint32_t)> send)
    : _ui(ui), _root(root), _model(model), _money(std::move(money)), _send(std::move(send)) {
    // Changes can arrive before the window is built; Refresh then returns at once.
    _changed = model.Changed.Connect([this] { Refresh(); });
}

ZqExchangeWindow::~ZqExchangeWindow() {
    // Dropped first, so that a model change cannot call Refresh while the window is being taken
    // down.
    _changed = {};
    CloseConfirm();
    Kit::Kill(_w.Get());
}

// Labels made with empty text are filled by Refresh and Moved, so a build has to be followed by
// Restore, as in Show. The label, slider and button pointers kept here point into this window's
// elements.
void ZqExchangeWindow::Build() {
    Element& w = Kit::Window(_ui, _root,
                             {.Name = "CGUIExchangeWindow",
                              .Back = Background,
                              .TitleText = TextTitle,
                              .Close = [this] { Close(); },
                              .X = _ui.SW() - 471,
                              .Y = 0,
                              .W = W,
                              .H = H,
                              .BarY = 6,
                              .Help = true});
    _w = w;
    const auto text = [&](std::string_view s, float x, float y, float tw, float th, Color c, TextAnchor a) -> Label& {
        return _ui.Label(w, s, x, y, tw, th, a, c, 12);
    };
    text(T(TextHeading), 0, 51, W, 18, LabelColor, TextAnchor::MiddleCenter);
    _history = &text("", 0, 70, W, 18, RaceBlue, TextAnchor::MiddleCenter);
    _graph = ZqUi::NewRect("history_graph", w, 25, 152, GraphW, GraphH);
    text(T(TextLegend), 12, 224, 210, 14, LabelColor, TextAnchor::UpperLeft);

    // The legend's three entries are centred on the window by the widths of the race names in this language.
    std::array<float, 3> widths{};
    for (int i = 0; i < 3; ++i)
        widths[i] = Kit::TextWidth(_ui, _root, T(i));
    // Name widths of 30, 40 and 50 give 22 + 42 + 52 + 62 = 178, and half of what W leaves over is
    // the start.
    const float total = 22 + (widths[0] + 12) + (widths[1] + 12) + (widths[2] + 12);
    float u = ZqUi::Round((W - total) / 2);
    for (int i = 0; i < 3; ++i) {
        _ui.Box(w, u, 243, 12, 12, RaceColors[i]).Owner()->Name = "legend" + std::to_string(i);
        text(T(i), u + 15, 242, widths[i] + 4, 14, LabelColor, TextAnchor::UpperLeft);
        // The name's width plus 23: 12 for the box, 3 between box and name, and 8 before the next
        // entry.
        u += widths[i] + 23;
    }

    _current = &text("", 0, 273, W, 18, RaceBlue, TextAnchor::MiddleCenter);
    text(T(TextTax), 18, 295, 52, 18, LabelColor, TextAnchor::MiddleCenter);
    _tax = &text("", 117, 296, 100, 16, ValueColor, TextAnchor::UpperLeft);
    Label& note = text(T(TextNote1) + "\n" + T(TextNote2), 24, 317, 192, 33, NoteColor, TextAnchor::UpperLeft);
    Wrapped(note);
    text(T(TextRate), 18, 348, 52, 18, LabelColor, TextAnchor::MiddleCenter);
    _rate = &text("", 75, 349, 145, 16, ValueColor, TextAnchor::UpperLeft);
    _rateNote = &text("", 24, 370, 192, 33, NoteColor, TextAnchor::UpperLeft);
    Wrapped(*_rateNote);
    text(T(TextAmount), 0, 412, W, 18, LabelColor, TextAnchor::MiddleCenter);
    text(T(TextGold), 15, 436, 93, 16, MoneyLabel, TextAnchor::MiddleCenter);
    _currency = &text("", 120, 436, 93, 16, MoneyLabel, TextAnchor::MiddleCenter);
    _plannedGold = &text("", 0, 454, 102, 16, MoneyColor, TextAnchor::UpperRight);
    _plannedCurrency = &text("", 100, 454, 107, 16, MoneyColor, TextAnchor::UpperRight);
    text(T(TextSlider), 76, 486, 75, 16, LabelColor, TextAnchor::MiddleCenter);
    // The value passed is ignored because Moved reads it from the slider.
    _slider = &ZqMoneySlider::Create(_ui, w, 18, 505, 192, [this](int64_t) { Moved(); });
    _btnExchange = &Kit::Button(_ui, w, 18, 537, T(TextExchange), [this] { PressExchange(); }, 67, 21);
    _btnExchange->Name = "btn_exchange";
    _btnRestore = &Kit::Button(_ui, w, 143, 537, T(TextRestore), [this] { Restore(); }, 67, 21);
    _btnRestore->Name = "btn_restore";
}

// Built once and then reused; Restore makes each opening start from the present purse and not from
// an old plan.
void ZqExchangeWindow::Show() {
    if (!_w) Build();
    Kit::Show(_w.Get());
    Restore();
}

void ZqExchangeWindow::Close() {
    CloseConfirm();
    Kit::Hide(_w.Get());
}

bool ZqExchangeWindow::Open() const {
    return Kit::IsOpen(_w.Get());
}

void ZqExchangeWindow::CloseConfirm() {
    if (_confirm) _confirm->Close();
    _confirm.reset();
}

Element* ZqExchangeWindow::Slider() const {
    return _slider ? &_slider->Track() : nullptr;
}

int64_t ZqExchangeWindow::SliderValue() const {
    return _slider ? _slider->Value : 0;
}

int64_t ZqExchangeWindow::SliderMax() const {
    return _slider ? _slider->Max : 0;
}

void ZqExchangeWindow::SetSlider(int64_t value) {
    if (_slider) _slider->Set(value, true);
}

// The slider is set up first, since Moved reads its value to make the plan. An open confirmation
// is closed because its plan no longer holds.
void ZqExchangeWindow::Restore() {
    if (!_w) return;
    CloseConfirm();
    const Purse purse = Read();
    const auto [span, buy] = _model.Range(purse.Gold, purse.Currency);
    _slider->Setup(span, buy);
    Moved();
    Refresh();
}

void ZqExchangeWindow::Refresh() {
    if (!_w) return;
    const int r = RaceOf(Read().Race);
    _history->SetText(T(r) + " " + T(TextHistory));
    _current->SetText(T(r) + " " + T(TextCurrent));
    // The rate is a fraction: 0.05 shows as "5.00%".
    _tax->SetText(ToText(double{_model.TaxRate} * 100, "0.00") + "%");
    _rate->SetText(ZqLang::Printf(T(TextRateValue), _model.Rate, CurrencyName(r)));
    _rateNote->SetText(T(TextRateNote1) + ZqLang::Printf(T(TextRateNote2), CurrencyName(r)));
    _currency->SetText(CurrencyName(r));
    DrawGraph(r);
    // The model's rate or Waiting flag may be what changed, and both the plan and the buttons
    // depend on them.
    Moved();
}

void ZqExchangeWindow::Moved() {
    if (!_w) return;
    const Purse purse = Read();
    _planned = _model.Plan(purse.Gold, purse.Currency, _slider->Value);
    _plannedGold->SetText(Money(_planned.first));
    _plannedCurrency->SetText(Money(_planned.second));
    // Gold alone decides whether there is anything to trade. Exchange also needs that no answer is
    // pending, while restoring stays possible.
    const bool changes = _planned.first != purse.Gold;
    Kit::Enable(_ui, _btnExchange, changes && !_model.Waiting, ButtonOn, ButtonOff);
    Kit::Enable(_ui, _btnRestore, changes, ButtonOn, ButtonOff);
}

void ZqExchangeWindow::DrawGraph(int race) {
    // Segments are separate elements, so the old ones must go before each drawing or they would
    // pile up.
    for (const ElementHandle& segment : _segments) {
        if (Element* e = segment.Get()) e->Destroy();
    }
    _segments.clear();
    if (!_graph) return;
    const int r = RaceOf(race);
    // The own race goes last, so that its line lies on top.
    for (const int c : {(r + 1) % 3, (r + 2) % 3, r}) {
        const std::vector<int32_t>& values = _model.Guide[c];
        const int n = static_cast<int>(values.size());
        // Aligns the newest value with the right edge on a scale of 12 points. Twelve values fill
        // the width; five start at 7/11 of it.
        const auto x = [n](int k) { return static_cast<float>(k - n + 12) * GraphW / 11; };
        const auto y = [&values](int k) { return ZqExchange::GraphY(values[k]) * GraphH; };
        // A line needs two points, so a guide with no value or a single one draws nothing.
        for (int j = 0; j + 1 < n; ++j)
            Segment(x(j), y(j), x(j + 1), y(j + 1), RaceColors[c]);
    }
}

void ZqExchangeWindow::Segment(float ax, float ay, float bx, float by, Color color) {
    // At least one unit long, so that two points in the same place still leave a mark.
    const float length = std::max(1.0f, std::hypot(bx - ax, by - ay));
    Element& seg = ZqUi::NewRect("seg", *_graph, ax, ay, length, SegmentThickness);
    // Turning about the middle of the left end keeps the start on its point while the other end
    // swings to the second point.
    seg.SetPivot({0, 0.5f});
    ZqUi::Place(seg, ax, ay);
    // The rect's rotation turns counter-clockwise with y up; on the screen y grows downwards.
    seg.SetRotation(-std::atan2(by - ay, bx - ax) * 180 / std::numbers::pi_v<float>);
    seg.Show<CanvasImage>(nullptr, color).SetEnabled(true);
    seg.HitTarget = false;
    _segments.emplace_back(seg);
}

void ZqExchangeWindow::PressExchange() {
    const Purse purse = Read();
    uint32_t amount = 0;
    // The model compares the planned gold with the present purse and gives the direction and the
    // amount; with nothing to trade no box opens.
    const ZqExchange::Kind kind = _model.Request(purse.Gold, purse.Currency, _planned.first, amount);
    if (kind == ZqExchange::Kind::None) return;
    const std::string what =
        kind == ZqExchange::Kind::Buy
            ? ZqLang::Printf(T(TextBuyWhat), Money(_planned.first - purse.Gold))
            : "[" + Money(_planned.second - purse.Currency) + "] " + CurrencyName(RaceOf(purse.Race));
    CloseConfirm();
    ++ConfirmsShown;
    _confirm = ZqUiKit::Message(
        Boxes, _ui, _root, ZqLang::Printf(T(TextConfirm), what), 3,
        [this] {
            _confirm.reset();
            // The purse may have changed while the box was open, so the request is made again for
            // the same planned gold. If nothing is left to trade, the slider starts over.
            const Purse now = Read();
            uint32_t n = 0;
            const ZqExchange::Kind again = _model.Request(now.Gold, now.Currency, _planned.first, n);
            if (again == ZqExchange::Kind::None) {
                Restore();
                return;
            }
            // Set before sending, so that an answer arriving within the call is not overwritten;
            // Moved then disables the exchange button.
            _model.Waiting = true;
            if (_send) _send(again, n);
            Moved();
        },
        [this] {
            _confirm.reset();
            Restore();
        });
}

bool ZqExchangeWindow::ConfirmYes() {
    if (!ConfirmOpen()) return false;
    // The box's handler resets _confirm, so this copy keeps the box alive until PressOk returns.
    std::shared_ptr<ZqUiKit::MessageBox> box = _confirm;
    box->PressOk();
    return true;
}

void ZqExchangeWindow::OnResult(bool ok) {
    // Cleared before Restore, whose call to Moved reads it for the exchange button.
    _model.Waiting = false;
    // This box is not kept in _confirm, so the CloseConfirm within Restore leaves it open.
    if (!ok) ZqUiKit::Message(Boxes, _ui, _root, T(TextFailed), 4);
    Restore();
}

}  // namespace zq
