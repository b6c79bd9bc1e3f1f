/*
 * Exercises the party topic from both sides: the requests a leader may send, and the messages that
 * change the party's lock, loot mode, effects and positions. Members and leader live in the
 * character model's group, the rest mainly in the topic's Extras. A message goes in through Route,
 * by way of the app's router, or through Offer, straight to the topic, whose false result passes
 * it on to the character model. Steps within a test build on the state left by earlier ones.
 */
#include <gtest/gtest.h>

#include "App/Features/ChatInput.h"
#include "App/Features/PartyExtrasFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/WorldModel.h"
#include "Protocol/ZqWire.h"
#include "Support/App/LoginFixture.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

// Serials travel as four bytes, low byte first. 77, 78 and 99 fit the first byte, but 500 is 0xF4
// and 0x01, which is why the bodies below split Self.
constexpr uint32_t Self = 500, Ivo = 77, Ann = 78, Stranger = 99;

/// One login in a party of three (the own character, Ivo and Ann) with the party texts; the requests are caught and
/// the system lines read.
class PartyExtrasFeatureTest : public ::testing::Test {
protected:
    PartyExtrasFeatureTest() {
        // Text 1399 takes a name, a count and an item name. When the item name comes out empty the
        // line keeps its trailing space, as in "Ivo took 5 ".
        _data.Write("texts.json", R"j({"424": "locked", "426": "not leader", "427": "not a member",
            "429": "%s leads", "430": "new leader", "440": "leader locks", "563": "no leader", "564": "lock failed",
            "1399": "%s took %d %s", "1962": "level", "2647": "exp %s"})j");
        Step3().SelfSerial = Self;
        Step3().Group.Party = {
            {.Serial = Self, .Name = "Marta"}, {.Serial = Ivo, .Name = "Ivo"}, {.Serial = Ann, .Name = "Ann"}};
        Step3().Group.PartyBoss = Self;
        Step3().Send = [this](const Bytes& frame) {
            _sent.push_back(frame);
            return true;
        };
    }

    Step3Model& Step3() { return _login.Login().Step3; }
    PartyExtrasFeature& Party() { return _login.Feature<PartyExtrasFeature>(); }
    // The result tells whether the router found a taker, which can be the topic or the character
    // model; Offer tells the two apart.
    bool Route(ZqOp op, const Bytes& body) { return _login.App.Router.Route(op, ByteView(body.data(), body.size())); }
    /// To the party topic alone: whether it keeps the message from the character model.
    bool Offer(ZqOp op, const Bytes& body) {
        return Party().OnPartyExtraPacket(op, ByteView(body.data(), body.size()));
    }
    std::string LastLine() {
        // Returns the newest line even when it is an old one, so a caller that needs to know
        // whether a line was added has to compare the count too.
        const auto& lines = _login.Login().Combat.System;
        return lines.empty() ? std::string() : lines.back();
    }
    /// The requests sent since the last look, as opcode and body.
    std::vector<std::pair<ZqOp, Bytes>> Sent() {
        std::vector<std::pair<ZqOp, Bytes>> sent;
        // The list is cleared after reading, so an expectation sees only the requests made since
        // the one before.
        for (const Bytes& frame : _sent) {
            const auto read = ZqWire::TryRead(ByteView(frame.data(), frame.size()));
            sent.emplace_back(read->Op, Bytes(read->Body.begin(), read->Body.end()));
        }
        _sent.clear();
        return sent;
    }
    using Sends = std::vector<std::pair<ZqOp, Bytes>>;

    GameData _data;
    MemoryLog _log;
    LoginFixture _login{_log};
    std::vector<Bytes> _sent;
};

