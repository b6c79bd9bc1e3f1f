/*
 * Walks a character round the merchants in view and checks what the client shows for them: the
 * name over the head, the dialog window, its buttons and their labels. The constructor spawns
 * Start, which waits for the world and runs Visits; Visits goes through the rows in order, lets
 * Npc find the nearest match and has TalkTo open its window. GemExchange and Bind go on from that
 * window, so they come after TalkTo and before the dialog is closed. The steps share the session,
 * the local player and the HUD, and run one after another in a single task.
 */
#include "Tours/NpcMenu/ZqNpcMenuQa.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include <glm/geometric.hpp>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/LootFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/NpcStubsFeature.h"
#include "App/Play/PointerInput.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Text.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/RaceCode.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/HudNpcNames.h"
#include "UI/Hud/ZqHud.h"
#include "View/Map/MapView.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// Runs in the constructor's initialiser list, before any member exists, so it may use only the
// arguments and the class's constants.
TourParams NpcParams(std::span<const std::string> arguments) {
    const std::string tag = TourHarness::Arg(arguments, ZqNpcMenuQa::TagOption).value_or("run");
    return PlainTourParams(ZqNpcMenuQa::Option, ZqNpcMenuQa::AdminOption, "ZQ npc menu qa", "[zq] npcqa ", "npc_qa",
                           "npc", tag);
}

float Flat(glm::vec3 a, glm::vec3 b) {
    return ZqCoords::DistXZ(a, b);
}

bool Has(const StoreEntry& store, int code) {
    return std::ranges::find(store.menu, code) != store.menu.end();
}

// An empty text counts as blank, since all_of holds on an empty range. The cast is needed because
// std::isspace is undefined for negative values, which bytes above 127 become where char is
// signed.
bool Blank(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

/// The material and the product of the gem trader's recipe, in the client's tables.
constexpr int MaterialTable = 20, MaterialIndex = 362, ProductTable = 31, ProductIndex = 10;

}  // namespace

// The order here is the order of the visits. Tags name the screenshots and the checks, and Visits
// compares "gem" and "weapon" by text to start the extra steps, so a renamed tag would silently
// drop them. Rows are matched independently: a merchant that fits two rows is visited twice.
const std::vector<ZqNpcMenuQa::Row>& ZqNpcMenuQa::Rows() {
    const auto code = [](int wanted) { return [wanted](const StoreEntry& s) { return Has(s, wanted); }; };
    // An empty second name means there is none; without that test it would match a record whose
    // name is empty. The views are kept in the returned lambda, so pass only literals or other
    // text that outlives the rows.
    const auto named = [](std::string_view a, std::string_view b = {}) {
        return [a, b](const StoreEntry& s) { return s.name == a || (!b.empty() && s.name == b); };
    };
    static const std::vector<Row> rows{
        {"gem", code(41)},
        {"weapon", named("Weaponsmith")},
        {"armor", named("Armorsmith", "Mechanic")},
        {"alchemist", named("Alchemist")},
        {"force", named("Force Mentor")},
        {"ore", code(38)},
        {"banker", code(18)},
        {"race", code(23)},
        {"guild", code(44)},
        {"mau", code(10)},
        {"auction", code(19)},
        {"hero", [](const StoreEntry& s) { return ZqNpcMenu::IsHero(&s); }},
        {"guildstore", named("Guild Storage Manager")},
    };
    return rows;
}

