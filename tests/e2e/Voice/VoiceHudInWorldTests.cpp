/*
 * Clicks through the voice interface of a running client as a player would, while a second,
 * headless player supplies the other voice. The script is a chain of steps, and a step that
 * returns false is asked again later, so it first waits for its condition and then makes the click
 * that brings on the next one. The second player is advanced from inside the steps: they pump his
 * session and, from the connection step on, update his voice client. The steps are queued first
 * and run in Play, after the settings in memory have been cleared.
 */
#include <utility>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/VoiceFeature.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Input/InputSystem.h"
#include "UI/Voice/ZqVoiceHud.h"
#include "Voice/Client/VoiceClient.h"
#include "Voice/Playback/VoicePlayback.h"
#include "Voice/Settings/VoiceSettings.h"
#include "e2e/Shell/PlayRoad.h"
#include "e2e/Voice/OtherVoice.h"

namespace zq {
namespace {

using Status = VoiceClient::Status;

/// A click in the middle of an element, by the mouse, in one frame.
void Click(const Element& element) {
    // The rectangle is read at the moment of the click, so it fits the current layout: X 100 and
    // width 40 give 120.
    const Rect box = element.ScreenRect();
    InputSystem& input = *CanvasSystem::Current().Input();
    input.MoveMouse({box.X + box.Width / 2, box.Y + box.Height / 2});
    input.PressMouse();
    input.ReleaseMouse();
}

/// Voice on the screen of the running client against the local server's relay, with a second player beside the
/// avatar: the terms box first, then the widget, who talks with the mark over his head, the channel popup, and his
/// call answered in its box and hung up from the call bar. Each is saved as a picture at the size of the run.
void PlayVoiceRoad(const std::string& size, const std::string& tag) {
    // Declared first, so destroyed last: the headless player and the road are both built on this
    // server.
    LocalServer server;
    HeadlessClient bob(server);
    bob.EnterWorld("bobv" + tag, "pw", "Bob");
    OtherVoice voice{bob};
    PlayRoad road(server, "martav" + tag, size);
    // Looked up through the login at each use, so no step keeps a reference to the interface from
    // an earlier one.
    const auto ui = [](ZqGameApp& app) -> ZqVoiceHud& { return FeatureOf<VoiceFeature>(*app.OfLogin()).Ui(); };
    const auto shot = [&](std::string name) { PlayRoad::Shot("voice-" + name + "-" + size + ".png"); };
    road.Then("voice switched on, its terms not yet accepted",
              [&](ZqGameApp&) {
                  bob.Pump();
                  // Set inside the step because the settings are cleared just before Play; a value
                  // set while the steps are being queued would be lost.
                  VoiceSettings::Current().enabled = true;
                  return true;
              })
        .Then("the terms box",
              [&](ZqGameApp& app) {
                  bob.Pump();
                  if (!ui(app).ConsentBoxOpen()) return false;
                  // Must be checked before the click below accepts the terms, since from then on a
                  // hello is expected.
                  EXPECT_FALSE(FeatureOf<VoiceFeature>(*app.OfLogin()).Client()->Hellos) << "a hello before the terms";
                  shot("terms");
                  Click(*ui(app).ConsentBox()->Find("consent_enable"));
                  return true;
              })
        .Then("connected, and the other player's voice too",
              [&, started = false](ZqGameApp& app) mutable {
                  bob.Pump();
                  voice.Client.Update();
                  // Start is tried again on each pass until it returns true, and then left alone.
                  // The flag lives in the lambda's own capture, which is why the lambda is
                  // mutable.
                  if (!started) started = voice.Start();
                  const VoiceClient* mine = FeatureOf<VoiceFeature>(*app.OfLogin()).Client();
                  return started && mine->State() == Status::Connected && voice.Client.State() == Status::Connected;
              })
        .Then("he talks nearby: listed, with a mark over his head",
              [&, frames = 0, talking = false](ZqGameApp& app) mutable {
                  bob.Pump();
                  voice.Client.Update();
                  // exchange hands back the old value, so Talk runs on the first pass only: false
                  // becomes true, and later passes skip it.
                  if (!std::exchange(talking, true)) voice.Talk(VoiceChannel::Nearby);
                  // The counter comes last in the condition, so it moves only on passes where he
                  // is both listed and marked. The 19th such pass still waits, the 20th goes on to
                  // the picture.
                  if (ui(app).Listed.empty() || ui(app).HeadMarksShown == 0 || ++frames < 20) return false;
                  EXPECT_EQ(ui(app).Listed.front().second, "Bob");
                  shot("talking");
                  voice.Hush();
                  Click(*ui(app).Widget());
                  return true;
              })
        .Then("the channel popup",
              [&](ZqGameApp& app) {
                  bob.Pump();
                  voice.Client.Update();
                  if (!ui(app).PopupOpen()) return false;
                  shot("popup");
                  Click(*ui(app).Popup()->Find("channel_Nearby"));
                  return true;
              })
        .Then("his call rings in its box",
              [&, called = false](ZqGameApp& app) mutable {
                  bob.Pump();
                  voice.Client.Update();
                  // Repeated until the call is taken on, then not again, so that waiting for the
                  // box doesn't place a second call.
                  if (!called) called = voice.Client.CallByName("Marta");
                  if (!ui(app).CallBoxOpen()) return false;
                  shot("call");
                  Click(*ui(app).CallBox()->Find("accept"));
                  return true;
              })
        .Then("the call runs, with its bar",
              [&, frames = 0](ZqGameApp& app) mutable {
                  bob.Pump();
                  voice.Client.Update();
                  // Said on every pass, also while the call is still being set up.
                  voice.Say(VoiceChannel::Private);
                  const auto& call = FeatureOf<VoiceFeature>(*app.OfLogin()).Client()->Call();
                  // The call is tested for presence before its state is read. As above, only
                  // passes with an active call count towards the 20.
                  if (!call || call->State != VoiceCall::Phase::Active || ++frames < 20) return false;
                  shot("callbar");
                  Click(*ui(app).CallBar()->Find("hangup"));
                  return true;
              })
        .Then("hung up on both sides", [&](ZqGameApp& app) {
            bob.Pump();
            voice.Client.Update();
            // Both clients must have dropped the call and the bar must be hidden; one side alone
            // would not show that the hang-up reached the other.
            return !FeatureOf<VoiceFeature>(*app.OfLogin()).Client()->Call() && !voice.Client.Call() &&
                   !ui(app).CallBar()->ActiveSelf();
        });
    // This run's own settings, not those that an earlier run in the process left in memory.
    VoiceSettings::ClearCurrent();
    // An empty string means the road was played to its end; otherwise the log is printed with the
    // failure.
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_TRUE(road.Log.Has("voice terms accepted for this account: voice on"));
    voice.Client.Dispose();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// The tag goes into the account names, here "bobvl" and "martavl", and the size into the picture
// names, so the two runs keep theirs apart.
TEST(VoiceHudInWorld, TermsWidgetTalkersPopupAndACallAtTheLargerScreen) {
    PlayVoiceRoad("1280x720", "l");
}

TEST(VoiceHudInWorld, TermsWidgetTalkersPopupAndACallAtTheSmallerScreen) {
    PlayVoiceRoad("1024x640", "s");
}

}  // namespace
}  // namespace zq
