/*
 * Drives a played client through its trunk and its bag and checks, step by step, that the client's
 * own model agrees with what the server keeps. The client's side is read from the models that its
 * feeds fill, the server's side from the text that an admin command answers; for the trunk both
 * become sets of strings of one shape. Answers come some time after a request, so a test pumps the
 * client until a counter or a state shows the answer, and only then compares. Both tests end with
 * a second login, which shows that the result was kept.
 */
#include <gtest/gtest.h>

#include "Base/Text.h"
#include "Game/Items/ZqItemUse.h"
#include "Net/Feeds/Character/ZqStep4Feed.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Support/server/PlayedClient.h"

namespace zq {
namespace {

/// What the trunk model holds, and what the server keeps in the trunk: "serial table:index amount slot".
std::set<std::string> TrunkHeld(const PlayedClient& client) {
    // A set makes the comparison independent of the order in which either side lists its items.
    // Five of item 13:0 with serial 7 in slot 0 read "7 13:0 5 0".
    std::set<std::string> held;
    for (const auto& [serial, item] : client.Exchange.Trunk.Trunk)
        held.insert(Format("{0} {1}:{2} {3} {4}", serial, static_cast<int>(item->Table), item->Index, item->Amount(),
                           item->Slot));
    return held;
}

std::set<std::string> TrunkOnServer(LocalServer& server, const PlayedClient& client) {
    const std::string reply =
        server.Server->Command(Format("/player inv {0} {1}", client.Session.Base.ZoneIndex, StorageCode::Trunk));
    std::set<std::string> held;
    for (const std::string_view line : SplitLines(reply)) {
        const auto fields = AdminCommands::Split(line);
        // The size check keeps the reads up to fields[7] in range. The values stand after their
        // labels, slot at 1, serial at 3, item at 5 and amount at 7, and are put together in
        // TrunkHeld's order; a change of the command's wording would break the match.
        if (fields.size() >= 8 && fields[0] == "slot")
            held.insert(Format("{0} {1} {2} {3}", fields[3], fields[5], fields[7], fields[1]));
    }
    return held;
}

/// The body of the last message of this opcode that the client has had, if any.
std::optional<Bytes> LastOf(const PlayedClient& client, ZqOp op) {
    // Packets are kept in the order of their arrival, so the search runs from the back.
    for (auto it = client.Client.Packets.rbegin(); it != client.Client.Packets.rend(); ++it) {
        if (it->first == op) return it->second;
    }
    return std::nullopt;
}

// Gives through the server's command, then waits until the client has the item too, so that a
// caller can look it up in Character.Items at once. The serial is the number after the reply's
// first space; a reply without a number there makes std::stoi throw, which fails the test.
uint16_t Give(LocalServer& server, PlayedClient& client, const std::string& item, int amount) {
    const std::string reply =
        server.Server->Command(Format("/player give {0} {1} {2}", client.Session.Base.ZoneIndex, item, amount));
    const auto serial = static_cast<uint16_t>(std::stoi(reply.substr(reply.find(' ') + 1)));
    client.PumpUntil([&] { return client.Character.Items.Contains(serial); }, "the given item");
    return serial;
}

/// Stacks merge and pieces swap places between the bag and the trunk and inside it, a page is bought, the password
/// changed and then recovered, all through the client's trunk model; what it shows must be what the server keeps, and
/// so after a relog.
TEST(ServerPossessions, TheTrunkMergesSwapsGrowsAndChangesItsPassword) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    server.Server->Command("/gm as Ada show me the rizazi 25000");
    ada.PumpUntil([&] { return ada.Character.Rizazi == 25000; }, "the money");
    Step4Trunk& trunk = ada.Exchange.Trunk;
    ASSERT_TRUE(trunk.CreateTrunk("vault", 1, "blue"));
    ada.PumpUntil([&] { return trunk.HasTrunk; }, "the trunk");
    ASSERT_TRUE(trunk.OpenTrunk("vault"));
    ada.PumpUntil([&] { return trunk.TrunkOpen; }, "the open trunk");

