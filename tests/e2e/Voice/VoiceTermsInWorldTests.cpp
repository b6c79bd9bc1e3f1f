#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/OptionsFeature.h"
#include "App/Features/VoiceFeature.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Input/InputSystem.h"
#include "UI/Options/ZqOptionWindow.h"
#include "UI/Voice/ZqVoiceHud.h"
#include "UI/Voice/ZqVoicePage.h"
#include "Voice/Client/VoiceClient.h"
#include "Voice/Settings/VoiceSettings.h"
#include "e2e/Shell/Hand.h"
#include "e2e/Shell/PlayRoad.h"

namespace zq {
namespace {

/// Whether the element is `box` or lies inside it.
bool Within(const Element* element, const Element& box) {
    for (; element; element = element->Parent())
        if (element == &box) return true;
    return false;
}

/// A new player switches voice on in the voice window, reached from the voice widget. The terms box that this asks
/// for stands in front of the voice window, where the pointer finds its buttons; the player closes the options and
/// opens the voice window again from the widget while the box still asks, and the box stays in front of it. Its
/// Enable accepts the terms.
TEST(VoiceTermsInWorld, TheTermsBoxStandsInFrontOfTheVoiceWindowThatAskedForIt) {
    for (const char* size : {"1280x720", "1024x640"}) {
        LocalServer server;
        PlayRoad road(server, "voiceterms", size);
        Hand hand;
        const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
        const auto feature = [](ZqGameApp& app) -> VoiceFeature& { return FeatureOf<VoiceFeature>(*app.OfLogin()); };
        const auto inFront = [&](ZqGameApp& app) {
            const Element* enable = feature(app).Ui().ConsentBox()->Find("consent_enable");
            const Rect at = enable->ScreenRect();
            const Element* hit = CanvasSystem::Current().Events().Raycast(at.Center());
            return Within(hit, *feature(app).Ui().ConsentBox());
        };
        road.Then("the voice widget clicked",
                  [&](ZqGameApp& app) {
                      if (!feature(app).Ui().Widget() || !feature(app).Ui().Widget()->IsActive()) return false;
                      hand.Click([&app, feature] { return feature(app).Ui().Widget(); });
                      return true;
                  })
            .Then("clicked", played)
            .Then("its Voice settings clicked",
                  [&](ZqGameApp& app) {
                      if (!feature(app).Ui().PopupOpen()) return false;
                      hand.Click([&app, feature] { return feature(app).Ui().Popup()->Find("voice_settings"); });
                      return true;
                  })
            .Then("clicked", played)
            .Then("the voice window's Enable voice chat ticked",
                  [&](ZqGameApp& app) {
                      const ZqVoicePage* page = feature(app).Page();
                      if (!page || !page->PageVisible()) return false;
                      hand.Click([&app, feature] { return feature(app).Page()->EnableBox(); });
                      return true;
                  })
            .Then("ticked", played)
            .Then("the terms box stands in front of the voice window; the options closed by their cross",
                  [&](ZqGameApp& app) {
                      if (!feature(app).Ui().ConsentBoxOpen()) return false;
                      EXPECT_TRUE(inFront(app)) << "the pointer finds the voice window over the box's Enable";
                      PlayRoad::Shot(Format("voice-terms-over-page-{0}.png", size));
                      hand.Click([&app] { return app.OptionWindow.Window()->Root()->FindDeep("close_button"); });
                      return true;
                  })
            .Then("closed", played)
            .Then("the voice window opened again from the widget, the box still asking",
                  [&](ZqGameApp& app) {
                      if (app.OptionWindow.Window()->Visible() || !feature(app).Ui().ConsentBoxOpen()) return false;
                      hand.Click([&app, feature] { return feature(app).Ui().Widget(); });
                      hand.Click([&app, feature]() -> const Element* {
                          const Element* popup = feature(app).Ui().Popup();
                          return popup ? popup->Find("voice_settings") : nullptr;
                      });
                      return true;
                  })
            .Then("opened", played)
            .Then("the box in front of it, and its Enable accepts the terms",
                  [&](ZqGameApp& app) {
                      const ZqVoicePage* page = feature(app).Page();
                      if (!page || !page->PageVisible() || !feature(app).Ui().ConsentBoxOpen()) return false;
                      EXPECT_TRUE(inFront(app)) << "the voice window opened over the box";
                      PlayRoad::Shot(Format("voice-terms-reopened-{0}.png", size));
                      hand.Click([&app, feature] { return feature(app).Ui().ConsentBox()->Find("consent_enable"); });
                      return true;
                  })
            .Then("accepted", [&](ZqGameApp& app) {
                hand.Frame(*CanvasSystem::Current().Input());
                return !feature(app).Ui().ConsentBoxOpen() && VoiceSettings::Current().enabled;
            });
        VoiceSettings::ClearCurrent();
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text();
        EXPECT_TRUE(road.Log.Has("voice terms accepted for this account: voice on")) << size;
    }
}

/// A client that played before in the same process left voice switched on. The next one, for a new player whose
/// settings say nothing of voice, keeps it off: no terms box stands in front of its windows once the server has said
/// that it offers voice.
TEST(VoiceTermsInWorld, AClientAfterAnotherInTheSameProcessTakesVoiceFromItsOwnSettings) {
    LocalServer server;
    VoiceSettings::ClearCurrent();
    VoiceSettings::Current().enabled = true;
    PlayRoad road(server, "voiceafter", "1280x720");
    const auto feature = [](ZqGameApp& app) -> VoiceFeature& { return FeatureOf<VoiceFeature>(*app.OfLogin()); };
    road.Then("the server offers voice",
              [&](ZqGameApp& app) {
                  const VoiceClient* client = feature(app).Client();
                  return client && client->ServerEnabled();
              })
        .Then("voice stays off and asks nothing", [&](ZqGameApp& app) {
            EXPECT_FALSE(VoiceSettings::Current().enabled);
            EXPECT_FALSE(feature(app).Ui().ConsentBoxOpen());
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_FALSE(road.Log.Has("voice terms window shown")) << road.Log.Text();
    VoiceSettings::ClearCurrent();
}

}  // namespace
}  // namespace zq