TEST_F(PartyExtrasFeatureTest, TheLeaderLocksHandsOverAndSetsTheLootModeAndOthersAreToldWhy) {
    // The request carries the state that is wanted: 1 from an open party, 0 from a locked one. The
    // (16,18) message then sets the flag.
    EXPECT_TRUE(Party().PartyLockToggle());
    EXPECT_EQ(Sent(), (Sends{{{16, 17}, {1}}}));
    EXPECT_TRUE(Route({16, 18}, {1}));
    EXPECT_TRUE(Party().Extras.Locked);
    EXPECT_TRUE(Party().PartyLockToggle());
    EXPECT_EQ(Sent(), (Sends{{{16, 17}, {0}}})) << "a locked party asks to be unlocked";

    // Neither the leader itself nor someone outside the party can be handed the lead, and neither
    // try sends anything.
    EXPECT_FALSE(Party().PartySuccession(Self));
    EXPECT_EQ(LastLine(), "not a member");
    EXPECT_FALSE(Party().PartySuccession(Stranger));
    EXPECT_TRUE(Party().PartySuccession(Ivo));
    EXPECT_EQ(Sent(), (Sends{{{16, 15}, {Ivo, 0, 0, 0}}}));

    // The gate counts from the last accepted change. 10.9 is 0.9 s after it and is refused; 11.1
    // is 1.1 s after it and passes, so the refused try did not restart the second.
    _login.App.Clock.Real = 10;
    EXPECT_TRUE(Party().PartyLootMode(2));
    _login.App.Clock.Real = 10.9f;
    EXPECT_FALSE(Party().PartyLootMode(1)) << "within a second of the last change";
    _login.App.Clock.Real = 11.1f;
    // Mode 3 is out of range. Its refusal leaves the gate open, since mode 1 goes through at the
    // same moment.
    EXPECT_FALSE(Party().PartyLootMode(3));
    EXPECT_TRUE(Party().PartyLootMode(1));
    EXPECT_EQ(Sent(), (Sends{{{16, 28}, {2}}, {{16, 28}, {1}}}));

    // Ivo leads now: the own character may do none of it.
    Step3().Group.PartyBoss = Ivo;
    EXPECT_FALSE(Party().PartyLockToggle());
    EXPECT_EQ(LastLine(), "leader locks");
    // Ann is a member, so only the lost lead can be the reason for this refusal.
    EXPECT_FALSE(Party().PartySuccession(Ann));
    EXPECT_EQ(LastLine(), "not leader");
    // Far beyond the one-second gate, so that the refusal comes from not leading.
    _login.App.Clock.Real = 20;
    EXPECT_FALSE(Party().PartyLootMode(0));
    EXPECT_TRUE(Sent().empty());

    // While the party is locked nobody is invited.
    _login.Login().Model.OnAppear({.Kind = ObjKind::Player, .Index = 4, .Serial = Stranger});
    // The lock set by the (16,18) message is still on: the later request to unlock was never
    // answered.
    ChatInput& chat = _login.Feature<ChatInput>();
    EXPECT_FALSE(chat.PartyInvite(_login.Login().Model.TryGet(ObjKind::Player, Stranger)));
    EXPECT_EQ(LastLine(), "locked");
    Step3().Group.Party.clear();
    EXPECT_FALSE(Party().PartyLockRefusesInvite()) << "outside a party the lock is nobody's";
    EXPECT_FALSE(Party().PartyLockToggle());
}

