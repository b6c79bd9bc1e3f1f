/*
 * Runs the quest briefing window: a title, text typed out page by page, and an animated portrait
 * if the quest has one. `ShowBriefing`, `ShowResult` and `ShowPlain` all go through `ShowText`,
 * which builds the window if needed, wraps the text into pages and starts the first. `TickTyping`
 * and `TickPortrait` then have to be called repeatedly; they work from the clock, not from the
 * number of calls. The button finishes the typing, turns the page or closes the window.
 */
#include <algorithm>
#include <cmath>

#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"

namespace zq {
namespace {

constexpr float TitleX = 20;
constexpr float TitleY = 11;
constexpr float TextAreaY = 32;
constexpr float TextAreaH = 143;
constexpr float PortraitTextX = 149;
constexpr float PortraitSide = 128;
// Both counts run at ten frames a second in `TickPortrait`, so an idle cycle takes 0.8 seconds and
// a gesture 1.6.
constexpr int IdleFrames = 8;
constexpr int GestureFrames = 16;
// Four pictures of 128 side by side, the layout by which `TickPortrait` cuts a sheet.
constexpr float GestureSheetW = 512;
constexpr int NoFace = 255;
constexpr Color TitleColor = Color::FromBytes(0xC7, 0xC6, 0xB6, 255);
constexpr Color TextColor = Color::FromBytes(0xC4, 0xC4, 0xC4, 255);
constexpr Color LineColor = Color::FromBytes(0x5A, 0x58, 0x57, 255);
constexpr Color PortraitBack = Color::FromBytes(5, 5, 5, 255);
constexpr ZqSpriteRef CloseHover{1, 0, 16};
constexpr ZqSpriteRef ClosePressed{1, 0, 17};

// Gives the race part of a portrait pack's name; values other than 2 to 5 fall to "bel".
std::string_view RaceOf(uint8_t raceSex) {
    if (raceSex == 2 || raceSex == 3) return "cor";
    if (raceSex == 4 || raceSex == 5) return "acc";
    return "bel";
}

}  // namespace

std::optional<std::string> ZqQuestWindows::PortraitPack(int32_t face, uint8_t raceSex) const {
    if (face == NoFace || face < 0) return std::nullopt;
    // A face number past the list uses the first kind instead of failing.
    const std::string_view kind = FaceKinds[face < int32_t(FaceKinds.size()) ? size_t(face) : 0];
    std::string pack = "npc/" + std::string(RaceOf(raceSex)) + "_" + std::string(kind);
    // A pack whose first sheet is narrower than one picture counts as no portrait, and the plain
    // layout is used.
    if (_ui.Skin.Size(pack, 0, 0).x < PortraitSide) return std::nullopt;
    return pack;
}

// Replaces the whole window, because the two layouts differ in width and text position. The
// pointers to the old children are all set anew here, and `_portrait` is cleared so that a plain
// window never keeps a destroyed one. The new window starts hidden.
void ZqQuestWindows::BuildBriefing(bool portrait) {
    if (_brief) _brief->Root.Destroy();
    const float w = portrait ? PortraitW : PlainW;
    _brief = std::make_unique<ZqUiWindow>(_ui, "CGUIBriefingWindow", _root, Vec2{w, BriefH});
    _briefPortrait = portrait;
    Element& root = _brief->Root;
    Strips(root, w, BriefH, portrait);
    _brief->DragBy(root);
    const float lineH = LineH();
    _title = &_ui.Label(root, "", TitleX, TitleY, w - 60, lineH, TextAnchor::UpperLeft, TitleColor);
    ZqUiKit::Button(
        _ui, root, CloseNormal, CloseHover, ClosePressed, w - 26, 10, 14, 13, {}, Color::White,
        [this] { CloseBriefing(); }, ClickSound)
        .Name = "btn_close";
    float textX = 0;
    _portrait = nullptr;
    if (portrait) {
        _ui.Box(root, 15, 36, 134, 134, PortraitBack, LineColor).Owner()->Name = "portrait_frame";
        _portrait = &ZqUi::NewRect("portrait", root, 18, 39, PortraitSide, PortraitSide);
        _portrait->Show<CanvasImage>(nullptr).SetEnabled(false);
        Element& overlay = _ui.Sprite(root, PortraitOverlay, 18, 39, PortraitSide, PortraitSide);
        if (auto* image = overlay.As<CanvasImage>()) image->SetTint(Color{1, 1, 1, 96.0f / 255});
        textX = PortraitTextX;
    }
    Element& area = ZqUi::NewRect("text", root, textX, TextAreaY, PlainW, TextAreaH);
    // The label is as tall as the page that the lines are counted against, so that a page's last line is never cut.
    _text = &_ui.Label(area, "", 25, 15, TextW, PageH, TextAnchor::UpperLeft, TextColor);
    TextStyle style = _text->Style();
    style.TruncateHeight = true;
    style.BestFit = false;
    // The spacing is a factor of the line height: at a height of 12 it is 17 / 12, five extra per
    // line. `ShowText` counts lines per page with the same five, so change both together.
    style.LineSpacing = (lineH + 5) / std::max(1.0f, lineH);
    _text->SetStyle(style);
    auto [button, label] =
        TextButton(root, _services.Text(TextNext), w - 52, 181, 45, 20, [this] { PressBriefingButton(); });
    button->Name = "btn_next";
    _briefButton = button;
    _buttonLabel = label;
    _brief->SetVisible(false);
}

// Returns false and leaves an open window as it was when there is no quest or no text. The window
// is rebuilt only if the need for a portrait has changed.
bool ZqQuestWindows::ShowText(const QuestDef* def, const std::string& text, uint8_t raceSex, bool result) {
    if (def == nullptr || text.empty()) return false;
    const std::optional<std::string> pack = PortraitPack(def->Face, raceSex);
    bool wasVisible = BriefingVisible();
    if (!_brief || _briefPortrait != pack.has_value()) {
        BuildBriefing(pack.has_value());
        // A rebuilt window counts as newly opened, so the briefing sound plays again.
        wasVisible = false;
    }
    _portraitPack = pack;
    _result = result;
    _plain = false;
    // No picture has this number, so the next tick is sure to draw one.
    _portraitFrame = -1;
    NewIdle();
    _gesture = false;
    _title->SetText(def->Title());
    _lines = Wrap(text, TextW);
    _linesPerPage = std::max(1, int(std::floor(PageH / (LineH() + 5))));
    // Rounded up: 13 lines at 6 a page make 3 pages, the last with one line. `GoToPage` reads this
    // count, so it has to be set first.
    _pages = int((_lines.size() + size_t(_linesPerPage) - 1) / size_t(_linesPerPage));
    _brief->SetPos(Centred(_brief->Size().x, BriefH));
    _brief->SetVisible(true);
    _brief->Root.SetAsLastSibling();
    GoToPage(0);
    if (!result && !wasVisible) _services.Play(BriefSound);
    ++BriefingsShown;
    return true;
}

bool ZqQuestWindows::ShowBriefing(const QuestDef* def, uint8_t raceSex) {
    return def != nullptr && ShowText(def, def->BriefText(), raceSex, false);
}

bool ZqQuestWindows::ShowResult(const QuestDef* def, bool ok, uint8_t raceSex) {
    return def != nullptr && ShowText(def, ok ? def->DoneText() : def->FailText(), raceSex, true);
}

// Shows text that belongs to no quest, using a temporary definition that only carries the face.
// The title and `_plain` have to be set after `ShowText`, which overwrites both.
bool ZqQuestWindows::ShowPlain(const std::string* title, const std::string& text, int32_t face, uint8_t raceSex) {
    QuestDef blank;
    blank.Face = face;
    if (!ShowText(&blank, text, raceSex, false)) return false;
    _title->SetText(title ? *title : std::string());
    _plain = true;
    return true;
}

void ZqQuestWindows::NewIdle() {
    _cycleStart = _services.Now();
    _idleCycles = 0;
    // From 10 to 14 idle cycles, about 8 to 11 seconds, pass before a gesture.
    _idleTarget = 10 + std::clamp(_services.Random(), 0, 4);
}

void ZqQuestWindows::SetButtonLabel(int text) {
    if (_buttonLabel) _buttonLabel->SetText(_services.Text(text));
}

std::string ZqQuestWindows::PageText() const {
    // With 6 lines a page and 13 lines, page 2 runs from 12 to 13. A page past the end gives an
    // empty string.
    const size_t from = size_t(_page) * size_t(_linesPerPage);
    const size_t to = std::min(_lines.size(), from + size_t(_linesPerPage));
    std::string page;
    for (size_t i = from; i < to; ++i) {
        if (i > from) page += '\n';
        page += _lines[i];
    }
    return page;
}

void ZqQuestWindows::GoToPage(int page) {
    _page = page;
    _shownChars = 0;
    _typingDone = _pages == 0;
    // Only the first page waits before typing. The start then lies in the future, and `TickTyping`
    // idles while the elapsed time is negative.
    _typingStart = _services.Now() + (page == 0 ? TypeDelay : 0);
    _text->SetText("");
    SetButtonLabel(_typingDone ? TextOk : TextNext);
}

void ZqQuestWindows::TickTyping() {
    if (_typingDone) return;
    const double elapsed = _services.Now() - _typingStart;
    if (elapsed < 0) return;
    // Counted in code points, so that a cut never falls inside a multi-byte character.
    const std::u32string page = ToUtf32(PageText());
    // The first character shows at once, hence the + 1; after 2.5 steps there are 3. Late ticks
    // catch up, since the count comes from the total time.
    const size_t n = std::min(page.size(), size_t(std::floor(elapsed / TypeStep)) + 1);
    if (n != _shownChars) {
        _shownChars = n;
        _text->SetText(ToUtf8(page.substr(0, n)));
    }
    if (n >= page.size()) {
        _typingDone = true;
        SetButtonLabel(TextOk);
    }
}

void ZqQuestWindows::TickPortrait() {
    if (!_portrait) return;
    auto* image = _portrait->As<CanvasImage>();
    if (!_portraitPack) {
        if (image) image->SetEnabled(false);
        return;
    }
    const double now = _services.Now();
    int frame = int(std::floor((now - _cycleStart) * 10));
    if (frame >= (_gesture ? GestureFrames : IdleFrames)) {
        // A cycle restarts from now, so a late tick begins at frame 0 instead of skipping ahead.
        _cycleStart = now;
        frame = 0;
        if (_gesture) {
            _gesture = false;
            NewIdle();
        } else if (++_idleCycles >= _idleTarget && _ui.Skin.Size(*_portraitPack, 0, 1).x >= GestureSheetW) {
            // Starts only after enough idle cycles and if the second sheet is wide enough;
            // otherwise the idle cycle simply repeats.
            _gesture = true;
        }
    }
    // Gesture pictures are numbered from 16, apart from idle ones 0 to 7, so a switch of sheet is
    // always seen as a new picture.
    const int picture = _gesture ? GestureFrames + frame : frame;
    if (picture == _portraitFrame || !image) return;
    _portraitFrame = picture;
    // Sheets are read four to a row: frame 6 is cut at x 256, y 128.
    const SpritePtr cut = _ui.Skin.Sub(*_portraitPack, 0, _gesture ? 1 : 0, float(frame % 4) * PortraitSide,
                                       float(frame / 4) * PortraitSide, PortraitSide, PortraitSide);
    image->SetSprite(cut);
    image->SetEnabled(cut != nullptr);
}

void ZqQuestWindows::PressBriefingButton() {
    if (!BriefingVisible()) return;
    if (_pages > 0 && !_typingDone) {
        // The first press during typing only completes the page; it takes another to turn it or to
        // close the window.
        _shownChars = ToUtf32(PageText()).size();
        _text->SetText(PageText());
        _typingDone = true;
        SetButtonLabel(TextOk);
    } else if (_pages > 0 && _page + 1 < _pages) {
        GoToPage(_page + 1);
    } else {
        CloseBriefing();
    }
}

void ZqQuestWindows::CloseBriefing() {
    if (!BriefingVisible()) return;
    // Hidden before the signal goes out, so a handler of `BriefingClosed` may open the next
    // briefing without it being hidden again. Plain text closes without that signal.
    _brief->SetVisible(false);
    if (_plain) {
        _plain = false;
        return;
    }
    if (BriefingClosed) BriefingClosed();
}

bool ZqQuestWindows::BriefingVisible() const {
    return _brief && _brief->Visible();
}

std::string ZqQuestWindows::BriefingTitle() const {
    return _title ? _title->Text() : std::string();
}

// Gives what has been typed so far, which is less than `PageText` until the page is done.
std::string ZqQuestWindows::BriefingPageText() const {
    return _text ? _text->Text() : std::string();
}

int ZqQuestWindows::BriefingLinesDrawn() const {
    return _text ? _text->Fit().Lines : 0;
}

std::string ZqQuestWindows::BriefingButtonText() const {
    return _buttonLabel ? _buttonLabel->Text() : std::string();
}

}  // namespace zq
