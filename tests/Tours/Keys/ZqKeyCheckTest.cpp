#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasFixture.h"
#include "Support/LogCapture.h"
#include "Support/Net/ScriptedPeer.h"
#include "Support/ScopedPlatform.h"
#include "Tours/Keys/ZqKeyCheck.h"
#include "UI/Kit/ZqStacking.h"

namespace zq {
namespace {

TEST(KeyCheckLines, ChecksAndConsoleRepliesReadAsTheLogWantsThem) {
    EXPECT_EQ(ZqKeyCheck::CheckLine("HUD visible in the world", true, ""), "PASS HUD visible in the world");
    EXPECT_EQ(ZqKeyCheck::CheckLine("bar btn_options", false, "no such element"),
              "FAIL bar btn_options - no such element");

    using Reply = std::vector<std::string>;
    const struct {
        Reply Lines;
        std::string Text;
    } replies[] = {
        {{"serial 7"}, "serial 7"},
        {{"mastery 0 0 = 3000", "stat sent"}, "mastery 0 0 = 3000 | stat sent"},
        {{}, ""},
        // What came before a failure is dropped: only the reason stays.
        {{"serial 7", "admin error: connection refused"}, "admin: connection refused"},
        {{"admin error: timed out"}, "admin: timed out"},
    };
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.Text);
        EXPECT_EQ(ZqKeyCheck::AdminText(reply.Lines), reply.Text);
    }
}

/// Console commands go to the test server on this machine only: with any other login host the check asks nothing
/// and says why, while on the loopback address it does ask (here a port that refuses, so the reason differs).
TEST(KeyCheckLines, TheConsoleIsAskedOnlyWhenTheLoginHostIsThisMachine) {
    const ScopedPlatform platform;
    const ClosedPort console;
    constexpr std::string_view refused = "admin: the login host is not this machine";
    for (const auto& [host, asked] : {std::pair{"192.0.2.7", false}, {"localhost", false}, {"127.0.0.1", true}}) {
        SCOPED_TRACE(host);
        MemoryLog log;
        ZqGameApp app(log, ZqGameConfig{.Host = host}, ZqGameApp::Options{.Deferred = false});
        ZqKeyCheck check(app, "");
        check.AdminPort = console.Port();
        const std::string reply = check.Admin("/player give 1 ipbhp01 1");
        EXPECT_TRUE(reply.starts_with("admin: ")) << reply;
        EXPECT_EQ(reply != refused, asked) << reply;
    }
}

/// Each server of a tour run has a console of its own, so the check asks the one that its companion option names.
TEST(KeyCheckLines, TheConsolePortIsTheLastOneGivenOrTheFixedOne) {
    using Args = std::vector<std::string>;
    const struct {
        Args Arguments;
        int Port;
    } cases[] = {
        {{}, ZqKeyCheck::ConsolePort},
        {{"-zqKeyCheckAdmin", "41234"}, 41234},
        {{"-zqKeyCheckAdmin", "41234", "-zqKeyCheckAdmin", "41235"}, 41235},
        // As the last argument the option has no value; what is no port falls back.
        {{"-zqKeyCheckAdmin", "41234", "-zqKeyCheckAdmin"}, 41234},
        {{"-zqKeyCheckAdmin", "0"}, ZqKeyCheck::ConsolePort},
        {{"-zqKeyCheckAdmin", "65536"}, ZqKeyCheck::ConsolePort},
        {{"-zqKeyCheckAdmin", "12ab"}, ZqKeyCheck::ConsolePort},
    };
    for (const auto& [arguments, port] : cases) {
        SCOPED_TRACE(Join(arguments, " "));
        EXPECT_EQ(ZqKeyCheck::ConsolePortOf(arguments), port);
    }
}

/// The HUD's windows on an 800 x 600 screen, as the small-screen check walks them.
struct HudOnScreen : CanvasFixture {
    Element& Root = TopLeft(Ui.Root(), "HUD", {0, 0}, {800, 600});

    Element& Window(std::string name, Vec2 at, Vec2 size = {100, 100}) { return TopLeft(Root, name, at, size); }
};

TEST(KeyCheckScreen, OnlyActiveWindowsMoreThanAPixelOutAreListedByName) {
    HudOnScreen hud;
    hud.Window("Inventory", {-1, 0});
    hud.Window("Skill", {-2, 0});
    hud.Window("Chat", {700, 502});
    hud.Window("Radar", {702, 0});
    hud.Window("Map", {701, 501});
    // The world's numbers rise wherever their characters stand.
    Element& numbers = ZqStacking::WorldLayer(hud.Root, "Damage", ZqStacking::World::Damage);
    numbers.SetSize({100, 100});
    numbers.SetPosition({-300, 300});
    hud.Window("HeldCursorIcon", {900, 900});
    hud.Window("Party", {-50, 0}).SetActive(false);
    Element& tip = hud.Window("Tip", {-20, 0});
    hud.Frame();
    EXPECT_EQ(ZqKeyCheck::OutsideScreen(hud.Root, {800, 600}),
              (std::vector<std::string>{"Skill", "Chat", "Radar", "Tip"}));
    EXPECT_TRUE(ZqKeyCheck::OnScreen(nullptr, {800, 600}));
    EXPECT_FALSE(ZqKeyCheck::OnScreen(&tip, {800, 600}));
    tip.SetActive(false);
    EXPECT_TRUE(ZqKeyCheck::OnScreen(&tip, {800, 600}));
}

TEST(KeyCheckScreen, APathNamesAtMostThreeAncestors) {
    HudOnScreen hud;
    Element& bar = hud.Window("Bar", {0, 500});
    Element& group = CanvasFixture::TopLeft(bar, "Buttons", {0, 0}, {50, 50});
    Element& button = CanvasFixture::TopLeft(group, "btn_inventory", {0, 0}, {20, 20});
    EXPECT_EQ(ZqKeyCheck::Path(button), "HUD/Bar/Buttons/btn_inventory");
    EXPECT_EQ(ZqKeyCheck::Path(bar), hud.Ui.Root().Name + "/HUD/Bar");
}

}  // namespace
}  // namespace zq
