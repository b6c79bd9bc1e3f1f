#pragma once

#include <string>
#include <string_view>

#include "Engine/Scene/Node.h"

namespace zq {

class CharacterView;

/// Where an effect plays or aims: on a character view, or at a fixed point of the world root with a yaw.
/// A view that has been destroyed counts as none.
struct FxAnchor {
    Handle<CharacterView> View;
    Vec3 Local{0};
    float Yaw = 0;

    static FxAnchor At(Vec3 local, float yaw = 0) { return {.Local = local, .Yaw = yaw}; }
    static FxAnchor Of(Handle<CharacterView> view) { return {.View = view}; }

    bool Valid() const;
    /// The view's yaw in degrees from 0 to below 360, or `Yaw` without a view.
    float YawNow() const;
    std::string Describe() const;
    /// The point of an attach kind (the create type and axis numbers of scripts) in the world root's space.
    Vec3 Point(int kind) const;
};

/// A bounded cache of named bones of character models.
namespace ZqFxBones {
inline constexpr size_t Limit = 4000;
NodeHandle Find(const CharacterView* view, std::string_view name);
NodeHandle Search(NodeHandle root, std::string_view name);
size_t Size();
}  // namespace ZqFxBones

}  // namespace zq
