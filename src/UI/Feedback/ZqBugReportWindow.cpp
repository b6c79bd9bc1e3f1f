/*
 * Takes a bug report from the prepared draft to the server's answer. Input from the fields and
 * chips is kept in _titleSaved, _textSaved and _category, and Payload reads those together with
 * the draft, so the elements can be torn down and rebuilt without losing what was typed. PressSend
 * checks the report, sets _sending and calls Send. ShowResult ends that state and sets _done if
 * the report was accepted. Either flag locks the input, so the owner has to answer a Send with
 * ShowResult before the player can go on.
 */
#include "UI/Feedback/ZqBugReportWindow.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Canvas/Sprite.h"
#include "Game/Feedback/ZqBugReport.h"
#include "Game/Text/ZqLang.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

using namespace ZqBrand;

// Text ids with their English wording. The position in this array is the value of _category, so
// the order has to match WireNames below and the chips made in BuildRight.
constexpr std::array<std::pair<int32_t, std::string_view>, 4> Categories = {
    {{901707, "Bug"}, {901708, "Balance"}, {901709, "Idea"}, {901710, "Other"}}};
// The wire names in the window's order.
constexpr std::array<std::string_view, 4> WireNames = {"bug", "balance", "idea", "other"};

}  // namespace

// No element is made here; that waits for Show. A null draft is replaced by a default one, which
// is why the methods dereference _draft without a check.
ZqBugReportWindow::ZqBugReportWindow(ZqUi& ui, Element& root, std::shared_ptr<Draft> draft, std::string keyName)
    : _ui(ui), _root(root), _draft(draft ? std::move(draft) : std::make_shared<Draft>()), _key(std::move(keyName)) {
    _language = ZqLang::Changed().Connect([this] { OnLanguage(); });
}

ZqBugReportWindow::~ZqBugReportWindow() {
    Destroy();
}

std::string ZqBugReportWindow::Wait(int32_t seconds) {
    return ZqBugReport::Duration(seconds, ZqLang::T(901742, "%d h %d min"));
}

// An index outside 0 to 3 names the first category, so 7 reads as Bug. SetCategory clamps instead
// and would turn 7 into 3, Other.
std::string ZqBugReportWindow::CategoryName(int32_t index) {
    const auto& [id, english] = Categories[index >= 1 && index <= 3 ? index : 0];
    return ZqLang::T(id, english);
}

bool ZqBugReportWindow::Open() const {
    return _win && _win->IsActive();
}

// Build does nothing if the window exists and leaves a new one inactive, so activation has to
// follow it. Calling Show on an open window just raises and refreshes it.
void ZqBugReportWindow::Show() {
    Build();
    _win->SetActive(true);
    _win->SetAsLastSibling();
    Place();
    Refresh();
    ZqSound::Play(273000);
}

void ZqBugReportWindow::Focus() {
    if (_win) _win->SetAsLastSibling();
}

// Closed is called last, when the elements are gone and Open() already answers false. A window
// that is not open returns at once, so a second Close neither plays the sound nor calls the hook
// again.
void ZqBugReportWindow::Close() {
    if (!Open()) return;
    _win->SetActive(false);
    ZqSound::Play(273001);
    Destroy();
    if (Closed) Closed();
}

// The subscriptions go before the elements, so no field signal can reach the handlers during the
// teardown. The raw pointers lead into the destroyed elements and are reset with them. The typed
// texts, the category and the draft stay.
void ZqBugReportWindow::Destroy() {
    _language = {};
    _fields.Clear();
    if (_win) ZqBrand::Destroy(_win.Get());
    _win = {};
    _checks.clear();
    _summary = _status = _total = nullptr;
    _title = _text = nullptr;
}

void ZqBugReportWindow::SetCategory(int32_t index) {
    if (Locked()) return;
    _category = std::clamp(index, 0, 3);
    Refresh();
}

void ZqBugReportWindow::SetTitle(std::string_view text) {
    _titleSaved = std::string(text);
    if (_title) _title->SetText(_titleSaved, false);
    // The title affects nothing but its placeholder. The description needs a full Refresh, since a
    // long enough text also removes the "short" status.
    ShowHints();
}

void ZqBugReportWindow::SetDescription(std::string_view text) {
    _textSaved = std::string(text);
    if (_text) _text->SetText(_textSaved, false);
    Refresh();
}

// File rows are made only while building, so the window is built anew to show the screenshots that
// the draft holds by now. OnLanguage already does such a rebuild.
void ZqBugReportWindow::SetReady() {
    _draft->Ready = true;
    if (_win) OnLanguage();
}

// Labels get their text when they are built, so a new language means a new window. The fields are
// filled again from the saved texts, and the window stays open or hidden as it was.
void ZqBugReportWindow::OnLanguage() {
    if (!_win) return;
    const bool wasOpen = _win->IsActive();
    _fields.Clear();
    ZqBrand::Destroy(_win.Get());
    _win = {};
    // These entries point into the elements just destroyed, and FileRow appends to the list, so it
    // has to be empty before Build runs.
    _checks.clear();
    Build();
    _win->SetActive(wasOpen);
    Place();
    // The status texts that follow from their key alone come back; an answer's text went with the old line.
    if (_statusKey) SetStatus(*_statusKey);
    Refresh();
}

