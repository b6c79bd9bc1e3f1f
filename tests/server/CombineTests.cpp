/*
 * Plays item combination through a client that keeps its own model of bag and purse, and checks
 * that model against the server's after the main steps. A request names a recipe with stacks and
 * amounts; if it fits, the server takes the cost at once and holds the result under a key until an
 * accept with that key collects it. The helpers note how many answers have come before they send,
 * then wait for one more, so they can be called any number of times. Later steps build on the bag,
 * the money and the pending result left by earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include "Game/Combine/ZqCombine.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Catalogue/Op.h"
#include "Support/server/PlayedClient.h"
#include "server/People/CombiningFeature.h"

namespace zq {
namespace {

using Mats = std::vector<std::pair<uint16_t, uint8_t>>;

/// The body of the last message of that op, empty when none came.
Bytes Last(const PlayedClient& client, ZqOp op) {
    // Searches from the newest packet back, so repeated answers of one op yield the latest.
    const auto found = std::ranges::find_if(client.Client.Packets.rbegin(), client.Client.Packets.rend(),
                                            [op](const auto& packet) { return packet.first == op; });
    return found == client.Client.Packets.rend() ? Bytes{} : found->second;
}

// Counts all messages of the op since the client was made. A caller takes the number before
// sending and waits for it to grow, which keeps an older answer from passing for the new one.
size_t Count(const PlayedClient& client, ZqOp op) {
    return std::ranges::count_if(client.Client.Packets, [op](const auto& packet) { return packet.first == op; });
}

/// Every refusal leaves the bag and the purse as they were; the combination that fits takes the fee and the
/// materials, and its result waits for one accept that names as many as it lets the player choose.
TEST(ServerCombine, ChecksTheMaterialsAndHoldsTheResultUntilItIsAccepted) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    // The bag has to be loaded first, as the helpers below look for given items in the client's
    // copy of it.
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    const int zone = ada.Session.Base.ZoneIndex;
    // Returns the serial only once the client's own bag shows the item, so that a snapshot taken
    // afterwards already includes it.
    const auto give = [&](const std::string& item, int amount) {
        const std::string reply = server.Server->Command(Format("/player give {0} {1} {2}", zone, item, amount));
        const auto serial = static_cast<uint16_t>(std::stoi(reply.substr(reply.find(' ') + 1)));
        ada.PumpUntil([&] { return ada.Character.Items.Contains(serial); }, "the given item");
        return serial;
    };
    // The recipe takes 5 of each ore: the seven leave 2 behind, the five are used up. The jewel
    // belongs to no material of that recipe and serves only a refusal.
    const uint16_t iron = give("ioore01", 7), glow = give("ioore02", 5), jewel = give("irjwl34", 1);
    const auto ask = [&](int32_t recipe, const Mats& mats) {
        const size_t before = Count(ada, Op::combine_ex_item_result_zocl);
        ada.Session.Send(ZqCombine::BuildRequest(recipe, mats));
        ada.PumpUntil([&] { return Count(ada, Op::combine_ex_item_result_zocl) > before; }, "the answer");
        return ZqCombine::ParseResult(Last(ada, Op::combine_ex_item_result_zocl));
    };
    // One bad request with the code that the server must answer and the text number that the
    // client derives from it. Several codes share one text, so both are checked.
    struct Refusal {
        std::string Name;
        int32_t Recipe;
        Mats Given;
        uint8_t Err;
        int32_t Text;  // what the client shows for the code, always in a box
    };
    // Each row breaks one rule. The repeated stack asks for 5 + 2 of the 7 held, so it is refused
    // for the repetition and not for the amount. The last row has the right materials and fails
    // only because the purse is still empty, so the table must run before money is granted.
    const std::vector<Refusal> refusals = {
        {"no such recipe", 9, {{iron, 5}, {glow, 5}}, CombiningFeature::BadMaterial, 2291},
        {"a stack that is not there", 0, {{iron, 5}, {999, 5}}, CombiningFeature::BadMaterial, 2291},
        {"one stack twice", 0, {{iron, 5}, {iron, 2}}, CombiningFeature::BadMaterial, 2291},
        {"more than the stack holds", 0, {{iron, 5}, {glow, 6}}, CombiningFeature::BadMaterial, 2291},
        {"amounts the recipe does not take", 0, {{iron, 6}, {glow, 5}}, CombiningFeature::NoFit, 2291},
        {"materials of another recipe", 0, {{iron, 5}, {jewel, 1}}, CombiningFeature::NoFit, 2291},
        {"no money for the fee", 0, {{iron, 5}, {glow, 5}}, CombiningFeature::NoMoney, 2290},
    };
    // Taken from the client before the refusals and compared with the server's holdings after
    // them, so a material or fee taken by mistake would show even if the client had not been told.
    const std::set<std::string> held = ada.Held();
    for (const Refusal& test : refusals) {
        SCOPED_TRACE(test.Name);
        const auto answer = ask(test.Recipe, test.Given);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Err, test.Err);
        const ZqCombine::ErrorInfo said = ZqCombine::ErrorText(answer->Err);
        EXPECT_EQ(said.Text, test.Text);
        EXPECT_TRUE(said.Box);
        EXPECT_TRUE(answer->Items.empty());
    }
    EXPECT_EQ(ada.HeldOnServer(), held);

    server.Server->Command("/gm as Ada show me the money 1000");
    ada.PumpUntil([&] { return ada.Character.Rizazi == 1000; }, "the money");
    const auto result = ask(0, {{iron, 5}, {glow, 5}});
    ASSERT_TRUE(result);
    ASSERT_EQ(result->Err, 0);
    EXPECT_EQ(result->Dlg, 0);
    // Three results are offered and the player may take one of them.
    EXPECT_EQ(result->SelectCount, 1);
    EXPECT_EQ(result->Items.size(), 3u);
    // The materials and the fee may reach the client in separate messages, so both are awaited
    // before the sides are compared. The fee is 500: 1000 becomes 500.
    ada.PumpUntil([&] { return !ada.Character.Items.Contains(glow) && ada.Character.Rizazi == 500; }, "the taking");
    EXPECT_EQ(ada.Character.Items.Find(iron)->Dur, 2u);
    EXPECT_EQ(ada.Held(), ada.HeldOnServer());
    // Asked again before accepting, the server offers the same result and takes nothing more.
    EXPECT_EQ(ask(0, {{iron, 1}})->Key, result->Key);

    // Sends an accept with the given key and choices and returns the raw answer, a single byte
    // with the outcome.
    const auto accept = [&](uint32_t key, std::vector<uint8_t> chosen) {
        const size_t before = Count(ada, Op::combine_ex_item_accept_result_zocl);
        ada.Session.Send(ZqCombine::BuildAccept(key, 0, chosen));
        ada.PumpUntil([&] { return Count(ada, Op::combine_ex_item_accept_result_zocl) > before; }, "the accept answer");
        return Last(ada, Op::combine_ex_item_accept_result_zocl);
    };
    // Noted before the refused accepts, because the renewed offer may arrive while the helper is
    // still waiting for its own answer.
    const size_t offered = Count(ada, Op::combine_ex_item_result_zocl);
    EXPECT_EQ(accept(result->Key + 1, {0}), Bytes{CombiningFeature::NoResult});
    // Two choices where one is allowed. The refusal does not use up the result: it is offered
    // again, and the valid accept below still succeeds with the same key.
    EXPECT_EQ(accept(result->Key, {0, 1}), Bytes{CombiningFeature::BadChoice});
    ada.PumpUntil([&] { return Count(ada, Op::combine_ex_item_result_zocl) > offered; }, "the result offered again");
    EXPECT_EQ(ada.Held(), ada.HeldOnServer());
    EXPECT_EQ(accept(result->Key, {1}), Bytes{CombiningFeature::Accepted});
    const ItemDef* riverstone = ZqStep3Data::Item(ClientItemTable{17}, 52);
    // Items are compared by their definition, since the serial that the server gives the new item
    // is not known here.
    const auto taken = [&] {
        bool found = false;
        ada.Character.Items.ForEach([&](const auto& item) { found = found || item->Def() == riverstone; });
        return found;
    };
    ada.PumpUntil(taken, "the chosen item");
    EXPECT_EQ(ada.Held(), ada.HeldOnServer());
    EXPECT_EQ(accept(result->Key, {1}), Bytes{CombiningFeature::NoResult}) << "a result is taken once";
}

/// A result that the bag cannot hold goes in as far as the bag takes it and the rest lies on the ground beside the
/// player; a recipe that can fail loses only the materials that its answer lists; and an accept of a taken result
/// gives nothing, unless the console lifts that rule.
TEST(ServerCombine, AFullBagDropsTheRestAFailureTakesWhatItListsAndAResultIsTakenOnce) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    const int zone = ada.Session.Base.ZoneIndex;
    server.Server->Command("/gm as Ada show me the money 1000000");
    // Returns nothing when the reply does not start with "serial ", which is how the loop below
    // notices that the bag is full.
    const auto give = [&](const std::string& item) -> std::optional<uint16_t> {
        const std::string reply = server.Server->Command(Format("/player give {0} {1} 1", zone, item));
        if (!reply.starts_with("serial ")) return std::nullopt;
        const auto serial = static_cast<uint16_t>(std::stoi(reply.substr(reply.find(' ') + 1)));
        ada.PumpUntil([&] { return ada.Character.Items.Contains(serial); }, "the given item");
        return serial;
    };
    const auto ask = [&](int32_t recipe, const Mats& mats) {
        const size_t before = Count(ada, Op::combine_ex_item_result_zocl);
        ada.Session.Send(ZqCombine::BuildRequest(recipe, mats));
        ada.PumpUntil([&] { return Count(ada, Op::combine_ex_item_result_zocl) > before; }, "the answer");
        return ZqCombine::ParseResult(Last(ada, Op::combine_ex_item_result_zocl));
    };
    // Passes back the dialog number that the result came with and chooses nothing, for results
    // that are taken whole.
    const auto accept = [&](uint32_t key, uint8_t dlg) {
        const size_t before = Count(ada, Op::combine_ex_item_accept_result_zocl);
        ada.Session.Send(ZqCombine::BuildAccept(key, dlg, {}));
        ada.PumpUntil([&] { return Count(ada, Op::combine_ex_item_accept_result_zocl) > before; }, "the accept answer");
        return Last(ada, Op::combine_ex_item_accept_result_zocl);
    };

    // Only items stored in the bag are counted, because the client's item list covers other
    // storages as well.
    const auto bagged = [&] {
        size_t n = 0;
        ada.Character.Items.ForEach([&](const auto& item) { n += item->Storage == StorageCode::Bag ? 1 : 0; });
        return n;
    };
    // Given before the bag is filled, since afterwards there would be no room for it. It is also
    // the one material of the recipe, so using it frees exactly one slot.
    const uint16_t coffer = *give("iycsa13");
    // A worn piece given without an upgrade word comes empty, with the sockets of its kind.
    const std::optional<uint16_t> blade = give("iwevn01");
    ASSERT_TRUE(blade);
    EXPECT_EQ(ada.Character.Items.Find(*blade)->Upt, 0x4FFFFFFFu);
    // Each pass adds one more blade until the server refuses, which leaves the bag full.
    while (give("iwevn01")) {
    }
    const auto result = ask(3, {{coffer, 1}});
    ASSERT_TRUE(result);
    ASSERT_EQ(result->Err, 0);
    ASSERT_EQ(result->Items.size(), 4u);
    // The coffer must be gone before the items are counted below, or the count would be one too
    // high. Of the four results one then fits the freed slot and three fall to the ground.
    ada.PumpUntil([&] { return !ada.Character.Items.Contains(coffer); }, "the coffer taken");
    const size_t items = ada.Character.Items.Size(), boxes = ada.Character.Loot.Ground.size();
    EXPECT_EQ(accept(result->Key, 1), Bytes{CombiningFeature::Accepted});
    ada.PumpUntil([&] { return ada.Character.Loot.Ground.size() == boxes + 3; }, "three boxes on the ground");
    ada.PumpUntil([&] { return ada.Character.Items.Size() == items + 1; }, "one result in the freed slot");
    // The fee's money change may come after the bag's, so the two sides are compared once the client has both.
    ada.PumpUntil([&] { return ada.Held() == ada.HeldOnServer(); }, "the bag and money as the server holds them");

    server.Server->Command("/gm as Ada clear inven");
    ada.PumpUntil([&] { return bagged() == 0; }, "an empty bag");
    // Seeded so that the first throw of the dice fails.
    std::optional<CombineResult> failed;
    // Tries one seed after another and stops at the first failure. Every round starts from an
    // empty bag with four fresh materials, so the counts inside hold for each seed.
    for (int seed = 1; seed < 20 && !failed; ++seed) {
        server.Server->Command(Format("/combine dice {0}", seed));
        const Mats mats{{*give("icdls01"), 1}, {*give("icdms01"), 1}, {*give("iybla01"), 1}, {*give("irtal03"), 1}};
        const auto answer = ask(586, mats);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->Err, 0);
        // Dialog 2 marks the failed combination. Its answer lists the three materials that are
        // lost, so of the four only the last remains in the bag.
        if (answer->Dlg == 2) {
            failed = answer;
            ada.PumpUntil([&] { return bagged() == 1; }, "three materials gone");
            EXPECT_TRUE(ada.Character.Items.Contains(mats[3].first)) << "the talic stays";
        } else {
            // A success has to be accepted before the next round, since a request made while a
            // result is pending would only bring that same result again.
            EXPECT_EQ(accept(answer->Key, answer->Dlg), Bytes{CombiningFeature::Accepted});
            server.Server->Command("/gm as Ada clear inven");
            ada.PumpUntil([&] { return bagged() == 0; }, "an empty bag");
        }
    }
    ASSERT_TRUE(failed) << "at 80 % a failure comes within 19 seeds";
    EXPECT_EQ(failed->Items.size(), 3u);
    ada.PumpUntil([&] { return ada.Held() == ada.HeldOnServer(); }, "the bag and money as the server holds them");

    // The failed combination left nothing to accept, so a new request is answered with a result of
    // its own straight away.
    const uint16_t again = *give("iycsa13");
    const auto taken = ask(3, {{again, 1}});
    ASSERT_TRUE(taken && taken->Err == 0);
    EXPECT_EQ(accept(taken->Key, 1), Bytes{CombiningFeature::Accepted});
    EXPECT_EQ(accept(taken->Key, 1), Bytes{CombiningFeature::NoResult});
    server.Server->Command("/combine rule once off");
    // The same key is accepted a second time once the rule is off, which shows that the refusal
    // just before came from that rule and not from a forgotten result.
    EXPECT_EQ(accept(taken->Key, 1), Bytes{CombiningFeature::Accepted}) << "the planted fault gives it again";
}

}  // namespace
}  // namespace zq