    // Both counters are read before the request, so that only its own answer ends the wait.
    // Waiting for an error as well lets a refusal be reported with its code instead of running
    // into the timeout. ASSERT_TRUE leaves only this lambda, so the test goes on after a request
    // that the client would not send.
    const auto step = [&](const std::function<bool()>& request, std::string_view what) {
        const int ops = trunk.TrunkOps;
        const int errors = trunk.TrunkErrors;
        ASSERT_TRUE(request()) << what;
        ada.PumpUntil([&] { return trunk.TrunkOps > ops || trunk.TrunkErrors > errors; }, what);
        EXPECT_EQ(trunk.TrunkErrors, errors) << what << ": error " << static_cast<int>(trunk.LastTrunkError);
        EXPECT_EQ(ada.Held(), ada.HeldOnServer()) << what;
        EXPECT_EQ(TrunkHeld(ada), TrunkOnServer(server, ada)) << what;
    };
    const uint16_t five = Give(server, ada, "13.0", 5);
    const uint16_t four = Give(server, ada, "13.0", 4);
    step([&] { return trunk.Deposit(ada.Character.Items.Find(five), TrunkSlot{0}); }, "a stack into an empty slot");
    // The slot holds the same kind, so the amounts add up, 5 + 4 = 9, and the deposited serial
    // disappears. Two single pieces, as below, change places instead.
    step([&] { return trunk.Deposit(ada.Character.Items.Find(four), TrunkSlot{0}); }, "a stack onto its kind");
    EXPECT_EQ(trunk.TrunkAt(0)->Amount(), 9);
    EXPECT_FALSE(ada.Character.Items.Contains(four));

    const uint16_t sword = Give(server, ada, "6.1", 1);
    const uint16_t axe = Give(server, ada, "6.2", 1);
    // Read before the deposit: the swap must put the sword where the axe lay, and afterwards the
    // bag no longer tells where that was.
    const int axeSlot = ada.Character.Items.Find(axe)->Slot;
    step([&] { return trunk.Deposit(ada.Character.Items.Find(sword), TrunkSlot{1}); }, "a piece into an empty slot");
    step([&] { return trunk.Deposit(ada.Character.Items.Find(axe), TrunkSlot{1}); }, "a piece onto another");
    EXPECT_EQ(trunk.TrunkAt(1)->Serial, axe);
    ASSERT_TRUE(ada.Character.Items.Contains(sword));
    EXPECT_EQ(ada.Character.Items.Find(sword)->Slot, axeSlot);
    // Naming the bag slot where the sword now lies makes the withdrawal a swap too.
    step([&] { return trunk.Withdraw(trunk.TrunkAt(1), BagSlot{axeSlot}); }, "a piece back onto the other");
    EXPECT_EQ(trunk.TrunkAt(1)->Serial, sword);

    // Inside the trunk: a piece to an empty slot, and part of a stack onto another of its kind.
    ASSERT_TRUE(trunk.MoveInTrunk(trunk.TrunkAt(1), TrunkSlot{5}));
    ada.PumpUntil([&] { return TrunkHeld(ada) == TrunkOnServer(server, ada); }, "the slot change");
    const uint16_t three = Give(server, ada, "13.0", 3);
    step([&] { return trunk.Deposit(ada.Character.Items.Find(three), TrunkSlot{2}); }, "a second stack");
    // This move is awaited by TrunkMoves and not through step, which watches other counters. The 3
    // of slot 2 join the 9 of slot 0 to make 12.
    const int moves = trunk.TrunkMoves;
    ASSERT_TRUE(trunk.MoveInTrunk(trunk.TrunkAt(2), TrunkSlot{0}));
    ada.PumpUntil([&] { return trunk.TrunkMoves > moves; }, "the stack moved onto the other");
    EXPECT_EQ(trunk.TrunkAt(0)->Amount(), 12);
    EXPECT_FALSE(trunk.TrunkAt(2));
    EXPECT_EQ(TrunkHeld(ada), TrunkOnServer(server, ada));

    ASSERT_TRUE(trunk.Extend());
    ada.PumpUntil([&] { return trunk.TrunkPages == 2; }, "the second page");
    // Measured from the sum given at the start, so making the trunk and moving items through it
    // must have cost nothing.
    EXPECT_EQ(ada.Character.Rizazi, 25000 - TrunkFeature::PagePrice);
    EXPECT_EQ(ada.Held(), ada.HeldOnServer());

    ASSERT_TRUE(trunk.ChangePassword("wrong", "safe1", "safe1", 2, "green"));
    // PasswdResults counts refusals and successes alike, while PasswdOk counts successes: after
    // both answers they stand at 2 and 1.
    ada.PumpUntil([&] { return trunk.PasswdResults == 1; }, "the refused change");
    EXPECT_EQ(trunk.LastPasswdResult, TrunkFeature::WrongPassword);
    ASSERT_TRUE(trunk.ChangePassword("vault", "safe1", "safe1", 2, "green"));
    ada.PumpUntil([&] { return trunk.PasswdResults == 2; }, "the change");
    EXPECT_EQ(trunk.PasswdOk, 1);

