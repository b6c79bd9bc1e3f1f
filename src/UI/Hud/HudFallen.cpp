#include "UI/Hud/HudFallen.h"

#include "Engine/Canvas/Element.h"
#include "Game/Text/ZqLang.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Tutorial/ZqTutorialWindow.h"

namespace zq {

HudFallen::HudFallen(ZqHud& hud) : _hud(hud) {}

HudFallen::~HudFallen() = default;

void HudFallen::Update(const std::optional<FallenNotice>& notice) {
    if (!notice) return Hide();
    // The panel is laid out again only when what it says changes, so that a press on its button stays whole.
    if (_shown && _shown->Text == notice->Text && _shown->Offer == notice->Offer && Visible()) {
        // A window opened after the fall must not hide the notice and its way back.
        ZqStacking::KeepInFrontOfWindows(_window->Root);
        return;
    }
    if (!_window) _window = ZqTutorialWindow::Create(_hud.Ui, *_hud.Root());
    const std::string title = ZqLang::T(907960, "You have fallen");
    const std::string back = ZqLang::T(907961, "Return to headquarters");
    const bool offer = notice->Offer;
    ZqTutorialWindow::Show(*_window, _hud.SW(), _hud.SH(), title, notice->Text, back,
                           [this] {
                               if (_hud.Login().Ask.Revive) _hud.Login().Ask.Revive();
                           },
                           "", {});
    // Only the button answers; closing the panel would leave the player with nothing to press.
    _window->Show("close_button", false);
    if (!offer) {
        _window->Show("menu_button", false, 0);
        ZqTutorialWindow::HideButtonLabel(*_window, 0);
    }
    _shown = notice;
    ShownText = notice->Text;
    ++Shown;
}

void HudFallen::Hide() {
    if (_window && _window->Visible()) _window->SetVisible(false);
    _shown.reset();
    ShownText.clear();
}

bool HudFallen::Visible() const {
    return _window && _window->Visible();
}

const Element* HudFallen::ReturnButton() const {
    if (!Visible() || !_shown || !_shown->Offer) return nullptr;
    return &_window->Rect("menu_button", 0);
}

}  // namespace zq
