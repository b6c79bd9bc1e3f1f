/*
 * Builds a default arrangement of touch controls from a profile name and two panel widths, and
 * carries arrangements to and from JSON text. Positions are kept as millimetres inwards from an
 * anchoring corner; CentreMm and MoveTo convert between that form and a centre counted from the
 * bottom left. Loading drops unusable entries, fills gaps from the defaults, clamps, and then runs
 * the version migrations in sequence, so these work on sizes already in range.
 */
#include "UI/Touch/ZqTouchLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "Base/Json.h"

namespace zq {

namespace {

constexpr float Rad(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180;
}

bool IsRight(int32_t corner) {
    return corner == ZqTouchLayout::TopRight || corner == ZqTouchLayout::BottomRight;
}
bool IsTop(int32_t corner) {
    return corner == ZqTouchLayout::TopLeft || corner == ZqTouchLayout::TopRight;
}

ZqTouchLayout::Control Make(std::string_view id, int32_t corner, Vec2 at, float size) {
    return {.Id = std::string(id), .Corner = corner, .X = at.x, .Y = at.y, .Size = size};
}

// Brings size, opacity and corner into range, so a stored corner of 7 becomes 3, BottomRight. X
// and Y stay as they are, because their limits depend on a screen size that is not known here.
void Clamp(ZqTouchLayout::Control& control) {
    control.Size = std::clamp(control.Size, ZqTouchLayout::MinSize, ZqTouchLayout::MaxOf(control));
    control.Opacity = std::clamp(control.Opacity, ZqTouchLayout::MinOpacity, 1.0f);
    control.Corner = std::clamp(control.Corner, int32_t(ZqTouchLayout::TopLeft), int32_t(ZqTouchLayout::BottomRight));
}

void ReadJson(const Json& json, ZqTouchLayout::Control& control) {
    json.Read("id", control.Id);
    json.Read("corner", control.Corner);
    json.Read("x", control.X);
    json.Read("y", control.Y);
    json.Read("size", control.Size);
    json.Read("opacity", control.Opacity);
}

}  // namespace

// Both profiles get the same ids; the profile decides which target button sits beside the attack
// button and which goes to the top row. FromJson drops stored ids that its defaults lack, so a new
// control has to be added here to survive loading.
ZqTouchLayout ZqTouchLayout::Default(std::string_view profile, float gaugeWidthMm, float radarWidthMm, float) {
    ZqTouchLayout layout;
    const auto add = [&](std::string_view id, int32_t corner, Vec2 at, float size) {
        layout.Controls.push_back(Make(id, corner, at, size));
    };
    add(Attack, BottomRight, AttackAt, AttackSize);
    for (int index = 0; index < 10; ++index)
        add(Slot(index), BottomRight, SlotAt(index), SlotSize);
    // At size 6 the bar is 9 * 6 + 12.8 = 66.8 mm wide, so its right edge lies 72.8 - 33.4 = 39.4
    // mm from the corner. Its lower edge, at 12.2, clears the slot row, whose top is at 6.1 + 4.1
    // = 10.2.
    add(Bar, BottomRight, {72.8f, 15.2f}, BarSize);
    // A margin plus half a potion from the gauge panel, then a potion and a gap apart.
    const float row = 4.75f;
    add(PotionHp, TopLeft, {gaugeWidthMm + 5.75f, row}, PotionSize);
    add(PotionFp, TopLeft, {gaugeWidthMm + 15.25f, row}, PotionSize);
    add(PotionSp, TopLeft, {gaugeWidthMm + 24.75f, row}, PotionSize);
    add(MainTarget(profile), BottomRight, TargetAt(AttackAt.x, AttackAt.y, AttackSize, SmallSize), SmallSize);
    add(SlotLock, BottomRight, NextToAttack(AttackAt.x, AttackAt.y, AttackSize, LockSize, LockAngle), LockSize);
    add(OtherTarget(profile), TopRight, {radarWidthMm + 5.75f, row}, SmallSize);
    add(Loot, TopRight, {radarWidthMm + 15.25f, row}, SmallSize);
    add(Menu, TopRight, {radarWidthMm + 24.75f, row}, SmallSize);
    return layout;
}

ZqTouchLayout ZqTouchLayout::FromJson(std::string_view json, const ZqTouchLayout& defaults) {
    if (json.empty()) return defaults;
    Json root;
    try {
        root = MiniJson::Parse(json);
    } catch (const JsonError&) {
        return defaults;
    }
    const Json* controls = root.Arr("controls");
    if (!root.IsObject() || !controls) return defaults;
    ZqTouchLayout layout;
    root.Read("version", layout.Version);
    if (layout.Version <= 3) return defaults;

    for (const Json& item : controls->Items()) {
        if (!item.IsObject()) continue;
        Control control;
        ReadJson(item, control);
        // Of several entries with one id the first wins, which keeps ids unique for Get.
        if (control.Id.empty() || !defaults.Get(control.Id) || layout.Get(control.Id)) continue;
        layout.Controls.push_back(std::move(control));
    }
    for (const Control& fallback : defaults.Controls) {
        if (!layout.Get(fallback.Id)) layout.Controls.push_back(fallback);
    }
    for (Control& control : layout.Controls)
        Clamp(control);
    // Each step raises Version by one, so a version 4 layout passes through both, and this order
    // matters.
    if (layout.Version == 4) Migrate4(layout, defaults);
    if (layout.Version == 5) Migrate5(layout);
    return layout;
}

std::string ZqTouchLayout::ToJson() const {
    Json::List controls;
    controls.reserve(Controls.size());
    for (const Control& control : Controls) {
        controls.push_back(Json::Object({{"id", control.Id},
                                         {"corner", control.Corner},
                                         {"x", control.X},
                                         {"y", control.Y},
                                         {"size", control.Size},
                                         {"opacity", control.Opacity}}));
    }
    return MiniJson::Write(Json::Object({{"version", Version}, {"controls", Json(std::move(controls))}}));
}

std::string ZqTouchLayout::PrefKey(std::string_view profile) {
    return "zq.touch.layout." + std::string(profile);
}

const ZqTouchLayout::Control* ZqTouchLayout::Get(std::string_view id) const {
    const auto found = std::ranges::find(Controls, id, &Control::Id);
    return found == Controls.end() ? nullptr : &*found;
}

ZqTouchLayout::Control* ZqTouchLayout::Get(std::string_view id) {
    // as_const picks the const overload; without it this would call itself forever. The cast is
    // sound because the object is not const here. The pointer goes stale once Controls grows or is
    // replaced.
    return const_cast<Control*>(std::as_const(*this).Get(id));
}

std::string ZqTouchLayout::Slot(int index) {
    return "slot" + std::to_string(index);
}
// Names a single button of the bar. Default places the bar as one control, "bar", and adds none
// under these ids.
std::string ZqTouchLayout::BarSlot(int index) {
    return "bar" + std::to_string(index);
}

// A profile name other than "pvp" gets the farm arrangement.
std::string_view ZqTouchLayout::MainTarget(std::string_view profile) {
    return profile == "pvp" ? EnemyPlayer : NextTarget;
}

std::string_view ZqTouchLayout::OtherTarget(std::string_view profile) {
    return profile == "pvp" ? NextTarget : EnemyPlayer;
}

// Slots 0 to 4 lie on an arc around the attack button, at 195, 165, 135, 105 and 75 degrees. X is
// subtracted because it counts leftwards from the right edge: slot 0 lands near (33.3, 8.8) and
// slot 4 near (8.8, 33.3).
Vec2 ZqTouchLayout::SlotAt(int index) {
    if (index >= 0 && index < 5) {
        const Vec2 point = Arc(5, ArcRadius, ArcFrom, ArcTo)[size_t(index)];
        return {AttackAt.x - point.x, AttackAt.y + point.y};
    }
    // A row along the bottom edge, a slot and a gap apart; slot 9 is nearest the attack button.
    if (index >= 5 && index < 10) return {RowRight + float(9 - index) * 10.2f, RowY};
    return {};
}

std::vector<Vec2> ZqTouchLayout::Arc(int count, float radius, float fromDeg, float toDeg) {
    std::vector<Vec2> points;
    if (count < 1) return points;
    const auto at = [&](float degrees) {
        return Vec2(radius * std::cos(Rad(degrees)), radius * std::sin(Rad(degrees)));
    };
    // One point goes to the middle of the range, since the spacing below divides by count - 1.
    if (count == 1) return {at((fromDeg + toDeg) / 2)};
    points.reserve(size_t(count));
    for (int index = 0; index < count; ++index) {
        points.push_back(at(fromDeg + (toDeg - fromDeg) * float(index) / float(count - 1)));
    }
    return points;
}

Vec2 ZqTouchLayout::TargetAt(float attackX, float attackY, float attackSize, float size) {
    return NextToAttack(attackX, attackY, attackSize, size, TargetAngle);
}

Vec2 ZqTouchLayout::NextToAttack(float attackX, float attackY, float attackSize, float size, float angle) {
    // Anchored bottom right, x counts leftwards and y upwards.
    const float distance = attackSize / 2 + TargetGap + size / 2;
    return {attackX - distance * std::cos(Rad(angle)), attackY + distance * std::sin(Rad(angle))};
}

Vec2 ZqTouchLayout::CentreMm(const Control& control, Vec2 screenMm) {
    return {IsRight(control.Corner) ? screenMm.x - control.X : control.X,
            IsTop(control.Corner) ? screenMm.y - control.Y : control.Y};
}

void ZqTouchLayout::MoveTo(Control& control, Vec2 centreMm, Vec2 screenMm, float widthMm) {
    const float halfWidth = (widthMm > 0 ? widthMm : control.Size) / 2;
    const float halfHeight = control.Size / 2;
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow. A control wider than the screen is therefore pinned with its left edge at 0.
    const float x = std::clamp(centreMm.x, halfWidth, std::max(halfWidth, screenMm.x - halfWidth));
    const float y = std::clamp(centreMm.y, halfHeight, std::max(halfHeight, screenMm.y - halfHeight));
    // The corner follows from the clamped centre, and an exact middle counts as left or bottom. On
    // a 150 by 70 screen a centre at (145, 60) becomes TopRight with X 5 and Y 10.
    const bool right = x > screenMm.x / 2;
    const bool top = y > screenMm.y / 2;
    control.X = right ? screenMm.x - x : x;
    control.Y = top ? screenMm.y - y : y;
    control.Corner = top ? (right ? TopRight : TopLeft) : (right ? BottomRight : BottomLeft);
}

void ZqTouchLayout::Resize(Control& control, float delta) {
    control.Size = std::clamp(control.Size + delta, MinSize, MaxOf(control));
}

void ZqTouchLayout::Fade(Control& control, float delta) {
    control.Opacity = std::clamp(control.Opacity + delta, MinOpacity, 1.0f);
}

// Puts five small buttons at their new default places but keeps their stored size and opacity.
// Those that belong beside the attack button follow its stored place and size, provided it is
// still anchored bottom right; otherwise the default place stands.
void ZqTouchLayout::Migrate4(ZqTouchLayout& layout, const ZqTouchLayout& defaults) {
    const Control* attack = layout.Get(Attack);
    for (const std::string_view id : {NextTarget, EnemyPlayer, Loot, Menu, SlotLock}) {
        Control* control = layout.Get(id);
        const Control* fallback = defaults.Get(id);
        if (!control || !fallback) continue;
        control->Corner = fallback->Corner;
        control->X = fallback->X;
        control->Y = fallback->Y;
        if (fallback->Corner != BottomRight || !attack || attack->Corner != BottomRight) continue;
        const float angle = id == SlotLock ? LockAngle : TargetAngle;
        const Vec2 at = NextToAttack(attack->X, attack->Y, attack->Size, control->Size, angle);
        // Keeps the button on the screen when the attack button sits low: with that at Y 10 and
        // size 20, a 7.5 mm target button would get Y of about 1.25 and is raised to 3.75.
        control->X = std::max(at.x, control->Size / 2);
        control->Y = std::max(at.y, control->Size / 2);
    }
    layout.Version = 5;
}

void ZqTouchLayout::Migrate5(ZqTouchLayout& layout) {
    if (Control* bar = layout.Get(Bar)) {
        // Slot 4 became the bar's centre: half a bar step to the right.
        const float step = (bar->Size + BarGap) / 2;
        // For size 6 the shift is (6 + 1.6) / 2 = 3.8 mm. Moving right lowers X on a right-hand
        // corner, 76.6 to 72.8, and raises it on a left-hand one.
        bar->X += IsRight(bar->Corner) ? -step : step;
        bar->X = std::max(bar->X, bar->Size / 2);
    }
    // Set even without a bar. Once saved, the new number keeps the shift from being applied again
    // on the next load.
    layout.Version = 6;
}

}  // namespace zq
