/*
 * Lets the player edit a pending copy of the display settings and try it on the screen with a
 * timed question. Tick drives it: it counts the question down, builds the page once the options
 * window exists, shows or hides it and places it beside the window. The mode buttons and the
 * stepper change the pending copy alone; ApplyPending snapshots the screen, applies the copy and
 * asks. Saving happens on the answer, with the chosen settings or, through Revert, with the
 * snapshot.
 */
#include "UI/Options/ZqDisplayPage.h"

#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Engine/Canvas/Label.h"
#include "Game/Text/ZqLang.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Options/ZqOptionWindow.h"

namespace zq {
namespace {

constexpr ZqSpriteRef Background{5, 0, 17};
constexpr ZqSpriteRef TitleBar{1, 4, 0};
using ZqUiKit::ButtonDown, ZqUiKit::ButtonHover, ZqUiKit::ButtonUp;
constexpr float PageW = 228, PageH = 260;
constexpr Color Chosen{1, 1, 1, 1}, Other{0.6f, 0.6f, 0.6f, 1};
// Outlives the calls, so that ResolutionText and HintText can return a reference even before the
// labels exist.
const std::string Empty;

}  // namespace

ZqDisplayPage::ZqDisplayPage(ZqUi& ui, Element& hudRoot, std::function<ZqOptionWindow*()> options,
                             std::function<double()> now)
    : _ui(ui), _hudRoot(hudRoot), _options(std::move(options)), _now(std::move(now)) {
    _language = ZqLangUi::Changed().Connect([this] { Refresh(); });
}

ZqDisplayPage::~ZqDisplayPage() {
    // The question's buttons would call a page that is gone.
    if (_confirm) _confirm->Close();
    if (Element* page = _page.Get()) page->Destroy();
}

// May be called again at will: a built page answers true at once, and without an options window
// nothing is made and false comes back, so Tick tries again on its next call. The page starts
// inactive, which makes Tick see a change and call Open when it is first wanted.
bool ZqDisplayPage::Build() {
    if (_page) return true;
    ZqOptionWindow* options = _options ? _options() : nullptr;
    Element* window = options ? options->Root() : nullptr;
    if (!window) return false;
    _window = *window;
    if (Element* graphics = window->Find("CGUIOptionWindow (graphics)")) _graphics = *graphics;
    Element& page = ZqUi::NewRect("CGUIOptionWindow (display)", *window, -2 * PageW, 0, PageW, PageH);
    _page = page;
    _ui.Sprite(page, Background, 0, 0, PageW, PageH).HitTarget = true;
    _ui.Sprite(page, TitleBar, 5, 6, 217, 22);
    _ui.Label(page, ZqLang::T(900200, "Display"), 5, 6, 217, 22, TextAnchor::MiddleCenter, Lbl);
    _ui.Label(page, ZqLang::T(900201, "Display mode"), 11, 38, 200, 14, TextAnchor::UpperLeft, Head);
    const std::string modes[] = {ZqLang::T(900202, "Fullscr."), ZqLang::T(900203, "Borderl."),
                                 ZqLang::T(900204, "Window")};
    // The buttons start at 11, 81 and 151 and are 66 wide, which leaves gaps of 4. The index k is
    // also the mode number that ChooseMode stores and Refresh compares.
    for (int k = 0; k < 3; ++k) {
        Element& button = ZqUiKit::Button(_ui, page, ButtonUp, ButtonHover, ButtonDown, 11 + 70 * static_cast<float>(k),
                                          55, 66, 21, modes[k], Btn, [this, k] { ChooseMode(k); });
        button.Name = "mode" + std::to_string(k);
        _modeButtons.emplace_back(button);
    }
    _ui.Label(page, ZqLang::T(900205, "Resolution"), 11, 86, 200, 14, TextAnchor::UpperLeft, Head);
    // The list runs from the largest to the smallest, so "<" steps to a smaller resolution.
    ZqUiKit::Button(_ui, page, ButtonUp, ButtonHover, ButtonDown, 11, 103, 24, 21, "<", Btn, [this] {
        StepRes(1);
    }).Name = "smaller";
    _resText = &_ui.Label(page, "", 37, 103, 154, 21, TextAnchor::MiddleCenter, Btn);
    ZqUiKit::Button(_ui, page, ButtonUp, ButtonHover, ButtonDown, 193, 103, 24, 21, ">", Btn, [this] {
        StepRes(-1);
    }).Name = "larger";
    Element& apply = ZqUiKit::Button(_ui, page, ButtonUp, ButtonHover, ButtonDown, 74, 134, 80, 21,
                                     ZqLang::T(900206, "Apply"), Btn, [this] { ApplyPending(); });
    apply.Name = "apply";
    _apply = apply;
    _info = &_ui.Label(page, "", 11, 164, 206, 80, TextAnchor::UpperLeft, Lbl);
    TextStyle style = _info->Style();
    style.Wrap = true;
    _info->SetStyle(style);
    page.SetActive(false);
    return true;
}

// Starts the edit afresh from the settings in force, or from the saved ones when there are none.
// The stepper begins at the list entry with the same width, height and rate; without an exact
// match it begins at entry 0, while the pending size stays as it was until the first step.
void ZqDisplayPage::Open() {
    _pending = ZqDisplay::Current ? *ZqDisplay::Current : ZqDisplay::Load();
    _res = ZqDisplay::Resolutions();
    _resIndex = 0;
    const int rate = _pending->RefreshRate();
    for (int i = 0; i < static_cast<int>(_res.size()); ++i) {
        const Resolution& entry = _res[static_cast<size_t>(i)];
        if (entry.Width == _pending->width && entry.Height == _pending->height && entry.RefreshRate == rate) {
            _resIndex = i;
            break;
        }
    }
    Refresh();
}

void ZqDisplayPage::ChooseMode(int mode) {
    if (!_pending) return;
    _pending->mode = mode;
    Refresh();
}

// Stops at both ends of the list instead of wrapping. The rate is stored as a fraction, so an
// entry of 60 becomes 60 over 1, and a negative rate becomes 0.
void ZqDisplayPage::StepRes(int d) {
    if (_res.empty() || !_pending) return;
    _resIndex = std::clamp(_resIndex + d, 0, static_cast<int>(_res.size()) - 1);
    const Resolution& entry = _res[static_cast<size_t>(_resIndex)];
    _pending->width = entry.Width;
    _pending->height = entry.Height;
    _pending->refreshNum = static_cast<uint32_t>(std::max(0, entry.RefreshRate));
    _pending->refreshDen = 1;
    Refresh();
}

void ZqDisplayPage::Refresh() {
    if (!_page || !_pending) return;
    for (int k = 0; k < static_cast<int>(_modeButtons.size()); ++k) {
        Element* button = _modeButtons[static_cast<size_t>(k)].Get();
        if (CanvasImage* image = button ? button->As<CanvasImage>() : nullptr)
            image->SetTint(k == _pending->mode ? Chosen : Other);
    }
    if (_resText) {
        // Mode 2 is the window, whose size is kept apart in winW and winH; the stepper's width and
        // height do not apply to it.
        _resText->SetText(_pending->mode == 2
                              ? ZqLang::F(900207, "%d x %d (free)", _pending->winW, _pending->winH)
                              : Format("{0} x {1}{2}", _pending->width, _pending->height, _pending->RefreshText()));
    }
    if (_info) {
        _info->SetText(_pending->mode == 2 ? ZqLang::T(900208,
                                                       "Windowed: drag the window edges for any size; size "
                                                       "and position are remembered.")
                       : ZqDisplay::CommandLineOverride
                           ? ZqLang::T(900209, "Started with -screen-* arguments: they override the saved mode.")
                           : ZqLang::T(900210, "Alt+Enter: fullscreen / windowed."));
    }
}

// Rounds up, so that 14.2 s left reads 15 and the last part of a second still reads 1, not 0.
std::string ZqDisplayPage::ConfirmText(double seconds) {
    return ZqLang::F(900211, "Keep these display settings?\nReverting in %d s.", static_cast<int>(std::ceil(seconds)));
}

void ZqDisplayPage::ApplyPending() {
    Element* root = _hudRoot.Get();
    if (!_pending || !root) return;
    // Must come before Apply: afterwards the snapshot would hold the new settings and Revert would
    // have nothing to go back to.
    _revertTo = ZqDisplay::Snapshot();
    // The OK button saves this copy, so edits made on the page while the question is open do not
    // slip into what is saved.
    const DisplaySettings chosen = *_pending;
    ZqDisplay::Apply(chosen);
    _confirmUntil = _now() + ConfirmSeconds;
    if (_confirm) _confirm->Close();
    // Nothing is saved until the player keeps it.
    _confirm = ZqUiKit::Message(
        _boxes, _ui, *root, ConfirmText(ConfirmSeconds), 3,
        [this, chosen] {
            ZqDisplay::Save(chosen);
            _confirm.reset();
        },
        [this] { Revert(); });
}

void ZqDisplayPage::Revert() {
    if (_confirm) {
        // Moved out first, so that `_confirm` is already empty while Close runs and the box stays
        // alive until the call is over.
        const std::shared_ptr<ZqUiKit::MessageBox> question = std::move(_confirm);
        question->Close();
    }
    if (!_revertTo) return;
    ZqDisplay::Apply(*_revertTo);
    ZqDisplay::Save(*_revertTo);
    _pending = *_revertTo;
    Refresh();
}

// The question is handled before the page's own visibility, so its time runs out and reverts the
// screen even when the options window has been closed meanwhile.
void ZqDisplayPage::Tick() {
    if (FollowScreen) ZqDisplay::Tick();
    if (_confirm) {
        if (_confirm->Open()) {
            const double left = _confirmUntil - _now();
            if (left <= 0) {
                Revert();
            } else if (Element* box = _confirm->Root.Get()) {
                // The question's text is expected as the first child of the box; if that is not a
                // label, the countdown goes on without being shown.
                if (Element* text = box->ChildCount() > 0 ? &box->Child(0) : nullptr) {
                    if (Label* label = text->As<Label>()) label->SetText(ConfirmText(left));
                }
            }
        } else {
            _confirm.reset();
        }
    }
    ZqOptionWindow* options = _options ? _options() : nullptr;
    const bool wanted = options && options->AdvancedVisible() && options->Visible();
    if (wanted && !Build()) return;
    Element* page = _page.Get();
    if (!page) return;
    // Open runs on the change to visible and not on each tick, otherwise the player's pending
    // choices would be reset every frame. Hiding and showing the page again does drop them.
    if (page->ActiveSelf() != wanted) {
        page->SetActive(wanted);
        if (wanted) Open();
    }
    if (!wanted) return;
    const Element* window = _window.Get();
    const float x = window ? window->Layout().Position.x : 0;
    // The page goes left of the graphics page when there is room for two pages, else to the
    // window's right. With a width of 228, a window at x 500 puts it at -456 and one at x 300 puts
    // it at 228, both counted from the window.
    ZqUi::Place(*page, x >= 2 * PageW ? -2 * PageW : PageW, 0);
}

bool ZqDisplayPage::Visible() const {
    const Element* page = _page.Get();
    return page && page->IsActive();
}

Element* ZqDisplayPage::ModeButton(int mode) const {
    return mode >= 0 && mode < static_cast<int>(_modeButtons.size()) ? _modeButtons[static_cast<size_t>(mode)].Get()
                                                                     : nullptr;
}

const std::string& ZqDisplayPage::ResolutionText() const {
    return _resText ? _resText->Text() : Empty;
}

const std::string& ZqDisplayPage::HintText() const {
    return _info ? _info->Text() : Empty;
}

}  // namespace zq
