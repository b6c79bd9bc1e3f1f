/*
 * Writes the whole sample game once into a temporary folder and budgets the time, the size and the
 * growth in memory.
 */
#include <filesystem>

#include <sys/resource.h>

#include "Budget.h"
#include "Platform/Launch.h"
#include "Support/TempDir.h"
#include "content/Generate.h"

namespace zq {
namespace {

/// The game's sources in the work tree that this program was built from.
Path GameSources() {
    // Climbs three levels from the program's folder, so the build folder's depth in the work tree
    // must stay as it is.
    return Launch::ProgramFolder().parent_path().parent_path().parent_path() / "devkit" / "content" / "game";
}

// Linux gives ru_maxrss in kilobytes. It is a high-water mark that never falls, so a difference
// shows just the growth above the earlier peak.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

}  // namespace

ZQ_BUDGET("content") {
    const TempDir out;
    content::Workshop shop(GameSources(), out.Root());
    const double before = PeakMegabytes();
    // Runs once, so that BytesWritten and the memory figure cover a single writing.
    const double ms = BestWallMs([&] { content::GenerateGame(shop); }, 1);
    report.AtMost("content: write the whole sample game", ms, 30000, "ms");
    report.AtMost("content: size of the sample game", static_cast<double>(shop.BytesWritten()) / (1 << 20), 200, "MB");
    report.AtMost("content: memory taken while writing it", PeakMegabytes() - before, 300, "MB");
}

}  // namespace zq
