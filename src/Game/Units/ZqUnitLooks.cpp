/*
 * Derives what is needed to show a unit from the part records: model paths, skeletons, weapon mesh
 * ids, clip names and the event frames of attack clips. Part lookups turn missing text into an
 * empty optional, or into frame -1, which in turn makes the mesh id 0. The mesh ids fit the 20
 * mesh bits of the ids in ZqUnitFx. Event frames are gathered once into a map that ignores case
 * and serves later calls.
 */
#include <algorithm>
#include <map>

#include "Base/Text.h"
#include "Game/Tables/LazyTable.h"
#include "Game/Tables/Lookup.h"
#include "Game/Units/ZqUnitData.h"
#include "Game/Units/ZqUnitFx.h"

namespace zq::ZqUnitData {
namespace {

// Both values leave the low byte clear, so a clip number below 255 can be added without touching
// them.
constexpr uint32_t ArmsBits = 1024;
constexpr uint32_t ShoulderBits = 1280;
constexpr int32_t NoClip = 255;

using EventMap = std::map<std::string, std::vector<int32_t>, LessIgnoreCase>;

EventMap ReadEvents() {
    EventMap events;
    for (const UnitClipEvents& entry : Units().events) {
        // Entries without frames are left out, so a list returned by AttackEvents has at least
        // one. When names differ only in case, the frames of the last entry win.
        if (!entry.c.empty() && !entry.f.empty()) events.insert_or_assign(entry.c, entry.f);
    }
    return events;
}

}  // namespace

std::optional<std::string_view> PartGlb(int category, int index) {
    const std::string_view glb = TextAt(UnitPartsOf(category).glb, index);
    return glb.empty() ? std::nullopt : std::optional(glb);
}

int PartFrame(int category, int index) {
    return ZqUnitFx::FrameOf(TextAt(UnitPartsOf(category).skeleton, index));
}

uint32_t WeaponMeshId(int category, int index) {
    if ((category != UnitPart::Arms && category != UnitPart::Shoulder) || index == UnitPart::NoPart) return 0;
    const int32_t clip = ClipNo(category, index);
    const int frame = PartFrame(category, index);
    if (clip < 0 || clip >= NoClip || frame < 0) return 0;
    const uint32_t bits = category == UnitPart::Arms ? ArmsBits : ShoulderBits;
    // An arms weapon of frame 1 with clip 3 gives 65536 + 1024 + 3, or 0x10403.
    return static_cast<uint32_t>(frame) << 16 | bits | static_cast<uint32_t>(clip);
}

std::optional<std::string_view> Skeleton(std::span<const uint8_t> parts) {
    constexpr std::array Order = {UnitPart::Upper, UnitPart::Lower,    UnitPart::Arms,
                                  UnitPart::Head,  UnitPart::Shoulder, UnitPart::Back};
    for (const int category : Order) {
        const uint8_t part = ValueAt(parts, category, UnitPart::NoPart);
        if (part == UnitPart::NoPart) continue;
        const std::string_view name = TextAt(UnitPartsOf(category).skeleton, part);
        // A fitted part without a skeleton name does not end the search; the next category is
        // tried.
        if (!name.empty()) return name;
    }
    return std::nullopt;
}

std::optional<std::string> SkeletonGlb(std::string_view name) {
    if (name.empty()) return std::nullopt;
    return "Character/Unit/_skeletons/" + std::string(name) + ".glb";
}

std::string Clip(std::string_view skeleton, bool combat, std::string_view motion, bool shoulder, int number,
                 std::string_view tail) {
    // Numbers are padded to two digits and negative ones count as 0. Skeleton "GOLIATH" in combat
    // with motion "FIRE", arms, number 3 and tail "01" gives "GOLIATH_COMBAT_FIRE_ARMS_03_01".
    const std::string digits = std::to_string(std::max(number, 0));
    return std::string(skeleton) + (combat ? "_COMBAT_" : "_PEACE_") + std::string(motion) +
           (shoulder ? "_SHOULDER_" : "_ARMS_") + (digits.size() < 2 ? "0" : "") + digits + "_" + std::string(tail);
}

const std::vector<int32_t>* AttackEvents(std::string_view clip) {
    static LazyTable<EventMap> events(ReadEvents);
    if (clip.empty()) return nullptr;
    const auto found = events->find(std::string(clip));
    // The pointer leads into the static map, so the caller does not own the list.
    return found == events->end() ? nullptr : &found->second;
}

}  // namespace zq::ZqUnitData
