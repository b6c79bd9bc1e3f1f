// Lines of text as the player meets them in a real window: a whisper typed into the chat line, and the red system
// lines in the middle of the screen, whose every letter must be on the screen.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/PlayWindows.h"
#include "Base/Format.h"
#include "DeskSteps.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Core/Engine.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "PlayRoad.h"
#include "Support/Engine/BareDisplay.h"
#include "Support/e2e/RealDesk.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/HudSystemLog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

/// Where a point of the client's picture (pixels from its bottom left) lies on the display, from its top left.
Vec2i OnDesk(Vec2 pixel) {
    const Window& window = Engine::Current().GetWindow();
    const Vec2i at = window.Position().value_or(Vec2i(0));
    return {at.x + int(pixel.x), at.y + window.Size().y - int(pixel.y)};
}

/// The client in a real window, at a size of the test's parameter; the mouse and the keys come through the display
/// server, as a player's do.
class DeskLines : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!_display.Up()) GTEST_SKIP() << "no Xvfb to give the client a display";
        ASSERT_TRUE(_desk.Open()) << "the display has no XTest";
    }

    std::string Size() const { return GetParam(); }
    std::string Short() const { return Size().substr(0, Size().find('x')); }

    BareDisplay _display{"1280x720x24"};
    RealDesk _desk{_display.Up() ? _display.Name() : std::string()};
};

/// Marta clicks the chat line and types "/Bob hello" and Enter: Bob hears it from Marta, and her own chat shows the
/// line as one that went to Bob.
TEST_P(DeskLines, AWhisperTypedIntoTheChatLineEchoesWithTheReceiversName) {
    LocalServer server;
    HeadlessClient bob(server);
    bob.EnterWorld("bobw" + Short(), "pw", "Bob");
    PlayRoad road(server, "martaw" + Short(), Size());
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    const ScopedVariable name("DISPLAY", _display.Name());
    const auto heardFromMarta = [&bob] {
        bob.Pump();
        for (const auto& [op, body] : bob.Packets) {
            const auto line = ZqChat::TryParse(op, ByteView(body.data(), body.size()));
            if (line && line->Type == 2 && line->Text == "hello") return line->Sender == "Marta";
        }
        return false;
    };
    road.Then("the chat line clicked",
              [&](ZqGameApp& app) {
                  bob.Pump();
                  _desk.MoveTo(OnDesk(app.Hud->Chat->Input->GetElement().ScreenRect().Center()));
                  _desk.Click();
                  _desk.Send();
                  return true;
              })
        .Then("it takes the keys", Until([](ZqGameApp& app) { return app.Hud->ChatFocused(); }))
        .Then("\"/Bob hello\" typed and sent",
              [&](ZqGameApp& app) {
                  EXPECT_TRUE(app.Hud->ChatFocused()) << "a click on the chat line left it without the keys";
                  _desk.Tap("slash");
                  _desk.Type("Bob hello");
                  _desk.Tap("Return");
                  _desk.Send();
                  return true;
              })
        .Then("Bob hears it from Marta", [&](ZqGameApp&) { return heardFromMarta(); })
        .Then("her echo",
              Until([](ZqGameApp& app) { return app.Hud->Chat->ShownText().find(": hello") != std::string::npos; }))
        .Then("it names Bob", [&](ZqGameApp& app) {
            const std::string shown = app.Hud->Chat->ShownText();
            PlayRoad::Shot("desk-whisper-" + Size() + ".png");
            EXPECT_NE(shown.find("[To]Bob: hello"), std::string::npos) << shown;
            EXPECT_EQ(shown.find("[To]Marta"), std::string::npos) << shown;
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The left and right edges on the screen, in pixels, of the letters of the system lines as last drawn; none before.
std::optional<std::pair<float, float>> SystemLetters(ZqGameApp& app) {
    const Element* element = nullptr;
    for (size_t i = 0; i < app.Hud->Root()->ChildCount(); ++i) {
        if (app.Hud->Root()->Child(i).Name == "SystemLines") element = &app.Hud->Root()->Child(i);
    }
    const auto* label = element ? element->As<zq::Label>() : nullptr;
    if (!label || label->LastLayout().Glyphs.empty()) return std::nullopt;
    float left = 1e9f, right = -1e9f;
    for (const PlacedGlyph& glyph : label->LastLayout().Glyphs) {
        left = std::min(left, element->ToScreen().Apply(glyph.Min).x);
        right = std::max(right, element->ToScreen().Apply(glyph.Max).x);
    }
    return std::pair(left, right);
}

/// With the windows that a player opens by their keys standing in the system lines' row, one after the other, the
/// airship's line shows whole on the screen.
TEST_P(DeskLines, ASystemLineStaysWholeOnTheScreenBesideTheWindowsInItsRow) {
    using Kind = ZqWindows::Kind;
    LocalServer server;
    PlayRoad road(server, "sysl" + Short(), Size());
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    const ScopedVariable name("DISPLAY", _display.Name());
    const std::string line = "The airship for Ether dock waits at Hearthvale dock.";
    const auto windows = [](ZqGameApp& app) { return FeatureOf<PlayWindows>(*app.OfLogin()).Windows(); };
    for (const auto& [key, kind] : {std::pair("i", Kind::Inventory), std::pair("s", Kind::Skill),
                                    std::pair("f", Kind::Force), std::pair("g", Kind::Guild)}) {
        road.Then(Format("the key {0} pressed", key),
                  [&, key](ZqGameApp&) {
                      _desk.Tap(key);
                      _desk.Send();
                      return true;
                  })
            .Then("its window open", [&, kind](ZqGameApp& app) { return windows(app)->IsOpen(kind); })
            .Then("the airship's line told",
                  [&](ZqGameApp& app) {
                      app.Login()->Combat.Message(line);
                      return true;
                  })
            .Then("shown",
                  [&](ZqGameApp& app) { return app.Hud->System->ShownText().find("Hearthvale") != std::string::npos; })
            .Then("on the screen", [&, key](ZqGameApp& app) {
                const auto letters = SystemLetters(app);
                const float width = float(Engine::Current().GetWindow().Size().x);
                PlayRoad::Shot(Format("desk-system-{0}-{1}.png", Size(), key));
                if (!letters) return false;
                EXPECT_GE(letters->first, 0) << key << ": " << letters->first << " to " << letters->second;
                EXPECT_LE(letters->second, width) << key << ": " << letters->first << " to " << letters->second;
                return true;
            });
    }
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

INSTANTIATE_TEST_SUITE_P(Sizes, DeskLines, testing::Values("1280x720", "1024x640"),
                         [](const auto& info) { return std::string(info.param).substr(0, 4); });

}  // namespace
}  // namespace zq
