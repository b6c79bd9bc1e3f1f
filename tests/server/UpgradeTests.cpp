/*
 * Runs a table of upgrade and downgrade requests through one client, one window and one tool. A
 * row gets fresh items by server command, lays them in the window and asks through it, or sends
 * the packet directly where the client would refuse. Then the answer, the piece's upgrade word,
 * the talic and the holdings of both sides are compared, so a right answer with a wrong effect
 * shows too.
 */
#include <gtest/gtest.h>

#include "Net/Feeds/Character/ZqStep4Feed.h"
#include "Support/server/PlayedClient.h"

namespace zq {
namespace {

// One row of the table. In the rows that are refused, UptAfter repeats Upt and TalicUsed stays
// false, as a refusal must change nothing.
struct UpgradeCase {
    std::string Name;
    uint32_t Upt = 0;
    std::string Talic;
    bool BadJewel = false;
    uint8_t Result = 0;
    uint32_t UptAfter = 0;
    bool TalicUsed = false;
    /// The client's own checks keep it from asking; the server is asked all the same, as a suspect client would.
    bool ClientRefuses = false;
};

// Counts the answers of both kinds, (7,18) and (7,20), so one wait serves upgrades and downgrades
// alike.
size_t Answers(const PlayedClient& client) {
    return std::ranges::count_if(client.Client.Packets, [](const auto& packet) {
        return packet.first == ZqOp{7, 18} || packet.first == ZqOp{7, 20};
    });
}

/// The upgrade window of the client's model asks, and the server's answer must leave both sides holding the same
/// pieces with the same upgrade words. Success at the first level is certain, so the table holds no luck.
TEST(ServerUpgrade, LevelsAreAddedAndRemovedAsTheClientCountsThem) {
    // Levels fill the word from its lowest hex digit: 0x2FFFFFFF with talic 18.25 becomes
    // 0x2FFFFFF5, and 18.33 turns 0x2FFFFF75 into 0x2FFFFFF5, the 7 going back to F.
    const std::vector<UpgradeCase> cases = {
        {"a first level", 0x2FFFFFFF, "18.25", false, UpgradeFeature::Ok, 0x2FFFFFF5, true},
        {"no socket left", 0x1FFFFFF5, "18.25", false, UpgradeFeature::Full, 0x1FFFFFF5, false, true},
        {"a piece that takes none", 0xFFFFFFFF, "18.25", false, UpgradeFeature::NotUpgradable, 0xFFFFFFFF, false, true},
        {"not a talic", 0x2FFFFFFF, "13.0", false, UpgradeFeature::BadTalic, 0x2FFFFFFF, false},
        {"a jewel that is none", 0x2FFFFFFF, "18.25", true, UpgradeFeature::BadJewel, 0x2FFFFFFF, false},
        {"the top level off", 0x2FFFFF75, "18.33", false, UpgradeFeature::Ok, 0x2FFFFFF5, true},
        {"nothing to take off", 0x2FFFFFFF, "18.33", false, UpgradeFeature::NothingToRemove, 0x2FFFFFFF, false, true},
    };
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    const int zone = ada.Session.Base.ZoneIndex;
    // Reads the serial from the second word of the reply, then waits until the client holds it,
    // since the item reaches the client later than the command returns.
    const auto give = [&](const std::string& item, uint32_t upt = 0) {
        const std::string reply = server.Server->Command(Format("/player give {0} {1} 1 {2}", zone, item, upt));
        const auto serial = static_cast<uint16_t>(std::stoi(reply.substr(reply.find(' ') + 1)));
        ada.PumpUntil([&] { return ada.Character.Items.Contains(serial); }, "the given item");
        return ada.Character.Items.Find(serial);
    };
    const HeldItem tool = give("immmm04");
    Step4Upgrade& window = ada.Exchange.Upgrade;
    for (const UpgradeCase& test : cases) {
        SCOPED_TRACE(test.Name);
        // The window is filled as the player would fill it; the server does its own checks.
        window.OpenUpgrade(tool);
        window.UpgItem = give("6.1", test.Upt);
        window.UpgTalic = give(test.Talic);
        if (test.BadJewel) window.UpgJewels[0] = give("irjwl34");
        // Copied before the request, because a talic that is used up is no longer there to be
        // asked for its serial.
        const uint16_t talic = window.UpgTalic->Serial;
        const HeldItem piece = window.UpgItem;
        if (test.ClientRefuses) {
            const size_t before = Answers(ada);
            const auto at = [](const HeldItem& item) { return ItemPosition{item->Storage, item->Serial}; };
            ada.Session.Send(test.Talic == "18.33"
                                 ? ZqStep4Feed::Downgrade(at(piece), at(window.UpgTalic), at(tool))
                                 : ZqStep4Feed::Upgrade(at(piece), at(window.UpgTalic), at(tool), {}));
            ada.PumpUntil([&] { return Answers(ada) > before; }, "the refusal");
            // Searched from the newest packet back, as the refusals of earlier rows are still in
            // the list.
            const auto answer = std::ranges::find_if(
                ada.Client.Packets.rbegin(), ada.Client.Packets.rend(),
                [](const auto& packet) { return packet.first == ZqOp{7, 18} || packet.first == ZqOp{7, 20}; });
            EXPECT_EQ(answer->second, Bytes{test.Result});
        } else {
            // The counter shows that a new answer came; the last result alone could be an equal
            // code from an earlier row.
            const int results = window.UpgradeResults;
            ASSERT_TRUE(window.Upgrade());
            ada.PumpUntil([&] { return window.UpgradeResults > results; }, "the answer");
            EXPECT_EQ(window.LastUpgradeResult, test.Result);
        }
        EXPECT_EQ(piece->Upt, test.UptAfter);
        EXPECT_EQ(ada.Character.Items.Contains(talic), !test.TalicUsed);
        EXPECT_EQ(ada.Held(), ada.HeldOnServer());
        window.CloseUpgrade();
    }
    EXPECT_EQ(ada.FeedErrors, 0);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
