#pragma once

#include <string_view>
#include <vector>

#include <glm/geometric.hpp>

#include "Base/Bytes.h"
#include "Game/Navigation/ZqWalls.h"

// Writers of a map's binary files, for tests and fuzzers.
namespace zq {

/// A wall file in which every segment is a line, and the lines of `wallList` (by default all) are walls.
/// A file needs two lines to count.
inline Bytes WallFileOf(const std::vector<ZqWalls::Segment>& segments, const std::vector<uint16_t>& wallList = {}) {
    ByteWriter vertices;
    ByteWriter lines;
    ByteWriter list;
    for (uint16_t line = 0; const auto& [a, b, height] : segments) {
        vertices.F32(a.x).F32(a.y).F32(a.z).F32(b.x).F32(b.y).F32(b.z);
        lines.U32(0).U16(2 * line).U16(2 * line + 1).F32(height).U32(0);
        if (wallList.empty()) list.U16(line);
        ++line;
    }
    for (const uint16_t line : wallList) {
        list.U16(line);
    }

    ByteWriter file;
    file.U32(20).U32(0).U32(vertices.Size()).U32(0).U32(lines.Size()).U32(0).U32(list.Size()).Fill(360);
    return file.Append(vertices.View()).Append(lines.View()).Append(list.View()).Take();
}

/// Walls along a line of ground points (X and Z) that block from both sides.
inline std::vector<ZqWalls::Segment> Fence(const std::vector<glm::vec2>& posts, float height = 100) {
    std::vector<ZqWalls::Segment> segments;
    for (size_t post = 1; post < posts.size(); ++post) {
        const glm::vec3 a(posts[post - 1].x, 0, posts[post - 1].y);
        const glm::vec3 b(posts[post].x, 0, posts[post].y);
        // Walls are one-sided, so each stretch is a thin box that faces outwards.
        const glm::vec3 front = glm::normalize(glm::vec3(b.z - a.z, 0, a.x - b.x)) * 0.25f;
        const glm::vec3 overlap = glm::normalize(b - a) * 0.25f;
        const glm::vec3 corners[] = {a - overlap + front, b + overlap + front, b + overlap - front,
                                     a - overlap - front};
        for (int corner = 0; corner < 4; ++corner) {
            segments.push_back({corners[corner], corners[(corner + 1) % 4], height});
        }
    }
    return segments;
}

struct PortalRecord {
    std::string_view Code;
    std::string_view LinkMap;
    std::string_view UseRace;
};

inline Bytes PortalFileOf(const std::vector<PortalRecord>& records) {
    ByteWriter file;
    file.U32(records.size()).U32(0).U32(380);
    for (const PortalRecord& record : records) {
        file.U32(0).FixedText(record.Code, 64).FixedText(record.LinkMap, 64).FixedText("back", 64).Fill(108, 0xEE);
        file.I32(2).FixedText(record.UseRace, 64).Fill(8, 0xEE);
    }
    return file.Take();
}

}  // namespace zq
