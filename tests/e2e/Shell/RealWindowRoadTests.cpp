#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/MailFeature.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Core/Engine.h"
#include "PlayRoad.h"
#include "Support/Engine/BareDisplay.h"
#include "Support/e2e/RealDesk.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Mail/ZqMailWindows.h"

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

/// The client in a real window on a display of its own with no window manager, against the local server; the
/// mouse and the keys come through the display server, and the client reads them from the system as a player's.
class RealWindowRoad : public testing::Test {
protected:
    void SetUp() override {
        if (!_display.Up()) GTEST_SKIP() << "no Xvfb to give the client a display";
        ASSERT_TRUE(_desk.Open()) << "the display has no XTest";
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
    const auto mail = [](ZqGameApp& app) { return FeatureOf<MailFeature>(*app.OfLogin()).MailWindows(); };
    const auto field = [&mail](ZqGameApp& app, const char* id) { return mail(app)->WriteField(id); };
    int frames = 0;
    const auto after = [&frames](int wanted) {
        return [&frames, wanted](ZqGameApp&) { return ++frames > wanted ? (frames = 0, true) : false; };
    };
    road.Then("the mailbox by its key",
              [&](ZqGameApp& app) {
                  ZqHud* hud = app.Hud.get();
                  if (!road.Log.Has("(58,3) mail list") || !hud || !hud->Visible()) return false;
                  _desk.MoveTo(OnDesk(Vec2(640, 360)));
                  _desk.Tap("k");
                  _desk.Send();
                  return true;
              })
        .Then("its Write clicked",
              [&](ZqGameApp& app) {
                  ZqMailWindows* windows = mail(app);
                  if (!windows || !windows->ListOpen()) return false;
                  _desk.MoveTo(OnDesk(*windows->ListButton("write_button")));
                  _desk.Click();
                  _desk.Send();
                  return true;
              })
        .Then("the receiver's field clicked",
              [&](ZqGameApp& app) {
                  if (!mail(app)->WriteOpen()) return false;
                  _desk.MoveTo(OnDesk(field(app, "receiver")->GetElement()));
                  _desk.Click();
                  _desk.Send();
                  return true;
              })
        .Then("a name typed into it",
              [&](ZqGameApp& app) {
                  if (!field(app, "receiver")->IsFocused()) return false;
                  _desk.Type("bob");
                  _desk.Send();
                  return true;
              })
        .Then("typed", after(10))
        .Then("the field left by a click beside it",
              [&](ZqGameApp& app) {
                  EXPECT_EQ(field(app, "receiver")->Text(), "bob");
                  const Rect at = field(app, "receiver")->GetElement().ScreenRect();
                  _desk.MoveTo(OnDesk(Vec2(at.Min().x - 20, at.Center().y)));
                  _desk.Click();
                  _desk.Send();
                  return true;
              })
        .Then("left", after(10))
        .Then("in one frame: a click into the title, and the title typed",
              [&](ZqGameApp& app) {
                  EXPECT_FALSE(field(app, "receiver")->IsFocused());
                  _desk.MoveTo(OnDesk(field(app, "mail_title")->GetElement()));
                  _desk.Click();
                  _desk.Type("hello");
                  _desk.Send();
                  return true;
              })
        .Then("clicked and typed", after(10))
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
        .Then("typed, clicked and typed", after(10))
        .Then("each field holds what was typed into it", [&](ZqGameApp& app) {
            EXPECT_EQ(field(app, "mail_title")->Text(), "hello you");
            EXPECT_EQ(field(app, "receiver")->Text(), "bobby");
            PlayRoad::Shot("real-keys-1280.png");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

}  // namespace
}  // namespace zq
