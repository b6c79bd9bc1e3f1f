/*
 * Checks skill mastery, buff icons and the experience gauge of the HUD in a local session, one
 * phase per start. The constructor spawns Run, which waits for the local start, goes through Steps
 * and then leaves and quits. Steps enters the world and hands over to Phase for "hq" and "field"
 * or to Exp for "exp"; another name just enters and leaves. Phase casts skills and compares the
 * mastery counters, which must stand still in the first case and rise in the second. Exp grants
 * experience in measured portions and compares the gauge with the client's rate and the server's
 * own figures. The small static functions parse and compute without touching the session.
 */
#include "Tours/Mastery/ZqMasteryQa.h"

#include <charconv>
#include <cmath>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/CastEntry.h"
#include "App/Features/SfListsFeature.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Game/Services/AppVersion.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Session/ZqSession.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Skills/ZqSfList.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

/// The points of a level at which the gauge is checked, in 1/10000 of a level.
struct GaugePoint {
    int Rate;
    std::string_view Name;
};
// 5 %, 37.93 % and 99.5 % of a level. The order must rise, because experience is only ever added:
// a point below the current rate gets no gift and would be looked at in the wrong place.
constexpr std::array<GaugePoint, 3> GaugePoints{{{500, "01_low"}, {3793, "02_38"}, {9950, "03_99"}}};
// With a tenfold step from 10, the probes run up to 1000000 experience.
constexpr int Probes = 6;

TourParams MasteryParams(const std::string& name) {
    return {.MainOption = std::string(ZqMasteryQa::Option),
            .AdminOption = std::string(ZqMasteryQa::AdminOption),
            .Name = "ZQ mastery QA",
            .Lines = {.Lines = TourLines::Feature, .ConsolePrefix = "[zq masteryqa] "},
            .Steps = TourSteps::Feature,
            .ShotPrefix = name,
            .ShotFramesBefore = 0,
            .ShotFramesAfter = 3,
            .IsLocalHost = [](std::string_view host) { return TourHarness::LoopbackAddress(host); },
            .NotLocalExit = ZqMasteryQa::NotLocalExit,
            .StepPause = 0};
}

std::string Coordinate(const std::optional<glm::vec3>& at) {
    return at ? Format("{0:0} {1:0} {2:0}", at->x, at->y, at->z) : std::string(" ");
}

}  // namespace

std::string ZqMasteryQa::PhaseOf(std::span<const std::string> arguments) {
    return TourHarness::Arg(arguments, PhaseOption).value_or("hq");
}

// The whole text must be a number: "87" gives 87, while "87s" and an empty text give none.
// from_chars reports success after the leading digits, hence the comparison of the end.
std::optional<int> ZqMasteryQa::Seconds(std::string_view shown) {
    int value = 0;
    const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
    if (shown.empty() || error != std::errc() || end != shown.data() + shown.size()) return std::nullopt;
    return value;
}

std::optional<std::string> ZqMasteryQa::PlayerIndex(std::string_view reply) {
    return TourHarness::PlayerIndexIn(reply);
}

// Scales a gift up to a full level from the rise it caused: 1000 experience moving the rate from
// 200 to 700 is 5 % of a level, so a level is 20000. A rate that did not rise, because the gift
// was too small or a level was passed, gives 0, which the caller takes as no measurement.
double ZqMasteryQa::PerLevel(double gift, int rateBefore, int rateAfter) {
    if (rateAfter <= rateBefore) return 0;
    return gift / ((rateAfter - rateBefore) / 10000.0);
}

// The width must match the HUD's own formula to within 0.01. In combat state a second test guards
// against a gauge stuck near empty: from a rate of 100, or 1 %, the fill must be at least 10 wide,
// just under the 10.24 that 1 % of 1024 makes.
bool ZqMasteryQa::GaugeRight(std::optional<float> width, int rate, bool combat) {
    if (!width) return false;
    const bool wide = std::abs(*width - ZqHud::ExpFillWidth(static_cast<float>(rate))) < 0.01f;
    return wide && (!combat || *width >= 10 || rate < 100);
}

std::optional<std::pair<double, double>> ZqMasteryQa::ServerExp(std::string_view reply) {
    const size_t exp = reply.find(" exp ");
    // Searched from " exp " onward, so an " of " earlier in the reply is not taken for the
    // separator.
    const size_t of = reply.find(" of ", exp == std::string_view::npos ? 0 : exp);
    if (exp == std::string_view::npos || of == std::string_view::npos) return std::nullopt;
    // The offsets skip the five characters of " exp " and the four of " of ": "exp 250 of 1000"
    // after a blank gives 250 and 1000. The second number runs to the end of the reply, so any
    // text after it makes the parse fail and the result empty.
    const std::optional<double> held = ParseDouble(Trim(reply.substr(exp + 5, of - exp - 5)));
    const std::optional<double> level = ParseDouble(Trim(reply.substr(of + 4)));
    if (!held || !level || *level <= 0) return std::nullopt;
    return std::pair(*held, *level);
}

