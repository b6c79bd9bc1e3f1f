/*
 * Feeds chat, combat, portal, loot and label code with hand-built input and checks what it
 * remembers, sends or displays. The loot merge and ground label tests call plain functions. The
 * topic tests log in one avatar with serial 500, pass message bodies through the router or
 * straight to a feature, and then read that feature's state. Route's return value matters as much
 * as the state: false means that the message was passed on to other listeners, even when the
 * feature has used it. Time moves when a test sets the clock.
 */
#include <gtest/gtest.h>

#include "App/Features/ChatInput.h"
#include "App/Features/LootFeature.h"
#include "App/Features/ReviveFeature.h"
#include "App/Features/ShipNotices.h"
#include "App/Play/GroundLooks.h"
#include "App/Session/ZoneDispatch.h"
#include "Base/Bytes.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/WorldModel.h"
#include "Protocol/ZqWire.h"
#include "Support/App/LoginFixture.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

// Fills in the serial, the table and the amount, which is kept in Dur. The item index keeps its
// default, so that is the entry Def() has to find in the table.
HeldItem Stack(uint16_t serial, ServerItemTable table, uint32_t amount) {
    auto item = std::make_shared<InvItem>();
    item->Serial = serial;
    item->Table = table;
    item->Dur = amount;
    return item;
}

/// Merging asks for what fits on the target stack, in the chunks that one request can carry, and nothing when
/// nothing fits; potions have their own request.
TEST(LootMerge, MergeFramesCarryWhatFitsInChunksOfOneRequest) {
    // From is the amount being moved, To the amount already on the target, and Cap the largest
    // stack.
    struct Case {
        uint32_t From, To;
        int Cap;
        std::vector<int> Chunks;
    };
    // 120 onto 90 with a cap of 99 leaves room for 9. 600 onto an empty stack all fits, but goes
    // out as 255 + 255 + 90. A full target and an empty source both give no frame at all.
    const Case cases[] = {
        {120, 90, 99, {9}},
        {600, 0, 9999, {255, 255, 90}},
        {5, 99, 99, {}},
        {0, 10, 99, {}},
    };
    // A stack's amount counts only for an item that the item table calls stackable: the sample game's potions are.
    ASSERT_TRUE(Stack(1, ServerItemTable::Potion, 1)->Def()) << "the sample game's item table is not beside the tests";
    for (const Case& c : cases) {
        const auto frames = LootFeature::MergeFrames(Stack(1, ServerItemTable::Potion, c.From),
                                                     Stack(2, ServerItemTable::Potion, c.To), c.Cap);
        std::vector<int> chunks;
        for (const Bytes& frame : frames) {
            const auto read = ZqWire::TryRead(ByteView(frame.data(), frame.size()));
            // The body is two 16-bit serials, the source first and then the target, followed by
            // the amount in a single byte. That byte is why a chunk cannot exceed 255.
            ASSERT_TRUE(read && read->Body.size() == 5);
            EXPECT_EQ(read->Op, (ZqOp{13, 14}));
            const ByteReader in(read->Body);
            EXPECT_EQ(in.U16At(0), 1);
            EXPECT_EQ(in.U16At(2), 2);
            chunks.push_back(in.U8At(4));
        }
        EXPECT_EQ(chunks, c.Chunks) << c.From << " onto " << c.To << " cap " << c.Cap;
    }
    // An item from a table other than the potions' goes out under (13,8). All 4 fit beside the 1
    // already there, so one frame is enough.
    const auto ore = LootFeature::MergeFrames(Stack(1, ServerItemTable(17), 4), Stack(2, ServerItemTable(17), 1), 99);
    ASSERT_EQ(ore.size(), 1u);
    EXPECT_EQ(ZqWire::TryRead(ByteView(ore[0].data(), ore[0].size()))->Op, (ZqOp{13, 8}));
    // A stack cannot be merged onto itself, and an empty hand as the source gives no frames
    // instead of failing.
    const HeldItem same = Stack(3, ServerItemTable::Potion, 4);
    EXPECT_TRUE(LootFeature::MergeFrames(same, same, 99).empty());
    EXPECT_TRUE(LootFeature::MergeFrames(nullptr, same, 99).empty());
}

/// One login's play topics without a zone connection, fed as the server would feed them.
class PlayTopicsTest : public ::testing::Test {
protected:
    // The session and the model must agree on the avatar's serial: the tests below use 500 both as
    // the sender of a whisper to oneself and as the victim of blows.
    PlayTopicsTest() {
        _data.Write("texts.json", R"j({"1800": "Still arriving %s", "1808": "Portal refused (%d)"})j");
        Login().Session.AvatarSerial = 500;
        Login().Model.SelfSerial = 500;
    }

