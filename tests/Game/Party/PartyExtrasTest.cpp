/*
 * Checks the party features around the member list: lock, loot mode and leadership requests,
 * member effects and positions, and the lines shown for loot and shared experience. Request
 * methods return a frame, or an empty one when refused, in some cases with a text id in the last
 * argument. Handlers for server messages return the line to show, or nothing. Wording comes
 * through the Text hook, which each test replaces, so the expected lines don't depend on game
 * data.
 */
#include <gtest/gtest.h>

#include "Game/Party/ZqPartyExtras.h"
#include "Protocol/Records/PartyRecords.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

TEST(PartyExtras, ThrottlesLootModeAndRefusesNonLeaders) {
    ZqPartyExtras party;
    // Other ids come back as "t" and the number, so a result such as "t564" shows which text was
    // picked. Only 429 has a place for a name.
    party.Text = [](int32_t id) { return id == 429 ? std::string("%s leads") : "t" + std::to_string(id); };
    SentFrames zone;
    int32_t text = 0;
    EXPECT_TRUE(party.LockRequest(false, text).empty());
    EXPECT_EQ(text, 440);
    const Bytes lock = party.LockRequest(true, text);
    EXPECT_EQ(lock, (Bytes{5, 0, 16, 17, 1}));
    EXPECT_TRUE(party.SuccessionRequest(true, false, 9, text).empty());
    EXPECT_EQ(text, 427);
    // The first request goes out at 0, and the next is held back until 1000. Mode 3 is refused
    // even then, and that refusal must not start a new wait, since mode 2 still goes out at the
    // same moment.
    EXPECT_FALSE(party.LootRequest(1, 0).empty());
    EXPECT_TRUE(party.LootRequest(2, 999).empty());
    EXPECT_TRUE(party.LootRequest(3, 1000).empty());
    const Bytes loot = party.LootRequest(2, 1000);
    ASSERT_FALSE(loot.empty());
    for (const Bytes& frame : {lock, loot, party.SuccessionRequest(true, true, 9, text)}) {
        const FrameView view = *ZqWire::TryRead(frame);
        EXPECT_TRUE(zone.Send(view.Op, view.Body));
    }
    EXPECT_EQ(party.OnLockResult(255), "t564");
    EXPECT_FALSE(party.Locked);
    EXPECT_EQ(party.OnLockResult(1), std::nullopt);
    EXPECT_EQ(party.LockButtonText(true), 994);
    EXPECT_EQ(party.OnSuccession(9, [](uint32_t) { return std::optional<std::string>("Ann"); }), "Ann leads");
    // Without a name lookup the answer falls back to text 430, which needs no name.
    EXPECT_EQ(party.OnSuccession(9, {}), "t430");
    EXPECT_EQ(ZqPartyExtras::LootFrame(1, 1, true), 11);
    EXPECT_EQ(ZqPartyExtras::LootFrame(2, 1, true), 12);
    EXPECT_EQ(ZqPartyExtras::LootFrame(0, 2, false), 13);
}

TEST(PartyExtras, KeepsMemberEffectsAndLoot) {
    ZqPartyExtras party;
    party.Text = [](int32_t id) { return id == 1399 ? std::string("%s took %d %s") : std::string(); };
    // Seventeen different effects for one member, one more than are kept.
    for (uint16_t code = 0; code < 17; ++code)
        party.OnEffect(5, true, code, 1);
    EXPECT_EQ(party.Effects[5].size(), 16u);
    // A repeated code at the limit takes the last place with its new level, and the list doesn't
    // grow.
    party.OnEffect(5, true, 3, 7);
    EXPECT_EQ(party.Effects[5].size(), 16u);
    EXPECT_EQ(party.Effects[5].back().Level, 7);

    ByteWriter info;
    // The 20 announces twenty effects, but only five follow. Reading must stop at the end of the
    // data and keep those five. The coordinates are signed, which the -4 proves.
    info.U32(6).Fill(7).U8(2).I16(-4).I16(9).U8(20);
    for (int i = 0; i < 5; ++i)
        info.U16(static_cast<uint16_t>(i)).U8(1);
    party.OnMemberInfo(info.View());
    EXPECT_EQ(party.Effects[6].size(), 5u);
    EXPECT_EQ(party.Positions[6].X, -4);

    const auto names = [](uint32_t serial) { return serial == 6 ? std::optional<std::string>("Bo") : std::nullopt; };
    // Notes what the item lookup was asked for, to prove that table and index reach it unswapped.
    std::pair<uint8_t, uint16_t> asked;
    const auto item = [&](uint8_t table, uint16_t index) {
        asked = {table, index};
        return std::string("Ore");
    };
    const auto loot = [](uint32_t serial) {
        const auto bytes = EncodeRecord(
            take_loot_item_inform{.dwMemberSerial = serial, .byTableCode = 16, .wItemIndex = 1, .byAmount = 3});
        return Bytes(bytes.begin(), bytes.end());
    };
    // The second argument is the player's own serial. A line appears for another member whose name
    // is known; the player's own loot, an unknown member and a message cut to 7 bytes give none.
    EXPECT_EQ(party.OnLootTaken(loot(6), 1, names, item), "Bo took 3 Ore");
    EXPECT_EQ(asked, std::pair(uint8_t{16}, uint16_t{1}));
    EXPECT_EQ(party.OnLootTaken(loot(6), 6, names, item), std::nullopt);
    EXPECT_EQ(party.OnLootTaken(loot(7), 1, names, item), std::nullopt);
    EXPECT_EQ(party.OnLootTaken(ByteView(loot(6)).first(7), 1, names, item), std::nullopt);
    party.Forget(6);
    EXPECT_FALSE(party.Positions.contains(6));
}

TEST(PartyExtras, SharedKillExperienceReadsAsTheServerSentIt) {
    ZqPartyExtras party;
    party.Text = [](int32_t id) { return id == 2647 ? std::string("You gained %s experience.") : std::string(); };
    // The shortest text that names the float is wanted. 12.3f is really about 12.3000002, which
    // must not show, 250 gets no decimals, and 0.001 must not turn into exponent form.
    const std::pair<float, const char*> cases[] = {{12.3f, "12.3"}, {0.1f, "0.1"}, {250, "250"}, {1e-3f, "0.001"}};
    for (const auto& [exp, shown] : cases)
        EXPECT_EQ(party.OnKillExp(exp, true), "You gained " + std::string(shown) + " experience.") << shown;
    EXPECT_EQ(party.OnKillExp(12.3f, false), std::nullopt) << "nothing outside a party";
}

}  // namespace
}  // namespace zq
