/*
 * Follows guild votes and the guild bank on a ZqGuildBoard that Guild() fills by hand instead of
 * by a download. OnVoteProcess opens board.Vote, OnVoteResult and OnVoteState update it, and
 * OnVoteComplete or a confirmed OnCancelResult closes it with a notice. The bank cases send money
 * movements and look at the balance, the notice and the ledger, whose newest line stands in front.
 * Built frames are compared byte for byte through SentFrames.
 */
#include <gtest/gtest.h>

#include "Game/Guild/ZqGuildBoard.h"
#include "Protocol/Records/GuildRecords.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

constexpr uint32_t Self = 1;
constexpr uint32_t Bo = 2;

// A guild of two: the player, of class byte 1 (state 3), and Bo, its master.
ZqGuildBoard Guild() {
    // State is set to match the player's own Code, since no handler has run to derive it. The
    // guild name stays empty, so a case that prints it has to set it first.
    ZqGuildBoard board;
    board.Reset(Self, 77);
    board.Members = {{.Serial = Self, .Name = "Ann", .Code = 3}, {.Serial = Bo, .Name = "Bo", .Code = 5}};
    board.State = 3;
    return board;
}

// What counts depends on matter: an expulsion (0) reads dst as a member's serial, while an emblem
// (2) takes its values from obj1 and obj2. The name Far, the grade and the race go along with any
// matter, but matter 5 is the one that takes its target from them.
Bytes VoteProcess(uint8_t phase, uint8_t matter, uint32_t dst, uint32_t suggester, uint32_t obj1 = 0,
                  uint32_t obj2 = 0) {
    guild_vote_process_inform process{.byRunning = phase,
                                      .byMatterType = matter,
                                      .dwMatterDst = dst,
                                      .dwMatterObj1 = obj1,
                                      .dwMatterObj2 = obj2,
                                      .dwMatterVoteSynKey = 900,
                                      .dwSuggesterSerial = suggester,
                                      .byLogin = 2,
                                      .byTotal = 2,
                                      .byAppr = 1,
                                      .byDestGrade = 3,
                                      .byDestRace = 1};
    std::ranges::copy(std::string_view("Far"), process.wszDestName.begin());
    const auto bytes = EncodeRecord(process);
    return Bytes(bytes.begin(), bytes.end());
}

TEST(GuildVotes, VoteFromProposalToTheExpulsionOfThePlayer) {
    const GameData data;
    data.Write("texts.json", R"({"1480": "expel", "1507": "Vote: %s", "1506": "Voting on %s",
                                 "1684": "You were voted out of %s", "1587": "Not now"})");
    ZqGuildBoard board = Guild();
    board.Name = "Wolves";
    SentFrames zone;

    // The window proposes to expel Bo; that is the one shape the proposal takes for mode 2.
    zone.SendFrame(*board.BuildCase(2, Bo, 5, 6, 7));
    // Mode 2 of the window goes out as matter 0, and the 5, 6 and 7 are replaced by zeros. The
    // length is 23: 4 for the frame head, 1 for the matter, 16 for four numbers and 2 for the end.
    EXPECT_EQ(zone.Last(), ByteWriter().U16(23).U8(27).U8(19).U8(0).U32(Bo).U32(0).U32(0).U32(0).U16(0).Take());
    EXPECT_FALSE(board.BuildCase(3, Bo, 0, 0, 0));

    // Bo proposes to expel the player instead.
    ASSERT_TRUE(board.OnVoteProcess(VoteProcess(0, 0, Self, Bo)));
    ASSERT_TRUE(board.Vote);
    EXPECT_EQ(board.Vote->DestName, "Ann");
    EXPECT_EQ(board.Vote->SuggesterName, "Bo");
    EXPECT_EQ(board.Notices.back().second, "Vote: expel");
    // The pair tells whether the player may vote and whether they may withdraw. Being the target
    // does not take the vote away.
    EXPECT_EQ(board.VoteButtons(), std::make_pair(true, false));

    zone.SendFrame(ZqGuildBoard::BuildVote(board.Vote->Key, false));
    EXPECT_EQ(zone.Last(), ByteWriter().U16(9).U8(27).U8(25).U32(900).U8(1).Take());
    board.Waiting = true;
    board.OnVoteResult(ByteWriter().U32(900).U8(10).Take());  // refused: the vote stays open
    EXPECT_FALSE(board.Waiting);
    EXPECT_EQ(board.Notices.back().second, "Not now");
    EXPECT_EQ(board.VoteButtons(), std::make_pair(true, false));
    board.OnVoteResult(ByteWriter().U32(900).U8(0).Take());
    EXPECT_EQ(board.VoteButtons(), std::make_pair(false, false));

    board.OnVoteState(ByteWriter().U32(0).U8(1).U8(1).U8(2).U8(2).Take());
    EXPECT_EQ(board.Vote->Oppo, 1);
    // The last byte says whether the proposal passed. As the player is the target, the board
    // leaves the guild right here, whereas the expulsion of another member keeps them on the
    // roster until a separate message.
    board.OnVoteComplete(Bytes{0, 0, 0, 0, 0, 0, 1});
    EXPECT_FALSE(board.Vote);
    EXPECT_FALSE(board.InGuild());
    EXPECT_TRUE(board.Members.empty());
    EXPECT_EQ(board.State, 0);
    EXPECT_TRUE(board.CloseWindow);
    EXPECT_EQ(board.Notices.back().second, "You were voted out of Wolves");
    EXPECT_TRUE(zone.Refused.empty());
}

