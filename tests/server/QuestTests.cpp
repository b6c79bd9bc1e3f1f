/*
 * Plays the first two quests of a race from the offer to the reward, and checks the messages that
 * tell the client of each stage. Talks, the briefing and the choice of a reward go over the
 * session as a player would send them, while the place beside the hero and the kills are set
 * directly on the server. Progress comes as {24, 6}, whose body begins with the quest's slot, the
 * act and the count; its running total shows which kills were counted.
 */
#include <algorithm>
#include <ranges>

#include <gtest/gtest.h>

#include "Net/Feeds/Services/ZqQuestFeed.h"
#include "Support/server/LocalServer.h"

namespace zq {
namespace {

constexpr ZqOp Talk{24, 10};
constexpr int FirstQuest = 1;   // the first quest of race 0's book: its briefing, then five Bristle Hogs
constexpr int GatherQuest = 2;  // the next one: eight things gathered from the hunt, then a word at store 0

/// Ada of race 0 next to the hero of her home town.
struct Questing : testing::Test {
    Questing() { Enter(ada); }

    // Looks the character up by name, so it serves a second login as well. It moves her to the
    // hero on the server's side without a walk, and keeps the hero's store number, by which
    // TalkToHero addresses him.
    void Enter(HeadlessClient& client) {
        client.EnterWorld("ada", "pw", "Ada");
        hero = server.With([](ServerContext& context, ServerFeatures& features) {
            ZoneClient& ada = *features.Clients.ByName("Ada");
            const MapPlace& map = *context.Content.Map(ada.Character->Map);
            const NpcPlace& npc = *std::ranges::find(map.Npcs, std::string("hero"), &NpcPlace::Role);
            ada.Character->Pos = npc.At;
            return npc.Store;
        });
    }
    // The count is the total since this client connected, not since the last call, so later waits
    // in a test must add what came before.
    Bytes Await(HeadlessClient& client, ZqOp op, int count = 1) {
        client.PumpUntil([&] { return client.Received(op) >= count; }, op.ToString());
        return std::ranges::find(client.Packets | std::views::reverse, op, &std::pair<ZqOp, Bytes>::first)->second;
    }
    Bytes Await(ZqOp op, int count = 1) { return Await(ada, op, count); }
    void TalkToHero() { ada.Session.Send(ZqWire::Build(Talk, Bytes{static_cast<uint8_t>(hero), 0})); }
    void KillHogs(int count) {
        server.With([&](ServerContext&, ServerFeatures& features) {
            ZoneClient& client = *features.Clients.ByName("Ada");
            const auto hog = std::ranges::find_if(features.Monsters.All(),
                                                  [](const auto& m) { return m->Alive && m->Kind->Code == "00001"; });
            // One living hog is credited to Ada again and again, so the test needs neither a fight
            // nor several hogs nearby.
            for (int i = 0; i < count; ++i)
                features.Combat.KilledBy(**hog, client);
        });
    }