// Reads "x,y,z" and gives a point only when all three parts are whole numbers or decimals: "1,2"
// and "1,2,3x" both give none.
std::optional<glm::vec3> ZqNpcMenuQa::ParsePoint(std::string_view text) {
    const std::vector<std::string_view> parts = Split(text, ",");
    if (parts.size() != 3) return std::nullopt;
    glm::vec3 point{};
    for (size_t i = 0; i < 3; ++i) {
        const std::string_view part = parts[i];
        const char* begin = part.data();
        const char* end = part.data() + part.size();
        // A leading plus is a sign too.
        if (begin != end && *begin == '+') ++begin;
        float value = 0;
        const auto [at, error] = std::from_chars(begin, end, value, std::chars_format::general);
        // from_chars stops at the first character it can't use, so the end must be reached for the
        // part to count. It also accepts "inf" and "nan", which would spoil each later distance,
        // hence the test for a finite value.
        if (error != std::errc{} || at != end || begin == end || !std::isfinite(value)) return std::nullopt;
        point[static_cast<int>(i)] = value;
    }
    return point;
}

// Gives an empty reference when nothing fits. An NPC without a store record is passed over, as is
// one of another race unless its record is for any race. At equal distances the earlier entity
// stays.
EntityRef ZqNpcMenuQa::Nearest(std::span<const EntityRef> entities, int race, glm::vec3 from,
                               const std::function<bool(const StoreEntry&)>& match, const StoreOf& store) {
    EntityRef best;
    float bestDistance = 0;
    for (const EntityRef& entity : entities) {
        if (!entity || entity->Kind != ObjKind::Npc) continue;
        const StoreEntry* record = store ? store(entity->StoreIndex) : nullptr;
        if (!record || (record->race != race && record->race != AnyRace) || !match(*record)) continue;
        const float distance = Flat(entity->Pos, from);
        // The first match is taken whatever its distance, so the starting 0 in bestDistance is
        // never compared.
        if (!best || distance < bestDistance) {
            best = entity;
            bestDistance = distance;
        }
    }
    return best;
}

// The run is spawned in the body, once Tour, From and Item are set, because it reads them. A
// missing point and an unreadable one both leave From empty, and TalkTo then does not reposition
// the character.
ZqNpcMenuQa::ZqNpcMenuQa(ZqGameApp& app, std::span<const std::string> arguments)
    : Tour(NpcParams(arguments), arguments),
      From([&arguments]() -> std::optional<glm::vec3> {
          const std::optional<std::string> text = TourHarness::Arg(arguments, FromOption);
          return text ? ParsePoint(*text) : std::nullopt;
      }()),
      Item(TourHarness::Arg(arguments, ItemOption).value_or("")),
      _app(app) {
    Tour.App = &app;
    _tasks.Spawn(Start());
}

// The run is cancelled first because it works through Tour.App, which is cleared after it.
ZqNpcMenuQa::~ZqNpcMenuQa() {
    _tasks.CancelAll();
    Tour.App = nullptr;
}

// With no character selected this is 0, and Nearest then accepts only records of race 0 or of any
// race.
int ZqNpcMenuQa::Race() const {
    const std::optional<CharacterSlot>& selected = Tour.Session().Selected;
    return selected ? RaceOfCode(selected->RaceSex) : 0;
}

// The distance is taken from where the player stands now, so the same match can give another NPC
// after a walk.
EntityRef ZqNpcMenuQa::Npc(const std::function<bool(const StoreEntry&)>& match) const {
    std::vector<EntityRef> entities;
    for (const EntityRef& entity : Tour.Login().Model.Entities())
        entities.push_back(entity);
    return Nearest(entities, Race(), Tour.Local().Pos, match, [](int32_t index) { return ZqTables::Store(index); });
}

// Standing is not enough: a path search still under way may yet set the character moving, so both
// kinds of search must be over too.
bool ZqNpcMenuQa::Still() const {
    const LocalPlayer& local = Tour.Local();
    return !local.Moving() && !local.Searching() && !local.CoarseSearching();
}

// The NPC is compared as well, so a window left open on another merchant does not count.
bool ZqNpcMenuQa::DialogOn(const EntityRef& npc) const {
    const HudNpcDialog* dialog = _app.Hud ? _app.Hud->NpcDialog.get() : nullptr;
    return dialog && dialog->DialogOpen() && dialog->DialogNpc == npc;
}

