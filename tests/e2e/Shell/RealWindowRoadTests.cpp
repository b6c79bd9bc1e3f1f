#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/MailFeature.h"
#include "App/Features/OptionsFeature.h"
#include "App/Features/PlayWindows.h"
#include "DeskSteps.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Core/Engine.h"
#include "Engine/Physics/Physics.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Device.h"
#include "Platform/Files.h"
#include "Platform/Settings.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "Pointing.h"
#include "RoadWalks.h"
#include "Support/Engine/BareDisplay.h"
#include "Support/e2e/RealDesk.h"
#include "TouchFingers.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Options/ZqDisplayPage.h"
#include "UI/Options/ZqOptionWindow.h"
#include "UI/Touch/ZqTouchControls.h"
#include "UI/Touch/ZqTouchQuickMenu.h"
#include "UI/Touch/ZqTouchTutorial.h"
#include "UI/Windows/Mail/ZqMailWindows.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// Where a point of the client's picture (pixels from its bottom left) lies on the display, from its top left.
Vec2i OnDesk(Vec2 pixel) {
    const Window& window = Engine::Current().GetWindow();
    const Vec2i at = window.Position().value_or(Vec2i(0));
    return {at.x + int(pixel.x), at.y + window.Size().y - int(pixel.y)};
}

Vec2i OnDesk(const Element& element) {
    return OnDesk(element.ScreenRect().Center());
}

/// The element below `root` whose label reads `text`, or null.
const Element* Reading(const Element& root, std::string_view text) {
    if (const Label* label = root.As<Label>(); label && label->Text() == text && root.IsActive()) return &root;
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        if (const Element* found = Reading(root.Child(i), text)) return found;
    }
    return nullptr;
}

/// The mail windows of the login, once the mailbox has been opened.
ZqMailWindows* MailOf(ZqGameApp& app) {
    return FeatureOf<MailFeature>(*app.OfLogin()).MailWindows();
}

/// The client in a real window on a display of its own with no window manager, against the local server; the
/// mouse and the keys come through the display server, and the client reads them from the system as a player's.
class RealWindowRoad : public testing::Test {
protected:
    void SetUp() override {
        if (!_display.Up()) GTEST_SKIP() << "no Xvfb to give the client a display";
        ASSERT_TRUE(_desk.Open()) << "the display has no XTest";
    }

    /// A click at a point of the display, handed to the client at once.
    void ClickOn(Vec2i at) {
        _desk.MoveTo(at);
        _desk.Click();
        _desk.Send();
    }

    /// A key tapped with the pointer over the middle of the picture, where no window stands, handed on at once.
    void TapOverTheWorld(const std::string& key) {
        _desk.MoveTo(OnDesk(Vec2(640, 360)));
        _desk.Tap(key);
        _desk.Send();
    }

    /// The mailbox by its key, its Write by a click, and a click into the write window's receiver.
    void IntoTheReceiver(PlayRoad& road) {
        road.Then("the mailbox by its key",
                  [&road, this](ZqGameApp& app) {
                      ZqHud* hud = app.Hud.get();
                      if (!road.Log.Has("(58,3) mail list") || !hud || !hud->Visible()) return false;
                      TapOverTheWorld("k");
                      return true;
                  })
            .Then("its Write clicked",
                  [this](ZqGameApp& app) {
                      ZqMailWindows* windows = MailOf(app);
                      if (!windows || !windows->ListOpen()) return false;
                      ClickOn(OnDesk(*windows->ListButton("write_button")));
                      return true;
                  })
            .Then("the receiver's field clicked", [this](ZqGameApp& app) {
                if (!MailOf(app)->WriteOpen()) return false;
                ClickOn(OnDesk(MailOf(app)->WriteField("receiver")->GetElement()));
                return true;
            });
    }

    /// Plays the road that `lay` lays out in a real window of either size.
    void InBothSizes(const char* home, const std::function<void(PlayRoad&, const char* size)>& lay) {
        for (const char* size : {"1280x720", "1024x640"}) {
            LocalServer server;
            PlayRoad road(server, home, size);
            const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
            const ScopedVariable name("DISPLAY", _display.Name());
            lay(road, size);
            road.Patience = 90;
            EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text();
        }
    }

    /// The display's picture under `name` in the folder that ZQ_SHOT_DIR names, if it names one.
    void SavePicture(const std::string& name) {
        if (const char* folder = std::getenv("ZQ_SHOT_DIR")) {
            const std::vector<uint8_t> png = _desk.Picture().EncodePng();
            Files::Write(Path(folder) / name, ByteView(png));
        }
    }

    BareDisplay _display{"1280x720x24"};
    RealDesk _desk{_display.Up() ? _display.Name() : std::string()};
};