TEST(GuildVotes, IgnoresProposalsItCannotName) {
    ZqGuildBoard board = Guild();
    const std::pair<Bytes, bool> cases[] = {
        {VoteProcess(0, 3, Bo, Bo), false},  // matter 3 is no proposal
        {VoteProcess(0, 7, Bo, Bo), false},  // nor is anything above 6
        {VoteProcess(0, 0, Bo, 99), false},  // a proposer off the roster
        {VoteProcess(0, 6, 99, Bo), false},  // a new master off the roster
        {VoteProcess(0, 5, 99, 99), true},   // matter 5 names its own target
        {Bytes(50), false},
    };
    for (const auto& [body, taken] : cases) {
        // A new board for each case, so that a vote opened by one cannot pass for the result of
        // the next.
        ZqGuildBoard fresh = Guild();
        EXPECT_EQ(fresh.OnVoteProcess(body), taken) << int(body.size() > 1 ? body[1] : 255);
        EXPECT_EQ(fresh.Vote.has_value(), taken);
    }
    // Proposer 99 is not on the roster either, and matter 5 is still taken: its name and grade
    // come from the message.
    ASSERT_TRUE(board.OnVoteProcess(VoteProcess(1, 5, 99, 99)));
    EXPECT_EQ(board.Vote->DestName, "Far");
    EXPECT_EQ(board.Vote->DestGrade, 3);
    EXPECT_EQ(board.Vote->Mode, 0);
}