// The texts are copied, so that the list stays valid while later frames change the HUD's own.
std::vector<std::string> ZqNpcMenuQa::Shown() const {
    std::vector<std::string> texts;
    if (const HudNpcNames* names = _app.Hud ? _app.Hud->NpcNames.get() : nullptr) {
        for (const std::string_view text : names->NpcNamesShownText)
            texts.emplace_back(text);
    }
    return texts;
}

void ZqNpcMenuQa::LookAt(const EntityRef& npc) {
    ZqWorldView* world = _app.World();
    ThirdPersonCamera* rig = world ? world->CamRig().Get() : nullptr;
    if (!npc || !rig) return;
    // Both positions are converted before the subtraction, so the angle below is in the view's
    // axes and not the game's.
    const glm::vec3 d = ZqCoords::ToVantor(npc->Pos) - ZqCoords::ToVantor(Tour.Local().Pos);
    // The dot product is a squared length: closer than 0.1 there is no usable direction, and the
    // camera stays as it is.
    if (glm::dot(d, d) < 0.01f) return;
    // Radians to degrees: a difference of (0, 0, 1) gives 0, (1, 0, 1) gives 45 and (1, 0, 0)
    // gives 90.
    rig->SetYaw(std::atan2(d.x, d.z) * 57.29578f);
    rig->SetPitch(14);
    rig->SetDistance(9);
}

// Does nothing without a console port, so a caller that depends on the effect has to test the port
// itself.
void ZqNpcMenuQa::Admin(const std::string& command) {
    if (Tour.AdminPort < 1) return;
    const TourAdmin console{.Port = Tour.AdminPort, .ReadTimeoutMs = Tour.Params.AdminReadMs};
    Tour.Info("admin", console.RawLine(command, TourAdmin::Raw::Once));
}

Task<> ZqNpcMenuQa::Idle(double seconds) {
    co_await Tour.Wait(seconds);
}

Task<> ZqNpcMenuQa::Start() {
    if (!co_await Tour.AwaitPlainStart("in the world with merchants", NotLocalExit)) co_return;
    Tour.DisableRealInput();
    // The outcome of this wait is not used. When the time runs out, the check below asks only for
    // the session's state, so a place with fewer than three NPCs still gets its visits.
    co_await Tour.Until(
        [this] {
            if (Tour.Session().State != SessionState::InWorld || !Tour.Game().Local()) return false;
            int npcs = 0;
            for (const EntityRef& entity : Tour.Login().Model.Entities())
                npcs += entity && entity->Kind == ObjKind::Npc ? 1 : 0;
            return npcs > 2;
        },
        240);
    if (Tour.Check("in the world with merchants",
                   TourHarness::SafeBool([this] { return Tour.Session().State == SessionState::InWorld; }))) {
        co_await Tour.Wait(6);
        // Whatever goes wrong in the tour ends it as a failed check, never as a pass.
        try {
            co_await Visits();
        } catch (const Cancelled&) {
            // Cancelling is how the destructor ends the run; it must pass through here and not be
            // recorded as a failed check.
            throw;
        } catch (...) {
            Tour.Check("tour", false, TourHarness::Describe(std::current_exception()));
        }
    }
    // Reached after a failed check or a caught exception too, so these runs also end with a
    // summary.
    Tour.Finish("SUMMARY pass {0} fail {1}");
}