TEST_F(PartyExtrasFeatureTest, PartyMessagesFeedTheExtrasAndSayWhatHappened) {
    // Growth of this count is what shows a new line; the text alone could be left over from the
    // case before.
    const auto lines = [&] { return _login.Login().Combat.System.size(); };
    struct Case {
        ZqOp Op;
        Bytes Body;
        bool Consumed;
        std::string Line;  ///< the new system line, empty for none
    };
    // In the first two rows 255 reports a failure. A leader message with a known or unknown name
    // is also left to the character model, while one of a single byte is kept without a word. Loot
    // is announced for another member only, not for the own character or a stranger. The last
    // bytes of (11,30) are the float 0x41480000, which is 12.5. The final three rows pass through
    // untouched.
    const Case cases[] = {
        {{16, 18}, {255}, true, "lock failed"},
        {{16, 16}, {255, 0, 0, 0}, true, "no leader"},
        {{16, 16}, {Ann, 0, 0, 0}, false, "Ann leads"},
        {{16, 16}, {Stranger, 0, 0, 0}, false, "new leader"},
        {{16, 16}, {Ann}, true, ""},
        {{16, 30}, {Ivo, 0, 0, 0, 13, 3, 0, 5}, true, "Ivo took 5 "},
        {{16, 30}, {Self & 0xFF, Self >> 8, 0, 0, 13, 3, 0, 5}, true, ""},
        {{16, 30}, {Stranger, 0, 0, 0, 13, 3, 0, 5}, true, ""},
        {{16, 66}, {}, true, "level"},
        {{11, 30}, {0, 0, 0x48, 0x41}, true, "exp 12.5"},
        {{16, 5}, {1, 0, Ivo, 0, 0, 0}, false, ""},
        {{16, 10}, {Ivo}, false, ""},
        {{16, 27}, {1}, false, ""},
    };
    for (const Case& c : cases) {
        const size_t before = lines();
        EXPECT_EQ(Offer(c.Op, c.Body), c.Consumed) << int(c.Op.Type) << "," << int(c.Op.Sub);
        EXPECT_EQ(lines() > before ? LastLine() : std::string(), c.Line) << int(c.Op.Type) << "," << int(c.Op.Sub);
    }
    EXPECT_FALSE(Party().Extras.Locked) << "a failed lock changes nothing";

    // The version has to rise with the mode, since the window repaints on it. Mode 3 is taken from
    // the wire as well, but changes nothing.
    const int version = Step3().InventoryVersion;
    EXPECT_TRUE(Route({16, 29}, {2}));
    EXPECT_EQ(Step3().Group.PartyLootMode, 2);
    EXPECT_GT(Step3().InventoryVersion, version) << "the party window hears of the mode";
    EXPECT_TRUE(Route({16, 29}, {3}));
    EXPECT_EQ(Step3().Group.PartyLootMode, 2);

    // The lock comes first: the same kind of application was passed on by the open party in the
    // table above.
    EXPECT_TRUE(Route({16, 18}, {1}));
    EXPECT_TRUE(Route({16, 5}, {1, 0, Stranger, 0, 0, 0})) << "a locked party hears no applications";

    // A member's effects: at most 16, and the full list takes an added code only when it already holds it.
    for (int code = 1; code <= 16; ++code)
        EXPECT_TRUE(Route({16, 26}, {Ivo, 0, 0, 0, 0, uint8_t(code), 0, 1}));
    // Code 17 is new and finds the list full at 16, so it is dropped. Code 3 is already held, so
    // it is taken out and put at the end with level 9, and the size stays 16.
    EXPECT_TRUE(Route({16, 26}, {Ivo, 0, 0, 0, 0, 17, 0, 1}));
    EXPECT_TRUE(Route({16, 26}, {Ivo, 0, 0, 0, 0, 3, 0, 9}));
    const auto& effects = Party().Extras.Effects[Ivo];
    ASSERT_EQ(effects.size(), 16u);
    EXPECT_EQ(effects.back().Code, 3);
    EXPECT_EQ(effects.back().Level, 9);
    // The byte after the serial tells what to do: 0 adds the code, 1 removes it, so 16 become 15.
    EXPECT_TRUE(Route({16, 26}, {Ivo, 0, 0, 0, 1, 3, 0, 0}));
    EXPECT_EQ(Party().Extras.Effects[Ivo].size(), 15u);
    EXPECT_TRUE(Route({16, 26}, {Ivo, 0, 0}));

    // The coordinates are signed 16-bit numbers, low byte first: 0x10, 0 is 16 and 0xF0, 0xFF is
    // -16.
    EXPECT_TRUE(Route({16, 24}, {Ann, 0, 0, 0, 2, 0x10, 0, 0xF0, 0xFF}));
    EXPECT_EQ(Party().Extras.Positions[Ann].Map, 2);
    EXPECT_EQ(Party().Extras.Positions[Ann].X, 16);
    EXPECT_EQ(Party().Extras.Positions[Ann].Z, -16);
    EXPECT_FALSE(Offer({16, 12}, {Ann, 0, 0, 0})) << "the character model drops the member too";
    EXPECT_FALSE(Party().Extras.Positions.contains(Ann));
    // When the serial that leaves is the own one, the whole party state goes: the lock set above
    // and the effects still held for Ivo.
    EXPECT_FALSE(Offer({16, 10}, {Self & 0xFF, Self >> 8, 0, 0, 0}));
    EXPECT_FALSE(Party().Extras.Locked) << "leaving the party forgets its lock";
    EXPECT_TRUE(Party().Extras.Effects.empty());
}

}  // namespace
}  // namespace zq