/// A quick hand in the mail's write window: it clicks into a field and types at once, the keys coming in the frame
/// of the click, after another field had the keys and was left. What is typed lands in the field clicked, and keys
/// typed just before a click into the next field stay in the field they were typed in.
TEST_F(RealWindowRoad, KeysTypedInTheFrameOfAClickIntoAFieldLandInThatField) {
    LocalServer server;
    PlayRoad road(server, "realkeys", "1280x720");
    // Set after the road, which asks for drawing off screen.
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    const ScopedVariable name("DISPLAY", _display.Name());
    const auto field = [](ZqGameApp& app, const char* id) { return MailOf(app)->WriteField(id); };
    const auto reads = [&field](const char* id, std::string_view text) {
        return [&field, id, text](ZqGameApp& app) { return field(app, id)->Text() == text; };
    };
    IntoTheReceiver(road);
    road.Then("a name typed into it",
              [&](ZqGameApp& app) {
                  if (!field(app, "receiver")->IsFocused()) return false;
                  _desk.Type("bob");
                  _desk.Send();
                  return true;
              })
        .Then("typed", Until(reads("receiver", "bob")))
        .Then("the field left by a click beside it",
              [&](ZqGameApp& app) {
                  EXPECT_EQ(field(app, "receiver")->Text(), "bob");
                  const Rect at = field(app, "receiver")->GetElement().ScreenRect();
                  ClickOn(OnDesk(Vec2(at.Min().x - 20, at.Center().y)));
                  return true;
              })
        .Then("left", Until([&field](ZqGameApp& app) { return !field(app, "receiver")->IsFocused(); }))
        .Then("in one frame: a click into the title, and the title typed",
              [&](ZqGameApp& app) {
                  EXPECT_FALSE(field(app, "receiver")->IsFocused());
                  _desk.MoveTo(OnDesk(field(app, "mail_title")->GetElement()));
                  _desk.Click();
                  _desk.Type("hello");
                  _desk.Send();
                  return true;
              })
        .Then("clicked and typed", Until(reads("mail_title", "hello")))
        .Then("in one frame: more of the title, a click into the receiver, and more of the name",
              [&](ZqGameApp& app) {
                  EXPECT_EQ(field(app, "mail_title")->Text(), "hello") << "typed in the frame of the click into it";
                  _desk.Type(" you");
                  _desk.MoveTo(OnDesk(field(app, "receiver")->GetElement()));
                  _desk.Click();
                  _desk.Type("by");
                  _desk.Send();
                  return true;
              })
        .Then("typed, clicked and typed", Until([&reads](ZqGameApp& app) {
                  return reads("mail_title", "hello you")(app) && reads("receiver", "bobby")(app);
              }))
        .Then("each field holds what was typed into it", [&](ZqGameApp& app) {
            EXPECT_EQ(field(app, "mail_title")->Text(), "hello you");
            EXPECT_EQ(field(app, "receiver")->Text(), "bobby");
            PlayRoad::Shot("real-keys-1280.png");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

/// A name with capitals typed into the mail's receiver: each capital is Shift over a letter that a window's key also
/// names (I the inventory, Y the macros), and every letter lands in the field while no window opens.
TEST_F(RealWindowRoad, CapitalsTypedIntoAFieldOpenNoWindow) {
    LocalServer server;
    PlayRoad road(server, "realcaps", "1280x720");
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    const ScopedVariable name("DISPLAY", _display.Name());
    const auto receiver = [](ZqGameApp& app) { return MailOf(app)->WriteField("receiver"); };
    int frames = 0;
    IntoTheReceiver(road);
    road.Then("a name with capitals typed, a key at a time",
              [&](ZqGameApp& app) {
                  if (!receiver(app)->IsFocused()) return false;
                  if (frames++ % 4 != 0) return false;
                  const std::string_view name = "IvyYara";
                  const size_t typed = receiver(app)->Text().size();
                  if (typed >= name.size()) return true;
                  _desk.Type(name.substr(typed, 1));
                  _desk.Send();
                  return false;
              })
        .Then("the name in its field, and no window opened", [&](ZqGameApp& app) {
            EXPECT_EQ(receiver(app)->Text(), "IvyYara");
            EXPECT_TRUE(MailOf(app)->WriteOpen());
            std::vector<std::string> open;
            app.App.Close.Each([&open](CloseRank, Closable& window) {
                if (window.IsOpen && window.IsOpen()) open.push_back(window.Name);
            });
            EXPECT_EQ(open, std::vector<std::string>{"mail"}) << "the windows open";
            PlayRoad::Shot("real-caps-1280.png");
            return true;
        });
    road.Patience = 60;
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

/// The language chosen from the graphics page's list while the display page stands beside it: the display page's
/// resolution line, figures and a word, is in the new language at once, like every other word of the two pages.
TEST_F(RealWindowRoad, TheDisplayPageSpeaksTheLanguageChosenBesideIt) {
    LocalServer server;
    PlayRoad road(server, "reallang", "1280x720");
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    const ScopedVariable name("DISPLAY", _display.Name());
    const auto options = [](ZqGameApp& app) { return app.OptionWindow.Window(); };
    const auto display = [](ZqGameApp& app) { return app.OptionWindow.Display(); };
    const auto click = [this](const Element& element) { ClickOn(OnDesk(element)); };
    const auto free = [](const DisplaySettings& screen) {
        return ZqLang::F(900207, "%d x %d (free)", screen.winW, screen.winH);
    };
    std::string english;
    int frames = 0;
    road.Then("the options by their key",
              [&](ZqGameApp& app) {
                  ZqHud* hud = app.Hud.get();
                  if (!hud || !hud->Visible()) return false;
                  TapOverTheWorld("o");
                  return true;
              })
        .Then("their graphics button clicked",
              [&](ZqGameApp& app) {
                  if (!options(app) || !options(app)->Visible()) return false;
                  click(*options(app)->Root()->FindDeep("graphics_button"));
                  return true;
              })
        .Then("the display page beside the graphics page, in a window; the language list clicked",
              [&](ZqGameApp& app) {
                  if (!options(app)->AdvancedVisible() || !display(app) || !display(app)->Visible()) return false;
                  EXPECT_EQ(display(app)->Pending()->mode, 2) << "a window of the size asked for";
                  english = display(app)->ResolutionText();
                  EXPECT_EQ(english, free(*display(app)->Pending()));
                  click(*options(app)->Languages()->Head.Get());
                  return true;
              })
        .Then("Ukrainian chosen from the list",
              [&](ZqGameApp& app) {
                  ZqDropdown* list = options(app)->Languages();
                  if (!list->IsOpen()) return false;
                  const std::vector<std::string> codes = ZqLang::Codes();
                  const auto uk = std::ranges::find(codes, "uk");
                  EXPECT_NE(uk, codes.end()) << "the sample game speaks Ukrainian";
                  if (uk == codes.end()) return true;
                  const Element* row = Reading(*list->List(), ZqLang::Names()[size_t(uk - codes.begin())]);
                  EXPECT_TRUE(row);
                  if (row) click(*row);
                  return true;
              })
        .Then("the language in force", [&](ZqGameApp&) { return ZqLang::Code() == "uk" && ++frames > 10; })
        .Then("the resolution line in Ukrainian", [&](ZqGameApp& app) {
            const std::string shown = display(app)->ResolutionText();
            EXPECT_EQ(shown, free(*display(app)->Pending()));
            EXPECT_NE(shown, english);
            PlayRoad::Shot("real-display-uk-1280.png");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

/// The player clicks the nearest NPC and his dialog opens on her arrival; a first Esc, pressed as soon as it shows,
/// closes it, and a second drops his name frame at the top of the screen. Clicked again from beside him, he is
/// selected and talks in one frame, and Esc again closes his dialog first and then his frame.
TEST_F(RealWindowRoad, EscClosesAnNpcsDialogAndThenDropsHisFrame) {
    LocalServer server;
    PlayRoad road(server, "realesc", "1280x720");
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    const ScopedVariable name("DISPLAY", _display.Name());
    EntityRef npc;
    road.Then("the nearest NPC clicked",
              [&](ZqGameApp& app) {
                  for (const EntityRef& e : app.Login()->Model.Entities()) {
                      if (e->Kind != ObjKind::Npc) continue;
                      if (!npc || glm::distance(e->Pos, app.Local()->Pos) < glm::distance(npc->Pos, app.Local()->Pos))
                          npc = e;
                  }
                  const std::optional<Vec2> at = npc ? OnScreen(app, npc) : std::nullopt;
                  if (!at) return false;
                  ClickOn(OnDesk(*at));
                  return true;
              })
        .Then("his dialog, and Esc as soon as it shows",
              [&](ZqGameApp& app) {
                  if (!app.Hud->NpcDialog || !app.Hud->NpcDialog->DialogOpen()) return false;
                  EXPECT_EQ(app.Login()->Combat.Target, npc);
                  TapOverTheWorld("Escape");
                  return true;
              })
        .Then("the dialog closed", Until([](ZqGameApp& app) { return !app.Hud->NpcDialog->DialogOpen(); }))
        .Then("Esc again",
              [&](ZqGameApp& app) {
                  EXPECT_FALSE(app.Hud->NpcDialog->DialogOpen());
                  EXPECT_EQ(app.Login()->Combat.Target, npc) << "the first Esc closes only the dialog";
                  TapOverTheWorld("Escape");
                  return true;
              })
        .Then("his frame dropped", Until([](ZqGameApp& app) { return !app.Login()->Combat.Target; }))
        .Then("no target, and he is clicked again from beside him",
              [&](ZqGameApp& app) {
                  EXPECT_FALSE(app.Login()->Combat.Target) << "Esc leaves the NPC's frame at the top of the screen";
                  PlayRoad::Shot("real-esc-1280.png");
                  const std::optional<Vec2> at = OnScreen(app, npc);
                  if (!at) return false;
                  ClickOn(OnDesk(*at));
                  return true;
              })
        // Beside him the click selects him and opens his dialog in one frame.
        .Then("his dialog at once",
              Until([&](ZqGameApp& app) { return app.Hud->NpcDialog->DialogOpen() && app.Login()->Combat.Target; }))
        .Then("Esc",
              [&](ZqGameApp& app) {
                  EXPECT_TRUE(app.Hud->NpcDialog->DialogOpen());
                  TapOverTheWorld("Escape");
                  return true;
              })
        .Then("the dialog closed again", Until([](ZqGameApp& app) { return !app.Hud->NpcDialog->DialogOpen(); }))
        .Then("his frame still up, and Esc",
              [&](ZqGameApp& app) {
                  EXPECT_FALSE(app.Hud->NpcDialog->DialogOpen()) << "Esc leaves a near NPC's dialog open";
                  EXPECT_EQ(app.Login()->Combat.Target, npc) << "the first Esc drops his frame under his dialog";
                  TapOverTheWorld("Escape");
                  return true;
              })
        .Then("his frame dropped again", Until([](ZqGameApp& app) { return !app.Login()->Combat.Target; }))
        .Then("no target at last", [&](ZqGameApp& app) {
            EXPECT_FALSE(app.Login()->Combat.Target);
            return true;
        });
    road.Patience = 90;
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

/// At the alchemist's stall in a real window of either size, where the awning and the counter leave the boom no room
/// at the player's pitch: the camera stands out of the character, and what the display shows is her, not the inside
/// of her head nor the ground with her left out.
TEST_F(RealWindowRoad, AtAStallTheWindowShowsTheCharacterFromOutside) {
    InBothSizes("realstall", [this](PlayRoad& road, const char* size) {
        WalkAndRest(road, "to the alchemist's stall", {-4094, 0, 5068})
            .Then("the boom grown out of her after its hold", BoomOutOfHer())
            .Then("the camera at the stall", [this, size](ZqGameApp& app) {
                const ThirdPersonCamera& rig = *app.World()->CamRig();
                EXPECT_GE(rig.CurrentDistance(), rig.MinDistance) << "the camera inside her";
                EXPECT_FALSE(rig.TargetHidden()) << "she is left out of the picture";
                SavePicture(Format("real-stall-{0}.png", size));
                return true;
            });
    });
}

/// Beside a tree by the home town's east gate in a real window of either size, the player zooms the camera all the way
/// out with the wheel and holds the Right key until it has gone once round her: in no frame is the camera inside a
/// crown or a crown between it and her, where the camera used to pass through the crowns and show one from inside, or
/// one hiding her whole.
TEST_F(RealWindowRoad, ZoomedOutBesideATreeNoFrameShowsACrownInsteadOfTheCharacter) {
    // The trees and the other large placed objects of the map.
    constexpr LayerMask Crowns = 1u << 28;
    float turned = 0, lastYaw = 0;
    int frames = 0;
    InBothSizes("realcrown", [&](PlayRoad& road, const char* size) {
        turned = 0;
        frames = 0;
        WalkAndRest(road, "beside the tree", {-3968, 0, 5040})
            .Then("the wheel turned all the way out, a few notches a frame",
                  [this, notches = 0](ZqGameApp& app) mutable {
                      const ThirdPersonCamera& rig = *app.World()->CamRig();
                      if (rig.Distance() >= rig.MaxDistance - 0.01f) return true;
                      EXPECT_LT(notches, 60) << "the wheel does not zoom out";
                      if (notches >= 60) return true;
                      _desk.MoveTo(OnDesk(Vec2(Engine::Current().GetWindow().Size()) * 0.5f));
                      for (int notch = 0; notch < 3; ++notch, ++notches)
                          _desk.Click(5);
                      _desk.Send();
                      return false;
                  })
            .Then("the boom at rest", CameraAtRest())
            .Then("Right held",
                  [&](ZqGameApp& app) {
                      lastYaw = app.World()->CamRig()->CurrentYaw();
                      _desk.Hold("Right");
                      _desk.Send();
                      return true;
                  })
            .Then("the camera once round her", [&, size](ZqGameApp& app) {
                const ThirdPersonCamera& rig = *app.World()->CamRig();
                turned += std::abs(std::remainder(rig.CurrentYaw() - lastYaw, 360.0f));
                lastYaw = rig.CurrentYaw();
                const Vec3 camera = rig.GetNode().Position();
                const Vec3 focus = app.World()->Avatar()->GetNode().Position() + Axis::Up * rig.HeightOffset();
                const Vec3 sight = camera - focus;
                ++frames;
                EXPECT_FALSE(Physics::Current().CheckSphere(camera, 0.1f, {.Layers = Crowns}))
                    << size << ", turned " << turned << ": the camera inside a crown";
                EXPECT_FALSE(Physics::Current().Raycast({focus, glm::normalize(sight)}, glm::length(sight) - 0.2f,
                                                        {.Layers = Crowns}))
                    << size << ", turned " << turned << ": a crown between the camera and her";
                if (frames % 8 == 0) SavePicture(Format("real-crown-{0}-{1}.png", size, frames / 8));
                if (turned < 360) return false;
                EXPECT_GT(frames, 8) << "the turn was seen in frames";
                _desk.Let("Right");
                _desk.Send();
                return true;
            });
    });
}

/// The phone's road tried on a desktop, with the mouse of the display: the touch buttons stand at the desktop's
/// density, apart from each other and off the avatar, and a press and a drag of the mouse act as one finger on
/// them: a drag on the left half is the stick, a click on the ground taps it, the attack button attacks and the menu
/// button opens the quick menu. The mouse itself reaches the windows only through the phone's virtual mouse.
TEST_F(RealWindowRoad, ThePhonesRoadIsPlayedWithTheMouseAsOneFinger) {
    using namespace TouchFingers;
    LocalServer server;
    PlayRoad road(server, "realphone", "1024x640", {"-zqTouch"});
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    const ScopedVariable name("DISPLAY", _display.Name());
    // The platform says that the run is a phone's while the touch overlay is made, as --phone has it, and the game's
    // files stay where the run found them; the player has finished the first-time tutorial.
    Device& device = Device::Current();
    road.EveryFrame = [&device](ZqGameApp& app) {
        if (!app.OfLogin()) return;
        device.IsPhone = !Touch(app).Overlay();
        Settings::Current().SetInt(ZqTouchTutorial::Pref, 1);
    };
    int taps = 0, attacks = 0;
    const Vec2 stickFrom(200, 300);
    road.Then("the buttons at a desktop's density, apart and off the avatar",
              [&](ZqGameApp& app) {
                  const ZqTouchControls* view = Touch(app).Overlay();
                  if (!view || !view->Shown() || !Touch(app).VirtualMouse() || !app.World()->Avatar()) return false;
                  EXPECT_NEAR(view->Ppm(), InputSystem::DesktopDpi / 25.4f, 0.01f);
                  const std::vector<ZqTouchControls::Btn>& buttons = view->Buttons();
                  const Vec2 screen = Vec2(CanvasSystem::Current().ScreenSize()) / view->Ppm();
                  for (size_t a = 0; a < buttons.size(); ++a) {
                      const ZqTouchControls::Btn& one = buttons[a];
                      if (!one.Shown) continue;
                      EXPECT_TRUE(one.At.x - one.Size / 2 >= 0 && one.At.x + one.Size / 2 <= screen.x + 0.01f &&
                                  one.At.y - one.Size / 2 >= 0 && one.At.y + one.Size / 2 <= screen.y + 0.01f)
                          << one.Id << " off the screen";
                      for (size_t b = a + 1; b < buttons.size(); ++b) {
                          const ZqTouchControls::Btn& other = buttons[b];
                          if (other.Shown)
                              EXPECT_GE(glm::distance(one.At, other.At), (one.Size + other.Size) / 2 - 0.01f)
                                  << one.Id << " over " << other.Id;
                      }
                      for (const Vec2& rim : {Vec2(0), Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)}) {
                          const Vec2 px = (one.At + rim * one.Size / 2.0f) * view->Ppm();
                          EXPECT_FALSE(app.World()->Picker.Under(px.x, px.y, app.World()->Avatar().Get()))
                              << one.Id << " over the avatar";
                      }
                  }
                  PlayRoad::Shot("real-phone-1024.png");
                  return true;
              })
        .Then("a press on the left half dragged upwards",
              [&](ZqGameApp&) {
                  _desk.MoveTo(OnDesk(stickFrom));
                  _desk.Press(1);
                  _desk.Send();
                  _desk.MoveTo(OnDesk(stickFrom + Vec2(0, 80)));
                  _desk.Send();
                  return true;
              })
        .Then("is the stick, pushed forwards",
              Until([](ZqGameApp& app) { return View(app).StickShown() && app.Login()->Context.StickTouch.y > 0.9f; }))
        .Then("let go",
              [&](ZqGameApp& app) {
                  EXPECT_TRUE(View(app).StickShown()) << "the stick, while the button is down";
                  EXPECT_GT(app.Login()->Context.StickTouch.y, 0.9f);
                  _desk.Release(1);
                  _desk.Send();
                  return true;
              })
        .Then("the stick gone", Until([](ZqGameApp& app) {
                  return !View(app).StickShown() && app.Login()->Context.StickTouch == glm::vec2(0);
              }))
        .Then("the ground clicked",
              [&](ZqGameApp& app) {
                  EXPECT_FALSE(View(app).StickShown());
                  taps = Notes(app, "Touch:tap");
                  ClickOn(OnDesk(Vec2(900, 420)));
                  return true;
              })
        .Then("is a tap on the world", Until([&](ZqGameApp& app) { return Notes(app, "Touch:tap") > taps; }))
        .Then("the attack button clicked",
              [&](ZqGameApp& app) {
                  EXPECT_GT(Notes(app, "Touch:tap"), taps) << "a tap on the ground";
                  attacks = Notes(app, "Touch:attack");
                  ClickOn(OnDesk(ButtonPx(app, "attack")));
                  return true;
              })
        .Then("attacks", Until([&](ZqGameApp& app) { return Notes(app, "Touch:attack") > attacks; }))
        .Then("the menu button clicked",
              [&](ZqGameApp& app) {
                  EXPECT_GT(Notes(app, "Touch:attack"), attacks) << "the attack button's press";
                  ClickOn(OnDesk(ButtonPx(app, "menu")));
                  return true;
              })
        .Then("opens the quick menu", Until([](ZqGameApp& app) { return Touch(app).Menu()->Shown(); }))
        .Then("its inventory clicked",
              [&](ZqGameApp& app) {
                  ZqTouchQuickMenu& menu = *Touch(app).Menu();
                  EXPECT_TRUE(menu.Shown()) << "the quick menu";
                  PlayRoad::Shot("real-phone-menu-1024.png");
                  const auto entry = std::ranges::find(menu.Labels, "Inventory");
                  if (entry == menu.Labels.end()) return ADD_FAILURE() << "no inventory in the menu", true;
                  const Rect cell = menu.Cells[size_t(entry - menu.Labels.begin())].Mm;
                  ClickOn(OnDesk(cell.Center() * View(app).Ppm()));
                  return true;
              })
        .Then("the inventory and its bag open", Until([](ZqGameApp& app) {
                  const ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).Windows();
                  return windows && windows->InventoryVisible() && windows->BagVisible(0);
              }))
        .Then("stand clear of the attack button", [](ZqGameApp& app) {
            const ZqWindows& windows = *FeatureOf<PlayWindows>(*app.OfLogin()).Windows();
            EXPECT_TRUE(windows.InventoryVisible() && windows.BagVisible(0));
            const ZqTouchControls& view = View(app);
            const ZqTouchControls::Btn& attack = view.Buttons()[size_t(view.IndexOf("attack"))];
            const Rect button = Rect::FromMinMax((attack.At - attack.Size / 2) * view.Ppm(),
                                                 (attack.At + attack.Size / 2) * view.Ppm());
            for (const ZqUiWindow* window : {windows.InventoryWindow(), windows.Bag(0)}) {
                const Rect at = window->Root.ScreenRect();
                EXPECT_FALSE(at.Max().x > button.Min().x && at.Min().x < button.Max().x &&
                             at.Max().y > button.Min().y && at.Min().y < button.Max().y)
                    << window->Root.Name << " over the attack button";
            }
            PlayRoad::Shot("real-phone-bag-1024.png");
            return true;
        });
    road.Patience = 90;
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

/// The phone's road with the mouse as one finger, in a fight: at the herd the target button picks a monster and the
/// attack button, clicked again and again as a player taps it, lands blow after blow until the monster falls; the
/// monster's bar goes on moving after the first blow.
TEST_F(RealWindowRoad, OnThePhonesRoadTheAttackButtonFightsAMonsterToItsEnd) {
    using namespace TouchFingers;
    LocalServer server(AsPlayed);
    PlayRoad road(server, "phonefight", "1280x720", {"-zqTouch"});
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    const ScopedVariable name("DISPLAY", _display.Name());
    Device& device = Device::Current();
    road.EveryFrame = [&device](ZqGameApp& app) {
        if (!app.OfLogin()) return;
        device.IsPhone = !Touch(app).Overlay();
        Settings::Current().SetInt(ZqTouchTutorial::Pref, 1);
    };
    EntityRef prey;
    uint16_t lastRate = 0;
    double lastChange = -1, lastClick = -1;
    int blows = 0, tries = 0;
    ToTheHerd(road, server);
    road.Then("standing by the herd with the touch buttons up",
              [](ZqGameApp& app) {
                  const ZqTouchControls* view = Touch(app).Overlay();
                  return view && view->Shown() && Touch(app).VirtualMouse() && !app.Local()->Moving() &&
                         NearestMonster(app);
              })
        .Then("a press on the left half dragged upwards walks her by the stick",
              [&](ZqGameApp& app) {
                  _desk.MoveTo(OnDesk(Vec2(200, 300)));
                  _desk.Press(1);
                  _desk.Send();
                  _desk.MoveTo(OnDesk(Vec2(200, 380)));
                  _desk.Send();
                  lastClick = app.App.Clock.Real;
                  return true;
              })
        .Then("walked a while, let go",
              [&](ZqGameApp& app) {
                  if (app.App.Clock.Real - lastClick < 0.8) return false;
                  EXPECT_TRUE(app.Local()->Moving()) << "walking by the stick";
                  _desk.Release(1);
                  _desk.Send();
                  return true;
              })
        .Then("standing again", [](ZqGameApp& app) { return !app.Local()->Moving() && !View(app).StickShown(); })
        .Then("the target button clicked until a monster is picked",
              [&](ZqGameApp& app) {
                  const EntityRef target = app.Login()->Combat.Target;
                  if (target && target->Kind == ObjKind::Monster && !target->Dead) {
                      prey = target;
                      lastRate = prey->HpRate;
                      return true;
                  }
                  // A walk that led away from the herd leaves no monster for the button to pick: back to it.
                  if (tries == 10 && !app.Local()->Moving()) {
                      if (const EntityRef near = NearestMonster(app)) app.Local()->MoveTo(near->Pos);
                  }
                  if (app.App.Clock.Real - lastClick > 1) {
                      ++tries;
                      ClickOn(OnDesk(ButtonPx(app, "target")));
                      lastClick = app.App.Clock.Real;
                  }
                  return false;
              })
        .Then("the attack button clicked until it falls", [&](ZqGameApp& app) {
            const double now = app.App.Clock.Real;
            if (prey->HpRate != lastRate) ++blows, lastRate = prey->HpRate, lastChange = now;
            if (prey->Dead) return true;
            if (lastChange >= 0 && now - lastChange > 12) {
                ADD_FAILURE() << "the monster's bar stood still for 12 s after " << blows << " blows, at " << lastRate
                              << "; attacks sent " << app.Login()->Combat.Loop.AttacksSent << "; the server's log:\n"
                              << server.LogText();
                return true;
            }
            if (app.Login()->Combat.Dead) {
                ADD_FAILURE() << "fell after " << blows << " blows, the monster at " << lastRate;
                return true;
            }
            if (now - lastClick > 0.6) {
                ClickOn(OnDesk(ButtonPx(app, "attack")));
                lastClick = now;
            }
            return false;
        });
    road.Patience = 120;
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_GE(blows, 2) << "blow after blow";
}

/// Walking monsters of the home herd clicked through the display server where their bodies are drawn, by a hand that
/// follows each one and moves on before the client reads the click, as a hand gives it to a client that draws a
/// few frames a second: each click selects the monster under the press, and none walks the character to where the
/// pointer went on to. A monster may walk out from under the press before the client reads it, which a busy machine
/// makes likelier; such a click, which walks nobody, is given again to another monster a few times.
TEST_F(RealWindowRoad, AClickOnAWalkingMonsterSelectsItThoughTheHandMovesOn) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "realpick", "1280x720");
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    const ScopedVariable name("DISPLAY", _display.Name());
    constexpr int Clicks = 6, Slips = 3;
    // Past the monster, on the ground, where the pointer is when the frame reads the click.
    constexpr int MovedOn = 90;
    int caught = 0, slipped = 0, frames = 0;
    uint32_t prey = 0;
    std::string walked;
    ToTheHerd(road, server);
    road.Then("walking monsters clicked where they are drawn", [&](ZqGameApp& app) {
        CombatModel& combat = app.Login()->Combat;
        if (prey != 0) {
            const bool selected = combat.Target && combat.Target->Serial == prey;
            if (!selected && !app.Local()->Moving() && ++frames < 30) return false;
            if (selected) {
                ++caught;
            } else if (app.Local()->Moving()) {
                walked += Format(" {0}", prey);
            } else {
                ++slipped;
            }
            combat.Select(nullptr);
            app.Local()->StopHere();
            prey = 0;
            return caught == Clicks || slipped > Slips || !walked.empty();
        }
        if (app.Local()->Moving()) return false;
        for (const EntityRef& entity : app.Login()->Model.Entities()) {
            if (entity->Kind != ObjKind::Monster || entity->Dead || !entity->Moving) continue;
            const std::optional<Vec2> at = DrawnAt(app, entity);
            if (!at) continue;
            const Vec2i press = OnDesk(*at);
            _desk.MoveTo(press);
            _desk.Press(1);
            _desk.MoveTo({press.x + (at->x < 640 ? MovedOn : -MovedOn), press.y});
            _desk.Release(1);
            _desk.Send();
            prey = entity->Serial;
            frames = 0;
            return false;
        }
        return false;
    });
    road.Patience = 120;
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(walked, "") << "the clicks on these monsters walked her";
    EXPECT_EQ(caught, Clicks) << slipped << " monsters walked out from under the press";
}

/// Ground clicks all round her in the home town, through the display server, at both window sizes, first brief ones
/// and then presses held for two seconds: she walks to each spot, and the camera stays turned where the player left
/// it.
TEST_F(RealWindowRoad, GroundClicksInTownWalkHerAndLeaveTheCameraWhereThePlayerTurnedIt) {
    using Clock = std::chrono::steady_clock;
    for (const char* size : {"1280x720", "1024x640"}) {
        LocalServer server;
        PlayRoad road(server, "realyaw", size);
        const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
        const ScopedVariable name("DISPLAY", _display.Name());
        const Vec2 spots[] = {{-0.25f, -0.15f}, {0.25f, -0.15f}, {-0.2f, 0.1f}, {0.22f, 0.12f},
                              {0.0f, -0.3f},    {-0.3f, 0.0f},   {0.3f, 0.0f},  {0.0f, 0.2f}};
        size_t next = 0;
        std::optional<float> yaw;
        int frames = 0;
        int walks = 0;
        std::optional<Clock::time_point> heldSince;
        road.Then("the ground clicked all round her", [&](ZqGameApp& app) {
            ZqWorldView* world = app.World();
            ThirdPersonCamera* rig = world ? world->CamRig().Get() : nullptr;
            if (!rig || !app.Hud || !app.Hud->Visible()) return false;
            if (!yaw) yaw = rig->Yaw();
            if (heldSince) {
                if (Clock::now() - *heldSince < std::chrono::seconds(2)) return false;
                _desk.Release(1);
                _desk.Send();
                heldSince.reset();
            }
            // Each walk is seen out; a click that started none is left after a few frames.
            if (next > 0 && app.Local()->Moving()) {
                if (frames >= 0) ++walks, frames = -1;
                return false;
            }
            if (next > 0 && frames >= 0 && ++frames < 10) return false;
            EXPECT_NEAR(rig->Yaw(), *yaw, 0.01f) << size << ": after the ground click " << next;
            EXPECT_NEAR(rig->CurrentYaw(), *yaw, 0.5f) << size << ": after the ground click " << next;
            if (next == std::size(spots)) return true;
            const Vec2i pixels = world->MainCamera()->PixelSize();
            const Vec2 at = Vec2(pixels) * (Vec2(0.5f) + spots[next]);
            ++next;
            frames = 0;
            std::printf("%s: ground click %zu at yaw %.2f\n", size, next, rig->Yaw());
            if (world->Picker.PickObject(at.x, at.y) || CanvasSystem::Current().Events().IsOverUi(at)) return false;
            if (next <= std::size(spots) / 2) {
                ClickOn(OnDesk(at));
                return false;
            }
            // The second half holds the button down for a while, as a player steers her by the pointer.
            _desk.MoveTo(OnDesk(at));
            _desk.Press(1);
            _desk.Send();
            heldSince = Clock::now();
            return false;
        });
        road.Then("she walked", [&](ZqGameApp&) {
            EXPECT_GE(walks, 4) << size << ": walks begun by the clicks";
            return true;
        });
        // Each walk across the square takes a good many frames on a busy machine.
        road.Patience = 240;
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text();
    }
}

/// The screen rectangle that a character's drawn body covers in this frame, shrunk to its middle half each way, as
/// pixels from the bottom left; none while nothing of it is drawn in front of the camera.
std::optional<Rect> BodyCore(ZqGameApp& app, uint32_t serial) {
    ZqWorldView* world = app.Login() ? app.World() : nullptr;
    EntityRef entity;
    for (const EntityRef& each : app.Login()->Model.Entities())
        if (each->Kind == ObjKind::Monster && each->Serial == serial) entity = each;
    const CharacterView* view = world && entity ? world->ViewOf(entity.get()) : nullptr;
    if (!view || !world->MainCamera()) return std::nullopt;
    Vec2 low{1e9f}, high{-1e9f};
    for (const Handle<Renderer>& renderer : view->GetNode().GetAllInChildren<Renderer>()) {
        if (renderer->GetNode().Layer() == CharacterView::PickLayer || !renderer->IsRunning()) continue;
        const Bounds bounds = renderer->WorldBounds();
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 sign{corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f};
            const Vec3 screen = world->MainCamera()->WorldToScreen(bounds.Center + sign * bounds.Extents);
            if (screen.z <= 0) return std::nullopt;
            low = glm::min(low, Vec2(screen));
            high = glm::max(high, Vec2(screen));
        }
    }
    if (high.x <= low.x || high.y <= low.y) return std::nullopt;
    const Vec2 quarter = (high - low) / 4.0f;
    return Rect::FromMinMax(low + quarter, high - quarter);
}

/// A player's click on a walking monster of the home herd: she sees a frame, aims at the monster's body where that
/// frame draws it, and her click comes a reaction later (0.3 s, then 0.6 s), through the display server, at both
/// window sizes. Whether the monster is still under the pointer by then depends on its walk and on how many frames a
/// busy machine draws meanwhile, so the road counts the clicks that selected it; what it holds is that every click
/// that lands on the middle of the body as the frames around the press draw it selects the monster, or one drawn in
/// front of it, and never walks her.
TEST_F(RealWindowRoad, AClickAReactionAfterTheFrameThatDrewAWalkingMonsterSelectsItWhereverItIsStillDrawn) {
    using Clock = std::chrono::steady_clock;
    constexpr int Clicks = 10;
    int onBodies = 0;
    for (const char* size : {"1280x720", "1024x640"}) {
        LocalServer server(AsPlayed);
        PlayRoad road(server, "reactpick", size);
        const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
        const ScopedVariable name("DISPLAY", _display.Name());
        struct Aim {
            uint32_t Prey = 0;
            Vec2 At;
            Clock::time_point Seen;
            bool Clicked = false;
            // The press lands on the body's middle in the frame that gave it and in the one after.
            bool OnBody = false;
            int Frames = 0;
        } aim;
        const double reactions[] = {0.3, 0.6};
        int given[2] = {}, caught[2] = {}, walked[2] = {};
        std::string missedOnBody;
        size_t round = 0;
        ToTheHerd(road, server);
        road.Then("walking monsters clicked a reaction after the frame that drew them", [&](ZqGameApp& app) {
            CombatModel& combat = app.Login()->Combat;
            const auto onBody = [&] {
                const std::optional<Rect> core = BodyCore(app, aim.Prey);
                return core && core->Contains(aim.At);
            };
            if (aim.Prey != 0 && !aim.Clicked) {
                const double waited = std::chrono::duration<double>(Clock::now() - aim.Seen).count();
                if (waited < reactions[round]) return false;
                aim.OnBody = onBody();
                _desk.MoveTo(OnDesk(aim.At));
                _desk.Click();
                _desk.Send();
                aim.Clicked = true;
                aim.Frames = 0;
                return false;
            }
            if (aim.Prey != 0) {
                if (aim.Frames == 0) aim.OnBody = aim.OnBody && onBody();
                const bool selected = combat.Target && combat.Target->Serial == aim.Prey;
                if (!selected && !app.Local()->Moving() && ++aim.Frames < 20) return false;
                ++aim.Frames;
                ++given[round];
                if (selected) ++caught[round];
                if (!selected && app.Local()->Moving()) ++walked[round];
                if (aim.OnBody) ++onBodies;
                // Another monster drawn in front of it may take the click; one that picks nobody is a miss.
                if (aim.OnBody && !combat.Target) missedOnBody += Format(" {0}", aim.Prey);
                combat.StopAttack();
                combat.Select(nullptr);
                app.Local()->StopHere();
                aim = {};
                if (given[round] == Clicks) ++round;
                return round == std::size(reactions);
            }
            if (app.Local()->Moving() || combat.Target) return false;
            for (const EntityRef& entity : app.Login()->Model.Entities()) {
                if (entity->Kind != ObjKind::Monster || entity->Dead || !entity->Moving) continue;
                const std::optional<Vec2> at = DrawnAt(app, entity);
                if (!at) continue;
                aim.Prey = entity->Serial;
                aim.At = *at;
                aim.Seen = Clock::now();
                return false;
            }
            return false;
        });
        road.Patience = 240;
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text();
        for (size_t i = 0; i < std::size(reactions); ++i) {
            std::printf("%s, %.1f s after the frame: %d of %d selected, %d walked her\n", size, reactions[i], caught[i],
                        given[i], walked[i]);
        }
        std::printf("%s: %d clicks so far on the middle of a body still drawn under them\n", size, onBodies);
        EXPECT_EQ(missedOnBody, "") << size << ": clicks on the middle of these monsters' bodies missed them";
    }
    EXPECT_GT(onBodies, 0) << "no click landed on a body still drawn under it";
}

}  // namespace
}  // namespace zq
