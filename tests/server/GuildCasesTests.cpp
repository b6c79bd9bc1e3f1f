// A guild's life on the server with two players: the master's download, an application that only a senior may
// answer, the acceptance, and an expulsion that the seniors vote on, read back by the client's guild board.
#include <gtest/gtest.h>

#include "Game/Guild/ZqGuildBoard.h"
#include "Game/Guild/ZqGuildNpc.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/ZqWire.h"
#include "Support/server/PlayedClient.h"
#include "server/People/GuildFeature.h"

namespace zq {
namespace {

// Searches from the newest packet back, so a repeated message yields its latest body. The log is
// not emptied within a test: waiting for an op that has already arrived ends at once with the old
// packet, so later steps must wait for an op not yet seen or count the arrivals.
std::optional<Bytes> LastOf(const PlayedClient& client, ZqOp op) {
    for (auto it = client.Client.Packets.rbegin(); it != client.Client.Packets.rend(); ++it) {
        if (it->first == op) return it->second;
    }
    return std::nullopt;
}

/// Ada and Bob in the world, framed together while a condition is awaited.
class ServerGuildCases : public testing::Test {
protected:
    ServerGuildCases() {
        ada.EnterWorld("ada", "pw", "Ada");
        bob.EnterWorld("bob", "pw", "Bob");
    }
    // Ada's FramesUntil drives the loop and Bob is stepped inside its predicate. Bob's frame runs
    // before the condition, so a packet he receives in this round already counts.
    void Both(const std::function<bool()>& condition, std::string_view what) {
        ada.FramesUntil(
            [&] {
                bob.Frame();
                return condition();
            },
            what);
    }

