// Fuzzes: game
// Any bytes give walls in bounded memory, and those can be traced.

#include <cmath>
#include <cstdlib>

#include "Game/Navigation/ZqWalls.h"
#include "Support/Game/MapFiles.h"

namespace zq {
namespace {

void TraceAcross(const ZqWalls& walls, glm::vec3 from, glm::vec3 to) {
    const ZqWalls::Hit hit = walls.Trace(from, to);
    if (hit.Blocked && !(std::isfinite(hit.Dist) && hit.Dist >= 0)) std::abort();
}

glm::vec3 ReadPoint(ByteReader& in) {
    return {in.F32(), in.F32(), in.F32()};
}

/// Random bytes seldom pass the header, so they also serve as the coordinates of a well-formed file.
void FuzzGeometry(ByteReader in) {
    constexpr size_t SegmentSize = 28;
    std::vector<ZqWalls::Segment> segments;
    while (in.Remaining() >= SegmentSize) {
        segments.push_back({ReadPoint(in), ReadPoint(in), in.F32()});
    }
    const ZqWalls walls = ZqWalls::Parse(WallFileOf(segments));
    for (size_t index = 1; index < segments.size(); ++index) {
        TraceAcross(walls, segments[index - 1].A, segments[index].B);
    }
}

}  // namespace
}  // namespace zq

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const zq::ByteView bytes(data, size);
    zq::TraceAcross(zq::ZqWalls::Parse(bytes), {-500, 0, -500}, {500, 0, 500});
    zq::FuzzGeometry(zq::ByteReader(bytes));
    return 0;
}
