#include <numeric>

#include <gtest/gtest.h>

#include "Protocol/ZqMoveCrypt.h"

namespace zq {
namespace {

TEST(ZqCrypto, ScramblesAsWorkedOutByHand) {
    const std::tuple<std::string_view, uint8_t, std::string_view> cases[] = {
        {"", 9, ""}, {"05", 1, "03"}, {"0102", 0, "0100"}, {"102030", 0xF0, "103010"}};
    for (const auto& [plain, key, scrambled] : cases) {
        Bytes bytes = FromHex(plain);
        ZqCrypto::EnCryptBin(bytes, key);
        EXPECT_EQ(ToHex(bytes), scrambled);
    }
}

TEST(ZqCrypto, UnscramblesWithEveryKey) {
    Bytes plain(22);
    std::iota(plain.begin(), plain.end(), 240);
    for (int key = 0; key <= UINT8_MAX; ++key) {
        Bytes bytes = plain;
        ZqCrypto::EnCryptBin(bytes, static_cast<uint8_t>(key));
        ZqCrypto::DeCryptBin(bytes, static_cast<uint8_t>(key));
        ASSERT_EQ(bytes, plain) << key;
    }
}

TEST(ZqMoveCrypt, CountsMovesAndTargetsApart) {
    ZqMoveCrypt crypt(77);
    const auto countOf = [&]<class Record>(const Record& record) {
        const Bytes frame = crypt.Build(Record::Op, record);
        return crypt.Read<Record>(ZqWire::TryRead(frame)->Body).dwCount;
    };
    EXPECT_EQ(countOf(_move_request_clzo{}), 1);
    EXPECT_THROW(crypt.Build({4, 3}, _player_stop_clzo{}), std::invalid_argument);
    EXPECT_EQ(countOf(_player_stop_clzo{}), 2);
    EXPECT_EQ(countOf(_set_target_object_request_clzo{}), 1);
}

TEST(ZqSpeedHack, AnswersTheFirstSixteenBytes) {
    // (3 + 0) - (2 + 0) is 1, so the mask is the multiplier itself.
    EXPECT_EQ(ZqSpeedHack::BuildAnswer(FromHex("03000000 02000000 00000000 00000000 ffff")),
              FromHex("14006603 904d6b2f 914d6b2f 934d6b2f 934d6b2f"));
    EXPECT_THROW(ZqSpeedHack::BuildAnswer(Bytes(15)), std::invalid_argument);
}

}  // namespace
}  // namespace zq
