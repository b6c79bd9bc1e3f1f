/*
 * Supplies a map's portals and tells which of them a character stands in. They come from two
 * sources: the JSON table, whose boxes are compared with the point directly, and a binary file,
 * whose records carry no box and get one from the dummy named like their code. Both end up as the
 * same type, with Aabb telling Near whether to transform the point first. A portal without a box
 * contains nothing, and At and AllAt also pass over those that lead nowhere or bar the character.
 */
#include "Game/Navigation/ZqPortals.h"

#include <unordered_map>

#include <glm/ext/matrix_transform.hpp>
#include <glm/matrix.hpp>
#include <glm/vector_relational.hpp>

#include "Base/Console.h"
#include "Base/Text.h"
#include "Game/Services/ZqFs.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/LazyTable.h"
#include "Game/Tables/Lookup.h"
#include "Game/Tables/ZqTables.h"

namespace zq {
namespace {

constexpr std::string_view Nowhere = "0";
// Boxes reach 20 units further up and down than their corners say, so a box from height 0 to 10
// accepts -20 to 30.
constexpr glm::vec3 BoxMargin(0, 20, 0);

constexpr size_t HeaderSize = 12;
constexpr int32_t MaxRecords = 1000;
// The bytes that ReadRecord consumes: 4 + 3 * 64 + 108 + 4 + 64 = 372. Change both together.
constexpr int32_t MinRecordSize = 372;
constexpr size_t TextSize = 64;

glm::vec3 ReadCorner(const Json* corner) {
    if (!corner) return {};
    if (corner->Size() < 3) throw DataError("a portal's corner needs three numbers");
    return {(*corner)[0].ToFloat(), (*corner)[1].ToFloat(), (*corner)[2].ToFloat()};
}

void ReadLink(const Json& link, ZqPortal& portal) {
    // A link without exactly two numbers keeps this value, which makes Usable refuse the portal.
    portal.LinkMap = Nowhere;
    if (link.Items().size() != 2) return;

    portal.LinkMapIndex = link[0].ToInt();
    portal.LinkPortalIndex = link[1].ToInt();
    const MapEntry* map = ZqTables::Map(portal.LinkMapIndex);
    portal.LinkMap = map && !map->folder.empty() ? map->folder : ToText(portal.LinkMapIndex);
}

ZqPortal ReadTablePortal(const Json& entry) {
    ZqPortal portal;
    entry.Read("i", portal.Index);
    entry.Read("kind", portal.Kind);
    entry.Read("code", portal.Code);
    entry.Read("name", portal.Name);
    portal.Aabb = true;
    portal.HasBox = entry.Arr("min") && entry.Arr("max");
    portal.Min = ReadCorner(entry.Arr("min"));
    portal.Max = ReadCorner(entry.Arr("max"));
    for (const Json& allowed : entry["race"].Items()) {
        // One character per entry, so the position in the text is the raceSex that Usable looks
        // up; true, false becomes "10".
        portal.UseRace += allowed.ToBool() ? '1' : '0';
    }
    ReadLink(entry["link"], portal);
    return portal;
}

std::unordered_map<int32_t, std::vector<ZqPortal>> ReadTable() {
    std::unordered_map<int32_t, std::vector<ZqPortal>> table;
    ReadDataFile("portals.json", [&](const Json& root) {
        for (const Json& map : root["maps"].Items()) {
            std::vector<ZqPortal> portals;
            for (const Json& entry : map["portals"].Items()) {
                portals.push_back(ReadTablePortal(entry));
            }
            // If a map index occurs twice, the later list replaces the earlier one.
            table[map.Int("index")] = std::move(portals);
        }
    });
    return table;
}

LazyTable PortalTable(ReadTable);

std::string ReadAscii(ByteReader& in) {
    std::string text(in.FixedText(TextSize));
    // Bytes outside ASCII become question marks, one for one, before the text is trimmed.
    std::ranges::replace_if(text, [](char byte) { return static_cast<uint8_t>(byte) > 0x7F; }, '?');
    return std::string(Trim(text));
}

ZqPortal ReadRecord(ByteReader in) {
    ZqPortal portal;
    in.Skip(4);
    portal.Code = ReadAscii(in);
    portal.LinkMap = ReadAscii(in);
    portal.LinkPortal = ReadAscii(in);
    in.Skip(108);
    portal.Kind = in.I32();
    portal.UseRace = ReadAscii(in);
    return portal;
}

void GiveBox(ZqPortal& portal, std::span<const PortalDummy> dummies) {
    // The first dummy with the name decides. If it lacks a corner the portal stays without a box,
    // even when a later dummy of the same name has both.
    const auto dummy = std::ranges::find_if(dummies, [&](const PortalDummy& candidate) {
        return !candidate.Name.empty() && EqualsIgnoreCase(candidate.Name, portal.Code);
    });
    if (dummy == dummies.end() || !dummy->Min || !dummy->Max) return;

    portal.HasBox = true;
    portal.Min = *dummy->Min;
    portal.Max = *dummy->Max;
    // The inverse takes a point into the dummy's own frame, where Min and Max apply. Without a
    // matrix that is a plain shift: with a centre at X 100, a point at X 103 becomes 3.
    portal.ToLocal = glm::inverse(dummy->Matrix.value_or(glm::translate(glm::mat4(1), dummy->Centre)));
}

}  // namespace

bool ZqPortal::Usable(uint8_t raceSex) const {
    return !LinkMap.empty() && LinkMap != Nowhere && ValueAt(UseRace, raceSex) != '0';
}

bool ZqPortal::Contains(glm::vec3 point) const {
    return Near(point, 0);
}

bool ZqPortal::Near(glm::vec3 point, float reach) const {
    // The dummies' frame mirrors the server's Z axis, so Z changes sign before the matrix is
    // applied; table boxes need neither step.
    const glm::vec3 local = Aabb ? point : glm::vec3(ToLocal * glm::vec4(point.x, point.y, -point.z, 1));
    // The reach widens the box sideways only. For a dummy's box the margin is measured in the
    // box's own axes, so it turns and scales with the matrix.
    const glm::vec3 margin = BoxMargin + glm::vec3(reach, 0, reach);
    return HasBox && glm::all(glm::greaterThanEqual(local, Min - margin)) &&
           glm::all(glm::lessThanEqual(local, Max + margin));
}

namespace ZqPortals {

const std::vector<ZqPortal>* FromTable(int32_t mapIndex) {
    return ValueOf(*PortalTable, mapIndex);
}

std::vector<ZqPortal> Load(const Path& clientRoot, std::string_view folder, std::span<const PortalDummy> dummies) {
    if (clientRoot.empty() || folder.empty()) return {};
    // The folder name serves twice, as the directory and as the start of the file name.
    const auto file = Files::Confine(clientRoot / "Map", Format("{0}/{0}-[PORTAL].dat", folder));
    if (!file || !ZqFs::Exists(*file)) return {};
    const Bytes bytes = ZqFs::ReadAllBytes(*file);
    std::vector<ZqPortal> portals = Parse(bytes, dummies);
    // A file that lists no portal says so in its count; anything else that gives none is damaged.
    const bool saysNone = bytes.size() >= HeaderSize && ByteReader(bytes).I32() == 0;
    if (portals.empty() && !saysNone) {
        Console::Write(Severity::Warning,
                       Format("[zq] portals: {0} is damaged, the map has no portals", file->filename().string()));
    }
    return portals;
}

std::vector<ZqPortal> Parse(ByteView bytes, std::span<const PortalDummy> dummies) {
    if (bytes.size() < HeaderSize) return {};
    ByteReader in(bytes);
    const int32_t count = in.I32();
    in.Skip(4);
    const int32_t recordSize = in.I32();
    if (count < 0 || count > MaxRecords || recordSize < MinRecordSize) return {};
    // All records must fit before the first is read, so a short file yields no portals rather than
    // some. The product is taken in 64 bits because 1000 large records would overflow 32.
    if (std::cmp_greater(int64_t{count} * recordSize, in.Remaining())) return {};

    std::vector<ZqPortal> portals;
    for (int32_t index = 0; index < count; ++index) {
        // Each record gets a view of its full size, so longer records stay aligned and their extra
        // bytes are ignored.
        ZqPortal& portal = portals.emplace_back(ReadRecord(ByteReader(in.View(recordSize))));
        portal.Index = index;
        GiveBox(portal, dummies);
    }
    return portals;
}

int32_t At(std::span<const ZqPortal> portals, glm::vec3 point, uint8_t raceSex) {
    for (const ZqPortal& portal : portals) {
        // Where boxes overlap, the earlier portal in the list wins. The result is the portal's
        // Index, which for table portals is read from the data and need not be its position.
        if (portal.Usable(raceSex) && portal.Contains(point)) return portal.Index;
    }
    return -1;
}

std::vector<const ZqPortal*> AllAt(std::span<const ZqPortal> portals, glm::vec3 point, uint8_t raceSex) {
    std::vector<const ZqPortal*> found;
    for (const ZqPortal& portal : portals) {
        // The pointers refer to the caller's own list and hold only while its elements stay in
        // place.
        if (portal.Usable(raceSex) && portal.Contains(point)) found.push_back(&portal);
    }
    return found;
}

}  // namespace ZqPortals
}  // namespace zq