    // Must stay declared before the clients: members are built in order and destroyed in reverse,
    // so the server exists before either client takes it and outlives both.
    LocalServer server;
    PlayedClient ada{server};
    PlayedClient bob{server};
};

TEST_F(ServerGuildCases, ASeniorAcceptsAndTheSeniorsVoteAMemberOut) {
    ASSERT_EQ(server.Server->Command("/guild found Oaks 2"), "guild 1 Oaks");
    server.Server->Command(Format("/guild join Oaks {0}", ada.Session.Base.ZoneIndex));
    ada.Session.Send(ZqGuildBoard::BuildDownload());
    // The presence test comes first because at(0) needs a packet. The first byte must also be 1,
    // so a {27, 3} with any other value keeps the wait going.
    Both([&] { return LastOf(ada, {27, 3}) && LastOf(ada, {27, 3})->at(0) == 1; }, "the guild's data");
    ZqGuildBoard board;
    // The board is told whose it is before it reads the roster. Ada's serial gives State 5 here,
    // while a board reset with Bob's serial later reads 2.
    board.Reset(ada.Session.AvatarSerial, 1);
    ASSERT_TRUE(board.OnDownload(*LastOf(ada, {27, 3})));
    EXPECT_EQ(board.Name, "Oaks");
    EXPECT_EQ(board.State, 5) << "the first member is the master";

    bob.Session.Send(ZqGuildNpc::BuildJoinApply("Oaks"));
    Both([&] { return LastOf(ada, {27, 8}).has_value(); }, "the application at the master");
    const uint32_t bobSerial = bob.Session.AvatarSerial;
    // A senior's download brings the applicants, as long as their head says, and the board lists them.
    ada.Session.Send(ZqGuildBoard::BuildDownload());
    Both([&] { return LastOf(ada, {27, 4}).has_value(); }, "the applicants");
    const Bytes applicants = *LastOf(ada, {27, 4});
    EXPECT_TRUE(ZqMessages::Fits({27, 4}, false, applicants));
    ASSERT_TRUE(board.OnApplierDownload(applicants));
    ASSERT_EQ(board.Appliers.size(), 1u);
    EXPECT_EQ(board.Appliers[0].Name, "Bob");
    EXPECT_EQ(board.Appliers[0].Serial, bobSerial);
    // Bob tries to accept himself before Ada does. The refusal is a nonzero first byte in {27,
    // 14}, and his application has to survive it, since Ada accepts the same serial next.
    bob.Session.Send(ZqGuildBoard::BuildAccept(true, bobSerial));
    Both([&] { return LastOf(bob, {27, 14}).has_value(); }, "the applicant's own acceptance refused");
    EXPECT_NE(LastOf(bob, {27, 14})->at(0), 0);

    ada.Session.Send(ZqGuildBoard::BuildAccept(true, bobSerial));
    // Bob never asks for the guild's data in this test, so his {27, 3} can only be the result of
    // being accepted.
    Both([&] { return LastOf(bob, {27, 3}) && LastOf(ada, {27, 9}); }, "Bob in the guild");
    ZqGuildBoard bobs;
    bobs.Reset(bobSerial, 1);
    ASSERT_TRUE(bobs.OnDownload(*LastOf(bob, {27, 3})));
    EXPECT_EQ(bobs.Members.size(), 2u);
    EXPECT_EQ(bobs.State, 2);

    // Two seniors: the proposal alone is half, and an expulsion needs more than half.
    server.Server->Command("/guild bot Oaks Cara 1");
    // Mode 2 names Bob as the one to expel, and proposing counts as Ada's approval: the vote shows
    // Appr 1 of Total 2. One of two is not more than half, so the case stays open until Cara makes
    // it two of two.
    ada.Session.Send(*board.BuildCase(2, bobSerial, 0, 0, 0));
    Both([&] { return LastOf(ada, {27, 20}) && LastOf(bob, {27, 24}); }, "the case opened");
    EXPECT_EQ(LastOf(ada, {27, 20}), Bytes{0});
    EXPECT_FALSE(LastOf(ada, {27, 29})) << "one voice of two decides nothing";
    ASSERT_TRUE(bobs.OnVoteProcess(*LastOf(bob, {27, 24})));
    EXPECT_EQ(bobs.Vote->Mode, 2);
    EXPECT_EQ(bobs.Vote->Total, 2);
    EXPECT_EQ(bobs.Vote->Appr, 1);
    // The key comes from the vote Bob's board has just read, so OnVoteProcess must run before the
    // ballot is built. The result in {27, 26} is at offset 4, not at 0 as in {27, 14} and {27,
    // 20}.
    bob.Session.Send(ZqGuildBoard::BuildVote(bobs.Vote->Key, false));
    Both([&] { return LastOf(bob, {27, 26}).has_value(); }, "a plain member's vote refused");
    EXPECT_NE(LastOf(bob, {27, 26})->at(4), 0);

    // Cara has no client, so her vote goes through the server's command, whose reply tells that
    // this vote closed the case.
    EXPECT_EQ(server.Server->Command("/guild vote Oaks Cara agree"), "decided");
    Both([&] { return LastOf(ada, {27, 29}) && LastOf(bob, {27, 121}) && LastOf(ada, {27, 18}); }, "the outcome");
    EXPECT_EQ(LastOf(ada, {27, 29})->at(6), 1) << "passed";
    EXPECT_FALSE(LastOf(bob, {27, 29})) << "the expelled hears of the expulsion itself";
    EXPECT_EQ(ByteReader(*LastOf(ada, {27, 18})).U32At(2), bobSerial);
    // LastOf cannot tell a second application from the first, whose {27, 8} is still in Ada's log,
    // so the arrivals are counted.
    const auto count = [](const PlayedClient& client, ZqOp op) {
        return std::ranges::count_if(client.Client.Packets, [op](const auto& packet) { return packet.first == op; });
    };
    bob.Session.Send(ZqGuildNpc::BuildJoinApply("Oaks"));
    Both([&] { return count(ada, {27, 8}) == 2; }, "Bob may apply again");
    EXPECT_EQ(LastOf(bob, {27, 7})->at(0), GuildFeature::Applied);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

TEST_F(ServerGuildCases, ANewEmblemPassesAndEveryoneSeesIt) {
    server.Server->Command("/guild found Oaks 2");
    server.Server->Command(Format("/guild join Oaks {0}", ada.Session.Base.ZoneIndex));
    // Cara is the second senior, which keeps Ada's proposal from deciding the case alone and
    // leaves an open vote to inspect.
    server.Server->Command("/guild bot Oaks Cara 1");
    ada.Session.Send(ZqGuildBoard::BuildDownload());
    Both([&] { return LastOf(ada, {27, 3}) && LastOf(ada, {27, 3})->at(0) == 1; }, "the guild's data");
    ZqGuildBoard board;
    board.Reset(ada.Session.AvatarSerial, 1);
    ASSERT_TRUE(board.OnDownload(*LastOf(ada, {27, 3})));

    // Each value packs two halves, and the shift binds tighter than the or: Back is 0x3F800 and
    // Mark is 0x7FFFF.
    constexpr uint32_t Back = 3u << 16 | 0xF800, Mark = 7u << 16 | 0xFFFF;
    // The upper half of the back is 12 here and is refused, where the 3 in Back is taken.
    ada.Session.Send(*board.BuildCase(5, 0, 12u << 16, Mark, 0));
    Both([&] { return LastOf(ada, {27, 20}).has_value(); }, "a back beyond the sheet");
    EXPECT_NE(LastOf(ada, {27, 20})->at(0), 0);
    // This wait is on {27, 24}, because the refusal above already left a {27, 20} in the log and
    // would satisfy a wait on that op at once.
    ada.Session.Send(*board.BuildCase(5, 0, Back, Mark, 0));
    Both([&] { return LastOf(ada, {27, 24}).has_value(); }, "the case opened");
    ASSERT_TRUE(board.OnVoteProcess(*LastOf(ada, {27, 24})));
    EXPECT_EQ(board.Vote->Mode, 5);
    EXPECT_EQ(board.Vote->Obj1, Back);
    EXPECT_EQ(board.Vote->Obj2, Mark);

    EXPECT_EQ(server.Server->Command("/guild vote Oaks Cara agree"), "decided");
    Both([&] { return LastOf(ada, {27, 40}) && LastOf(bob, {27, 34}); }, "the new emblem told");
    ASSERT_TRUE(board.OnInfoUpdate(*LastOf(ada, {27, 40})));
    EXPECT_EQ(board.EmblemBack, Back);
    EXPECT_EQ(board.EmblemMark, Mark);
    // The bytes are held in a named variable so that they live as long as the reader that is used
    // over several statements.
    const Bytes told = *LastOf(bob, {27, 34});
    const ByteReader info(told);
    EXPECT_EQ(info.U32At(22), Back) << "an outsider's name plates read it too";
    EXPECT_EQ(info.U32At(26), Mark);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // reply begins with "error". The upper half of 99999999 is 1525.
    EXPECT_EQ(server.Server->Command("/guild propose Oaks Ada emblem 1 99999999").rfind("error", 0), 0u);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// Names go in the chat's code page, where a Cyrillic letter is one byte: sixteen of them are a whole name.
TEST_F(ServerGuildCases, SixteenLetterCyrillicNamesComeWholeInTheRoster) {
    // Each name has sixteen letters but takes 32 bytes in UTF-8, so a limit applied before the
    // conversion would cut it in half.
    const std::string guild = "Дубовагвардіяміс", member = "Олександраоленка";
    ASSERT_EQ(server.Server->Command(Format("/guild found {0} 2", guild)), "guild 1 " + guild);
    server.Server->Command(Format("/guild join {0} {1}", guild, ada.Session.Base.ZoneIndex));
    server.Server->Command(Format("/guild bot {0} {1} 1", guild, member));
    ada.Session.Send(ZqGuildBoard::BuildDownload());
    Both([&] { return LastOf(ada, {27, 3}) && LastOf(ada, {27, 3})->at(0) == 1; }, "the guild's data");
    ZqGuildBoard board;
    board.Reset(ada.Session.AvatarSerial, 1);
    ASSERT_TRUE(board.OnDownload(*LastOf(ada, {27, 3})));
    EXPECT_EQ(board.Name, guild);
    ASSERT_EQ(board.Members.size(), 2u);
    // The lookup uses the original UTF-8 text, so it succeeds only if the name survives the
    // conversion both ways.
    EXPECT_NE(board.FindByName(member), nullptr);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The seniors vote a new master in: every member hears each rank's class anew, as the guild board reads it, and a
/// member who asks for the guild's data learns which members are in the world and where.
TEST_F(ServerGuildCases, ANewMasterIsVotedInAndTheMembersHearEveryClassAndWhoIsOnline) {
    server.Server->Command("/guild found Oaks 2");
    server.Server->Command(Format("/guild join Oaks {0}", ada.Session.Base.ZoneIndex));
    server.Server->Command(Format("/guild join Oaks {0}", bob.Session.Base.ZoneIndex));
    server.Server->Command("/guild bot Oaks Cara 1");
    const uint32_t adaSerial = ada.Session.AvatarSerial, bobSerial = bob.Session.AvatarSerial;
    bob.Session.Send(ZqGuildBoard::BuildDownload());
    // The online list is awaited, and the roster is then read without a wait of its own, so {27,
    // 3} has to arrive before {27, 43}.
    Both([&] { return LastOf(bob, {27, 43}).has_value(); }, "the members online");
    ZqGuildBoard bobs;
    bobs.Reset(bobSerial, 1);
    ASSERT_TRUE(bobs.OnDownload(*LastOf(bob, {27, 3})));
    // Applied after the roster, so that there are members to mark as online.
    bobs.OnBuddyDownload(*LastOf(bob, {27, 43}));
    ASSERT_EQ(bobs.Members.size(), 3u);
    EXPECT_TRUE(bobs.Find(adaSerial)->Online);
    EXPECT_FALSE(bobs.FindByName("Cara")->Online) << "the member who never logs in";
    EXPECT_EQ(bobs.State, 2);

    ZqGuildBoard board;
    board.Reset(adaSerial, 1);
    ada.Session.Send(ZqGuildBoard::BuildDownload());
    Both([&] { return LastOf(ada, {27, 3}).has_value(); }, "the guild's data");
    ASSERT_TRUE(board.OnDownload(*LastOf(ada, {27, 3})));
    // Mode 7 carries the serial of the proposed master. Ada's approval is again one of two, so
    // Cara's vote decides.
    ada.Session.Send(*board.BuildCase(7, bobSerial, 0, 0, 0));
    Both([&] { return LastOf(ada, {27, 24}).has_value(); }, "the case opened");
    EXPECT_EQ(server.Server->Command("/guild vote Oaks Cara agree"), "decided");
    Both([&] { return LastOf(bob, {27, 32}).has_value(); }, "the classes told");
    // One message changes both Bob's own State, from 2 to 5, and the Code of the others in his
    // roster: Ada drops to 4 and Cara keeps 3.
    bobs.OnAlterGrade(*LastOf(bob, {27, 32}));
    EXPECT_EQ(bobs.State, 5) << "Bob leads the guild now";
    EXPECT_EQ(bobs.Find(adaSerial)->Code, 4) << "the old master an officer";
    EXPECT_EQ(bobs.FindByName("Cara")->Code, 3);
    // One leading byte and six for each of Ada, Bob and Cara make 19 bytes.
    EXPECT_EQ(LastOf(bob, {27, 32})->size(), 1u + 3 * 6) << "one entry for each member";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
