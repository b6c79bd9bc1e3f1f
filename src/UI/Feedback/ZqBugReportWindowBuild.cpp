/*
 * Builds the window's elements and keeps them in step with its state. Build makes the frame and
 * calls BuildLeft and BuildRight, which lay their parts out from top to bottom, passing on the y
 * where the next part starts. Event handlers change the saved texts, the category or a file's
 * Include flag and then call Refresh, or just ShowHints for the title. Refresh derives the look of
 * chips, ticks, sizes, status and Send button from that state, so a handler need not touch the
 * widgets itself. Build has to run before Refresh has anything to paint.
 */
#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Canvas/Sprite.h"
#include "Game/Feedback/ZqBugReport.h"
#include "Game/Text/ZqLang.h"
#include "UI/Feedback/ZqBugReportWindow.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "View/Sound/ZqSound.h"

namespace zq {

using namespace ZqBrand;

// The label starts one line high and gets its real height after measuring. With size 12 and a
// measured height of 30.4 it becomes 31 + 2 = 33, and the answer is y + 33. An empty or short text
// still takes size + 4.
float ZqBugReportWindow::Para(Element& parent, const std::string& s, float x, float y, float w, float size, bool bold,
                              bool gold, std::string name) {
    zq::Label& text = ZqBrand::Label(_ui, parent, s, x, y, w, size + 4, size, gold ? Gold2() : Ink(),
                                     TextAnchor::UpperLeft, bold, false, true);
    text.Owner()->Name = std::move(name);
    TextStyle style = text.Style();
    style.LineSpacing = 1.05f;
    // The line spacing has to be in place before Measure, or the height would be that of tighter
    // lines.
    text.SetStyle(style);
    const float height = std::max(size + 4, std::ceil(text.Measure(w).y) + 2);
    text.Owner()->SetSize({w, height});
    return y + height;
}

// Leaves an existing window alone, so callers that want a fresh one have to destroy it and clear
// _win first. The new window ends inactive; the caller decides whether it shows.
void ZqBugReportWindow::Build() {
    if (_win) return;
    Element& win = ZqUi::NewRect("ZqBugReportWindow", _root, 0, 0, W, H);
    _win = ElementHandle(win);
    Fill(win.Show<CanvasImage>(), Round(14), Panel());
    win.HitTarget = true;
    AddRing(win, 14, Line2());
    CanvasImage& glow = ZqBrand::Box(win, "glow", 0, 0, W, 56, Color::White, 14);
    Fill(glow, Gradient(14, 56, {0.88f, 0.71f, 0.37f, 0.07f}, {0.88f, 0.71f, 0.37f, 0}), Color::White);
    // The ticker sits on the window element and so goes away with it. It drives the cooldown
    // countdown on the Send button.
    win.Attach<ZqUiTicker>().Tick = [this] { Tick(); };
    // The strip spans the whole header, including the place of the close button. The button is
    // made later and therefore lies in front of it.
    Element& drag = ZqUi::NewRect("drag", win, 0, 0, W, 56);
    drag.Show<CanvasImage>(nullptr, Clear());
    drag.HitTarget = true;
    drag.Attach<ZqUiDrag>(win);
    Icon(win, Emblem(), 18, 10, 36, 36, Color::White);
    ZqBrand::Label(_ui, win, ZqLang::T(901700, "Report a bug"), 64, 0, 500, 56, 19, Ink(), TextAnchor::MiddleLeft, true,
                   true)
        .Owner()
        ->Name = "title";
    _close = MakeButton(_ui, win, Kind::Icon, 792, 12, 32, 32, "", [this] { Close(); }, 10, 13, Cross(), 14);
    // Named as the other windows' close buttons are, so that a test finds it as a player sees it.
    if (Element* close = _close->Rect.Get()) close->Name = "close_button";
    HLine(win, 0, 56, W, Line());
    BuildLeft(win);
    BuildRight(win);
    win.SetActive(false);
}

// Stacks two boxes whose heights depend on the translated text. Each is made with a provisional
// height and resized once its content has been laid out.
void ZqBugReportWindow::BuildLeft(Element& win) {
    CanvasImage& howto = ZqBrand::Box(win, "howto", LX, TopY, LW, 100, Bg3(), 12, Line());
    Element& box = *howto.Owner();
    float y = Para(box, ZqLang::T(901701, "How to send a report"), 14, 12, 372, 14, true, true, "howto_title") + 6;
    const std::string steps[] = {
        ZqLang::F(901702, "1. If the problem is with a monster, NPC or player, select it first, then press %s.", _key),
        ZqLang::T(901703,
                  "2. The screenshot was taken automatically when you pressed the key. If a target is selected, a "
                  "close-up of it is added too."),
        ZqLang::T(901704, "3. Choose the type and briefly describe what happened and what you were doing before."),
        ZqLang::T(901705, "4. Press Send. The game log is attached automatically, personal data is removed from it."),
    };
    for (size_t i = 0; i < std::size(steps); ++i)
        y = Para(box, steps[i], 14, y, 372, 12, false, false, Format("step{0}", i + 1)) + 4;
    // Takes back the gap of 4 after the last step and adds a bottom margin of 10: a final y of 180
    // gives a height of 186.
    const float howtoHeight = y - 4 + 10;
    box.SetSize({LW, howtoHeight});

    const float top = TopY + howtoHeight + 12;
    // The summary box reaches down at least to 624, the lower edge of the Send button on the right
    // (576 + 48). With a first box 250 high, top is 330 and least is 294.
    const float least = 624 - top;
    CanvasImage& summary = ZqBrand::Box(win, "summary", LX, top, LW, least, Bg3(), 12, Line());
    Element& panel = *summary.Owner();
    float t = Para(panel, ZqLang::T(901718, "What will be sent"), 14, 12, 372, 14, true, true, "summary_title");
    _summary = &ZqBrand::Label(_ui, panel, SummaryLines(), 14, t + 4, 372, 20, 12, Muted(), TextAnchor::UpperLeft,
                               false, false, true);
    _summary->Owner()->Name = "summary";
    TextStyle spaced = _summary->Style();
    spaced.LineSpacing = 1.1f;
    _summary->SetStyle(spaced);
    // Measured at the label's own width of 372, after the spacing is set, since the number of
    // wrapped lines depends on the language and on the names in the text.
    const float summaryHeight = std::ceil(_summary->Measure(372).y) + 2;
    _summary->Owner()->SetSize({372, summaryHeight});
    t += 4 + summaryHeight + 8;
    HLine(panel, 14, t, 372, Line());
    t += 8;
    // The rows keep references to the files inside the draft. Adding or removing shots while the
    // window is built would leave them dangling, so a changed list needs a rebuild.
    for (Shot& shot : _draft->Shots)
        t = FileRow(panel, t, shot.File, shot.Label, shot.Preview);
    if (_draft->Log) {
        t = FileRow(panel, t, *_draft->Log,
                    ZqLang::F(901717, "Game log: last %d lines, personal data removed", _draft->LogLines), nullptr);
    }
    _total = &ZqBrand::Label(_ui, panel, "", 14, t + 2, 372, 18, 12, Ink(), TextAnchor::MiddleLeft, true);
    _total->Owner()->Name = "total";
    // The total line ends at t + 20, and 10 more make the margin. The box keeps its least height
    // unless the rows need more.
    panel.SetSize({LW, std::max(least, t + 30)});
}

// Makes one row with a tick box, an optional preview, the label and the size. The tick and the
// size stay unset until Refresh fills them through _checks. Answers the y of the next row, 44 for
// this one plus a gap of 2.
float ZqBugReportWindow::FileRow(Element& parent, float y, ZqBugFile& file, const std::string& label,
                                 const TexturePtr& preview) {
    Element& row = ZqUi::NewRect("file", parent, 10, y, 380, 44);
    row.Show<CanvasImage>(nullptr, Clear());
    row.HitTarget = true;
    CanvasImage& box = ZqBrand::Box(row, "check", 4, 13, 18, 18, Bg2(), 4, Line2());
    CanvasImage& tick = Icon(*box.Owner(), ZqBrand::Tick(), 1, 1, 16, 16, OnGold());
    float x = 32;
    if (preview) {
        Element& thumb = ZqUi::NewRect("thumb", row, 32, 3, 68, 38);
        thumb.Show<CanvasImage>(Sprite::Whole("bug-preview", preview), Color::White);
        AddRing(thumb, 2, Line2());
        // A preview moves the label from 32 to 110. Its width then shrinks from 278 to 200, so
        // that it still ends before the size column at 310.
        x = 110;
    }
    ZqBrand::Label(_ui, row, label, x, 0, 380 - x - 70, 44, 12, Ink(), TextAnchor::MiddleLeft, false, false, true)
        .Owner()
        ->Name = "label";
    zq::Label& size = ZqBrand::Label(_ui, row, "", 310, 0, 64, 44, 12, Muted(), TextAnchor::MiddleRight);
    size.Owner()->Name = "size";
    _checks.push_back({&box, tick.Owner(), &file, &size});
    ZqUiMouse::Of(row).Left = [this, &file](PointerEvent&) {
        // Once a report is on its way or accepted, a click no longer changes the selection.
        if (Locked()) return;
        file.Include = !file.Include;
        ZqSound::Play(273002);
        Refresh();
    };
    return y + 46;
}

InputField& ZqBugReportWindow::Edit(Element& parent, const std::string& name, float x, float y, float w, float h,
                                    size_t max, bool multi, const std::string& placeholder, ElementHandle& hintHandle) {
    CanvasImage& box = ZqBrand::Box(parent, name, x, y, w, h, Bg2(), 8, Line2());
    Element& rect = *box.Owner();
    rect.HitTarget = true;
    InputField& field =
        ZqUiKit::Edit(_ui, rect, 10, multi ? 8 : 0, w - 20, multi ? h - 16 : h, max, false, false, Ink());
    field.MultiLine = multi;
    field.CaretTint = Gold();
    field.SelectionTint = Gold().WithAlpha(0.35f);
    // ZqUiKit::Edit answers the field, not its element, so the element is fetched as the last
    // child of the box. Nothing else may be added to the box before this line.
    Element& edit = rect.Child(rect.ChildCount() - 1);
    // The first child is taken as the text label. If it is not one, the field keeps its default
    // look and gets no placeholder, and hintHandle stays as it was.
    if (zq::Label* text = edit.ChildCount() > 0 ? edit.Child(0).As<zq::Label>() : nullptr) {
        TextStyle style = text->Style();
        style.Face = Body(_ui);
        style.Size = 13;
        style.Tint = Ink();
        if (multi) {
            style.Alignment = TextAnchor::UpperLeft;
            style.Wrap = true;
            style.TruncateHeight = true;
        }
        text->SetStyle(style);
        zq::Label& hint = ZqBrand::Label(_ui, *text->Owner(), placeholder, 2, 0, w - 24, multi ? h - 16 : h, 13, Dim(),
                                         multi ? TextAnchor::UpperLeft : TextAnchor::MiddleLeft, false, false, multi);
        TextStyle italic = hint.Style();
        italic.Italic = true;
        hint.SetStyle(italic);
        // The placeholder lies over the text, so it must not catch the click that is meant for the
        // field.
        hint.Owner()->HitTarget = false;
        hintHandle = *hint.Owner();
    }
    return field;
}

void ZqBugReportWindow::BuildRight(Element& win) {
    ZqBrand::Label(_ui, win, ZqLang::T(901706, "Type"), RX, TopY, RW, 18, 12, Muted());
    std::array<float, 4> widths{};
    // Starts with the three gaps of 8 between the four chips.
    float sum = 24;
    for (int i = 0; i < 4; ++i) {
        widths[i] = std::max(70.0f, TextWidth(_ui, CategoryName(i), 12) + 28);
        sum += widths[i];
    }
    // If the labels are too long for the row, the chips share it equally: 4 × 92 + 24 is exactly
    // the 392 of RW. Widths of 70, 80, 70 and 75 add up to 319 and are kept.
    if (sum > RW) widths.fill(92);
    float x = RX;
    for (int i = 0; i < 4; ++i) {
        _cats[i] = MakeButton(
            _ui, win, Kind::Chip, x, 90, widths[i], 30, CategoryName(i), [this, i] { SetCategory(i); }, 15, 12);
        x += widths[i] + 8;
    }
    ZqBrand::Label(_ui, win, ZqLang::T(901711, "Title"), RX, 134, RW, 18, 12, Muted());
    _title = &Edit(win, "title_edit", RX, 156, RW, 34, 120, false, ZqLang::T(901712, "Short, can be left empty"),
                   _titleHint);
    // The saved text is put in before Changed is connected below, so filling the field does not
    // run the handler while the window is half built.
    _title->SetText(_titleSaved, false);
    ZqBrand::Label(_ui, win, ZqLang::T(901713, "Description"), RX, 202, RW, 18, 12, Muted());
    _text =
        &Edit(win, "text_edit", RX, 224, RW, 286, 3000, true,
              ZqLang::T(901714, "What happened and what were you doing before? At least 10 characters."), _textHint);
    _text->SetText(_textSaved, false);
    _fields += _title->Changed.Connect([this](const std::string& text) {
        _titleSaved = text;
        ShowHints();
    });
    _fields += _text->Changed.Connect([this](const std::string& text) {
        _textSaved = text;
        Refresh();
    });
    // Esc in a field undoes what was typed since it took the keyboard.
    _fields += _title->EditEnded.Connect([this](const std::string&) {
        // SetTitle restores both the field and the saved copy, so Payload does not keep the
        // cancelled text.
        if (_title->Cancelled()) SetTitle(_title->TextAtFocus());
    });
    _fields += _text->EditEnded.Connect([this](const std::string&) {
        if (_text->Cancelled()) SetDescription(_text->TextAtFocus());
    });
    _status = &ZqBrand::Label(_ui, win, "", RX, 520, RW, 52, 12, Muted(), TextAnchor::UpperLeft, false, false, true);
    _status->Owner()->Name = "status";
    _send = MakeButton(
        _ui, win, Kind::Primary, RX, 576, RW, 48, ZqLang::T(901725, "Send"), [this] { PressSend(); }, 12, 16);
    if (_send->Label) _send->Label->Owner()->Name = "send_label";
}

// May be called at any time; without a window it does nothing. It can be repeated freely, because
// it sets each widget from the current state and not from its previous look.
void ZqBugReportWindow::Refresh() {
    if (!_win) return;
    for (int i = 0; i < 4; ++i) {
        _cats[i]->Selected = i == _category;
        _cats[i]->Enabled = !Locked();
        _cats[i]->Paint();
    }
    int64_t total = 0;
    for (const Check& check : _checks) {
        const bool on = check.File->Include;
        check.Tick->SetActive(on);
        Fill(*check.Box, Round(4), on ? Gold() : Bg2());
        check.Size->SetText(ZqBugReport::Size(static_cast<int64_t>(check.File->Size())));
        check.Size->SetTint(on ? Muted() : Dim());
        // Unticked files still show their size, dimmed, but do not count: with 300 and 200 ticked
        // and 50 unticked, the total is 500.
        if (on) total += static_cast<int64_t>(check.File->Size());
    }
    if (_total) {
        _total->SetText(_draft->Ready ? ZqLang::F(901724, "Total size: %s", ZqBugReport::Size(total))
                                      : ZqLang::T(901743, "Preparing the screenshots"));
    }
    const bool cannotSend = !_draft->Link.CanSend();
    // Shown only when no other status is set, so it does not overwrite an answer or a complaint
    // about the input.
    if (cannotSend && !_statusKey) SetStatus("notoken");
    // This status goes away by itself as soon as the description is long enough. The other ones
    // stay until something replaces them.
    if (_statusKey == "short" && ZqBugPayload::DescriptionOk(_textSaved)) {
        if (_status) _status->SetText("");
        _statusKey.reset();
    }
    const int32_t left = CooldownLeft ? CooldownLeft() : 0;
    _lastLeft = left;
    std::string label;
    if (_sending) {
        label = ZqLang::T(901726, "Sending");
    } else if (left < 1) {
        label = _done ? ZqLang::T(901744, "Close") : ZqLang::T(901725, "Send");
    } else {
        label = ZqLang::F(901740, "Next report in %s", Wait(left));
    }
    if (_send->Label) _send->Label->SetText(label);
    // Before sending, the button needs a usable link and a finished draft. After an accepted
    // report neither matters, as it only closes the window then, but a running cooldown still
    // keeps it disabled.
    _send->Enabled = left <= 0 && !_sending && (_done || (!cannotSend && _draft->Ready));
    _send->Paint();
    if (_title) _title->ReadOnly = Locked();
    if (_text) _text->ReadOnly = Locked();
    ShowHints();
}

void ZqBugReportWindow::ShowHints() {
    // The handles are empty before the first build and after the window is destroyed, so both
    // calls then do nothing.
    if (Element* hint = _titleHint.Get()) hint->SetActive(!_title || _title->Text().empty());
    if (Element* hint = _textHint.Get()) hint->SetActive(!_text || _text->Text().empty());
}

}  // namespace zq
