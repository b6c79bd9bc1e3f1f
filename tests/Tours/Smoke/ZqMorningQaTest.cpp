/*
 * Feeds made-up input straight to the functions by which the morning tour judges what it sees,
 * without building a tour. They cover the pixels of the map arrow, the NPC lines of a listing, the
 * money from a sale, the host that counts as local, and the files by which runs meet. Most cases
 * sit on or just beside a limit, so a changed comparison shows up here. The tests share no state;
 * the one that needs files works in a temporary folder of its own.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "Game/Tables/TableRecords.h"
#include "Support/TempDir.h"
#include "Tours/Smoke/ZqMorningQa.h"

namespace zq {
namespace {

TEST(MorningTour, TheArrowCountsOnlyWherePixelsChangeInsideItsSquare) {
    const Image map(40, 30, {90, 120, 60, 255});
    Image drawn = map;
    // The block is 5 wide and 6 high, 30 pixels, and lies wholly within the square that spans x 19
    // to 26 and y 9 to 16.
    for (int y = 10; y < 16; ++y)
        for (int x = 20; x < 25; ++x)
            drawn.At(x, y) = {250, 240, 40, 255};
    drawn.At(2, 2) = {0, 0, 0, 255};  // outside the square: not the arrow's
    EXPECT_EQ(ZqMorningQa::ChangedPixels(drawn, map, {19, 9, 8, 8}), 30);
    EXPECT_EQ(ZqMorningQa::ChangedPixels(map, map, {19, 9, 8, 8}), 0) << "placed but never drawn";
    EXPECT_EQ(ZqMorningQa::ChangedPixels(drawn, map, {0, 20, 10, 10}), 0) << "another square";
    // The square would reach to x 54 and y 44 on a picture of 40 by 30, so the count has to be
    // clipped to the picture.
    EXPECT_EQ(ZqMorningQa::ChangedPixels(drawn, map, {35, 25, 20, 20}), 0) << "off the picture's edge";
    Image faint = map;
    faint.At(20, 10) = {95, 125, 65, 255};  // a change below the threshold
    EXPECT_EQ(ZqMorningQa::ChangedPixels(faint, map, {19, 9, 8, 8}), 0);
    EXPECT_EQ(ZqMorningQa::ChangedPixels(drawn, Image(10, 10), {19, 9, 8, 8}), 0) << "pictures of other sizes";
}

TEST(MorningTour, NpcLinesAreReadByTheirFieldsAndOthersAreSkipped) {
    // Fields are found by position. The third line has one dash too few, which shifts the
    // coordinates and leaves the last one missing; extra words after the coordinates, as in the
    // second, do no harm.
    const struct {
        std::string_view Line;
        std::optional<int> Store;
        glm::vec3 At;
    } lines[] = {{"npc 0 3 banker store 3 race 0 - - - - - -4121.0 392.5 5014.0", 3, {-4121, 392.5f, 5014}},
                 {"npc 1 0 alchemist store 22 race 1 - - - - - 12 0 -7.5 extra", 22, {12, 0, -7.5f}},
                 {"npc 0 3 banker store 3 race 0 - - - - -4121.0 392.5 5014.0", std::nullopt, {}},
                 {"mob 0 3 banker store 3 race 0 - - - - - 1 2 3", std::nullopt, {}},
                 {"npc 0 3 banker store x race 0 - - - - - 1 2 3", std::nullopt, {}},
                 {"npc 0 3 banker store 3 race 0 - - - - - 1,5 2 3", std::nullopt, {}},
                 {"admin off", std::nullopt, {}}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.Line);
        const std::optional<TourRoads::NpcLine> npc = TourRoads::ReadNpcLine(line.Line);
        ASSERT_EQ(npc.has_value(), line.Store.has_value());
        if (!npc) continue;
        EXPECT_EQ(npc->Store, *line.Store);
        EXPECT_EQ(npc->At, line.At);
    }
}

TEST(MorningTour, TheSaleAndTheWindowAreJudgedAtTheirBounds) {
    // Both bounds belong to the range: for 37 pieces a gain from 14800 to 18500 is right, 14763
    // and 18501 are not.
    EXPECT_TRUE(ZqMorningQa::GoldGainRight(400 * 37, 37));
    EXPECT_TRUE(ZqMorningQa::GoldGainRight(500 * 37, 37));
    EXPECT_FALSE(ZqMorningQa::GoldGainRight(399 * 37, 37));
    EXPECT_FALSE(ZqMorningQa::GoldGainRight(500 * 37 + 1, 37));
    EXPECT_EQ(ZqMorningQa::PotionMoney(31, 3), 46) << "93 halved, rounded down";
    // The product is 60000000000 before halving, so the multiplication itself has to be done in 64
    // bits.
    EXPECT_EQ(ZqMorningQa::PotionMoney(int64_t{3000000000}, 20), 30000000000) << "no 32-bit overflow";
    EXPECT_TRUE(ZqMorningQa::Steady(3));
    EXPECT_FALSE(ZqMorningQa::Steady(4));
    StoreEntry store;
    // Races 0 and 255 pass and 1 does not. The empty filter lets a store through, while one that
    // answers false refuses it whatever its race.
    for (const int race : {0, 255, 1}) {
        store.race = race;
        EXPECT_EQ(TourRoads::MerchantStore(store, {}), race != 1) << race;
    }
    store.race = 0;
    EXPECT_FALSE(TourRoads::MerchantStore(store, [](const StoreEntry&) { return false; }));
}

TEST(MorningTour, ATestServerOnThePrivate172NetworkIsLocalToo) {
    for (const std::string_view host : {"127.0.0.1", "172.16.0.1", "172.20.0.5", "172.31.255.255"})
        EXPECT_TRUE(ZqMorningQa::Local(host)) << host;
    for (const std::string_view host : {"172.example.net", "172.32.0.1", "10.0.0.1", "localhost", ""})
        EXPECT_FALSE(ZqMorningQa::Local(host)) << host;
}

TEST(MorningTour, AMeetingFileIsWrittenWholeAndOneFromAnEarlierRunDoesNotCount) {
    const TempDir folder;
    const Path ready = folder / "ready_main.txt";
    // An earlier run's file, dated well before this run began.
    {
        // The temporary stream closes at the end of the statement, so no later flush can renew the
        // time that is set next.
        std::ofstream(ready) << "old";
    }
    std::filesystem::last_write_time(ready, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // The second's margin keeps a file written right after from looking older than the start where
    // the file system stores times more coarsely than the clock.
    const auto began = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(1);
    EXPECT_FALSE(ZqMorningQa::WrittenSince(ready, began));
    ASSERT_TRUE(ZqMorningQa::WriteWhole(ready, "2026-12-30T08:00:00.0000000+00:00"));
    EXPECT_TRUE(ZqMorningQa::WrittenSince(ready, began));
    std::ifstream in(ready);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "2026-12-30T08:00:00.0000000+00:00");
    EXPECT_FALSE(std::filesystem::exists(folder / "ready_main.txt.part")) << "nothing half-written is left";
    EXPECT_FALSE(ZqMorningQa::WrittenSince(folder / "missing.txt", began));
    // Missing folders are not created; the write reports failure.
    EXPECT_FALSE(ZqMorningQa::WriteWhole(folder / "no" / "such" / "folder.txt", "x"));
}

}  // namespace
}  // namespace zq