Task<> ZqNpcMenuQa::Visits() {
    Tour.Info("language", ZqLang::Code());
    std::vector<std::string> all;
    for (const EntityRef& entity : Tour.Login().Model.Entities()) {
        if (entity && entity->Kind == ObjKind::Npc) all.push_back(Format("{0}:{1}", entity->StoreIndex, entity->Name));
    }
    Tour.Info("NPCs", Join(all, ", "));

    const EntityRef first = Npc([](const StoreEntry&) { return true; });
    // From farther than 60 the character first walks to the point 60 short of the nearest NPC:
    // from x 0 to an NPC at x 100 it goes to x 40. The distance test also guarantees that the
    // vector given to normalize is not zero.
    if (first && Flat(first->Pos, Tour.Local().Pos) > 60) {
        const glm::vec3 from = Tour.Local().Pos;
        glm::vec3 towards = first->Pos - from;
        towards.y = 0;
        const glm::vec3 point = first->Pos - glm::normalize(towards) * 60.0f;
        Tour.Local().MoveTo({point.x, first->Pos.y, point.z});
        co_await Tour.Until([this] { return !Tour.Local().Moving(); }, 20);
    }
    LookAt(first);
    co_await Tour.Wait(2);
    const std::vector<std::string> shown = Shown();
    // Up to twelve different names, for the check's message only; the check itself goes by the
    // number of plates.
    std::vector<std::string> distinct;
    for (const std::string& text : shown) {
        if (distinct.size() < 12 && std::ranges::find(distinct, text) == distinct.end()) distinct.push_back(text);
    }
    const int plates = _app.Hud && _app.Hud->NpcNames ? _app.Hud->NpcNames->NpcNamesShown : 0;
    Tour.Check("merchant names over the head", plates > 0, Format("{0}: {1}", plates, Join(distinct, ", ")));
    Tour.Check("no empty name", std::ranges::none_of(shown, Blank));
    co_await Tour.Shot("00_hq_names");
    co_await Tour.Wait(0.5);

    int visits = 0;
    for (const Row& row : Rows()) {
        const EntityRef npc = Npc(row.Match);
        // A merchant who is not there is reported but fails nothing by itself; the count after the
        // loop sets the minimum.
        if (!npc) {
            Tour.Info(row.Tag, "no such merchant in view");
            continue;
        }
        // Raised only for a merchant that was found, so the screenshot numbers have no gaps:
        // without a gem trader the weapon merchant gets number 1.
        ++visits;
        co_await TalkTo(npc, std::string(row.Tag), visits);
        if (row.Tag == "gem") co_await GemExchange(npc);
        if (row.Tag == "weapon") co_await Bind(npc);
        FeatureOf<NpcFeature>(*Tour.Game().OfLogin()).CloseDialog();
        co_await Tour.Wait(0.5);
    }
    Tour.Check("5+ merchant windows", visits > 4, Format("{0}", visits));
}

