/*
 * Encodes chain_state records and passes them to ZqChain, then checks which chains it keeps, which
 * stage can be claimed and which texts and request bodies it produces. A record describes one
 * slot, so a list of chains builds up over several OnState calls, and the outcome depends on their
 * order. NpcName is a static hook shared by all ZqChain objects, so a test that sets it has to
 * clear it again.
 */
#include <gtest/gtest.h>

#include "Game/Chains/ZqChain.h"
#include "Protocol/Records/DailyRecords.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

struct StageBytes {
    uint8_t Kind = 1, State = 1;
    uint32_t Progress = 0, Target = 5;
    std::array<int16_t, 4> Npc{-1, -1, -1, -1};
    uint8_t NpcDone = 0;
    uint16_t TextId = 0;
};

Bytes Encoded(const chain_state& state) {
    const auto bytes = EncodeRecord(state);
    return Bytes(bytes.begin(), bytes.end());
}

// Builds the record for one slot, with 100 left to run and Period 1, which the texts call weekly.
// Stages beyond the room in the record make at() throw instead of writing past its end.
Bytes State(uint8_t index, uint8_t count, uint16_t chain, std::vector<StageBytes> stages, uint8_t version = 1,
            uint8_t event = 0) {
    chain_state state{.Version = version,
                      .Event = event,
                      .Slot = index,
                      .SlotCount = count,
                      .ChainId = chain,
                      .Period = 1,
                      .Enabled = 1,
                      .StageCount = static_cast<uint8_t>(stages.size()),
                      .EndsIn = 100};
    for (size_t n = 0; n < stages.size(); ++n) {
        const StageBytes& s = stages[n];
        state.Stages.at(n) = {.Kind = s.Kind,
                              .State = s.State,
                              .Progress = s.Progress,
                              .Target = s.Target,
                              .ArgTable = 255,
                              .PrizeTable = 255,
                              .Npcs = s.Npc,
                              .NpcDone = s.NpcDone,
                              .Text = s.TextId};
    }
    return Encoded(state);
}

TEST(Chains, BuildTheirSlotsMessageByMessage) {
    double now = 0;
    ZqChain chains([&] { return now; });
    ZqChain::StateMsg m;
    EXPECT_FALSE(chains.OnState(State(0, 1, 7, {{}}, 2), m));
    EXPECT_FALSE(chains.OnState(State(0, 1, 7, {{}}, 1, 5), m));
    // The count is changed after decoding, so the record keeps its normal length and only
    // StageCount is out of range.
    chain_state eleven = DecodeRecord<chain_state>(State(0, 1, 7, {{}}));
    eleven.StageCount = 11;
    EXPECT_FALSE(chains.OnState(Encoded(eleven), m));
    EXPECT_FALSE(chains.OnState(Bytes(333, 1), m));
    // None of the refused messages may leave a trace, so Known is still false here.
    EXPECT_FALSE(chains.Known);

    ASSERT_TRUE(chains.OnState(State(0, 3, 7, {{}}), m));
    ASSERT_TRUE(chains.OnState(State(1, 3, 8, {{}}), m));
    ASSERT_TRUE(chains.OnState(State(2, 3, 7, {{}}), m));  // chain 7 moves to slot 2
    ASSERT_EQ(chains.Chains().size(), 2u);
    // Slot 0 was emptied when chain 7 moved, so the list now starts with chain 8 from slot 1.
    EXPECT_EQ(chains.Chains()[0]->Id, 8);
    ASSERT_TRUE(chains.OnState(State(0, 2, 0, {}), m));  // two slots: slot 2 goes
    EXPECT_EQ(chains.Chains().size(), 1u);
    now = 40;
    // The time left is counted down locally from the moment of the message: 100 received at time 0
    // leaves 60 at time 40.
    EXPECT_EQ(chains.EndsIn(chains.Find(8).get()), 60);
    ASSERT_TRUE(chains.OnState(State(5, 2, 9, {{}}), m));  // a slot past the count stores nothing
    EXPECT_EQ(chains.Find(9), nullptr);
    // A slot count of 0 drops whatever was still held.
    ASSERT_TRUE(chains.OnState(State(0, 0, 0, {}), m));
    EXPECT_TRUE(chains.Chains().empty());
}