    LocalServer server;
    HeadlessClient ada{server};
    int hero = 0;
};

TEST_F(Questing, TheHeroOffersTheQuestWhoseStepsAreCountedUntilTheChosenRewardArrives) {
    EXPECT_EQ(Await({4, 34}), Bytes{0}) << "the home town is a town";
    TalkToHero();
    const Bytes waited = Await({24, 2});
    EXPECT_EQ(ByteReader(ByteView(waited).subspan(1)).U32(), uint32_t(FirstQuest));
    const QuestSlotInfo slot = ZqQuestFeed::Slot(Await({24, 1}));
    EXPECT_EQ(slot.Slot, 0);
    EXPECT_EQ(slot.Index, FirstQuest);

    TalkToHero();
    KillHogs(1);
    EXPECT_EQ(Await({24, 6}), (Bytes{0, 1, 1, 0})) << "a kill counts on the quest's second act";
    EXPECT_EQ(ada.Received({24, 1}), 1) << "a running quest is not offered again";

    ada.Session.Send(ZqQuestFeed::BriefPass(0));
    EXPECT_EQ(Await({24, 6}, 2), (Bytes{0, 0, 1, 0})) << "the briefing read";
    // With the first kill this makes seven. Kills two to five are reported, which with the first
    // kill and the briefing gives six messages; the last two add none.
    KillHogs(6);
    EXPECT_EQ(Await({24, 6}, 6), (Bytes{0, 1, 5, 0})) << "counted up to five, and no further";
    EXPECT_EQ(Await({24, 8}), Bytes{0}) << "two reward items: the player chooses";

    // The quest has no such reward: the choice counts as the one violation expected below and
    // leaves the quest waiting, so the next choice still succeeds.
    ada.Session.Send(ZqQuestFeed::SelectReward(0, 7));
    ada.Session.Send(ZqQuestFeed::SelectReward(0, 1));
    const ZqQuestFeed::Reward reward = ZqQuestFeed::RewardItem(Await({11, 9}));
    EXPECT_EQ(reward.Reason, QuestGiverFeature::RewardReason);
    EXPECT_EQ(reward.ItemIndex, 0) << "the second reward item, of table 14";
    EXPECT_EQ(Await({24, 5}), Bytes{0});
    EXPECT_EQ(server.Violations(), 1) << "the choice of a reward that the quest lacks";
    const std::string bag = server.Server->Command(Format("/player inv {0}", ada.Session.Base.ZoneIndex));
    // The space after the number keeps serial 12 from matching 123.
    EXPECT_NE(bag.find(Format("serial {0} ", reward.Serial)), std::string::npos) << bag;
}

TEST_F(Questing, TheQuestListKeepsARunningQuestAndItsCountsAcrossLogins) {
    TalkToHero();
    Await({24, 1});
    KillHogs(2);
    // Both kills must be counted before the logout, or there would be less to keep.
    Await({24, 6}, 2);
    ada.Session.Logout();
    ada.PumpUntil(SessionState::Closed);

    HeadlessClient again(server);
    Enter(again);
    const std::vector<QuestSlotInfo> list = ZqQuestFeed::Download(Await(again, {3, 12}));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Index, FirstQuest);
    EXPECT_EQ(list[0].Num1, 2);

    // Three more hogs finish it: the count went on from where it was kept.
    server.With([&](ServerContext&, ServerFeatures& features) {
        ZoneClient& client = *features.Clients.ByName("Ada");
        const auto hog = std::ranges::find_if(features.Monsters.All(),
                                              [](const auto& m) { return m->Alive && m->Kind->Code == "00001"; });
        for (int i = 0; i < 3; ++i)
            features.Combat.KilledBy(**hog, client);
    });
    // The new client has received nothing yet, so three kills make three messages, and the count
    // goes from 2 to 5.
    EXPECT_EQ(Await(again, {24, 6}, 3), (Bytes{0, 1, 5, 0}));
}

TEST_F(Questing, TheGatheringQuestComesNextAndIsFinishedByHuntingAndATalk) {
    TalkToHero();
    Await({24, 1});
    ada.Session.Send(ZqQuestFeed::BriefPass(0));
    KillHogs(5);
    Await({24, 8});
    ada.Session.Send(ZqQuestFeed::SelectReward(0, 1));
    Await({24, 5});

    TalkToHero();
    const Bytes waited = Await({24, 2}, 2);
    EXPECT_EQ(ByteReader(ByteView(waited).subspan(1)).U32(), uint32_t(GatherQuest)) << "the quest after the first";
    EXPECT_EQ(ZqQuestFeed::Slot(Await({24, 1}, 2)).Index, GatherQuest);
    KillHogs(9);
    // The first quest left six messages, one for the briefing and five for the hogs. Of the nine
    // kills here eight are reported, on act 0 this time.
    EXPECT_EQ(Await({24, 6}, 6 + 8), (Bytes{0, 0, 8, 0})) << "each kill gathers one, up to eight";
    EXPECT_EQ(ada.Received({24, 6}), 6 + 8) << "and no further";

    // The first byte names the store, here 0 in place of the hero's.
    ada.Session.Send(ZqWire::Build(Talk, Bytes{0, 0}));
    EXPECT_EQ(Await({24, 5}, 2), Bytes{0}) << "the word at store 0 ends it";
}

}  // namespace
}  // namespace zq
