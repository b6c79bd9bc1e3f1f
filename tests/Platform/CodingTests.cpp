/*
 * Checks the digest, Base64, gzip and pattern helpers against known answers, round trips and
 * malformed input. Bad input shows up in three ways: an empty optional from Base64, exceptions
 * from gzip and from compiling a pattern, and plain pass-through for malformed text that a pattern
 * searches.
 */
#include <gtest/gtest.h>

#include "Base/Random.h"
#include "Platform/Digest.h"
#include "Platform/Gzip.h"
#include "Platform/Pattern.h"

namespace zq {
namespace {

TEST(Digest, MatchesThePublishedVectors) {
    EXPECT_EQ(ToHex(Sha1(AsBytes("abc"))), "a9993e364706816aba3e25717850c26c9cd0d89d");
    Sha256Hasher hasher;
    hasher.Add(AsBytes("a"));
    hasher.Add(AsBytes("bc"));
    EXPECT_EQ(ToHex(hasher.Finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Finish also resets the hasher, so a second call gives the digest of no input.
    EXPECT_EQ(hasher.Finish(), Sha256({}));
}

TEST(Base64, PadsAndRefusesWhatIsMalformed) {
    for (const auto& [plain, coded] : {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}}) {
        EXPECT_EQ(ToBase64(AsBytes(plain)), coded);
        EXPECT_EQ(FromBase64(coded), ToBytes(AsBytes(plain)));
    }
    // In turn: padding left out, too much of it, padding in the middle, a character outside the
    // alphabet, and blanks, which are not skipped.
    for (const char* bad : {"Zg", "Z===", "Z=g=", "Zm9*", "    "}) {
        EXPECT_EQ(FromBase64(bad), std::nullopt) << bad;
    }
}

TEST(Gzip, UnpacksInPiecesAndStopsAtTheLimit) {
    Random random(1);
    Bytes plain(300'000);
    // The random third hardly shrinks, while the 200,000 zeros after it pack tightly, so a small
    // piece of input can unpack to a great deal of output.
    std::generate_n(plain.begin(), 100'000, [&] { return random.NextU32(); });
    const Bytes packed = Gzip(plain);

    ByteWriter unpacked;
    GzipInflater inflater(plain.size());
    for (ByteReader in(packed); !in.AtEnd();) {
        // Pieces of 777 bytes end at arbitrary places in the stream, so the inflater must carry
        // its state from one Feed to the next.
        inflater.Feed(in.View(std::min<size_t>(in.Remaining(), 777)), [&](ByteView piece) { unpacked.Append(piece); });
    }
    inflater.Finish();
    EXPECT_TRUE(unpacked.Take() == plain);

    EXPECT_THROW(Gunzip(packed, plain.size() - 1), GzipLimitError);
    EXPECT_THROW(Gunzip(ByteView(packed).first(packed.size() - 1), plain.size()), DataError);
    Bytes garbled = packed;
    garbled[500] ^= 1;
    EXPECT_THROW(Gunzip(garbled, plain.size()), DataError);
    // The limit of 2 equals the unpacked size: reaching the limit is allowed, passing it is not.
    EXPECT_EQ(AsText(Gunzip(FromHex("1f8b0800000000000003 cbc80400 ac2a93d8 02000000"), 2)), "hi");
}

TEST(Pattern, KnowsUnicodeAndSurvivesMalformedText) {
    const Pattern pair(R"(\b(ключ)(!)?=(\w+))", Pattern::Case::Ignore);
    // The second group takes no part in the match and is replaced by nothing, and $$ gives one
    // dollar sign. In the last word the key follows another letter, so \b fails there, which needs
    // Unicode word rules.
    EXPECT_EQ(pair.Replace("\xFF КЛЮЧ=їжак, отключ=1", "$1$2:$$[$3]"), "\xFF КЛЮЧ:$[їжак], отключ=1");
    // An empty match before ж gives the first dash, ж is copied whole, x gives the second, and the
    // empty match at the end the third.
    EXPECT_EQ(Pattern("x*").Replace("жx", "-"), "-ж--");
    EXPECT_TRUE(Pattern("^" + Pattern::Escape("a.(ж)\\") + "$").IsMatch("a.(ж)\\"));
    EXPECT_FALSE(Pattern(Pattern::Escape("a.")).IsMatch("ab"));
    EXPECT_THROW(Pattern("("), std::invalid_argument);
}

}  // namespace
}  // namespace zq