TEST(GuildVotes, PassedAndRejectedProposalsSayWhatHappened) {
    const GameData data;
    data.Write("texts.json", R"({"1416": "emblem", "1509": "New emblem", "1508": "%s was voted out",
                                 "1511": "%s stays", "1512": "%s rejected", "1453": "Withdrawn"})");
    ZqGuildBoard board = Guild();
    ASSERT_TRUE(board.OnVoteProcess(VoteProcess(0, 2, 0, Bo, 41, 42)));
    board.OnVoteComplete(Bytes{0, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(board.EmblemBack, 41u);
    EXPECT_EQ(board.EmblemMark, 42u);
    EXPECT_EQ(board.Notices.back().second, "New emblem");

    ASSERT_TRUE(board.OnVoteProcess(VoteProcess(0, 0, Bo, Self)));
    EXPECT_EQ(board.VoteButtons(), std::make_pair(false, true));  // the proposer may only withdraw
    board.OnVoteComplete(Bytes{0, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(board.Notices.back().second, "Bo was voted out");
    EXPECT_NE(board.Find(Bo), nullptr);  // the roster hears of it by its own message

    // A lost expulsion has a text of its own that names the member. The emblem below gets the
    // general one, filled with the name of the matter.
    ASSERT_TRUE(board.OnVoteProcess(VoteProcess(0, 0, Bo, Self)));
    board.OnVoteComplete(Bytes{0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(board.Notices.back().second, "Bo stays");
    ASSERT_TRUE(board.OnVoteProcess(VoteProcess(0, 2, 0, Bo)));
    board.OnVoteComplete(Bytes{0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(board.Notices.back().second, "emblem rejected");

    ASSERT_TRUE(board.OnVoteProcess(VoteProcess(0, 1, Bo, Bo)));
    board.OnCancelResult({});
    EXPECT_TRUE(board.Vote);
    board.OnCancelResult(Bytes{0});
    EXPECT_FALSE(board.Vote);
    EXPECT_EQ(board.Notices.back().second, "Withdrawn");

    const int version = board.Version;
    board.OnVoteState(Bytes(8));  // counts without a vote change nothing
    EXPECT_EQ(board.Version, version);
    // With state 2 instead of 3 the player may neither vote nor withdraw.
    board.State = 2;
    ASSERT_TRUE(board.OnVoteProcess(VoteProcess(0, 1, Bo, Bo)));
    EXPECT_EQ(board.VoteButtons(), std::make_pair(false, false));
}

Bytes Movement(uint32_t serial, uint8_t kind, bool in, double rizazi, double gold, double leftRizazi = 5000) {
    const auto bytes = EncodeRecord(guild_io_money_inform{.dwMemberSerial = serial,
                                                          .byKind = kind,
                                                          .byIntoBank = in,
                                                          .dRizazi = rizazi,
                                                          .dGold = gold,
                                                          .dLeftRizazi = leftRizazi,
                                                          .dLeftGold = 70,
                                                          .byDate = {4, 3, 2, 1}});
    return Bytes(bytes.begin(), bytes.end());
}

TEST(GuildVotes, KeepsTheBankLedger) {
    const GameData data;
    data.Write("texts.json", R"({"9": "Gold", "1574": "%s paid in %s", "1577": "You took %s", "2578": "Upkeep",
                                 "2579": "Upkeep: %s"})");
    ZqGuildBoard board = Guild();
    board.OnIoMoney(Movement(Bo, 0, true, 1500, 0), "Rizazi");
    EXPECT_EQ(board.Notices.back().second, "Bo paid in 1,500 Rizazi");
    EXPECT_EQ(board.Rizazi, 5000);
    // Money going out arrives negative here. The notice and the ledger hold the amount without its
    // sign, and Input tells the direction.
    board.OnIoMoney(Movement(Self, 0, false, -1234567, -20), "Rizazi");
    EXPECT_EQ(board.Notices.back().second, "You took 1,234,567 Rizazi, 20 Gold");
    EXPECT_EQ(board.Ledger.front().Rizazi, 1234567);
    EXPECT_FALSE(board.Ledger.front().Input);
    board.OnIoMoney(Movement(99, 0, true, 10, 0), "Rizazi");  // off the roster: no line
    board.OnIoMoney(Movement(0, 6, true, 10, 0), "Rizazi");
    EXPECT_EQ(board.Ledger.size(), 2u);
    // Serial 0 is no member: the kind decides here, and the ledger line takes the text for upkeep
    // as its name. The balance of -8 is kept as 8.
    board.OnIoMoney(Movement(0, 5, false, 0, 3000, -8), "Rizazi");
    EXPECT_EQ(board.Notices.back().second, "Upkeep: 3,000 Gold");
    EXPECT_EQ(board.Ledger.front().Name, "Upkeep");
    EXPECT_EQ(board.Ledger.front().LeftRizazi, 8);
    EXPECT_EQ(board.Ledger.front().Date, (std::array<uint8_t, 4>{4, 3, 2, 1}));

    // With the three lines from before, 103 movements have arrived. New ones go in front, so the
    // cap cuts at the back.
    for (int n = 0; n < 100; ++n)
        board.OnIoMoney(Movement(0, 1, true, n, 0), "Rizazi");
    EXPECT_EQ(board.Ledger.size(), ZqGuildBoard::LedgerMax);
    EXPECT_EQ(board.Ledger.back().Rizazi, 0);  // the oldest movements went first

    ByteWriter download;
    // An entry is a name, two amounts, two balances and four bytes. The amount of -50 makes the
    // first one a withdrawal of 50. The leading size is 0, and the entries are read all the same.
    download.U16(0).U8(3).U8(3).Append(AsBytes("Ann")).F64(-50).F64(0).F64(1).F64(2).U32(0);
    download.U8(2).Append(AsBytes("Bo")).F64(0).F64(9).F64(3).F64(4).U32(0);
    // Unlike in the applicants' download, a cut entry does not refuse the body: the two whole ones
    // before it are kept.
    download.U8(1).Append(AsBytes("C")).F64(1);  // cut short: reading stops here
    ASSERT_TRUE(board.OnMoneyIoDownload(download.View()));
    ASSERT_EQ(board.Ledger.size(), 2u);
    EXPECT_FALSE(board.Ledger[0].Input);
    EXPECT_EQ(board.Ledger[0].Rizazi, 50);
    EXPECT_TRUE(board.Ledger[1].Input);

    board.LeaveGuild();
    board.OnIoMoney(Movement(0, 1, true, 1, 0), "Rizazi");
    EXPECT_TRUE(board.Ledger.empty());
}

TEST(GuildVotes, CapsWithdrawalsAndWordsAmounts) {
    const GameData data;
    data.Write("texts.json", R"({"9": "Gold"})");
    // The cap of 1,000,000,000 fits a signed 32-bit number, which 2,500,000,000 would not.
    EXPECT_EQ(ZqGuildBoard::WithdrawRizaziMax(2500000000.0), 1000000000);
    EXPECT_EQ(ZqGuildBoard::WithdrawRizaziMax(-5), 0);
    EXPECT_EQ(ZqGuildBoard::WithdrawGoldMax(7000000), 5000000);
    // NaN is neither above nor below a limit and has no defined conversion to an integer, so it
    // must end as 0 before any cast.
    EXPECT_EQ(ZqGuildBoard::WithdrawGoldMax(std::nan("")), 0);
    EXPECT_EQ(ZqGuildBoard::Amounts(1500, 0, "CP"), "1,500 CP");
    EXPECT_EQ(ZqGuildBoard::Amounts(0, 2, "CP"), "2 Gold");
    EXPECT_EQ(ZqGuildBoard::Amounts(0, 0, "CP"), "");

    SentFrames zone;
    zone.SendFrame(ZqGuildBoard::BuildPushMoney(300, 4));
    // The arguments change places on the wire: 4 goes first, then 300.
    EXPECT_EQ(zone.Last(), ByteWriter().U16(12).U8(27).U8(35).U32(4).U32(300).Take());
    zone.SendFrame(ZqGuildBoard::BuildCancelSuggest(900));
    EXPECT_EQ(zone.Last(), ByteWriter().U16(8).U8(27).U8(21).U32(900).Take());
    EXPECT_TRUE(zone.Refused.empty());
}

}  // namespace
}  // namespace zq