ZqBugPayload ZqBugReportWindow::Payload() const {
    const ZqBugAuto& automatic = _draft->Auto;
    ZqBugPayload payload;
    // The category number in the payload is the position in CategoryCodes, not the window's own
    // index. Looking it up by wire name lets the two orders differ.
    const auto code = std::ranges::find(ZqBugReport::CategoryCodes, WireNames[static_cast<size_t>(_category)]);
    payload.Category = static_cast<int32_t>(code - ZqBugReport::CategoryCodes.begin());
    payload.Title = ZqBugReport::AutoTitle(_titleSaved, CategoryName(_category), _draft->TargetName,
                                           automatic.MapName.empty() ? automatic.MapCode : automatic.MapName);
    payload.Text = ZqBugReport::ComposeText(_textSaved, automatic.Block());
    payload.Where = automatic.Where();
    payload.ClientVersion = automatic.ClientVersion;
    payload.LauncherVersion = automatic.LauncherVersion;
    // Files are added whether ticked or not; the player's choice travels in each file's Include
    // flag.
    for (const Shot& shot : _draft->Shots)
        payload.Files.push_back(shot.File);
    if (_draft->Log) payload.Files.push_back(*_draft->Log);
    return payload;
}

// The checks run in a fixed order, and the first one that fails decides what the player sees.
// Nothing is sent unless every check passes.
void ZqBugReportWindow::PressSend() {
    const int32_t left = CooldownLeft ? CooldownLeft() : 0;
    // After an accepted report the button turns into Close once the cooldown has run out. Until
    // then a press falls through to the next line and does nothing.
    if (_done && !_sending && left < 1) return Close();
    if (_sending || _done || !_draft->Ready) return;
    if (!_draft->Link.CanSend()) return SetStatus("notoken");
    if (left > 0) return Refresh();
    // The player's own text is tested here, before Payload joins it with the automatic block, so
    // that the block cannot make up for a missing description.
    if (!ZqBugPayload::DescriptionOk(_textSaved)) return SetStatus("short");
    const ZqBugPayload payload = Payload();
    using Problem = ZqBugPayload::Problem;
    switch (payload.Check(_draft->Link)) {
        case Problem::TooManyShots:
        case Problem::ShotTooLarge:
        case Problem::LogTooLarge:
        case Problem::TooLarge: return SetStatus("large");
        case Problem::TextShort: return SetStatus("short");
        case Problem::NoToken:
        case Problem::TitleEmpty: return SetStatus("invalid");
        case Problem::None: break;
    }
    // Set before Send is called, so that an answer given from within that call can clear it again
    // in ShowResult.
    _sending = true;
    if (_status) {
        _status->SetText(ZqLang::T(901726, "Sending"));
        _status->SetTint(Muted());
    }
    _statusKey = "sending";
    Refresh();
    // The payload is a local passed by reference. A receiver that works on after the call returns
    // needs its own copy.
    if (Send) Send(payload);
}

void ZqBugReportWindow::SetStatus(std::string_view key) {
    _statusKey = std::string(key);
    struct Text {
        std::string_view Key;
        int32_t Id;
        std::string_view English;
        bool Cyan;
    };
    // Statuses whose text follows from the key alone. "sending" and "result" have no row here, so
    // for them the loop leaves the label untouched.
    static constexpr Text Texts[] = {
        {"notoken", 901737,
         "To send reports from the game, start it from the launcher. You can also report a problem in the launcher or "
         "on the website.",
         true},
        {"short", 901741, "Describe the problem in at least 10 characters.", false},
        {"large", 901735, "The report is too large. Untick a screenshot or the log and try again.", false},
        {"invalid", 901738, "The server did not accept the report. Check the title and the description.", false},
    };
    for (const Text& text : Texts) {
        if (text.Key != key || !_status) continue;
        _status->SetText(ZqLang::T(text.Id, text.English));
        _status->SetTint(text.Cyan ? Cyan() : Bad());
    }
}

