#pragma once

#include <memory>

#include "App/Play/GroundItems.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Support/App/LoginFixture.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiSkin.h"
#include "View/World/ZqWorldView.h"

namespace zq {

/// Sixty potions on the ground around an avatar at the origin, on a headless engine with the sample game's data, a
/// world view, a HUD and a camera looking at them from behind, with Alt held: the ground items of one login.
inline constexpr int GroundBoxes = 60;

struct GroundField {
    GameData Data{{"--data", SampleGameFolder().string()}};
    HeadlessEngine Engine{{1280, 720}};
    InputSystem Input{Engine};
    CanvasSystem Canvases{Engine, Input};
    ZqUiSkin Skin{SampleGameFolder() / "Assets" / "out", false};
    Handle<zq::Camera> Camera = Engine.AddCamera({0, 60, -120}, {0, 0, 0});
    MemoryLog Log;
    LoginFixture Login{Log};
    ZqWorldView World{Engine.GetScene(), SampleGameFolder() / "Assets" / "out"};
    std::unique_ptr<ZqHud> Hud;
    ZqMover Mover{0, [](const Bytes&) { return true; }};
    std::unique_ptr<MapScope> Map;

    GroundField() {
        for (const std::string_view pack : ZqHud::HudPacks)
            Skin.Ensure(pack);
        Hud = std::make_unique<ZqHud>(Skin, "DejaVu Sans");
        Login.App.Devices = &Input;
        Login.Answers.WorldView = &World;
        Login.Answers.Screen = Hud.get();
        Map = std::make_unique<MapScope>(Login.Login().Context, Mover, [] { return int64_t{0}; }, glm::vec3(0), 0, 1);
        Login.Answers.Entry = Map.get();
        Step3Model& step3 = Login.Login().Step3;
        for (int box = 0; box < GroundBoxes; ++box) {
            const auto x = static_cast<int16_t>((box % 10) * 12 - 54);
            const auto z = static_cast<int16_t>((box / 10) * 12 - 30);
            step3.Loot.OnBox({.BoxIndex = static_cast<uint16_t>(box),
                              .Table = ServerItemTable::Potion,
                              .Amount = 1,
                              .ItemIndex = 0,
                              .Owner = 0xFFFFFFFF,
                              .X = x,
                              .Z = z},
                             true);
        }
        // The dressing of the models settles, and Alt is held from here on.
        Input.PressKey(Key::LeftAlt);
        Engine.Frames(30);
    }

    ~GroundField() {
        Login.Answers.Entry = nullptr;
        Login.Answers.Screen = nullptr;
        Login.Answers.WorldView = nullptr;
        Login.App.Devices = nullptr;
        Map.reset();
    }
};

}  // namespace zq
