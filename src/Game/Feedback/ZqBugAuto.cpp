/*
 * Turns the facts gathered for a report into text: the "key: value" block, the one-line place for
 * the form, and a log line about the selected target. Block sets the target's Lines between the
 * camera facts and the client facts, while Where takes just the target's code. Numbers all pass
 * through N or Xyz, so that the texts round alike.
 */
#include "Game/Feedback/ZqBugAuto.h"

#include "Base/Format.h"
#include "Game/Feedback/ZqBugReport.h"

namespace zq {
namespace {

constexpr size_t TargetNameMax = 60;

std::string Fact(std::string_view key, std::string_view value) {
    return Format("{0}: {1}\n", key, value);
}

std::string FactIfKnown(std::string_view key, std::string_view value) {
    // An empty value drops the whole line, where Fact would leave a key with nothing after it.
    return value.empty() ? "" : Fact(key, value);
}

}  // namespace

std::string ZqBugTarget::Lines() const {
    std::string lines = FactIfKnown("target_code", Code);
    lines += Fact("target_kind", Kind);
    // Line removes line breaks, so a name cannot begin a "key: value" line of its own. A name of
    // blanks comes back empty, and its line is dropped.
    lines += FactIfKnown("target_name", ZqBugReport::Line(Name, TargetNameMax));
    lines += Fact("target_detail", Format("{0}, serial {1}, at {2}, {3} away", Detail, Serial, ZqBugAuto::Xyz(Pos),
                                          ZqBugAuto::N(Distance)));
    return lines;
}

std::string ZqBugTarget::Describe() const {
    return Format("{0} '{1}' ({2}{3}) serial {4} map {5} at {6}, {7} away", Kind, Name, Code.empty() ? "" : Code + "; ",
                  Detail, Serial, Map, ZqBugAuto::Fmt(Pos), ZqBugAuto::N(Distance));
}

std::string ZqBugAuto::Where() const {
    std::string where = Format("map: {0}; pos: {1}; yaw: {2}", MapCode, Xyz(Pos), N(CameraYaw));
    // The code stands last, so the cut to WhereMax shortens it before the map and the position.
    if (Target && !Target->Code.empty()) where += "; target_code: " + Target->Code;
    return ZqBugReport::Line(where, ZqBugReport::WhereMax);
}

std::string ZqBugAuto::Block() const {
    // Where ComposeText has to shorten a block, it cuts at the end, so the facts added last are
    // lost first.
    std::string block = "--- auto ---\n";
    block += Fact("map", MapCode);
    block += FactIfKnown("map_name", MapName);
    block += Fact("pos", Xyz(Pos));
    block += Fact("yaw", N(CameraYaw));
    if (Target) block += Target->Lines();
    block += Fact("client", ClientVersion);
    block += Fact("launcher", LauncherVersion.empty() ? "-" : LauncherVersion);
    block += Fact("graphics", Graphics);
    block += Fact("fps", N(Fps));
    block += FactIfKnown("screen", Screen);
    block += FactIfKnown("gpu", Gpu);
    block += FactIfKnown("lang", Lang);
    block += Fact("time_utc", ToText(At, "yyyy-MM-dd HH:mm:ss"));
    return block;
}

std::string ZqBugAuto::Xyz(glm::vec3 point) {
    return Format("{0:0} {1:0} {2:0}", point.x, point.y, point.z);
}

std::string ZqBugAuto::Fmt(glm::vec3 point) {
    return Format("({0})", Xyz(point));
}

std::string ZqBugAuto::N(float value) {
    return ToText(value, "0");
}

}  // namespace zq
