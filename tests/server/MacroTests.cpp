// The macro record on the stand-in: one record per character, sent at each world entry and kept across restarts.
#include <ranges>

#include <gtest/gtest.h>

#include "Protocol/ZqWire.h"
#include "Support/TempDir.h"
#include "Support/server/LocalServer.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

constexpr ZqOp RecordOp{3, 50};
constexpr ZqOp SaveOp{13, 36};

// Gives empty bytes when no record has come, so the caller's size check fails instead of the end
// iterator being read.
Bytes LastRecord(const HeadlessClient& client) {
    const auto last = std::ranges::find(client.Packets | std::views::reverse, RecordOp, &std::pair<ZqOp, Bytes>::first);
    return last == client.Packets.rend() ? Bytes{} : last->second;
}

// Writes the low byte first: 0x00030000 becomes 00 00 03 00. The four bytes from at must already
// exist.
void PutU32(Bytes& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

int Saves(LocalServer& server) {
    return server.With([](ServerContext&, ServerFeatures& features) { return features.Macros.Saves; });
}

TEST(ServerMacros, EachCharacterKeepsItsOwnRecordAcrossARestart) {
    TempDir folder;
    Bytes saved = MacroStoreFeature::EmptyRecord();
    PutU32(saved, 0, 0x00030000);  // the HP row: bag slot 3
    PutU32(saved, 12, 250);
    // Byte 144 is the first one after the thirtieth step, which starts at 24 + 4 * 29 = 140 and
    // takes four bytes.
    saved[144] = 'h';
    {
        LocalServer server(folder.Root());
        HeadlessClient ada(server);
        ada.EnterWorld("ada", "pw", "Ada");
        const Bytes first = LastRecord(ada);
        ASSERT_EQ(first.size(), MacroStoreFeature::RecordSize);
        EXPECT_EQ(ByteReader(first).U32At(0), 0xFFFFFFFFu) << "a new character has no potion row";
        EXPECT_EQ(ByteReader(first).U32At(12), 0u);
        EXPECT_EQ(ByteReader(first).U32At(24 + 4 * 29), 0xFFFFFFFFu) << "nor a step";

        ada.Session.Send(ZqWire::Build(SaveOp, saved));
        // Waits until the server has counted the save, because leaving the block destroys the
        // server and the record must be stored by then.
        ada.PumpUntil([&] { return Saves(server) == 1; }, "the save");
        HeadlessClient bob(server);
        bob.EnterWorld("bob", "pw", "Bob");
        EXPECT_EQ(LastRecord(bob), MacroStoreFeature::EmptyRecord()) << "another character never gets Ada's set";
    }
    // The first server is gone by now, so the record can only come from the folder they share.
    LocalServer again(folder.Root());
    HeadlessClient ada(again);
    ada.EnterWorld("ada", "pw", "Ada");
    EXPECT_EQ(LastRecord(ada), saved);
}

}  // namespace
}  // namespace zq
