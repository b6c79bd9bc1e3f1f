// The part of ZqWalls that finds and reads a map's ".ebp" file.

#include <array>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Game/Navigation/ZqWalls.h"
#include "Game/Services/ZqFs.h"

namespace zq {
namespace {

constexpr size_t HeaderSize = 388;
constexpr uint32_t SupportedVersion = 20;
constexpr size_t VertexSize = 12;
constexpr size_t LineSize = 16;
constexpr size_t MinLines = 2;

struct Blocks {
    ByteView Vertices;
    ByteView Lines;
    ByteView WallList;
};

/// The blocks of a wall file; nothing when it has no walls to give. `fault`, when given, says why a file that is not
/// a whole wall file of the supported version was refused, and stays empty for one that merely has too few lines.
std::optional<Blocks> FindBlocks(ByteView bytes, std::string* fault = nullptr) {
    const auto refuse = [&](std::string_view why) {
        if (fault) *fault = why;
        return std::nullopt;
    };
    ByteReader in(bytes);
    if (in.Size() < HeaderSize) return refuse("shorter than its header");
    if (in.U32() != SupportedVersion) return refuse("not of version 20");

    // The header lists four blocks, each as a word that we do not need and a size.
    std::array<ByteView, 4> blocks;
    size_t offset = HeaderSize;
    for (ByteView& block : blocks) {
        in.Skip(4);
        const size_t size = in.U32();
        if (size > in.Size() - offset) return refuse("cut short");
        block = in.ViewAt(offset, size);
        offset += size;
    }
    if (blocks[1].size() < MinLines * LineSize) return std::nullopt;
    return Blocks{blocks[0], blocks[1], blocks[2]};
}

/// Which lines are walls; the others only outline the ground.
std::vector<bool> MarkWalls(const Blocks& blocks) {
    std::vector<bool> marked(blocks.Lines.size() / LineSize);
    for (ByteReader list(blocks.WallList); list.Remaining() >= sizeof(uint16_t);) {
        const uint16_t line = list.U16();
        if (line < marked.size()) marked[line] = true;
    }
    return marked;
}

std::optional<glm::vec3> ReadVertex(const Blocks& blocks, uint16_t number) {
    if (number >= blocks.Vertices.size() / VertexSize) return std::nullopt;
    ByteReader in(blocks.Vertices.subspan(number * VertexSize));
    return glm::vec3{in.F32(), in.F32(), in.F32()};
}

std::optional<ZqWalls::Segment> ReadLine(const Blocks& blocks, size_t number) {
    ByteReader in(blocks.Lines.subspan(number * LineSize));
    in.Skip(4);
    const auto a = ReadVertex(blocks, in.U16());
    const auto b = ReadVertex(blocks, in.U16());
    const float height = in.F32();
    if (!a || !b || !(height > 0)) return std::nullopt;
    return ZqWalls::Segment{*a, *b, height};
}

}  // namespace

std::optional<Path> ZqWalls::FindEbp(const Path& clientRoot, std::string_view folder) {
    if (clientRoot.empty() || folder.empty()) return std::nullopt;

    const std::string fileName = std::string(folder) + ".ebp";
    for (const Path& candidate : ZqFs::ListFolder(clientRoot / "Map")) {
        if (!EqualsIgnoreCase(candidate.filename().string(), folder)) continue;
        if (ZqFs::Exists(candidate / fileName)) return ZqFs::Resolve(candidate / fileName);
    }
    return std::nullopt;
}

ZqWalls ZqWalls::Load(const Path& path) {
    // A damaged file gives no walls either way, and the caller says why.
    const Bytes bytes = ZqFs::ReadAllBytes(path);
    std::string fault;
    if (!FindBlocks(bytes, &fault) && !fault.empty()) throw DataError(Format("{0}: {1}", path.string(), fault));
    ZqWalls walls = Parse(bytes);
    walls.Source = path.string();
    return walls;
}

ZqWalls ZqWalls::Parse(ByteView bytes) {
    const std::optional<Blocks> blocks = FindBlocks(bytes);
    if (!blocks) return {};

    std::vector<Segment> segments;
    const std::vector<bool> marked = MarkWalls(*blocks);
    for (size_t line = 0; line < marked.size(); ++line) {
        if (!marked[line]) continue;
        if (const auto segment = ReadLine(*blocks, line)) segments.push_back(*segment);
    }
    return FromSegments(segments);
}

}  // namespace zq
