/*
 * Builds and runs the server menu: a fixed frame with tabs and footer around one page that is
 * replaced on each tab switch. Show builds the window on first use, SetTab swaps the page, and
 * Refresh writes the footer and hands on to the current page. Once the window is open, its ticker
 * drives everything periodic through Tick, which either polls for a new hot key or refreshes. The
 * pages are members that outlive their widgets, so whatever destroys a page's elements must also
 * have the pages forget them.
 */
#include "UI/ServerMenu/ZqServerMenuWindow.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Chains/ZqChain.h"
#include "Game/Daily/ZqDaily.h"
#include "Game/Pass/ZqPass.h"
#include "Game/Text/ZqLang.h"
#include "UI/Input/ZqServerMenuKeys.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/ServerMenu/ServerMenuPaint.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

using namespace ZqBrand;

constexpr int32_t OpenSound = 273000, CloseSound = 273001;
constexpr double RefreshEvery = 0.5;

// Ordered from the roomiest to the tightest, as FitStrip takes the first that fits. The values are
// font size, extra width per tab and gap.
constexpr ZqServerMenuWindow::StripStyle StripStyles[] = {{13, 28, 8}, {12, 20, 6}, {11, 16, 4}, {11, 12, 3}};

// Modifiers alone are never taken as a hot key.
constexpr Key Modifiers[] = {Key::LeftShift, Key::RightShift, Key::LeftAlt,
                             Key::RightAlt,  Key::LeftCtrl,   Key::RightCtrl};

void SetLabel(zq::Label* label, std::string_view text) {
    if (label) label->SetText(text);
}

}  // namespace

ZqServerMenuWindow::ZqServerMenuWindow(ZqUi& ui, Element& parent, Requests requests)
    : _ui(ui),
      _parent(parent),
      _requests(std::move(requests)),
      _bars(_ui, _requests, this, [this] { Refresh(); }),
      _scenarios(*this),
      _daily(*this),
      _events(*this),
      _passPage(*this),
      _farmPage(*this, false),
      _trainingPage(*this, true) {
    // Connected in the body, after every member exists, since OnLanguage rebuilds the window
    // through them.
    _language = ZqLang::Changed().Connect([this] { OnLanguage(); });
}

ZqServerMenuWindow::~ZqServerMenuWindow() {
    Destroy();
}

std::string ZqServerMenuWindow::L(int32_t id, std::string_view english) const {
    return ZqLang::T(id, english);
}

std::string ZqServerMenuWindow::TabTitle(Tab tab) {
    switch (tab) {
        case Tab::Training: return ZqLang::T(902200, "Training");
        case Tab::Daily: return ZqLang::T(902301, "Daily tasks");
        case Tab::Pass: return ZqLang::T(907240, "Pass");
        case Tab::Events: return ZqLang::T(907353, "Events");
        case Tab::Scenarios: return ZqLang::T(906530, "Scenarios");
        default: return ZqLang::T(902101, "Autofarm");
    }
}

// The padding counts six times and the gap five. The first style adds 28 * 6 + 8 * 5 = 208, so it
// fits while the titles take at most 360 of the 568 units; the second adds 150 and leaves 418. If
// none fits, the last style is used even though the strip then runs past the content's width.
ZqServerMenuWindow::StripStyle ZqServerMenuWindow::FitStrip(const std::function<float(float font)>& titlesWidth) {
    for (const StripStyle& style : StripStyles) {
        const float total = titlesWidth(style.Font) + style.Extra * TabCount + style.Gap * (TabCount - 1);
        if (total <= CW) return style;
    }
    return StripStyles[std::size(StripStyles) - 1];
}

// The window shrinks to fit a small screen but is never enlarged. A 1920 x 1080 screen gives scale
// 1 at (660, 147); a 1000 x 393 one gives scale 0.5, a width of 300 and the place (350, 0).
std::pair<float, Vec2> ZqServerMenuWindow::Centre(float screenW, float screenH) {
    const float scale = std::min({screenW / W, screenH / H, 1.0f});
    const float x = ZqUi::Round(std::max(0.0f, (screenW - W * scale) / 2));
    const float y = ZqUi::Round(std::max(0.0f, (screenH - H * scale) / 2));
    return {scale, {x, y}};
}

