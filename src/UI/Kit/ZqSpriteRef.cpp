/*
 * Reads a sprite address from JSON, invalid without a "pack" key, and prints one as pack, group
 * and frame.
 */
#include "UI/Kit/ZqSpriteRef.h"

#include "Base/Format.h"
#include "Base/Json.h"

namespace zq {

ZqSpriteRef ZqSpriteRef::From(const Json& value) {
    if (!value.IsObject() || !value.Has("pack")) return Invalid();
    return {value.Int("pack", -1), value.Int("group", 0), value.Int("frame", 0)};
}

std::string ZqSpriteRef::ToString() const {
    return Format("{0}/{1}/{2}", Pack, Group, Frame);
}

}  // namespace zq