    // The hint of the new password, and for its answer a fresh password, since the server cannot tell the old one.
    trunk.CloseTrunk();
    ASSERT_TRUE(trunk.RequestHint());
    ada.PumpUntil([&] { return trunk.HintShown == 1; }, "the hint");
    // The index set by the password change, not the 1 that the trunk was made with.
    EXPECT_EQ(trunk.HintIndex, 2);
    ASSERT_TRUE(trunk.SendHintAnswer("red"));
    ada.PumpUntil([&] { return trunk.HintAnswers == 1; }, "the wrong answer");
    EXPECT_TRUE(trunk.HintAnswerFailed);
    ASSERT_TRUE(trunk.SendHintAnswer("green"));
    ada.PumpUntil([&] { return trunk.HintAnswers == 2; }, "the right answer");
    // The optional is read on the next line, so the test has to stop here if it is empty.
    ASSERT_TRUE(trunk.RecoveredPassword);
    const std::string recovered = *trunk.RecoveredPassword;
    EXPECT_EQ(recovered.size(), TrunkHintFeature::NewPasswordLength);
    ASSERT_TRUE(trunk.RequestCreateCost());
    ada.PumpUntil([&] { return trunk.CreateCostState == TrunkHintFeature::AlreadyMade; }, "the cost of a trunk");
    // Taken before the logout, while Ada is still in the world for the command to find. After the
    // relog only the number of entries is compared with it, since the strings contain serials.
    const std::set<std::string> before = TrunkOnServer(server, ada);
    EXPECT_EQ(ada.FeedErrors, 0);
    ada.Session.Logout();
    // The session must be closed before the same account enters again through a second client.
    ada.Client.PumpUntil(SessionState::Closed);

    // The old password no longer opens it; the new one shows the same contents, counted afresh after the bag.
    PlayedClient again(server);
    again.EnterWorld("ada", "pw", "Ada");
    again.PumpUntil([&] { return again.Character.Inventory.InventoryLoaded; }, "the bag again");
    Step4Trunk& reopened = again.Exchange.Trunk;
    ASSERT_TRUE(reopened.OpenTrunk("vault"));
    // The new client's error counter starts at zero, so the first refusal lifts it above 0 and the
    // second above 1.
    again.PumpUntil([&] { return reopened.TrunkErrors > 0; }, "the refusal of the old password");
    EXPECT_FALSE(reopened.TrunkOpen);
    ASSERT_TRUE(reopened.OpenTrunk("safe1"));
    again.PumpUntil([&] { return reopened.TrunkErrors > 1; }, "the refusal of the forgotten password");
    ASSERT_TRUE(reopened.OpenTrunk(recovered));
    again.PumpUntil([&] { return reopened.TrunkOpen; }, "the trunk with the recovered password");
    EXPECT_EQ(reopened.TrunkPages, 2);
    EXPECT_EQ(TrunkHeld(again), TrunkOnServer(server, again));
    EXPECT_EQ(TrunkHeld(again).size(), before.size());
    EXPECT_EQ(again.Held(), again.HeldOnServer());
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A bag item opens a page of the bag; it is used up, and other items are refused.
TEST(ServerPossessions, ABagItemAddsAPageOfTheBag) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    ASSERT_EQ(ada.Character.BagNum, 1);
    const uint16_t potion = Give(server, ada, "13.0", 1);
    ada.Session.Send(ZqItemUse::BuildAddBag(potion));
    ada.PumpUntil([&] { return LastOf(ada, {7, 22}).has_value(); }, "the refusal");
    // The optional equals the bytes only if an answer came and its body is exactly this one code.
    EXPECT_EQ(LastOf(ada, {7, 22}), Bytes{BagFeature::NotABag});

    const uint16_t bag = Give(server, ada, "ikbag03", 1);
    ada.Session.Send(ZqItemUse::BuildAddBag(bag));
    ada.PumpUntil([&] { return ada.Character.BagNum == 2; }, "the second page");
    EXPECT_FALSE(ada.Character.Items.Contains(bag));
    EXPECT_EQ(ada.Held(), ada.HeldOnServer());
    // The new page takes items, on both sides.
    for (int i = 0; i < BagSlots; ++i)
        server.Server->Command(Format("/player give {0} 13.0 1", ada.Session.Base.ZoneIndex));
    // The gifts go in on the server's side and the client hears of them by message, so the sizes
    // have to meet before the contents are worth comparing.
    ada.PumpUntil([&] { return ada.Held().size() == ada.HeldOnServer().size(); }, "a full first page");
    EXPECT_EQ(ada.Held(), ada.HeldOnServer());
    // The refused potion still takes up a slot, so BagSlots more gifts cannot all fit on the first
    // page, whose slots run from 0 to BagSlots - 1.
    EXPECT_TRUE(std::ranges::any_of(ada.Character.Inventory.InStorage(StorageCode::Bag),
                                    [](const HeldItem& item) { return item->Slot >= BagSlots; }));

    ada.Session.Logout();
    ada.Client.PumpUntil(SessionState::Closed);
    PlayedClient again(server);
    again.EnterWorld("ada", "pw", "Ada");
    again.PumpUntil([&] { return again.Character.Inventory.InventoryLoaded; }, "the bag again");
    EXPECT_EQ(again.Character.BagNum, 2);
    EXPECT_EQ(again.Held(), again.HeldOnServer());
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
