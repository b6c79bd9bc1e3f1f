/*
 * Checks the login messages byte for byte: the request a client sends, the world list and its
 * status updates, the launcher's handoff block and the file of protocol keys. What the code builds
 * is read back with the matching reader or at fixed offsets. Text that does not fit throws, while
 * a malformed world list just ends early and keeps the worlds read so far.
 */
#include <gmock/gmock.h>

#include "Protocol/ZqLauncherHandoff.h"
#include "Protocol/ZqLogin.h"
#include "Protocol/ZqWire.h"
#include "Protocol/ZqWorldList.h"

namespace zq {
namespace {

using testing::ThrowsMessage;

// Shows a world as index, colon and name, then + or - for open or closed, b for busy, f for free
// and a blank, so an open world AB at index 0 reads "0:AB+ ".
std::string Describe(const std::vector<ZqWorld>& worlds) {
    std::string text;
    for (const ZqWorld& world : worlds) {
        text += fmt::format("{}:{}{}{}{} ", world.Index, world.Name, world.Open ? "+" : "-", world.Busy ? "b" : "",
                            world.Free ? "f" : "");
    }
    return text;
}

TEST(ZqLogin, TheServerCanReadTheLoginRequestBack) {
    const _crypty_key_inform_locl key{0xF0, 0xABCD};
    const Bytes frame = ZqLogin::BuildLoginRequest("twelve_chars", "pä", key);
    auto request = ZqWire::Read<_login_account_request_cllo>(ZqWire::TryRead(frame)->Body);
    // The password is shorter than its field, so a last byte other than zero shows that the
    // padding is encrypted along with the text.
    EXPECT_NE(request.szPassword.back(), 0);

    // Decrypt works in place, so both fields must pass through it before ReadString can find their
    // text.
    ZqLoginCrypt::Decrypt(request.szAccountID, key.byPlusKey, key.wXorKey);
    ZqLoginCrypt::Decrypt(request.szPassword, key.byPlusKey, key.wXorKey);
    EXPECT_EQ(ZqLoginCrypt::ReadString(request.szAccountID), "twelve_chars");
    EXPECT_EQ(ZqLoginCrypt::ReadString(request.szPassword), "p?");
}

TEST(ZqLogin, RefusesWhatDoesNotFit) {
    // One byte over the limit. The request above used exactly twelve, the longest name that fits.
    EXPECT_THAT([] { ZqLogin::BuildLoginRequest("thirteen_char", "", {}); },
                ThrowsMessage<std::invalid_argument>("строка длиннее 12 байт"));
    EXPECT_THROW(ZqLogin::BuildEnterWorld(1, {}, true, std::string(31, 'a'), 1), std::invalid_argument);
}

TEST(ZqWorldList, StopsAtWhatIsMalformed) {
    // In the first case the length 0x000a covers the count byte and two records of 5 and 4 bytes,
    // and the count of 3 promises one more than comes. With length 8 the second record is cut off
    // and dropped. A length beyond the data, as in the third case, is bounded by the data.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"00 0a00 03 0103414200 00024300", "0:AB+ 1:C- "},
        {"00 0800 03 0103414200 00024300", "0:AB+ "},
        {"00 ffff 03 0103414200 000243", "0:AB+ "},
        {"00 0600 02 0100 010141", "0:+ 1:+ "},
        {"01 0a00 03 0103414200 00024300", ""},
        {"00 0a", ""},
    };
    for (const auto& [body, worlds] : cases) {
        EXPECT_EQ(Describe(ZqWorldList::Parse(FromHex(body))), worlds) << body;
    }
    // A name is all its bytes but the last, a zero within it too, and a byte beyond ASCII reads as '?'.
    using namespace std::literals;
    // The sv literal is needed for the comparison to go on past the zero byte inside the name.
    EXPECT_EQ(Describe(ZqWorldList::Parse(FromHex("00 0800 03 010541004280 00"))), "0:A\0B?+ "sv);
}

TEST(ZqWorldList, UpdatesOnlyTheWorldsThatAMessageCounts) {
    std::vector<ZqWorld> worlds(3);
    // The first byte counts two entries of two bytes, so the third entry is ignored and world 2
    // stays as it was.
    ZqWorldList::ApplyBusy(worlds, FromHex("02 0001 0000 0100"));
    // Here the count of 60 promises more than the two bytes that follow, and just those two are
    // applied.
    ZqWorldList::ApplyFree(worlds, FromHex("3c 00 01"));
    // The worlds are default-constructed, which is why all of them show index 0 and no name.
    EXPECT_EQ(Describe(worlds), "0:-b 0:-f 0:- ");

    std::vector<ZqWorld> many(60);
    // The first byte counts 60 worlds and 60 non-zero flags follow, yet no more than 40 worlds are
    // updated from one message.
    ZqWorldList::ApplyFree(many, Bytes(61, 60));
    EXPECT_EQ(std::ranges::count(many, true, &ZqWorld::Free), 40);
}

TEST(ZqLauncherHandoff, MasksAllButTheAccountAndReadsItBack) {
    const ZqLauncherHandoff written{0x0700000A, 27780, "twelve_chars", 99, {1, 2, 3, 4}};
    const Bytes bytes = written.Build(5, true);
    ASSERT_EQ(bytes.size(), 45);
    // The account lies unmasked at offset 6, in a field of 13 bytes that leaves room for a zero
    // after the longest name.
    EXPECT_EQ(ByteReader(bytes).FixedTextAt(6, 13), "twelve_chars");
    EXPECT_EQ(ByteReader(bytes).U32At(19), 99 ^ ProtocolKeys().Handoff.AccountSerial);
    // Applying the mask a second time removes it, and the value below must be under 60 when the
    // second argument is false.
    EXPECT_LT(ByteReader(written.Build(5, false)).U32At(41) ^ ProtocolKeys().Handoff.SecondTail, 60);

    const auto read = ZqLauncherHandoff::Parse(bytes);
    EXPECT_EQ(std::tie(read.GateIP, read.GatePort, read.AccountId, read.AccountSerial, read.MasterKeys),
              std::tie(written.GateIP, written.GatePort, written.AccountId, written.AccountSerial, written.MasterKeys));
    EXPECT_THROW(ZqLauncherHandoff::Parse(Bytes(44)), std::invalid_argument);
    EXPECT_THROW(ZqLauncherHandoff{.AccountId = "thirteen_char"}.Build(0, true), std::invalid_argument);
}

TEST(ProtocolKeys, AFileReplacesWhatItNames) {
    // 4000000000 is above the largest signed 32-bit number, 2147483647, so it must be read as
    // unsigned. Factors go by position: the empty list stands for row 0, and 7 lands in row 1,
    // column 1.
    const auto keys = ProtocolKeys::Parse(R"({"codeKeyMul": 4000000000, "keyFactors": [[], [0, 7]],
                                              "handoffMasks": {"gatePort": 9}})");
    EXPECT_EQ(keys.CodeKeyMul, 4'000'000'000);
    EXPECT_EQ(keys.KeyFactors[1][1], 7);
    EXPECT_EQ(keys.Handoff.GatePort, 9);
    // A key that the file does not name keeps its built-in value.
    EXPECT_EQ(keys.ClientVerKey, ProtocolKeys().ClientVerKey);

    // The first two are not a JSON object, while the other two are well formed and are refused for
    // the values they hold.
    for (const auto* bad : {"[]", "{", R"({"masterKeyChoice": [10]})", R"({"clientVerKey": "abc"})"}) {
        EXPECT_THROW(ProtocolKeys::Parse(bad), DataError) << bad;
    }
}

}  // namespace
}  // namespace zq