    SessionScope& Login() { return _login.Login(); }
    bool Route(ZqOp op, const Bytes& body) { return _login.App.Router.Route(op, ByteView(body.data(), body.size())); }

    // The body of a chat line: kind 2, the sender's serial, the name in a field of 17 bytes, two
    // zero bytes, the text's length, the text and a closing zero. The length leaves the closing
    // zero out and is one byte wide, so a text must stay within 255 bytes.
    static Bytes Whisper(uint32_t serial, std::string_view name, std::string_view text) {
        ByteWriter out;
        out.U8(2).U32(serial);
        // A shorter name is padded with zeros; one of 17 characters or more would fill the field
        // and leave no zero at its end.
        for (size_t at = 0; at < 17; ++at)
            out.U8(at < name.size() ? uint8_t(name[at]) : 0);
        out.U8(0).U8(0).U8(uint8_t(text.size()));
        for (const char c : text)
            out.U8(uint8_t(c));
        out.U8(0);
        return out.Take();
    }

    // Members are built in this order and destroyed in reverse, so the game data and the log
    // outlive the login, which holds a reference to the log.
    GameData _data;
    MemoryLog _log;
    LoginFixture _login{_log};
};

TEST_F(PlayTopicsTest, TheReplyGoesToWhoeverWhisperedLastButNeverToOneself) {
    ChatInput& chat = _login.Feature<ChatInput>();
    EXPECT_FALSE(Route({2, 10}, Whisper(77, "Ivo", "psst"))) << "the game feed shows the line as well";
    EXPECT_EQ(chat.LastWhisperer(), "Ivo");
    // The sender carries the avatar's own serial, so Ivo stays the one to reply to.
    Route({2, 10}, Whisper(500, "Marta", "to myself"));
    EXPECT_EQ(chat.LastWhisperer(), "Ivo");
    Bytes circle = Whisper(78, "Ann", "hello");
    // The first byte is the kind of line. Changing it from 2 to 1 leaves a readable message that
    // differs from a whisper in nothing else.
    circle[0] = 1;
    Route({2, 10}, circle);
    EXPECT_EQ(chat.LastWhisperer(), "Ivo") << "a line of the circle is no whisper";

    const std::string chinese = "\xe4\xbd\xa0\xe5\xa5\xbd";
    // SubmitChat returns the text that remains for the player: the whole line when it was refused,
    // or just the channel prefix after "/map hello" was accepted.
    EXPECT_EQ(_login.Dispatch.SubmitChat(chinese), chinese);
    EXPECT_EQ(_login.Dispatch.SentLines.Count(), 0u) << "what could not be sent is not recalled";
    EXPECT_EQ(_login.Dispatch.SubmitChat("/map hello"), "/map ");
    EXPECT_EQ(_login.Dispatch.SentLines.Count(), 1u);
    EXPECT_FALSE(chat.SendMacroChat("/town")) << "a macro line sends chat and whispers only";
    EXPECT_FALSE(chat.SendMacroChat("   "));
}

TEST_F(PlayTopicsTest, AMonstersBlowAfterAPlayersLeavesTheDeathWithoutAKiller) {
    ReviveFeature& revive = _login.Feature<ReviveFeature>();
    // The attacker has to be known to the world model, because the blow carries a serial and no
    // name or race.
    Login().Model.OnAppear({.Kind = ObjKind::Player, .Serial = 77, .X = 10, .Z = 10, .Arriving = true});
    const EntityRef killer = Login().Model.TryGet(ObjKind::Player, 77);
    ASSERT_TRUE(killer);
    killer->Name = "Ivo";
    killer->RaceSex = 3;
    // Announces one finished attack with a single target, as the combat model would after reading
    // the server's message.
    const auto hit = [&](CombatKind kind, uint32_t serial, uint32_t target) {
        AttackResult result;
        result.AttackerKind = kind;
        result.AttackerSerial = serial;
        result.Targets.push_back({.Kind = CombatKind::Player, .Serial = target});
        Login().Combat.Attacked.Emit(kind, serial, result);
    };
    hit(CombatKind::Player, 77, 600);
    EXPECT_FALSE(revive.KillerOfAvatar()) << "a blow on somebody else";
    hit(CombatKind::Player, 77, 500);
    ASSERT_TRUE(revive.KillerOfAvatar());
    EXPECT_EQ(revive.KillerOfAvatar()->Name, "Ivo");
    // RaceSex 3 holds race and sex together and has to come out as race 1.
    EXPECT_EQ(revive.KillerOfAvatar()->Race, 1);
    // Each blow on the avatar replaces what the previous one left, so the monster's wipes out
    // Ivo's. Serial 88 never appeared in the world model, so it names nobody either.
    hit(CombatKind::Monster, 9, 500);
    EXPECT_FALSE(revive.KillerOfAvatar());
    hit(CombatKind::Player, 88, 500);
    EXPECT_FALSE(revive.KillerOfAvatar()) << "a killer out of sight is nobody";

    EXPECT_FALSE(Route({3, 38}, Bytes{})) << "an empty answer is no answer";
    EXPECT_FALSE(Route({3, 38}, Bytes{0})) << "the revive topic reads and passes on";
    EXPECT_FALSE(revive.ReviveRequest()) << "the living ask for nothing";
    // The matching serial is not enough: 500 is passed both times, and the first argument decides.
    EXPECT_TRUE(revive.IsSelf(0x100, 500));
    EXPECT_FALSE(revive.IsSelf(0x101, 500));
}