TEST(Chains, FindTheStageToClaim) {
    using S = ZqChain::StageState;
    const auto chain = [](std::initializer_list<S> states) {
        ZqChain::Chain c;
        for (const S state : states)
            c.E.push_back({.State = static_cast<uint8_t>(state)});
        return c;
    };
    EXPECT_EQ(chain({S::Claimed, S::Done, S::InProgress}).ClaimableStage(), 2);
    // Stages are claimed in order, so the unfinished stage 2 holds back the finished stage 3. The
    // result counts from 1, and 0 means that nothing can be claimed.
    EXPECT_EQ(chain({S::Claimed, S::InProgress, S::Done}).ClaimableStage(), 0);
    EXPECT_EQ(chain({S::Claimed, S::Claimed}).ClaimableStage(), 0);
    EXPECT_EQ(chain({S::Claimed, S::Claimed}).FirstOpen(), 0);
}

TEST(Chains, OfferMerchantLinesAndNameTheirNpcs) {
    const GameData data;
    ZqChain::NpcName = [](int16_t store) { return store == 5 ? "Smith" : store == 9 ? "Baker" : ""; };
    ZqChain chains;
    ZqChain::StateMsg m;
    // NpcDone holds one bit per place in Npc. The value 2 marks the second place, merchant 9, as
    // done, so this stage is offered by merchant 5 alone.
    const StageBytes talk{.Kind = 11, .Target = 1, .Npc = {5, 9, -1, -1}, .NpcDone = 2};
    // Here the bit of merchant 9 is set as well, but a hand-in stage keeps its line in spite of
    // it.
    const StageBytes handIn{.Kind = 12, .Target = 3, .Npc = {9, -1, -1, -1}, .NpcDone = 1};
    ASSERT_TRUE(chains.OnState(State(0, 1, 4, {talk, handIn}), m));
    EXPECT_EQ(chains.NpcLines(5).size(), 1u);
    ASSERT_EQ(chains.NpcLines(9).size(), 1u);
    EXPECT_EQ(chains.NpcLines(9)[0].Stage, 2);
    EXPECT_EQ(ZqChain::NpcLineLabel(chains.NpcLines(9)[0]), "Event: hand in");

    const ZqChain::Stage& first = *chains.Find(4)->StageAt(1);
    EXPECT_EQ(ZqChain::Goal(first, 0, 0, 10), "Talk to 1 of: Smith, Baker");
    ZqChain::Stage two = first;
    two.Target = 2;
    EXPECT_EQ(ZqChain::Goal(two, 0, 0, 10), "Talk to: Smith, Baker");
    // The largest unsigned target is capped at 2147483647, so it can't show up as a negative
    // number.
    ZqChain::Stage huge{.Kind = 2, .Target = 0xFFFFFFFF};
    EXPECT_EQ(ZqChain::Goal(huge, 0, 0, 10), "Clear 2147483647 battle dungeon(s)");
    EXPECT_EQ(chains.NpcText(0, 4, 2), "Handed in: 0 / 3");
    EXPECT_EQ(chains.ClaimText(0, 4, 1), "Weekly event: reward of stage 1 received");
    // Chain 99 is not known, so its period isn't either, and the text falls back to the plain
    // word.
    EXPECT_EQ(chains.ClaimText(0, 99, 1), "Event: reward of stage 1 received");
    // Clears the static hook, which would otherwise keep naming merchants in later tests.
    ZqChain::NpcName = {};
}

TEST(Chains, ReadServerTextsOnlyInTheirRange) {
    const GameData data;
    data.Write("lang/en.json", R"({"908006": "Six"})");
    EXPECT_EQ(ZqChain::ServerText(1999, 1), std::nullopt);
    EXPECT_EQ(ZqChain::ServerText(0, 0), std::nullopt);
    EXPECT_EQ(ZqChain::ServerText(5, 1), "Six");
    EXPECT_TRUE(ZqChain::ClaimBody(0, 1).empty());
    EXPECT_TRUE(ZqChain::ClaimBody(1, 11).empty());
    // A store number has to fit a signed 16-bit field, so 32768 is one too many and yields an
    // empty body.
    EXPECT_TRUE(ZqChain::NpcBody(1, 1, 32768).empty());
    // Numbers of two bytes go out low byte first: 0x0102 becomes 2, 1 and store 9 becomes 9, 0.
    EXPECT_EQ(ZqChain::NpcBody(0x0102, 3, 9), (Bytes{1, 2, 1, 3, 9, 0}));
}

}  // namespace
}  // namespace zq
