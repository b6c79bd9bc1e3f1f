#pragma once

#include <string>

#include "Engine/Canvas/Element.h"

namespace zq {

class ZqHud;

/// What the loading picture needs to know of the session each frame.
struct HudLoadingFacts {
    int State = 0;  ///< The session's state; 10 and 11 are loading.
    int MapInMode = 0;
    int LoadedMap = -1;
    int BaseMap = -1;
    /// The controller's loading screen is shown, with this picture.
    bool ScreenShown = false;
    std::string ScreenPicture;
};

/// The plain loading picture of legacy loading: black on the first entry, a picture of the map on a map change,
/// fading in while the session loads and out after. Without legacy loading it only reports the loading screen's
/// picture. Owned by the HUD; it lies over the whole UI, not under the HUD's root.
class HudLoading {
public:
    explicit HudLoading(ZqHud& hud);

    void Update(const HudLoadingFacts& facts, float dt, uint32_t seed);

    /// The picture last shown by either loading display, "black" for the plain overlay.
    std::string LoadingShown;
    float Alpha = 0;
    bool Visible() const;

private:
    void Begin(const HudLoadingFacts& facts, uint32_t seed);

    ZqHud& _hud;
    ElementHandle _overlay;
    std::string _name;
    bool _picture = false;
    bool _wasLoading = false;
};

}  // namespace zq
