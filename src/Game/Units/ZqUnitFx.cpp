/*
 * Packs the 32-bit ids of weapon and special effects out of bit fields, and reads frame numbers
 * and variants from skeleton and clip names. The weapon functions share one packing helper and
 * differ only in the kind they put in the lowest four bits.
 */
#include "Game/Units/ZqUnitFx.h"

#include "Base/Text.h"

namespace zq::ZqUnitFx {
namespace {

constexpr uint32_t KindAttack = 0;
constexpr uint32_t KindFire = 14;
constexpr uint32_t KindFire2 = 15;
constexpr uint32_t KindHit = 5;

uint32_t Weapon(uint32_t mesh, int variant, uint32_t kind) {
    if (mesh == 0) return 0;
    // The variant takes bits 24 to 27, the mesh bits 4 to 23 and the kind bits 0 to 3. Mesh
    // 0x10401, variant 2 and kind 14 give 0x6210401E.
    return AttackBase | (static_cast<uint32_t>(variant) & 0xF) << 24 | (mesh & 0xFFFFF) << 4 | kind;
}

}  // namespace

uint32_t Attack(uint32_t mesh, int variant) {
    return Weapon(mesh, variant, KindAttack);
}

uint32_t Fire(uint32_t mesh, int variant) {
    return Weapon(mesh, variant, KindFire);
}

uint32_t Fire2(uint32_t mesh, int variant) {
    return Weapon(mesh, variant, KindFire2);
}

uint32_t Hit(uint32_t mesh, int variant) {
    return Weapon(mesh, variant, KindHit);
}

uint32_t Special(int frame, uint32_t code) {
    // The frame sits in bits 20 to 23, so `code` must stay below them: frame 1 with code 5 gives
    // 0x6F100005.
    return code | SpecialBase | (static_cast<uint32_t>(frame) & 0xF) << 20;
}

int FrameOf(std::string_view skeleton) {
    if (skeleton == "GOLIATH") return 0;
    if (skeleton == "CATAPULT") return 1;
    return -1;
}

int Variant(std::string_view clip) {
    const size_t underscore = clip.rfind('_');
    if (underscore == std::string_view::npos) return 0;
    const std::optional<int64_t> number = ParseInt64(clip.substr(underscore + 1));
    // A clip name ending in "_18" gives 18 & 15 = 2.
    return number ? static_cast<int>(*number & 0xF) : 0;
}

std::vector<std::pair<std::string_view, std::string_view>> FirePairs(int variant) {
    if (variant == 0) return {{"fire3", "fire4"}, {"fire1", "fire2"}};
    if (variant == 1 || variant < 0) return {{"fire3", "fire4"}};
    if (variant == 2) return {{"fire1", "fire2"}};
    return {};
}

}  // namespace zq::ZqUnitFx