bool ZqServerMenuWindow::Open() const {
    return _win && _win->IsActive();
}

bool ZqServerMenuWindow::KeyCaptured() const {
    // The fallback -2 differs from both the initial -1 of _rebindEnd and the -1 that PollRebind
    // stores without a frame counter, so a missing counter never looks like a capture that ended
    // in this frame.
    const int64_t frame = _requests.FrameNumber ? _requests.FrameNumber() : -2;
    return _rebind.has_value() || _rebindEnd == frame;
}

float ZqServerMenuWindow::Height() const {
    return _win ? _win->Layout().SizeDelta.y : H;
}

// The tab's number is its index in the strip. Null before the frame is built or for a number out
// of range.
const ZqBrand::Button* ZqServerMenuWindow::TabButton(Tab tab) const {
    const auto i = static_cast<size_t>(tab);
    return i < _tabs.size() ? _tabs[i].get() : nullptr;
}

std::string ZqServerMenuWindow::KeyText() const {
    return _keyText ? _keyText->Text() : std::string();
}

std::string ZqServerMenuWindow::BugKeyText() const {
    return _bugKeyText ? _bugKeyText->Text() : std::string();
}

// The order matters: BuildFrame and BuildPage need _win, and the footer must exist before a page
// calls SizeToPage, which moves it. The window ends up hidden, so Show or OnLanguage has to
// activate it.
void ZqServerMenuWindow::Build() {
    if (_win) return;
    Element& win = ZqUi::NewRect("ZqServerMenuWindow", _parent, 0, 0, W, H);
    _win = ElementHandle(win);
    Fill(win.Show<CanvasImage>(), Round(14), Panel());
    win.HitTarget = true;
    AddRing(win, 14, Line2());
    win.Attach<ZqUiTicker>().Tick = [this] { Tick(); };
    BuildFrame(win);
    BuildPage();
    win.SetActive(false);
}

void ZqServerMenuWindow::BuildFrame(Element& win) {
    Element& drag = ZqUi::NewRect("drag", win, 0, 0, W, 56);
    drag.Show<CanvasImage>(nullptr, Clear());
    drag.HitTarget = true;
    drag.Attach<ZqUiDrag>(win).Focused = [this] {
        if (_win) _win->SetAsLastSibling();
    };
    Icon(win, Emblem(), 18, 10, 36, 36, Color::White);
    ZqBrand::Label(_ui, win, L(902100, "Server menu"), 64, 0, 400, 56, 19, Ink(), TextAnchor::MiddleLeft, true, true)
        .Owner()
        ->Name = "title";
    _close = MakeButton(_ui, win, Kind::Icon, 552, 12, 32, 32, "", [this] { Close(); }, 10, 13, Cross(), 14);
    // Named as the other windows' close buttons are, so that a test finds it as a player sees it.
    if (Element* close = _close->Rect.Get()) close->Name = "close_button";
    HLine(win, 0, 56, W, Line());

    // The strip takes the largest of its styles that fits the content's width.
    _tabs.clear();
    std::array<std::string, TabCount> titles;
    for (int32_t i = 0; i < TabCount; ++i)
        titles[static_cast<size_t>(i)] = TabTitle(Tab(i));
    // Each title is rounded up just as in the loop below that places the chips, so the width
    // tested by FitStrip is the width really laid out.
    const auto widths = [&](float font) {
        float sum = 0;
        for (const std::string& title : titles)
            sum += std::ceil(TextWidth(_ui, title, font, true));
        return sum;
    };
    const StripStyle style = FitStrip(widths);
    float x = X0;
    for (int32_t i = 0; i < TabCount; ++i) {
        const std::string& title = titles[static_cast<size_t>(i)];
        const float w = std::ceil(TextWidth(_ui, title, style.Font, true)) + style.Extra;
        auto chip =
            MakeButton(_ui, win, Kind::Chip, x, 64, w, 28, title, [this, i] { SetTab(Tab(i)); }, 14, style.Font);
        chip->Rect->Name = "tab" + std::to_string(i);
        chip->Selected = Tab(i) == _tab;
        chip->Paint();
        _tabs.push_back(std::move(chip));
        x += w + style.Gap;
    }

    Element& footer = ZqUi::NewRect("footer", win, 0, H - FootH, W, FootH);
    _footer = ElementHandle(footer);
    HLine(footer, 0, 0, W, Line());
    _keyText = FitLine(ZqBrand::Label(_ui, footer, "", 16, 2, 448, 38, 12, Muted()));
    _keyText->Owner()->Name = "key";
    _keyBtn = MakeButton(
        _ui, footer, Kind::Ghost, 474, 6, 110, 30, L(902133, "Change"), [this] { ToggleRebind(false); }, 8, 12);
    _bugKeyText = FitLine(ZqBrand::Label(_ui, footer, "", 16, 40, 448, 38, 12, Muted()));
    _bugKeyText->Owner()->Name = "bugkey";
    _bugKeyBtn = MakeButton(
        _ui, footer, Kind::Ghost, 474, 44, 110, 30, L(902133, "Change"), [this] { ToggleRebind(true); }, 8, 12);
    // A capture can still be armed when a language change rebuilds the frame; this marks the new
    // button for it.
    PaintRebind();
}

