/*
 * Turns a map's JSON into a MapPlan and rejects data that later steps could not use. ReadMapPlan
 * sends each list through ReadList with the reader for its kind of item, and the readers share
 * ReadCourse and ReadSpot. The whole JSON then moves into the plan's Source, where other code
 * looks up sections that have no field of their own, such as the portals.
 */
#include "content/Maps/MapPlan.h"

#include "content/Toolkit/JsonValues.h"

namespace zq::content {
namespace {

template <typename Reader>
auto ReadList(const Json& list, Reader reader) {
    // The call inside decltype is never run; it only names the type of the items.
    std::vector<decltype(reader(list))> items;
    for (const Json& item : list.Items()) {
        items.push_back(reader(item));
    }
    return items;
}

Level ReadLevel(const Json& source) {
    constexpr float GentleBank = 110;
    return {ToVec3(Required(source, "at")), source.Float("radius"), source.Float("blend", GentleBank),
            ToVec2(source["tilt"]), source.Bool("outcrop")};
}

Course ReadCourse(const Json& source) {
    Course course{ReadList(source["through"], ToVec2), Required(source, "radius").ToFloat()};
    // DistanceTo starts from the first point, so a course without one must not get through.
    if (course.Points.empty()) {
        throw DataError("a course runs through no point");
    }
    return course;
}

Pool ReadPool(const Json& source) {
    return {ReadCourse(source), Required(source, "surface").ToFloat(), source.Bool("lava")};
}

Plaza ReadPlaza(const Json& source) {
    return {ToVec3(Required(source, "at")), Required(source, "radius").ToFloat()};
}

Placed ReadPlaced(const Json& source) {
    return {Required(source, "kind").ToStr(), ReadSpot(source), source.Float("scale", 1)};
}

}  // namespace

// The result is negative inside the course. A single point makes a disc: with radius 5, a place 3
// units from the point gives -2.
float Course::DistanceTo(vec2 point) const {
    float nearest = glm::distance(point, Points.front());
    for (std::size_t i = 1; i < Points.size(); ++i) {
        nearest = std::min(nearest, DistanceToSegment(point, Points[i - 1], Points[i]));
    }
    return nearest - Radius;
}

Spot ReadSpot(const Json& source) {
    const Json& at = Required(source, "at");
    const float facing = source.Float("facing");
    // Three numbers include a height in the middle: [10, 4, 20] is the ground point (10, 20) at
    // height 4. Two numbers leave the height unset.
    return at.Size() == 3 ? Spot{Flat(ToVec3(at)), ToVec3(at).y, facing} : Spot{ToVec2(at), std::nullopt, facing};
}

MapPlan ReadMapPlan(Json source, const Json& themes) {
    MapPlan plan{.Code = Required(source, "code").ToStr(),
                 .Colours = ReadTheme(Required(themes, source.Str("theme"))),
                 .Bounds = {ToVec2(Required(source, "min")), ToVec2(Required(source, "max"))},
                 .HasGround = source.Bool("ground", true),
                 .Relief = source.Float("relief"),
                 .Rim = source.Float("rim"),
                 .Levels = ReadList(source["levels"], ReadLevel),
                 .Paths = ReadList(source["paths"], ReadCourse),
                 .Pools = ReadList(source["pools"], ReadPool),
                 .Falls = ReadList(source["falls"], ReadCourse),
                 .Plazas = ReadList(source["plazas"], ReadPlaza),
                 .Buildings = ReadList(source["buildings"], ReadPlaced),
                 .Props = ReadList(source["props"], ReadPlaced)};
    // Empty or reversed bounds can also be multiples of the chunk size, so the centre must lie
    // inside them as well.
    if (glm::mod(vec4(plan.Bounds.Min, plan.Bounds.Max), ChunkSize) != vec4(0) ||
        plan.Bounds.Depth(plan.Bounds.Centre()) <= 0) {
        throw DataError("a map must consist of whole chunks");
    }
    if (plan.Levels.empty()) {
        throw DataError("a map needs a level");
    }
    // The move comes last, because everything above still reads from `source`.
    plan.Source = std::move(source);
    return plan;
}

}  // namespace zq::content