// From must hold a point, as it is read without a test; TalkTo calls this only when it does. If
// the character is not within 2 of the point in time, the tour goes on from where it stands.
Task<> ZqNpcMenuQa::SetPos() {
    const glm::vec3 at = *From;
    Admin(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", Tour.Session().Base.ZoneIndex, at.x, at.y, at.z));
    co_await Tour.Until([this, at] { return Flat(Tour.Local().Pos, at) <= 2; }, 5);
    co_await Tour.Wait(1);
}

// Changes nothing: it retraces the straight line from the player towards the NPC and asks the
// walls and obstacles about it, so that a click without a window can be explained from the log.
std::string ZqNpcMenuQa::ClickLine(int click, const EntityRef& npc) const {
    const LocalPlayer& local = Tour.Local();
    const glm::vec3 me = local.Pos;
    glm::vec3 away = me - npc->Pos;
    away.y = 0;
    const float length = glm::length(away);
    // The line ends 28 short of the NPC on the player's side: with the NPC at x 0 and the player
    // at x 100 it ends at x 28. On the very same spot the division would be by zero, so the NPC's
    // own position is used.
    const glm::vec3 aim = length > 0 ? npc->Pos + away / length * 28.0f : npc->Pos;
    const glm::vec3 aimAtMe{aim.x, me.y, aim.z};
    const bool wall = local.Walls && local.Walls->Trace(me, aimAtMe).Blocked;
    const bool inside = local.Obstacles && local.Obstacles->Inside(me).has_value();
    const bool blocked = local.Obstacles && local.Obstacles->Blocked(me, aimAtMe).has_value();
    const std::optional<float> ground = MapView::GroundAt(me, 60, 400);
    return Format("click {0} from ({1:0.0} {2:0.0} {3:0.0}) to ({4:0.0} {5:0.0}), npc ({6:0.0} {7:0.0} {8:0.0}): ",
                  click, me.x, me.y, me.z, aim.x, aim.z, npc->Pos.x, npc->Pos.y, npc->Pos.z) +
           Format("moving {0} searching {1} coarse {2} straight {3} target ({4:0.0} {5:0.0}) path {6}, ",
                  TrueFalse(local.Moving()), TrueFalse(local.Searching()), TrueFalse(local.CoarseSearching()),
                  TrueFalse(local.Straight()), local.Target().x, local.Target().z, local.Path().size()) +
           Format("wall on the line {0}, ", TrueFalse(wall)) +
           Format("in an object {0}, object on the line {1}, ground {2}, plan '{3}'", TrueFalse(inside),
                  TrueFalse(blocked), ground ? Format("{0:0.0}", *ground) : std::string(), local.LastPlan);
}

std::string ZqNpcMenuQa::NoWindowLine(int click, const EntityRef& npc) const {
    const LocalPlayer& local = Tour.Local();
    return Format("click {0}: no window, moving {1}, distance {2:0}, ", click, TrueFalse(local.Moving()),
                  Flat(local.Pos, npc->Pos)) +
           Format("edge stops {0}, obstacle stops {1}, refusals {2}, stop '{3}'", local.EdgeStops, local.ObstacleStops,
                  local.Corrections, local.StopReason());
}

// The reference and the tag are taken by value because the coroutine is suspended many times, and
// a caller's temporary would be gone by then. Visits passes such a temporary string.
Task<> ZqNpcMenuQa::TalkTo(EntityRef npc, std::string tag, int n) {
    NpcFeature& npcs = FeatureOf<NpcFeature>(*Tour.Game().OfLogin());
    npcs.CloseDialog();
    // Kept from before the first click, so that the message can show how many talks this visit
    // added.
    const int talks = npcs.NpcTalks;
    if (From && Tour.AdminPort > 0) co_await SetPos();

    // The approach: towards the point 80 units short of the NPC, on the ground there, while it is far.
    const double began = Tour.Now();
    double lastOrder = -1;
    while (npc && Flat(npc->Pos, Tour.Local().Pos) > 120 && Tour.Now() - began < 120) {
        // A new order goes out only when the character stands still and the last one is more than
        // a second old; otherwise an order that leads to no movement would be repeated on each
        // frame. The -1 stands for no order yet.
        if (Still() && (lastOrder < 0 || Tour.Now() - lastOrder > 1)) {
            glm::vec3 back = Tour.Local().Pos - npc->Pos;
            back.y = 0;
            const float length = glm::length(back);
            // The target at 80 lies inside the loop's limit of 120, so arriving ends the loop. The
            // loop usually ends while the character is still walking the rest, which is why the
            // wait for standing still follows it.
            const glm::vec3 point = length > 0 ? npc->Pos + back / length * 80.0f : npc->Pos;
            // Ground is looked for only within 60 above or below the NPC, which keeps floors far
            // over or under it out; with none found, the NPC's own height serves.
            const std::optional<float> ground = MapView::SurfaceIn(point.x, point.z, npc->Pos.y - 60, npc->Pos.y + 60);
            Tour.Local().MoveTo({point.x, ground.value_or(npc->Pos.y), point.z});
            lastOrder = Tour.Now();
        }
        co_await Tour.Frames(1);
    }
    co_await Tour.Until([this] { return Still(); }, 20);

    // At most four clicks, each with its own wait, and none once the window is open.
    for (int click = 1; click <= 4 && !DialogOn(npc); ++click) {
        _app.Pointer.ClickObject(npc, false);
        // Written after the click, so the movement and search states are those that the click has
        // just caused.
        Tour.Info(tag, ClickLine(click, npc));
        if (!co_await Tour.Until([this, npc] { return DialogOn(npc); }, 25)) Tour.Info(tag, NoWindowLine(click, npc));
    }
    const std::string name = npc->Name;
    if (!Tour.Check(Format("{0}: window of {1} (store {2})", tag, name, npc->StoreIndex), DialogOn(npc),
                    Format("talks {0}, distance {1:0}", npcs.NpcTalks - talks, Flat(npc->Pos, Tour.Local().Pos))))
        co_return;

    // The HUD and its dialog are read without a test from here on: DialogOn has just been true,
    // which it can't be without both.
    const HudNpcDialog& dialog = *_app.Hud->NpcDialog;
    const StoreEntry* store = ZqTables::Store(npc->StoreIndex);
    std::vector<std::string> codes;
    for (const int32_t code : dialog.DialogButtons)
        codes.push_back(Format("{0}", code));
    // The lists are compared element by element, so a right set of buttons in a wrong order fails.
    Tour.Check(tag + ": buttons = Store.edf codes in order (+ the Hero's Class Redefine)",
               dialog.DialogButtons == ZqNpcMenu::Buttons(store), Join(codes, " "));
    std::vector<std::string> labels;
    bool labelled = true;
    // The placeholder is taken from the text table and not written here, so that the comparison
    // uses the same source in whatever language is loaded.
    const std::string none = ZqStep3Data::Text(103);
    for (size_t i = 0; i < dialog.DialogButtons.size(); ++i) {
        const std::string label = dialog.DialogLabelShown(static_cast<int>(i));
        // One bad label keeps this false to the end, yet the loop goes on so that the message
        // lists all of them.
        labelled = labelled && !Blank(label) && label != none;
        labels.push_back(label);
    }
    Tour.Check(tag + ": no 'None' / empty label", labelled, Join(labels, " | "));

    LookAt(npc);
    Tour.Login().Combat.Select(npc);
    co_await Tour.Wait(1.2);
    const std::string title = HudNpcNames::NpcTitle(store);
    const std::vector<std::string> shown = Shown();
    // The dialog may stand over the head, and a title beneath a window is laid out but not drawn.
    const std::vector<std::string_view>& covered = _app.Hud->NpcNames->NpcNamesCoveredText;
    const bool under = std::ranges::find(covered, title) != covered.end();
    Tour.Check(tag + ": name over the head", std::ranges::find(shown, title) != shown.end() || under,
               under ? title + " (beneath the dialog)" : title);
    co_await Tour.Shot(Format("{0:00}_{1}", n, tag));
    co_await Tour.Wait(0.5);
}

Task<> ZqNpcMenuQa::Bind(EntityRef npc) {
    NpcStubsFeature& stubs = FeatureOf<NpcStubsFeature>(*Tour.Game().OfLogin());
    NpcFeature& npcs = FeatureOf<NpcFeature>(*Tour.Game().OfLogin());
    // Counted before the menu call, so that even an answer that comes at once is seen as a new
    // one.
    const int results = stubs.BindResults;
    npcs.NpcMenu(npc, 13);
    co_await Tour.Until([&stubs, results] { return stubs.BindResults > results; }, 10);
    Tour.Check("binding location (8,3) -> (8,4)", stubs.BindResults > results,
               Format("results {0}", stubs.BindResults - results));
    co_await Tour.Wait(0.5);
    co_await Tour.Shot("bind_message");
    co_await Tour.Wait(0.5);
    // If the window is gone after the binding, it is opened again by a click, without a further
    // check.
    if (!_app.Hud->NpcDialog->DialogOpen()) {
        _app.Pointer.ClickObject(npc, false);
        co_await Tour.Until([this] { return _app.Hud->NpcDialog->DialogOpen(); }, 10);
    }
}

// First part: a recipe click without materials must send no request and must leave the window
// open. Second part, only with a console and an item given: the material is obtained, exchanged,
// and the bag is compared with what it held before.
Task<> ZqNpcMenuQa::GemExchange(EntityRef npc) {
    NpcStubsFeature& stubs = FeatureOf<NpcStubsFeature>(*Tour.Game().OfLogin());
    NpcFeature& npcs = FeatureOf<NpcFeature>(*Tour.Game().OfLogin());
    const int requests = stubs.RecipeRequests;
    npcs.NpcMenu(npc, 41);
    // Time for a wrongly sent request to show; comparing at once could miss it.
    co_await Tour.Wait(0.5);
    Tour.Check("gem exchange without materials sends nothing", stubs.RecipeRequests == requests);
    Tour.Check("the window stays open after a recipe click (0x4315D0 returns 0)", _app.Hud->NpcDialog->DialogOpen());
    if (Tour.AdminPort < 1) co_return;
    if (Item.empty()) {
        Tour.Info("gem exchange", "no -zqNpcQaItem: live exchange skipped");
        co_return;
    }
    const std::string name = Tour.Session().Selected ? Tour.Session().Selected->Name : std::string();
    Admin(Format("/gm as {0} show me the rizazi 200000", name));
    const size_t before = Tour.Login().Step3.Items.Size();
    Admin(Format("/gm as {0} *{1} 2", name, Item));
    co_await Tour.Wait(2);
    FeatureOf<LootFeature>(*Tour.Game().OfLogin()).LootNearest();
    const auto of = [](int table, int index) {
        return [table, index](const InvItem& item) {
            // The constants hold the client's table numbers while items in the bag carry the
            // server's, so the number is translated before the comparison.
            return item.Table == ZqStep3Data::ServerTable(static_cast<ClientItemTable>(table)) && item.Index == index;
        };
    };
    // Searches the bag anew on each call, so the wait below sees an item that arrives later.
    const auto material = [this, of] { return Tour.Login().Step3.Items.FindIf(of(MaterialTable, MaterialIndex)); };
    co_await Tour.Until([material] { return material() != nullptr; }, 15);
    const HeldItem held = material();
    if (!Tour.Check("material in the bag (GM item)", held != nullptr,
                    Format("items {0} -> {1}", before, Tour.Login().Step3.Items.Size())))
        co_return;
    // Read before the exchange, which changes the stack.
    const uint32_t amount = held->Amount();
    const int results = stubs.RecipeResults;
    npcs.NpcMenu(npc, 41);
    co_await Tour.Until([&stubs, results] { return stubs.RecipeResults > results; }, 10);
    // The error alone proves nothing, as it could be left from an earlier answer; a new result
    // must have come as well.
    Tour.Check("recipe exchange (7,28) -> (7,29)", stubs.RecipeResults > results && stubs.LastRecipeError == 0,
               Format("error {0}", stubs.LastRecipeError));
    // Adds up all stacks of the material, in 64 bits so that the sum can't overflow. Exactly one
    // piece must be used: a held stack of 2 asks for 1 left over, and any further stack of the
    // same material would break the equation.
    uint64_t left = 0;
    Tour.Login().Step3.Items.ForEach([&](const HeldItem& item) {
        if (of(MaterialTable, MaterialIndex)(*item)) left += item->Amount();
    });
    const bool product = Tour.Login().Step3.Items.FindIf(of(ProductTable, ProductIndex)) != nullptr;
    Tour.Check("result in the bag, material used", product && amount == left + 1,
               Format("Master's Small Gift {0}, ore {1} -> {2}", TrueFalse(product), amount, left));
    co_await Tour.Wait(0.8);
    co_await Tour.Shot("gem_exchange_done");
}

}  // namespace zq
