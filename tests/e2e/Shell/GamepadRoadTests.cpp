#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "App/Features/TouchFeature.h"
#include "App/Play/KeyLog.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "PlayRoad.h"
#include "TouchFingers.h"
#include "UI/Input/ZqInput.h"

namespace zq {
namespace {

/// A pad plugged into the system as SDL's virtual joystick, with the standard pad's buttons and axes in its order.
class VirtualPad {
public:
    VirtualPad() {
        _index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        if (_index >= 0) _stick = SDL_JoystickOpen(_index);
    }
    ~VirtualPad() {
        if (_stick) SDL_JoystickClose(_stick);
        if (_index >= 0) SDL_JoystickDetachVirtual(_index);
    }
    bool Ready() const { return _stick != nullptr; }
    void Button(SDL_GameControllerButton button, bool down) { SDL_JoystickSetVirtualButton(_stick, button, down); }
    void Axis(SDL_GameControllerAxis axis, int16_t value) { SDL_JoystickSetVirtualAxis(_stick, axis, value); }

private:
    int _index = -1;
    SDL_Joystick* _stick = nullptr;
};

bool Noted(ZqGameApp& app, std::string_view note) {
    const auto& entries = app.Keys.Entries();
    return std::ranges::find(entries, note) != entries.end();
}

/// Playing with a pad in the running client under "-zqGamepad": the left stick walks, the face buttons with the
/// shoulders fire the slots of their table, the cross uses the three potions and the triggers look for targets.
TEST(GamepadRoad, APadWalksFiresSlotsUsesPotionsAndTargets) {
    // The off-screen window never has the focus, and a pad speaks only to a focused window unless told otherwise.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    LocalServer server;
    const char* size = std::getenv("ZQ_PAD_SIZE");
    PlayRoad road(server, "martapad", size ? size : "1280x720", {"-zqGamepad"});
    std::optional<VirtualPad> pad;
    glm::vec3 start{};
    int potions = 0;
    std::string state;
    // Presses the buttons for a frame, lets them go, and waits for the note.
    const auto press = [&](std::initializer_list<SDL_GameControllerButton> buttons, std::string note) {
        // The list's elements live only as long as the call: the step keeps its own copy.
        return [&, buttons = std::vector<SDL_GameControllerButton>(buttons), note, frame = 0](ZqGameApp& app) mutable {
            ++frame;
            if (frame == 1) {
                for (const SDL_GameControllerButton button : buttons)
                    pad->Button(button, true);
                return false;
            }
            for (const SDL_GameControllerButton button : buttons)
                pad->Button(button, false);
            state = app.Keys.LastKeyAction();
            return Noted(app, note);
        };
    };
    road.Then("plug the pad in",
              [&](ZqGameApp& app) {
                  if (!pad) pad.emplace();
                  start = app.Local()->Pos;
                  return pad->Ready() && app.App.Devices && app.App.Devices->Pad().Connected &&
                         FeatureOf<TouchFeature>(*app.OfLogin()).Pad() != nullptr;
              })
        .Then("walk forwards with the left stick",
              [&](ZqGameApp& app) {
                  pad->Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);
                  state = Format("stick {0}, moved {1}", app.Login()->Context.TouchStick.y,
                                 ZqCoords::DistXZ(app.Local()->Pos, start));
                  return ZqCoords::DistXZ(app.Local()->Pos, start) > 15;
              })
        .Then("let the stick go",
              [&](ZqGameApp& app) {
                  pad->Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
                  PlayRoad::Shot(Format("gamepad-walk-{0}.png", size ? size : "1280x720"));
                  return app.Login()->Context.TouchStick == glm::vec2(0);
              })
        .Then("X fires slot 1", press({SDL_CONTROLLER_BUTTON_X}, "Touch:slot1"))
        .Then("Y fires slot 2", press({SDL_CONTROLLER_BUTTON_Y}, "Touch:slot2"))
        .Then("B fires slot 3", press({SDL_CONTROLLER_BUTTON_B}, "Touch:slot3"))
        .Then("LB and X fire slot 4",
              press({SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_X}, "Touch:slot4"))
        .Then("RB and B fire slot 10",
              press({SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_B}, "Touch:slot10"))
        .Then("get hurt and take HP potions",
              [&, asked = false](ZqGameApp& app) mutable {
                  if (!TouchFingers::HurtWithHpPotions(server, app, asked)) return false;
                  potions = 5;
                  return true;
              })
        .Then("the cross's up drinks one",
              [&, frame = 0](ZqGameApp& app) mutable {
                  pad->Button(SDL_CONTROLLER_BUTTON_DPAD_UP, ++frame == 1);
                  const ItemRef potion = FeatureOf<TouchFeature>(*app.OfLogin()).TouchPotion(0);
                  state = Format("{0} potions", potion ? potion->Amount() : 0);
                  return Noted(app, "Touch:potion0") && potion && int(potion->Amount()) == potions - 1;
              })
        .Then("and potion 1", press({SDL_CONTROLLER_BUTTON_DPAD_LEFT}, "Touch:potion1"))
        .Then("and potion 2", press({SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, "Touch:potion2"))
        .Then("A attacks", press({SDL_CONTROLLER_BUTTON_A}, "Touch:attack"))
        .Then("the right trigger cycles monsters",
              [&, frame = 0](ZqGameApp& app) mutable {
                  pad->Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, ++frame == 1 ? 32767 : 0);
                  return Noted(app, "Touch:next");
              })
        .Then("the left trigger looks for an enemy", [&, frame = 0](ZqGameApp& app) mutable {
            pad->Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, ++frame == 1 ? 32767 : 0);
            return Noted(app, "Touch:enemy");
        });
    EXPECT_EQ(road.Play(), "") << state << "\n" << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
