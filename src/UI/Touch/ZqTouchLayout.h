#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Math.h"

namespace zq {

/// Where each on-screen control of the touch scheme sits, how large and how opaque it is, per control profile.
/// Lengths are millimetres of the physical screen, so a layout keeps its size across densities. A plain value: the
/// overlay owns the layout of its current profile, and the layout editor changes it in place.
struct ZqTouchLayout {
    enum Corner : int32_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

    struct Control {
        std::string Id;
        int32_t Corner = BottomRight;
        /// From the anchoring corner's vertical edge to the centre.
        float X = 0;
        /// From the anchoring corner's horizontal edge to the centre.
        float Y = 0;
        /// Width and height; for the bar, one of its slots.
        float Size = 0;
        float Opacity = 0.85f;

        bool operator==(const Control&) const = default;
    };

    static constexpr int32_t LayoutVersion = 6;

    static constexpr std::string_view Attack = "attack";
    static constexpr std::string_view Bar = "bar";
    static constexpr std::string_view PotionHp = "pot_hp";
    static constexpr std::string_view PotionFp = "pot_fp";
    static constexpr std::string_view PotionSp = "pot_sp";
    static constexpr std::string_view NextTarget = "target";
    static constexpr std::string_view EnemyPlayer = "enemy";
    static constexpr std::string_view Loot = "loot";
    static constexpr std::string_view Menu = "menu";
    static constexpr std::string_view SlotLock = "lock";

    static constexpr float AttackSize = 15;
    static constexpr float SlotSize = 8.2f;
    static constexpr float SmallSize = 7.5f;
    static constexpr float PotionSize = 7.5f;
    static constexpr float Gap = 2;
    static constexpr float Margin = 2;
    static constexpr float BarSize = 6;
    static constexpr float BarGap = 1.6f;
    static constexpr int BarCount = 9;
    static constexpr float ArcRadius = 20;
    static constexpr float ArcFrom = 195;
    static constexpr float ArcTo = 75;
    static constexpr float RowY = 6.1f;
    static constexpr float RowRight = 43.5f;
    static constexpr float TargetAngle = 215;
    static constexpr float TargetGap = 1.5f;
    static constexpr float LockAngle = 55;
    static constexpr float LockSize = 6;
    static constexpr float MinSize = 5;
    static constexpr float MaxSize = 26;
    static constexpr float BarMaxSize = 11;
    static constexpr float MinOpacity = 0.2f;
    static constexpr Vec2 AttackAt{14, 14};
    static constexpr std::array<std::string_view, 2> Profiles{"farm", "pvp"};
    static constexpr std::string_view ProfilePref = "zq.touch.profile";

    int32_t Version = LayoutVersion;
    std::vector<Control> Controls;

    /// The default arrangement. The widths are those that the gauge panel and the radar take at the top of the
    /// screen, in mm; the radar's height is not used.
    static ZqTouchLayout Default(std::string_view profile, float gaugeWidthMm, float radarWidthMm,
                                 float radarHeightMm = 0);
    /// The stored layout, repaired and brought up to date; `defaults` when the text is empty or unusable.
    static ZqTouchLayout FromJson(std::string_view json, const ZqTouchLayout& defaults);
    std::string ToJson() const;
    static std::string PrefKey(std::string_view profile);

    /// The first control with the id, or nullptr.
    const Control* Get(std::string_view id) const;
    Control* Get(std::string_view id);

    static std::string Slot(int index);
    static std::string BarSlot(int index);
    static std::string_view MainTarget(std::string_view profile);
    static std::string_view OtherTarget(std::string_view profile);

    /// The default centre of skill slot 0 to 9 from the bottom-right corner.
    static Vec2 SlotAt(int index);
    /// Points at angles from `fromDeg` to `toDeg`, counter-clockwise from the right.
    static std::vector<Vec2> Arc(int count, float radius, float fromDeg, float toDeg);
    static Vec2 TargetAt(float attackX, float attackY, float attackSize, float size);
    /// The centre of a control of diameter `size` that touches the attack button with a gap, at `angle`.
    static Vec2 NextToAttack(float attackX, float attackY, float attackSize, float size, float angle);
    static Vec2 BarSlotOffset(int index, float size) { return {(float(index) - 4) * (size + BarGap), 0}; }
    static float BarWidth(float size) { return 9 * size + 12.8f; }

    /// The centre in mm from the screen's bottom-left corner, x to the right and y upwards.
    static Vec2 CentreMm(const Control& control, Vec2 screenMm);
    /// Moves a control to a centre given from the bottom-left corner and anchors it to the nearest corner. `widthMm`
    /// is the extent that keeps it inside the screen horizontally (the whole bar's width for the bar); 0 means its
    /// size. Vertically it always keeps its size inside.
    static void MoveTo(Control& control, Vec2 centreMm, Vec2 screenMm, float widthMm = 0);
    static float MaxOf(const Control& control) { return control.Id == Bar ? BarMaxSize : MaxSize; }
    static void Resize(Control& control, float delta);
    static void Fade(Control& control, float delta);

    static void Migrate4(ZqTouchLayout& layout, const ZqTouchLayout& defaults);
    static void Migrate5(ZqTouchLayout& layout);

    bool operator==(const ZqTouchLayout&) const = default;
};

}  // namespace zq