void ZqBugReportWindow::ShowResult(std::optional<ZqBugResult> answer) {
    _sending = false;
    // A missing answer is also turned into a result by Parse, so that the switch below handles
    // both cases.
    const ZqBugResult result = answer.value_or(ZqBugResult::Parse(0, {}));
    // Only an accepted report sets _done. After any other answer the window is unlocked again, and
    // the player can change the report and retry.
    if (result.Accepted()) _done = true;
    _statusKey = "result";
    using Kind = ZqBugResult::Kind;
    const std::string id = std::to_string(result.Id);
    std::string text;
    bool good = false, cyan = false;
    switch (result.What) {
        case Kind::Ok:
            text = ZqLang::F(901727, "Report No. %s sent. Thank you!", id);
            good = true;
            break;
        case Kind::Duplicate:
            text = ZqLang::F(901729, "This report was already sent (No. %s).", id);
            cyan = true;
            break;
        case Kind::OkWithoutFiles:
            text = ZqLang::F(901728, "Report No. %s sent, but without files: the file limit for today is used up.", id);
            good = true;
            break;
        case Kind::NoConnection:
            text = ZqLang::T(901730, "No connection to the server. Check the internet and try again.");
            break;
        case Kind::DailyLimit:
            text = ZqLang::F(901731, "The daily report limit is reached. Next report in %s.", Wait(result.RetryAfter));
            break;
        case Kind::TooOften:
            // The wait is raised to at least one second, so that the text never tells the player
            // to wait for zero.
            text = ZqLang::F(901732, "Too often. Wait %s and try again.", Wait(std::max(1, result.RetryAfter)));
            break;
        case Kind::Busy:
            text = ZqLang::T(901733, "The server is busy right now. Please try again in a few minutes.");
            break;
        case Kind::Blocked:
            text = ZqLang::T(901734,
                             "Sending reports from your account is turned off. If you think this is a mistake, write "
                             "to the administration.");
            break;
        case Kind::TooLarge:
            text = ZqLang::T(901735, "The report is too large. Untick a screenshot or the log and try again.");
            break;
        case Kind::Unauthorized:
            text = ZqLang::T(901736,
                             "Your tester access could not be confirmed. Start the game from the launcher and sign in "
                             "there.");
            break;
        case Kind::Invalid:
            text = ZqLang::T(901738, "The server did not accept the report. Check the title and the description.");
            break;
        case Kind::Full: text = ZqLang::T(901748, "Reports are full right now. Please try again later."); break;
        default: text = ZqLang::T(901739, "Something went wrong on the server. Please try again later."); break;
    }
    if (_status) {
        _status->SetText(text);
        _status->SetTint(good ? Good() : cyan ? Cyan() : Bad());
    }
    Refresh();
}

// Repaints only when the number of seconds differs from the one Refresh last stored in _lastLeft,
// not on every tick.
void ZqBugReportWindow::Tick() {
    if (Open() && CooldownLeft && CooldownLeft() != _lastLeft) Refresh();
}

void ZqBugReportWindow::Place() {
    if (!_win) return;
    // The window shrinks to fit but never grows. On a 1260 by 480 canvas the ratios are 1.5 and
    // 0.75, so the scale is 0.75, the width 630 and the left edge 315.
    const float scale = std::min({_ui.SW() / W, _ui.SH() / H, 1.0f});
    _win->SetScale({scale, scale});
    ZqUi::Place(*_win, ZqUi::Round(std::max(0.0f, (_ui.SW() - W * scale) / 2)),
                ZqUi::Round(std::max(0.0f, (_ui.SH() - H * scale) / 2)));
}

std::string ZqBugReportWindow::SummaryLines() const {
    const ZqBugAuto& automatic = _draft->Auto;
    const std::string map =
        automatic.MapName.empty() ? automatic.MapCode : automatic.MapName + " (" + automatic.MapCode + ")";
    std::string target = _draft->TargetName;
    // The kind is added only to a named target; with no name the line says that none is selected.
    if (!target.empty() && !_draft->TargetKind.empty()) target += " (" + _draft->TargetKind + ")";
    const auto dash = [](const std::string& text) { return text.empty() ? std::string("-") : text; };
    return ZqLang::F(901719, "Map: %s, position %s", map, ZqBugAuto::Fmt(automatic.Pos)) + "\n" +
           (target.empty() ? ZqLang::T(901721, "Target: not selected") : ZqLang::F(901720, "Target: %s", target)) +
           "\n" +
           ZqLang::F(901722, "Client %s, launcher %s", dash(automatic.ClientVersion), dash(automatic.LauncherVersion)) +
           "\n" +
           ZqLang::F(901723, "Graphics: %s, %d FPS",
                     automatic.GraphicsShort.empty() ? automatic.Graphics : automatic.GraphicsShort,
                     static_cast<int>(std::nearbyint(automatic.Fps)));
}

// Answers what the label shows at the moment, and an empty string while there is no window. The
// summary, title and total getters below do the same.
std::string ZqBugReportWindow::StatusText() const {
    return _status ? _status->Text() : std::string();
}
std::string ZqBugReportWindow::SummaryText() const {
    return _summary ? _summary->Text() : std::string();
}
std::string ZqBugReportWindow::TitleText() const {
    return _title ? _title->Text() : std::string();
}
std::string ZqBugReportWindow::SendLabel() const {
    return _send && _send->Label ? _send->Label->Text() : std::string();
}
bool ZqBugReportWindow::SendEnabled() const {
    return _send && _send->Enabled;
}
std::string ZqBugReportWindow::TotalText() const {
    return _total ? _total->Text() : std::string();
}

}  // namespace zq