bool ZqMasteryQa::GaugeHoldsServer(std::optional<float> width, double exp, double level) {
    if (!width || level <= 0) return false;
    const double share = std::clamp(exp / level, 0.0, 1.0) * GaugeWidth;
    // The client's rate has steps of 1/10000, so the gauge may lag the server by one step, about
    // 0.1 of 1024, but not lead it. For 333 of 1000 the share is 340.99, and widths from about
    // 340.88 to 341.00 pass.
    return *width <= share + 0.01 && *width >= share - GaugeWidth / 10000.0 - 0.01;
}

ZqMasteryQa::ZqMasteryQa(ZqGameApp& app, std::span<const std::string> arguments)
    : Tour(MasteryParams(app.App.Config.CharName), arguments),
      _app(app),
      _roads(Tour),
      _phase(PhaseOf(arguments)),
      _plant(TourHarness::Arg(arguments, PlantOption).value_or("")) {
    Tour.App = &app;
    // Spawned last, once Tour.App is set and the members that the run reads are built.
    _tasks.Spawn(Run());
}

ZqMasteryQa::~ZqMasteryQa() {
    // The run is cancelled before the app pointer goes, so that no step can resume and reach for a
    // null app.
    _tasks.CancelAll();
    Tour.App = nullptr;
}

Task<> ZqMasteryQa::Run() {
    _name = _app.App.Config.CharName;
    const std::optional<Vec2i> screen = co_await Tour.AwaitLocalStart(Format("masteryqa_{0}.log", _name));
    if (!screen) co_return;
    Tour.Write(Format("=== mastery / buff queue QA {0}, build {1}, screen {2}x{3}", _name, AppVersion(), screen->x,
                      screen->y));
    co_await Tour.Guard("tour", [this] { return Steps(); });
    co_await Tour.LeaveAndQuit(3);
}

Task<> ZqMasteryQa::Steps() {
    bool entered = false;
    // The lambda may hold a reference to the local flag because the step is awaited here, which
    // keeps this frame alive until it ends.
    co_await Tour.Step("enter", [this, &entered]() -> Task<> {
        entered = co_await _roads.Enter(
            {.Account = _app.App.Config.Account, .Password = _app.App.Password, .Name = _name, .RaceSex = 0});
        if (!entered) co_return;
        const MapEntry* map = ZqTables::Map(Tour.Session().Base.MapIndex);
        // Where the server placed the character, as its base download told.
        const BaseInfo& base = Tour.Session().Base;
        Tour.Write(Format("in world: map {0} ({1:0} {2:0} {3:0}), level {4}", map ? map->code : std::string(), base.X,
                          base.Y, base.Z, LevelText()));
        Tour.CloseWindows();
        co_await Tour.Wait(2);
    });
    // Being let in is not enough: the session may have dropped during the pause after entering,
    // and the phases need a login.
    if (!entered || Tour.Session().State != SessionState::InWorld) co_return;
    const std::string phase = _phase;
    if (phase == "hq" || phase == "field") {
        co_await Tour.Step(phase, [this, phase] { return Phase(phase); });
    } else if (phase == "exp") {
        co_await Tour.Step("exp", [this] { return Exp(); });
    }
}

// Readings.

std::string ZqMasteryQa::Pct(int index) const {
    const uint32_t cum = Tour.Login().Step3.SkillCum.at(static_cast<size_t>(index));
    return ZqStep3Feed::SfLevelPercentText(ZqStep3Feed::SfLevelPercent(cum));
}

int ZqMasteryQa::ExpRate() const {
    const SessionScope* login = _app.Login();
    return login ? login->Combat.ExpRate : 0;
}

std::string ZqMasteryQa::LevelText() const {
    const SessionScope* login = _app.Login();
    return login ? Format("{0}", login->Combat.Level) : std::string();
}

// Gives a copy, so callers can keep the result across waits while the list of buffs changes. An
// entry without a skill definition is skipped.
std::optional<Buff> ZqMasteryQa::WatchedBuff() const {
    for (const Buff& buff : Tour.Login().Step3.Effects.Buffs) {
        if (buff.Sf && buff.Sf->Type == SfDef::SkillType && buff.Sf->Index == Watched) return buff;
    }
    return std::nullopt;
}

// The hq and field phases.