// Replaces the page's elements with those of _tab. Every page is told to forget, not just the one
// shown before, and the bar rows are cleared because the pages share them. This must come before
// the new Build, which fills those pointers again.
void ZqServerMenuWindow::BuildPage() {
    if (!_win) return;
    if (Element* old = _page.Get()) ZqBrand::Destroy(old);
    Element& page = ZqUi::NewRect("page", *_win, 0, TopY, W, H - TopY - FootH);
    _page = ElementHandle(page);
    _bars.Clear();
    _daily.Forget();
    _events.Forget();
    _scenarios.Forget();
    _passPage.Forget();
    _farmPage.Forget();
    _trainingPage.Forget();
    switch (_tab) {
        case Tab::Daily: _daily.Build(page); break;
        case Tab::Events: _events.Build(page); break;
        case Tab::Scenarios: _scenarios.Build(page); break;
        case Tab::Pass: _passPage.Build(page); break;
        case Tab::Training: _trainingPage.Build(page); break;
        default: _farmPage.Build(page); break;
    }
}

// 188 is the 100 above the page, the gap of 8 and the footer's 80. The scenarios page, 336 high,
// gives a window of 524 with the footer at 444, so the footer ends exactly at the bottom edge.
void ZqServerMenuWindow::SizeToPage(float pageHeight) {
    if (!_win) return;
    _win->SetSize({W, pageHeight + 188});
    if (Element* footer = _footer.Get()) ZqUi::Place(*footer, 0, pageHeight + 108);
}

void ZqServerMenuWindow::Show() {
    Build();
    // Activation has to precede Refresh, which does nothing while the window is hidden. Placing
    // happens once, so a window the player has dragged opens again where it was left.
    _win->SetActive(true);
    _win->SetAsLastSibling();
    if (!_placed) {
        Place();
        _placed = true;
    }
    Refresh();
    ZqSound::Play(OpenSound);
}

// Centre works with the full height H, not with the height of the page shown, so the scale does
// not depend on the tab open at the time.
void ZqServerMenuWindow::Place() {
    const auto [scale, at] = Centre(_ui.SW(), _ui.SH());
    _win->SetScale({scale, scale});
    ZqUi::Place(*_win, at.x, at.y);
}

void ZqServerMenuWindow::Close() {
    // Closing a hidden window does nothing, so the sound is not played twice.
    if (!Open()) return;
    // A capture left armed would keep KeyCaptured true, and with the window hidden Tick could no
    // longer end it.
    _rebind.reset();
    PaintRebind();
    _win->SetActive(false);
    ZqSound::Play(CloseSound);
}

