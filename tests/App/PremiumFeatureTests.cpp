#include <gtest/gtest.h>

#include "App/Features/PremiumFeature.h"
#include "Game/Combat/CombatModel.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/ZqWire.h"
#include "Support/App/LoginFixture.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

constexpr ZqOp AutoLootSet{90, 8}, AutoLootState{90, 9};

/// One login in the world whose auto-loot requests are caught.
class PremiumFeatureTest : public ::testing::Test {
protected:
    PremiumFeatureTest() {
        _login.NewLogin().Session.State = SessionState::InWorld;
        Premium().SendFrame = [this](const Bytes& frame) {
            _sent.push_back(frame);
            return true;
        };
    }

    PremiumFeature& Premium() { return _login.Feature<PremiumFeature>(); }
    const std::string& LastLine() { return _login.Login().Combat.System.back(); }
    /// The server's switch state: the wish and whether the server offers the switch.
    void State(bool wanted) { _login.Zone(AutoLootState, Bytes{1, uint8_t(wanted ? 1 : 0), 1, 0}); }
    Bytes Asked(bool on) const { return ZqWire::Build(AutoLootSet, ZqPremium::AutoLootSetBody(on)); }

    MemoryLog _log;
    LoginFixture _login{_log};
    std::vector<Bytes> _sent;
};

TEST_F(PremiumFeatureTest, TheCommandWaitsForTheServersSwitchAndThenTurnsTheWishOver) {
    Premium().AutoLootCommand("");
    EXPECT_EQ(LastLine(), "This server does not support the auto loot switch");
    EXPECT_TRUE(_sent.empty());

    State(false);
    struct Case {
        std::string_view Argument;
        bool Sends, On;
    };
    constexpr Case cases[] = {{"", true, true}, {"ON", true, true}, {"off", true, false}, {"maybe", false, false}};
    for (const Case& c : cases) {
        _sent.clear();
        Premium().AutoLootCommand(c.Argument);
        ASSERT_EQ(_sent.size(), c.Sends ? 1u : 0u) << c.Argument;
        if (c.Sends) EXPECT_EQ(_sent[0], Asked(c.On)) << c.Argument;
    }
    EXPECT_EQ(LastLine(), "Usage: /autoloot [on|off]");
    // With the wish on, a bare command asks for off.
    State(true);
    _sent.clear();
    Premium().AutoLootCommand("");
    ASSERT_EQ(_sent.size(), 1u);
    EXPECT_EQ(_sent[0], Asked(false));
    EXPECT_TRUE(_log.Has("(90,8) auto-loot off sent True"));
}

TEST_F(PremiumFeatureTest, RequestsHaveNoGateButStayInTheWorld) {
    State(false);
    // The options window's row reaches the login's model through the login, and its request through the run.
    EXPECT_EQ(_login.Login().Context.Premium, &Premium().Premium);
    EXPECT_TRUE(_login.App.Commands.Run(Command::RequestAutoLoot, 1));
    EXPECT_TRUE(Premium().RequestAutoLoot(true));
    EXPECT_EQ(_sent, (std::vector<Bytes>{Asked(true), Asked(true)}));
    const size_t lines = _login.Login().Combat.System.size();
    _login.Login().Session.State = SessionState::CharSelect;
    EXPECT_FALSE(Premium().RequestAutoLoot(true));
    EXPECT_EQ(_sent.size(), 2u);
    EXPECT_EQ(_login.Login().Combat.System.size(), lines) << "refused without a line";
    // The server's own (90,8) is nobody's to take here.
    EXPECT_FALSE(Premium().OnPremiumPacket(AutoLootSet, Bytes{1, 1}));
}

}  // namespace
}  // namespace zq
