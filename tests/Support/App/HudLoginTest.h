#pragma once

#include <gtest/gtest.h>

#include "Support/App/LoginFixture.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/UI/UiFixture.h"
#include "UI/Hud/ZqHud.h"

namespace zq {

/// A login whose features find a HUD at 1280x720 on the screen. `Folders` is the test's platform, or `GameData` for
/// a test that writes tables of its own; it comes first, so that it stands before the UI and the login are made.
template <class Folders = ScopedPlatform>
struct HudLoginFixture {
    HudLoginFixture() { Logins.Answers.Screen = &Hud; }
    /// The same on a game folder's data, layouts and skin, such as the sample game's.
    explicit HudLoginFixture(const Path& game) : Ui{{1280, 720}, game} { Logins.Answers.Screen = &Hud; }
    HudLoginFixture(const HudLoginFixture&) = delete;
    HudLoginFixture& operator=(const HudLoginFixture&) = delete;

    Folders Platform;
    ConsoleCapture Console;
    MemoryLog Log;
    UiFixture Ui{{1280, 720}};
    ZqHud Hud{*Ui.Skin, ""};
    LoginFixture Logins{Log};
};

/// The same as a test fixture, for the tests of features that open windows on the HUD.
template <class Folders = ScopedPlatform>
class HudLoginTestWith : public testing::Test, protected HudLoginFixture<Folders> {
protected:
    using HudLoginFixture<Folders>::HudLoginFixture;
};

using HudLoginTest = HudLoginTestWith<>;

}  // namespace zq