void ZqServerMenuWindow::Destroy() {
    // The subscription goes first, so that no language change builds the window again after this.
    _language = {};
    if (Element* win = _win.Get()) ZqBrand::Destroy(win);
    _win = {};
    _page = {};
    _footer = {};
    _tabs.clear();
    _keyText = _bugKeyText = nullptr;
    _keyBtn = _bugKeyBtn = _close = nullptr;
    _bars.Clear();
    _daily.Forget();
    _events.Forget();
    _scenarios.Forget();
    _passPage.Forget();
    _farmPage.Forget();
    _trainingPage.Forget();
}

// Null on the tabs without a farm page and before the window is built; the status, reason, button
// and row readers below then return empty, false or 0.
const ZqFarmPage* ZqServerMenuWindow::ShownFarmPage() const {
    if (!_win) return nullptr;
    if (_tab == Tab::Training) return &_trainingPage;
    return _tab == Tab::Autofarm ? &_farmPage : nullptr;
}

std::string ZqServerMenuWindow::StatusText() const {
    const ZqFarmPage* page = ShownFarmPage();
    return page && page->Status ? page->Status->Text() : std::string();
}

std::string ZqServerMenuWindow::ReasonText() const {
    const ZqFarmPage* page = ShownFarmPage();
    return page && page->Reason ? page->Reason->Text() : std::string();
}

bool ZqServerMenuWindow::StartEnabled() const {
    const ZqFarmPage* page = ShownFarmPage();
    return page && page->Start && page->Start->Enabled;
}

bool ZqServerMenuWindow::StopEnabled() const {
    const ZqFarmPage* page = ShownFarmPage();
    return page && page->Stop && page->Stop->Enabled;
}

int32_t ZqServerMenuWindow::ZoneRows() const {
    const ZqFarmPage* page = ShownFarmPage();
    return page ? static_cast<int32_t>(page->Rows.size()) : 0;
}

// Builds a hidden window if there is none yet. The tab already chosen is left alone, whereas
// SetTab always rebuilds its page.
void ZqServerMenuWindow::SelectTab(Tab tab) {
    Build();
    if (tab != _tab) SetTab(tab);
}

// Naming the current tab again is allowed and rebuilds its page; the scenario chips rely on that.
// On a hidden window the page is built but not refreshed until Show.
void ZqServerMenuWindow::SetTab(Tab tab) {
    _tab = tab;
    for (size_t i = 0; i < _tabs.size(); ++i) {
        _tabs[i]->Selected = Tab(i) == tab;
        _tabs[i]->Paint();
    }
    BuildPage();
    Refresh();
}

void ZqServerMenuWindow::Refresh() {
    if (!Open()) return;
    // Counted from this refresh, whoever asked for it, so a refresh after a click puts off the
    // periodic one by the full half second.
    _nextRefresh = Now() + RefreshEvery;
    ++Refreshes;
    const std::string press = L(902134, "Press a key (Esc: cancel)");
    const std::string used = L(902135, "This key is used by the game");
    const std::string menuKey = ZqServerMenuKeys::Name(ZqServerMenuKeys::Current());
    // _rebind has three states, and an empty one equals neither false nor true. Testing it as a
    // plain bool would confuse "no capture" with "the menu key's capture".
    if (_rebind == false) {
        SetLabel(_keyText, press);
    } else if (_refused == false) {
        SetLabel(_keyText, used);
    } else {
        SetLabel(_keyText, ZqLang::F(902129, "Menu key: %s", menuKey) + "     " +
                               ZqLang::F(902137, "Shift+%s: start or stop the autofarm", menuKey));
    }
    if (_rebind == true) {
        SetLabel(_bugKeyText, press);
    } else if (_refused == true) {
        SetLabel(_bugKeyText, used);
    } else {
        SetLabel(_bugKeyText,
                 ZqLang::F(902197, "Bug report key: %s", ZqServerMenuKeys::Name(ZqServerMenuKeys::BugCurrent())));
    }
    // Cleared once painted: the refusal stays on its line until the next refresh writes the normal
    // text over it.
    _refused.reset();
    switch (_tab) {
        case Tab::Daily: _daily.Refresh(); break;
        case Tab::Events: _events.Refresh(); break;
        case Tab::Scenarios: _scenarios.Refresh(); break;
        case Tab::Pass: _passPage.Refresh(); break;
        case Tab::Training: _trainingPage.Refresh(); break;
        default: _farmPage.Refresh(); break;
    }
}

