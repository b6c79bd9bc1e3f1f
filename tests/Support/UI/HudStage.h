#pragma once

#include <memory>
#include <string_view>

#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/GameClock.h"
#include "Game/World/WorldModel.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiSkin.h"

namespace zq {

/// A screen size and language that a HUD picture test is drawn at.
struct HudScreen {
    Vec2i Size;
    std::string_view Language;
};

/// The HUD over an off-screen engine of the sample game's skin, with the models it reads; a test binds its login and
/// runs frames of the engine and the HUD together.
class HudStage : public testing::TestWithParam<HudScreen> {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Engine.Frames(1);
            _now += 1.0 / 60;
            Hud->Frame(1.0f / 60, _now);
        }
    }

    GameData _data{{"--data", SampleGameFolder().string()}};
    OffscreenEngine Engine{GetParam().Size};
    InputSystem Input{Engine};
    CanvasSystem Canvases{Engine, Input};
    ZqUiSkin Skin{SampleGameFolder() / "Assets" / "out", false};
    double _now = 0;
    GameClock Clock;
    WorldModel World{Clock};
    CombatModel Combat{World, Clock, [] { return int64_t{0}; }};
    std::unique_ptr<ZqHud> Hud;
};

}  // namespace zq
