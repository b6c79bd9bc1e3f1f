/*
 * Drives the trunk with raw requests from a headless client and reads the answers out of the
 * packets that the client has kept. Packets pile up over a session, so a test names an answer by
 * its opcode and its ordinal, counted from 1. Both tests found the trunk and open it with its
 * password before they move anything. Then one reopens it until its list grows shorter, and the
 * other logs in again and searches the stored state.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Net/Feeds/Character/ZqStep4Feed.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Platform/Files.h"
#include "Protocol/Records/TrunkRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/server/LocalServer.h"

namespace zq {
namespace {

// Gives the count-th body in order of arrival, not the newest: with three answers kept, a count of
// 2 gives the second. Too few answers give empty bytes, which the waits below take as not yet
// there. The count starts at 1, as 0 would index before the first body.
Bytes Last(const HeadlessClient& client, ZqOp op, int count) {
    std::vector<Bytes> found;
    for (const auto& [each, body] : client.Packets) {
        if (each == op) found.push_back(body);
    }
    return static_cast<int>(found.size()) >= count ? found[count - 1] : Bytes{};
}

// Every opening gives the stored items new serials of the session; once they run out, the list holds only the items
// that got one, and its count says so, so that the client can still read it.
TEST(ServerTrunk, AnOpeningPastTheLastSerialCountsOnlyTheItemsThatItLists) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    const auto answer = [&](ZqOp op, int count) {
        ada.PumpUntil([&] { return !Last(ada, op, count).empty(); }, op.ToString());
        return Last(ada, op, count);
    };
    server.Server->Command("/gm as Ada show me the rizazi 1000");
    ada.Session.Send(ZqStep4Feed::TrunkEst("vault", 1, "blue"));
    ASSERT_EQ(answer({34, 2}, 1)[0], TrunkFeature::Ok);
    ada.Session.Send(ZqStep4Feed::TrunkDownload("vault"));
    ASSERT_EQ(answer({34, 4}, 1)[0], TrunkFeature::Ok);
    constexpr int Stored = 10;
    for (int i = 0; i < Stored; ++i) {
        const std::string given = server.Server->Command(Format("/player give {0} 17.0 1", ada.Session.Base.ZoneIndex));
        // The serial is the number after the reply's first space; stoi throws if there is none.
        const auto serial = static_cast<uint16_t>(std::stoi(given.substr(given.find(' ') + 1)));
        ada.Session.Send(ZqStep4Feed::TrunkMove(StorageCode::Bag, StorageCode::Trunk, serial, static_cast<uint8_t>(i)));
        // Answers to earlier moves are kept, so move i waits for answer i + 1. The result code is
        // the second byte here, not the first.
        ASSERT_EQ(answer({34, 17}, i + 1)[1], TrunkFeature::Ok);
    }
    int opened = 1;
    uint8_t listed = Stored;
    // The limit ends the loop if the count never drops; listed is then still 10 and the check
    // after the loop fails.
    while (listed == Stored && opened < 1000) {
        ada.Session.Send(ZqStep4Feed::TrunkDownload("vault"));
        const Bytes list = answer({34, 4}, ++opened);
        ASSERT_GE(list.size(), 19u);
        listed = ZqWire::Read<_trunk_download_result_zocl>(list).byListNum;
        // Nineteen bytes come before the items and each item takes twenty, so ten items make 219
        // bytes and four make 99.
        ASSERT_EQ(list.size(), 19u + 20u * listed) << "opening " << opened;
    }
    EXPECT_LT(listed, Stored) << "the serials ran out";
}

TEST(ServerTrunk, KeepsItemsAndMoneyAcrossLoginsBehindItsPassword) {
    LocalServer server;
    {
        HeadlessClient ada(server);
        ada.EnterWorld("ada", "pw", "Ada");
        const auto answer = [&](ZqOp op, int count = 1) {
            ada.PumpUntil([&] { return !Last(ada, op, count).empty(); }, op.ToString());
            return Last(ada, op, count);
        };
        server.Server->Command("/gm as Ada show me the rizazi 1000");
        ada.Session.Send(ZqStep4Feed::TrunkEst("vault", 1, "blue"));
        EXPECT_EQ(answer({34, 2})[0], TrunkFeature::Ok);
        ada.Session.Send(ZqStep4Feed::TrunkDownload("wrong"));
        EXPECT_EQ(answer({34, 4})[0], TrunkFeature::WrongPassword);
        ada.Session.Send(ZqStep4Feed::TrunkDownload("vault"));
        EXPECT_EQ(answer({34, 4}, 2)[0], TrunkFeature::Ok);

        ada.Session.Send(ZqStep4Feed::TrunkMove(StorageCode::Bag, StorageCode::Trunk, 1, 0));
        EXPECT_EQ(answer({34, 17})[1], TrunkFeature::Ok);
        ada.Session.Send(ZqStep4Feed::TrunkMoney(0, 100, 0));
        const Bytes moneyBody = answer({34, 19});
        ByteReader money(moneyBody);
        EXPECT_EQ(money.U8(), TrunkFeature::Ok);
        EXPECT_EQ(money.F64(), 100);
        ada.Session.Logout();
        ada.PumpUntil(SessionState::Closed);
    }
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.Session.Send(ZqStep4Feed::TrunkDownload("vault"));
    ada.PumpUntil([&] { return !Last(ada, {34, 4}, 1).empty(); }, "the trunk");
    const Bytes opened = Last(ada, {34, 4}, 1);
    ByteReader in(opened);
    EXPECT_EQ(in.U8(), TrunkFeature::Ok);
    EXPECT_EQ(in.F64(), 100);
    // One byte of result and eight of money are read; skipping eight more leads to the count at
    // offset 17, and the items begin at 19.
    in.Skip(8);
    ASSERT_EQ(in.U8(), 1);
    in.Skip(1);
    // After the worn weapon, the only item that the download counted.
    const uint16_t serial = in.U16();
    EXPECT_EQ(serial, 1);
    EXPECT_EQ(in.U8(), StarterKit::ReturnTable);

    ada.Session.Send(ZqStep4Feed::TrunkMove(StorageCode::Trunk, StorageCode::Bag, serial, 3));
    ada.PumpUntil([&] { return !Last(ada, {34, 17}, 1).empty(); }, "the withdrawal");
    EXPECT_EQ(Last(ada, {34, 17}, 1)[1], TrunkFeature::Ok);
    const std::string inventory = server.Server->Command(Format("/player inv {0} 0", ada.Session.Base.ZoneIndex));
    EXPECT_NE(inventory.find(
                  Format("slot 3 serial 1 item {0}:{1} amount 3", StarterKit::ReturnTable, StarterKit::ReturnIndex)),
              std::string::npos)
        << inventory;
    // The 100 put in stays in the trunk: 1000 - 100 = 900.
    EXPECT_NE(inventory.find("rizazi 900"), std::string::npos);

    server.Stop();
    const std::string state = server.StoredBytes();
    // Finding the name shows that the state was written and can be searched as plain text; without
    // it, the two absences would also hold for an empty state.
    EXPECT_NE(state.find("Ada"), std::string::npos);
    EXPECT_EQ(state.find("vault"), std::string::npos);
    EXPECT_EQ(state.find("blue"), std::string::npos);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
