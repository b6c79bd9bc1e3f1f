#pragma once

#include <gtest/gtest.h>

#include "Support/App/LoginFixture.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/UI/UiFixture.h"
#include "UI/Hud/ZqHud.h"

namespace zq {

/// A login whose features find a HUD at 1280x720 on the screen, for the tests of features that open windows on it.
class HudLoginTest : public testing::Test {
protected:
    HudLoginTest() { Logins.Answers.Screen = &Hud; }

    ScopedPlatform _platform;
    ConsoleCapture _console;
    MemoryLog _log;
    UiFixture Ui{{1280, 720}};
    ZqHud Hud{*Ui.Skin, ""};
    LoginFixture Logins{_log};
};

}  // namespace zq