void ZqServerMenuWindow::Tick() {
    if (!Open()) return;
    // While a capture waits, neither the periodic refresh nor the bars' update runs.
    if (_rebind) return PollRebind();
    if (Now() >= _nextRefresh) return Refresh();
    _bars.Update(false);
}

// Pressing the other line's button moves the capture there, as _rebind holds one line at a time.
void ZqServerMenuWindow::ToggleRebind(bool bug) {
    if (_rebind == bug) {
        _rebind.reset();
    } else {
        _rebind = bug;
    }
    PaintRebind();
    Refresh();
}

void ZqServerMenuWindow::PaintRebind() {
    for (const bool bug : {false, true}) {
        if (const auto& button = bug ? _bugKeyBtn : _keyBtn) {
            button->Selected = _rebind == bug;
            button->Paint();
        }
    }
}

// Takes the first key, in key order, that went down in this frame; without a keyboard the capture
// stays armed. Modifiers are passed over, so holding Shift does not end it.
void ZqServerMenuWindow::PollRebind() {
    if (!_requests.HasKeyboard || !_requests.HasKeyboard() || !_requests.WentDown) return;
    for (int32_t k = 1; k < KeyCount; ++k) {
        const Key key = Key(k);
        if (std::ranges::find(Modifiers, key) != std::end(Modifiers) || !_requests.WentDown(key)) continue;
        // Noted before _rebind is emptied, so KeyCaptured stays true for the rest of this frame
        // and the same press does not also act in the game.
        _rebindEnd = _requests.FrameNumber ? _requests.FrameNumber() : -1;
        const bool bug = *_rebind;
        // Toggling the line that is armed cancels it, so Escape leaves the old key in place.
        if (key == Key::Escape) return ToggleRebind(bug);
        const bool taken = bug ? ZqServerMenuKeys::SetBug(key) : ZqServerMenuKeys::Set(key);
        _rebind.reset();
        PaintRebind();
        // Must be set before Refresh, which shows the refusal and then clears it.
        if (!taken) _refused = bug;
        Refresh();
        return;
    }
}

// The texts are fixed when the widgets are made, so a new language means a new window. The tab, an
// armed capture and the chosen scenario are members and carry over.
void ZqServerMenuWindow::OnLanguage() {
    if (!_win) return;
    const bool wasOpen = _win->IsActive();
    // The place and the scale of the centring stay as they were: only the texts change.
    const RectLayout kept = _win->Layout();
    ZqBrand::Destroy(_win.Get());
    _win = {};
    Build();
    // Starts from the new layout and copies only place and scale, so the size set by the rebuilt
    // page is kept.
    RectLayout layout = _win->Layout();
    layout.Position = kept.Position;
    layout.Scale = kept.Scale;
    _win->SetLayout(layout);
    // Build leaves the window hidden, so its former state is restored here, before the refresh
    // that needs it open.
    _win->SetActive(wasOpen);
    if (wasOpen) Refresh();
}

int32_t ZqServerMenuWindow::DailyClaimable() const {
    const ZqDaily* daily = _requests.Daily ? _requests.Daily() : nullptr;
    return daily ? daily->Claimable() : 0;
}

// Without a level hook the level counts as 0, the value the hook itself gives before the world is
// entered.
int32_t ZqServerMenuWindow::PassClaimable() const {
    const ZqPass* pass = _requests.Pass ? _requests.Pass() : nullptr;
    return pass ? pass->Claimable(_requests.Level ? _requests.Level() : 0) : 0;
}

int32_t ZqServerMenuWindow::ChainClaimable() const {
    const ZqChain* chains = _requests.Chains ? _requests.Chains() : nullptr;
    return chains ? chains->Claimable() : 0;
}

}  // namespace zq
