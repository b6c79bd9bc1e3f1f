/*
 * Feeds a TourLog and a SoakLog the same numbered lines, 500 more than either keeps in memory, and
 * checks that memory holds just the newest while the file on disk holds them all.
 */
#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Support/TempDir.h"
#include "Tours/Harness/TourLog.h"
#include "Tours/Soak/SoakLog.h"

namespace zq {
namespace {

constexpr size_t Written = LineTail::DefaultKeep + 500;

TEST(TourLogTail, TheFileHasEveryLineAndMemoryKeepsOnlyTheLast) {
    TempDir folder;
    TourLog tour({.Lines = TourLines::Feature}, [] { return DateTime{}; });
    tour.Open(folder.Root() / "tour.log", false);
    SoakLog soak("run", [] { return DateTime{}; });
    soak.Open(folder.Root() / "soak.log");
    for (size_t i = 0; i < Written; ++i) {
        tour.Write(Format("line {0}", i));
        soak.Write(Format("line {0}", i));
    }
    for (const auto& [lines, file] : {std::pair(tour.Lines(), "tour.log"), std::pair(soak.Lines(), "soak.log")}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(lines.size(), LineTail::DefaultKeep);
        EXPECT_EQ(lines.front(), Format("line {0}", Written - LineTail::DefaultKeep));
        EXPECT_EQ(lines.back(), Format("line {0}", Written - 1));
        // Both logs are still open here, so their lines must reach the file without waiting for a
        // close.
        const std::string text = Files::ReadText(folder.Root() / file);
        EXPECT_EQ(SplitLines(text).size(), Written) << "written as they came";
        EXPECT_NE(text.find("line 0\n"), std::string::npos);
    }
}

}  // namespace
}  // namespace zq
