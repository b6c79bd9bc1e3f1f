#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Engine/Canvas/Element.h"

namespace zq {

class Label;
class ZqUi;

/// The login window's note beside the password field: the keyboard layout's language, and a warning while Caps
/// Lock is on. The lobby owns it and refreshes it every frame of the login page.
class ZqKeyboardHint {
public:
    static constexpr double Every = 0.25;

    /// Builds the hint at (x, y) from the parent's top left, y down, and refreshes it at once.
    ZqKeyboardHint(ZqUi& ui, Element& parent, float x, float y, double now);

    /// At most every quarter second unless `force`.
    void Refresh(double now, bool force = false);

    /// The two-letter code of a language id, upper case; "--" for none or an unknown one.
    static std::string Code(int langId);
    static int LangIdOf(uint64_t layout) { return int(layout & 0xFFFF); }
    /// This build cannot ask the platform for the layout or the Caps Lock state.
    static int CurrentLangId() { return 0; }
    static bool CapsLock() { return false; }

    std::string LanguageText() const;
    /// The layout's box shows only when the layout is known.
    bool LayoutShown() const;
    bool WarningShown() const;

private:
    Label* _lang = nullptr;
    Label* _caps = nullptr;
    ElementHandle _layout;
    ElementHandle _capsBack;
    float _x = 0, _y = 0;
    double _next = -1;
};

}  // namespace zq