Task<> ZqMasteryQa::Cast(int index, std::string tag, bool expectGain) {
    const SfDef* sf = ZqStep3Data::Sf(SfDef::SkillType, index);
    if (!sf) throw std::logic_error(Format("no skill {0} in the table", index));
    Tour.Admin(Format("/gm as {0} fullmiracle", _name));
    co_await Tour.Wait(1.2);
    Step3Model& step3 = Tour.Login().Step3;
    const uint32_t before = step3.SkillCum.at(static_cast<size_t>(index));
    // The count before the cast is the mark to wait against: any higher count means an answer
    // came, whether it was a success or an error.
    const int results = step3.Casting.CastResults;
    const size_t buffs = step3.Effects.Buffs.size();
    CastEntry& entry = FeatureOf<CastEntry>(*_app.OfLogin());
    const bool sent = entry.CastSf(sf);
    co_await Tour.Until([this, results] { return Tour.Login().Step3.Casting.CastResults > results; }, 5);
    // The counter gets time to settle after the answer. The case without a gain needs this most,
    // since an unchanged value announces itself by nothing.
    co_await Tour.Wait(1.5);
    // Fetched again and not taken from the earlier reference, because the login was left
    // unattended during the waits.
    const Step3Model& now = Tour.Login().Step3;
    const uint32_t after = now.SkillCum.at(static_cast<size_t>(index));
    Tour.Write(Format("{0}: {1} sent {2}, result error {3}, cum {4} -> {5} ({6}), buffs {7} -> {8}", tag, sf->NameEn,
                      sent ? "True" : "False", now.Casting.LastSfError, before, after, Pct(index), buffs,
                      now.Effects.Buffs.size()));
    // Without an expected gain the counter has to be exactly equal, so a fall fails too.
    Tour.Check(tag + ": " + sf->NameEn + (expectGain ? " gains mastery" : " gains no mastery"),
               expectGain ? after > before : after == before,
               Format("cum {0} -> {1}, shown {2}", before, after, Pct(index)));
}

Task<> ZqMasteryQa::Phase(std::string phase) {
    ZqWindows& windows = Tour.Windows();
    // Toggled only while closed; otherwise the call would shut the window that the screenshots
    // need.
    if (!windows.IsOpen(ZqWindows::Kind::Skill)) windows.Toggle(ZqWindows::Kind::Skill);
    if (ZqSfList* skills = FeatureOf<SfListsFeature>(*_app.OfLogin()).Skills()) skills->SelectSfTab(0);
    co_await Tour.Wait(1);
    const bool field = phase == "field";
    const std::string where = field ? "field" : "HQ";
    const LocalPlayer* local = _app.Login() ? &Tour.Local() : nullptr;
    Tour.Write(
        Format("{0}: position ({1})", where, Coordinate(local ? std::optional<glm::vec3>(local->Pos) : std::nullopt)));
    co_await Tour.Shot(where + "_01_skill_window_before");
    co_await Cast(Watched, where, field);
    const std::optional<Buff> first = WatchedBuff();
    const std::optional<int> shown = first ? Seconds(first->ShownText) : std::nullopt;
    // The text is read after the cast's own waits, so a range of ten values below and including 90
    // is accepted instead of one exact number.
    Tour.Check("buff icon text: remaining seconds on the icon", shown && *shown >= 81 && *shown <= 90,
               first ? Format("'{0}', alpha {1}", first->ShownText, first->ShownAlpha) : std::string("no buff"));
    co_await Cast(Second, where, field);
    co_await Cast(Third, where, field);
    co_await Tour.Wait(0.5);
    co_await Tour.Shot(where + "_02_after_three_passives");
    if (!field) co_return;

    // The watched buff runs down to its blink, ends, and the skill is cast once more.
    const bool hadBuff = first.has_value();
    co_await Tour.Until(
        [this, hadBuff] {
            const std::optional<Buff> buff = WatchedBuff();
            const std::optional<int> left = buff ? Seconds(buff->ShownText) : std::nullopt;
            // Below 9 is the last tenth of a buff that starts at 90, the stretch in which the icon
            // has to blink.
            return hadBuff && buff && left && *left < 9;
        },
        100);
    const std::optional<Buff> late = WatchedBuff();
    Tour.Check("blink in the last 10 %", late && late->BlinkPhaseMs >= 0,
               late ? Format("text {0}, phase {1}, alpha {2}", late->ShownText, late->BlinkPhaseMs, late->ShownAlpha)
                    : std::string("no buff"));
    co_await Tour.Shot("field_03_blink_a");
    // The short gap between the two screenshots lets them catch the icon at different moments of
    // its blink.
    co_await Tour.Wait(0.35);
    co_await Tour.Shot("field_03_blink_b");
    // The buff must be gone before the repeat, so that the last cast starts it afresh and does not
    // meet a running one.
    co_await Tour.Until([this] { return !WatchedBuff(); }, 20);
    co_await Tour.Wait(1.5);
    co_await Cast(Watched, "field again", true);
    co_await Tour.Wait(0.5);
    co_await Tour.Shot("field_04_wild_rage_again");
    const std::array<uint32_t, 48>& cum = Tour.Login().Step3.SkillCum;
    Tour.Write(Format("final: Wild Rage {0} ({1}), Accuracy {2} ({3}), Extend Rage {4} ({5})", cum[Watched],
                      Pct(Watched), cum[Second], Pct(Second), cum[Third], Pct(Third)));
}

