#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UI/Hud/HudLogin.h"

namespace zq {

class Element;
class ZqHud;
class ZqUiWindow;

/// The notice in the middle of the screen while the own character lies fallen: what happens next, who made the
/// kill, and the button that takes the character back to its headquarters. It stands until the player answers or
/// the character rises again, so that a death is read at once and not only by pointing at the event column. Owned
/// by the HUD; what it shows comes from the login's revive flow.
class HudFallen {
public:
    explicit HudFallen(ZqHud& hud);
    ~HudFallen();

    /// Once a frame with the login's notice; none hides it.
    void Update(const std::optional<FallenNotice>& notice);
    void Hide();
    bool Visible() const;
    /// The return button while it is offered, else null.
    const Element* ReturnButton() const;

    /// What the notice says now, empty while hidden, and how often it has been put up.
    std::string ShownText;
    int Shown = 0;

private:
    ZqHud& _hud;
    std::unique_ptr<ZqUiWindow> _window;
    std::optional<FallenNotice> _shown;
};

}  // namespace zq
