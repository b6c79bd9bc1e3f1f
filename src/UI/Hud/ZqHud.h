#pragma once

#include <string_view>

#include "Engine/Canvas/Events.h"
#include "UI/Kit/ZqUi.h"

namespace zq {

class Element;
class ZqUiSkin;

/// The in-world screen: the overlay canvas "ZQ UI" and the full-screen rect "HUD" that in-world windows go under.
/// It is shown only while the player is in the world. The controller makes it at start-up and owns it.
class ZqHud {
public:
    static constexpr int SortOrder = 10;

    ZqHud(ZqUiSkin& skin, std::string_view fontFace);
    ZqHud(const ZqHud&) = delete;
    ZqHud& operator=(const ZqHud&) = delete;

    /// The root covering the screen; none once it has been destroyed with its canvas.
    Element* Root() const { return _root.Get(); }
    bool Visible() const;
    /// Touches the root only when the state changes.
    void SetVisible(bool shown);

    ZqUi Ui;

private:
    ElementHandle _root;
};

}  // namespace zq