// The experience phase.

Task<> ZqMasteryQa::ExpShot(std::string name, std::string idx) {
    co_await Tour.Wait(1);
    // Once the server's rate is in, so that its next message does not mend the planted one before the look.
    if (SessionScope* login = _app.Login(); _plant == HalfPlant && login && login->Combat.ExpRate > 1) {
        // The client's rate and its gauge still agree after this, for example both at 1896 in
        // place of 3793, so the comparison with the server is what has to catch it. The condition
        // asks for more than 1 because halving 1 would give 0.
        login->Combat.ExpRate /= 2;
        Tour.Write(Format("planted: the experience rate halved to {0}", login->Combat.ExpRate));
        // The HUD gets a few frames to draw the changed rate before its width is read.
        co_await Tour.Frames(3);
    }
    const std::optional<Vec4> fill = _app.Hud ? _app.Hud->ExpFillRect() : std::nullopt;
    const std::optional<float> width = fill ? std::optional<float>(fill->z) : std::nullopt;
    const int rate = ExpRate();
    const float scale = _app.Hud ? _app.Hud->BarScale() : 0.0f;
    Tour.Write(Format("exp {0:0.00}%: fill width {1:0.0} of 1024 (bar scale {2:0.000}), level {3}", rate / 100.0,
                      width.value_or(-1), scale, LevelText()));
    // The gauge against what the server holds, not only against the rate that the client was told.
    const std::string reply = Join(Tour.Admin("/player progress " + idx), " ");
    const std::optional<std::pair<double, double>> held = ServerExp(reply);
    // Three things must hold together: the width fits the client's rate, the reply could be
    // parsed, and the width fits the server's numbers. Two sides of the client agreeing on a wrong
    // rate is therefore not enough.
    Tour.Check(
        "exp gauge " + name + ": fill = rate x 1024",
        GaugeRight(width, rate, _app.Login() != nullptr) && held && GaugeHoldsServer(width, held->first, held->second),
        Format("rate {0}, width {1:0.00}, server '{2}'", rate, width.value_or(-1), reply));
    co_await Tour.Shot("exp_" + name);
}

Task<> ZqMasteryQa::Exp() {
    Tour.CloseWindows();
    const std::vector<std::string> reply = Tour.Admin("/pvp info " + _name);
    const std::string joined = Join(reply, " ");
    const std::optional<std::string> idx = PlayerIndex(joined);
    if (!idx) {
        Tour.Check("exp: player index", false, joined);
        co_return;
    }
    co_await ExpShot("00_login", *idx);
    // Zero means that no probe has moved the rate yet; it keeps the loop below going and later
    // suppresses the gifts.
    double per = 0;
    double probe = 10;
    for (int gift = 0; gift < Probes && per == 0; ++gift, probe *= 10) {
        // Noted anew for each probe, since the earlier ones stay on the character and must not be
        // counted into this one's rise.
        const int noted = ExpRate();
        Tour.Admin(Format("/player exp {0} {1:0}", *idx, probe));
        co_await Tour.Wait(1.2);
        per = PerLevel(probe, noted, ExpRate());
    }
    Tour.Write(Format("one level ~ {0:0} exp", per));
    for (const GaugePoint& point : GaugePoints) {
        const int rate = ExpRate();
        // The gift is the missing part of a level: from 500 to 3793 it is 0.3293 of the measured
        // size. With no measurement nothing is granted, but the gauge is still checked at the rate
        // it has.
        if (point.Rate > rate && per > 0)
            Tour.Admin(Format("/player exp {0} {1:0}", *idx, (point.Rate - rate) / 10000.0 * per));
        co_await ExpShot(std::string(point.Name), *idx);
    }
    const int level = _app.Login() ? _app.Login()->Combat.Level : 0;
    // 12 % of a level on top of about 99.5 % carries the character over the boundary, so the last
    // look finds the gauge started again near its left end.
    Tour.Admin(Format("/player exp {0} {1:0}", *idx, per * 0.12));
    co_await Tour.Until([this, level] { return Tour.Login().Combat.Level > level; }, 5);
    co_await ExpShot("04_after_level_up", *idx);
}

}  // namespace zq