TEST_F(PlayTopicsTest, ARefusalToWaitPromptsAgainOnceAfterItsTime) {
    ShipNotices& ship = _login.Feature<ShipNotices>();
    // An answer of 16 bytes whose first byte is the refusal code.
    Bytes refusal(16, 0);
    refusal[0] = 7;
    // The clock is set before the answer arrives, because the wait counts from then: nothing is
    // due at 10, and the retry is due by 10.61. Asking when it is due also uses it up, so the
    // second question gets false.
    _login.App.Clock.Real = 10;
    EXPECT_FALSE(ship.OnShipPacket({8, 2}, ByteView(refusal.data(), refusal.size())))
        << "the character model hears the answer too";
    EXPECT_EQ(ship.PortalRefusals, 1);
    EXPECT_FALSE(ship.PortalRetryDue(0));
    _login.App.Clock.Real = 10.61f;
    EXPECT_TRUE(ship.PortalRetryDue(0));
    EXPECT_FALSE(ship.PortalRetryDue(0)) << "once";

    // Code 3 still counts as a refusal, which makes two with the earlier code 7. The answer of 17
    // bytes adds nothing, although it starts with 7 as well.
    refusal[0] = 3;
    Route({8, 2}, refusal);
    EXPECT_FALSE(ship.PortalRetryArmed()) << "only code 7 waits";
    Bytes longer(17, 0);
    longer[0] = 7;
    Route({8, 2}, longer);
    EXPECT_EQ(ship.PortalRefusals, 2) << "only the answer's own length counts";

    EXPECT_EQ(ship.LastShipLine, "Still arriving ") << "a text without arguments loses its marks";
    EXPECT_EQ(ship.ShipLines, 1) << "code 3's text is not in this game: no line";
    // Code 30 has no text of its own, so the text with a place for the number is used and gives
    // the second line.
    refusal[0] = 30;
    Route({8, 2}, refusal);
    EXPECT_EQ(ship.LastShipLine, "Portal refused (30)") << "the catch-all text says the code";
    EXPECT_EQ(ship.ShipLines, 2);

    EXPECT_FALSE(Route({8, 5}, Bytes(10, 0)));
    EXPECT_TRUE(Route({33, 4}, Bytes{1})) << "ship messages end here, known or not";
    EXPECT_EQ(ship.ShipLines, 2);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

/// A pouch is named by its money in gold, a sealed box by question marks, and an item without a definition by a
/// single one, in the pale colour of unknown loot.
TEST(GroundLabels, PouchesSealedBoxesAndUnknownItemsHaveTheirOwnNamesAndColours) {
    GameData data;
    GroundItem pouch;
    // The amount is shown with a thousands separator, so 1500 has to appear as 1,500 somewhere in
    // the name.
    pouch.Money = std::make_shared<ZqMoneyBox>(ZqMoneyBox{.Tier = 2, .Currency = ZqMoneyBox::Gold, .Amount = 1500});
    EXPECT_EQ(GroundLabelHex(pouch), "#FFD24A");
    EXPECT_NE(GroundLabelName(pouch, 0).find("1,500"), std::string::npos) << GroundLabelName(pouch, 0);

    // Table 255 together with index 0xFFFF marks the sealed box. The next item has an ordinary
    // table but an index without a definition, which gives one question mark instead of three.
    GroundItem sealed;
    sealed.Box.Table = ServerItemTable(255);
    sealed.Box.ItemIndex = 0xFFFF;
    EXPECT_EQ(GroundLabelName(sealed, 0), "???");
    EXPECT_EQ(GroundLabelHex(sealed), "#C8D9FF");

    GroundItem unknown;
    unknown.Box.Table = ServerItemTable(6);
    unknown.Box.ItemIndex = 4000;
    EXPECT_EQ(GroundLabelName(unknown, 0), "?");
    EXPECT_EQ(GroundLabelHex(unknown), "#C8D9FF");
}

}  // namespace
}  // namespace zq
