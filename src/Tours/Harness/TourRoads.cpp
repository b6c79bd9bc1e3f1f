/*
 * Takes a tour's character to where something can be tested: login, character choice, world entry,
 * walks, portals, NPCs, items and monsters. A road that acts gives its order through the lobby,
 * the avatar, the game's commands or the server's console, then waits with `Until` for the
 * client's own state to show the effect. Map changes, NPC talks and bag entries are counted before
 * the order and compared after it. `Enter` runs `LogIn` itself, while the later roads expect a
 * login to exist. Not every false answer comes with a failed check, so callers must look at the
 * answer.
 */
#include "Tours/Harness/TourRoads.h"

#include <charconv>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PortalPrompts.h"
#include "App/Lobby/LobbyLink.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Text.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Harness/TourHarness.h"
#include "UI/Lobby/ZqLobby.h"
#include "View/Map/MapView.h"

namespace zq {
namespace {

using Page = ZqLobby::Page;

// Height is left out: a point 5 above the avatar at the same x and z is at distance 0.
float Flat(glm::vec3 a, glm::vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

std::optional<float> Decimal(std::string_view text) {
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "1.5" passes, while "1.5m", "+1" and " 1" do not.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> SlotOf(const ZqSession& session, const std::string& name) {
    for (int slot = 0; slot < SessionData::SlotCount; ++slot) {
        if (session.Characters[size_t(slot)] && session.Characters[size_t(slot)]->Name == name) return slot;
    }
    return std::nullopt;
}

/// A console that is off gets nothing done, which the tour must fail on and say.
bool ConsoleOff(TourHarness& tour, const std::vector<std::string>& reply) {
    // Only the single line `TourAdmin::Off` counts; a command that the server itself turns down
    // passes here and is left to the caller.
    if (reply.size() != 1 || reply.front() != TourAdmin::Off) return false;
    tour.Check("console", false,
               tour.AdminPort < 1 ? Format("the test server's console is off: pass {0} PORT", tour.Params.AdminOption)
                                  : std::string("the login host is not this machine"));
    return true;
}

size_t BagEntries(const ZqGameApp& app) {
    // Inside a wait this exception reads as "not yet"; in the first count of `Give` it leaves the
    // coroutine.
    if (!app.Login()) throw std::logic_error("no login");
    return app.Login()->Step3.Inventory.InStorage(StorageCode::Bag).size();
}

}  // namespace

std::optional<TourRoads::NpcLine> TourRoads::ReadNpcLine(std::string_view line) {
    const std::vector<std::string_view> fields = Split(line, " ");
    // The store number is field 5 and the position is fields 13 to 15, hence at least 16 fields.
    if (fields.size() < 16 || fields[0] != "npc") return std::nullopt;
    int store = 0;
    const std::string_view storeText = fields[5];
    const auto [end, error] = std::from_chars(storeText.data(), storeText.data() + storeText.size(), store);
    const std::optional<float> x = Decimal(fields[13]), y = Decimal(fields[14]), z = Decimal(fields[15]);
    if (error != std::errc() || end != storeText.data() + storeText.size() || !x || !y || !z) return std::nullopt;
    return NpcLine{.Store = store, .At = {*x, *y, *z}};
}

bool TourRoads::MerchantStore(const StoreEntry& store, const std::function<bool(const StoreEntry&)>& test) {
    // The race decides before `test` is asked: a store of race 1 is refused whatever the test
    // would say, and an empty `test` accepts what gets past the race.
    return (store.race == 0 || store.race == 255) && (!test || test(store));
}

int TourRoads::Zone() const {
    return _tour.Session().Base.ZoneIndex;
}

std::string_view TourRoads::PotionOf(int raceSex) {
    // The values go in pairs: 0 and 1 give the first code, 2 and 3 the second, 4 and above the
    // third.
    return raceSex < 2 ? "ipbhp01" : raceSex < 4 ? "ipchp01" : "ipahp01";
}

float TourRoads::Ground(glm::vec3 at) {
    return MapView::GroundAt(at, 60, 400).value_or(at.y);
}

std::string TourRoads::MapCode(int index) {
    const MapEntry* map = ZqTables::Map(index);
    return map ? map->code : std::string();
}

// `who` is taken by value, so that the coroutine's frame keeps the account and password across the
// waits. A wait that runs out does not end the login early; the check at the end decides.
Task<bool> TourRoads::LogIn(Who who) {
    TourHarness& tour = _tour;
    // The login page, and no session that is still on its way in or out.
    co_await tour.Until(
        [&tour] {
            const ZqSession* session = tour.Game().Session();
            return tour.Lobby().Current == Page::Login && tour.Lobby().SceneReady() &&
                   (!session || session->State == SessionState::Offline || session->HasEnded());
        },
        90);
    co_await tour.Wait(1);
    // A box left from before, such as the reason of an earlier end, is answered as a player would.
    if (tour.SafeBool([&tour] { return tour.Lobby().BoxOpen(); })) {
        tour.Lobby().AnswerBox(true);
        co_await tour.Wait(1);
    }
    tour.Lobby().TourLogin(who.Account, who.Password);
    // An ended session and an account in use stop the wait as well, so a login that fails in such
    // a way does not cost the full 60 seconds.
    const auto answered = [&tour] {
        const ZqSession& session = tour.Session();
        return session.State == SessionState::WorldSelect || session.HasEnded() || session.AccountInUse;
    };
    co_await tour.Until(answered, 60);
    if (tour.SafeBool([&tour] { return tour.Session().AccountInUse; })) {
        // After this answer the session is expected to end and the lobby to show its login page
        // again, so the same account is sent a second time. That happens once; if the account is
        // still in use, the check below judges it.
        tour.Session().AnswerAccountInUse(true);
        co_await tour.Until([&tour] { return tour.Session().HasEnded(); }, 20);
        co_await tour.Wait(3);
        co_await tour.Until([&tour] { return tour.Lobby().Current == Page::Login; }, 30);
        tour.Lobby().TourLogin(who.Account, who.Password);
        co_await tour.Until(answered, 60);
    }
    const bool ok = tour.SafeBool([&tour] { return tour.Session().State == SessionState::WorldSelect; });
    // A refused login fails the tour, whatever else it goes on to do.
    std::string detail;
    if (!ok) {
        try {
            // `Session()` throws when there is no session, and its message then becomes the
            // detail.
            detail = Format("{0} {1}", tour.Session().State, tour.Session().Error);
        } catch (const std::exception& error) {
            detail = error.what();
        }
    }
    co_return tour.Check("login", ok, detail);
}

Task<bool> TourRoads::Enter(Who who) {
    TourHarness& tour = _tour;
    if (!co_await LogIn(who)) co_return false;
    tour.Lobby().ChooseWorld(0);
    co_await tour.Until([&tour] { return tour.Lobby().Current == Page::Menu; }, 30);
    co_await tour.Wait(1);
    tour.Lobby().Start();
    const auto selecting = [&tour] { return tour.Lobby().Current == Page::Select && tour.Lobby().TrackDone(); };
    co_await tour.Until(selecting, 40);
    // A character of this name is used as it is; `RaceSex`, `Class` and `Shape` matter only when
    // one has to be made.
    std::optional<int> slot = SlotOf(tour.Session(), who.Name);
    if (!slot) {
        int empty = -1;
        // Stops at the first free slot: with 0 and 2 taken, `empty` becomes 1. It stays -1 when
        // all are taken.
        for (int i = 0; i < SessionData::SlotCount && empty < 0; ++i) {
            if (!tour.Session().Characters[size_t(i)]) empty = i;
        }
        // Counted before the request is sent, so a pass here means a free slot and not a made
        // character; the lookup by name afterwards tells that.
        if (!tour.Check("create character", empty >= 0, empty < 0 ? "every slot is taken" : "")) co_return false;
        const std::string type = who.Class.empty() ? std::string(ZqTables::StartClass(who.RaceSex)) : who.Class;
        tour.Session().CreateCharacter(empty, who.Name, who.RaceSex, type, who.Shape);
        co_await tour.Until([&] { return SlotOf(tour.Session(), who.Name).has_value(); }, 30);
        slot = SlotOf(tour.Session(), who.Name);
        co_await tour.Until(selecting, 30);
    }
    if (!slot) co_return tour.Check("enter world", false, "the character was not made");
    // The world is refused while the client's data is still being checked.
    co_await tour.Until([&tour] { return tour.Game().App.Integrity.State() != ZqIntegrity::Status::Checking; }, 120);
    tour.Lobby().SelectSlot(*slot);
    // The hook takes the place of the pause, and the enter click follows as soon as it ends.
    if (who.Selected) {
        co_await who.Selected(*slot);
    } else {
        co_await tour.Wait(1.5);
    }
    tour.Lobby().ClickEnter();
    const auto inWorld = [&tour] {
        return tour.Session().State == SessionState::InWorld && tour.Game().MapReady() && !tour.Game().Gate.Visible();
    };
    const bool entered = co_await tour.Until(inWorld, 300);
    // Gives the gate up to another minute, but its answer is not used: the check below judges
    // `entered` alone.
    co_await tour.Until([&tour] { return tour.Game().Gate.WorldComplete; }, 60);
    std::string detail;
    if (!entered)
        detail = tour.SafeBool([&tour] { return tour.Session().HasEnded(); }) ? "the session ended" : "time-out";
    co_return tour.Check("enter world", entered, detail);
}

Task<bool> TourRoads::CharacterLoaded(double seconds) {
    TourHarness& tour = _tour;
    co_return co_await tour.Until(
        [&tour] {
            const Step3Model& step3 = tour.Login().Step3;
            return step3.CumLoaded && step3.HotBar.LinkLoaded && ZqStep3Data::ItemsReady();
        },
        seconds);
}

Task<bool> TourRoads::WalkTo(glm::vec3 point, float within, double seconds) {
    TourHarness& tour = _tour;
    tour.Local().MoveTo(point);
    // Both must hold. An avatar still running through the circle has not arrived, and one that
    // stops 3 away with `within` 2 keeps the wait going to its deadline.
    co_return co_await tour.Until(
        [&tour, point, within] { return Flat(tour.Local().Pos, point) <= within && !tour.Local().Moving(); }, seconds);
}

Task<bool> TourRoads::UsePortal(int index, double seconds) {
    TourHarness& tour = _tour;
    const double start = tour.Now();
    // Taken before the walk and compared as a count, so the arrival shows even if the new map has
    // the same index as the old one.
    const int changes = tour.Session().MapChanges;
    const std::optional<glm::vec3> centre = FeatureOf<PortalPrompts>(*tour.Game().OfMap()).PortalCentre(index);
    if (!centre) co_return tour.Check("portal", false, Format("no portal {0} on this map", index));
    tour.Local().MoveTo(*centre);
    const auto prompt = [&tour] { return !FeatureOf<PortalPrompts>(*tour.Game().OfMap()).Prompt.empty(); };
    if (!co_await tour.Until(prompt, seconds)) co_return false;
    const int choice = FeatureOf<PortalPrompts>(*tour.Game().OfMap()).Prompt.front().Index;
    tour.Game().App.Commands.Run(Command::ChoosePortal, choice);
    // `seconds` covers the walk and the travel together: of 60, a prompt after 45 leaves 15, and
    // one after 59.5 still gets the floor of 1.
    co_return co_await tour.Until(
        [&tour, changes] {
            return tour.Session().MapChanges > changes && tour.Session().State == SessionState::InWorld &&
                   tour.Game().MapReady();
        },
        std::max(1.0, seconds - (tour.Now() - start)));
}

Task<bool> TourRoads::GoToNpc(uint32_t serial, double seconds) {
    TourHarness& tour = _tour;
    // From 4 talks the wait needs a fifth, so a talk from before the click is not taken for this
    // one.
    const int talks = FeatureOf<NpcFeature>(*tour.Game().OfLogin()).NpcTalks;
    if (!tour.Game().App.Commands.Run(Command::ClickNpc, static_cast<int>(serial)))
        co_return tour.Check("npc", false, Format("no NPC {0} in sight", serial));
    co_return co_await tour.Until(
        [&tour, talks] { return FeatureOf<NpcFeature>(*tour.Game().OfLogin()).NpcTalks > talks; }, seconds);
}

Task<EntityRef> TourRoads::NearNpc(std::function<bool(const StoreEntry&)> want, Approach how) {
    TourHarness& tour = _tour;
    EntityRef found;
    // The loop keeps the reply alive until it ends, so the views in `one` and `fields` stay valid
    // across the waits inside.
    for (const std::string& text : tour.QuietAdmin(Format("/item npc {0}", tour.Session().Base.MapIndex))) {
        for (const std::string_view one : SplitLines(text)) {
            const std::vector<std::string_view> fields = Split(one, " ");
            if (fields.size() < 16 || fields[0] != "npc") continue;
            // The stand-in's own lines; one that breaks their form ends the step rather than passing unread.
            int storeIndex = 0;
            const auto [end, error] =
                std::from_chars(fields[5].data(), fields[5].data() + fields[5].size(), storeIndex);
            if (error != std::errc() || end != fields[5].data() + fields[5].size())
                throw std::runtime_error(Format("the NPC line '{0}' has no store number", one));
            const StoreEntry* store = ZqTables::Store(storeIndex);
            if (!store || !MerchantStore(*store, want)) continue;
            // Read only for a wanted store, so a broken position in another NPC's line does not
            // end the search.
            const std::optional<NpcLine> npc = ReadNpcLine(one);
            if (!npc) throw std::runtime_error(Format("the NPC line '{0}' has no position", one));
            const glm::vec3 at = npc->At;
            tour.Admin(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", Zone(), at.x + how.OffsetX, at.y,
                              at.z + how.OffsetZ));
            // The avatar is put beside the NPC by the offsets, so they must stay within this
            // radius, or the wait lasts its full 8 seconds. The search goes on either way.
            co_await tour.Until([&tour, at] { return ZqCoords::DistXZ(tour.Local().Pos, at) < 25; }, 8);
            const int index = npc->Store;
            // Asked afresh in every frame, so that an NPC that left the view is never the answer.
            const auto nearest = [&tour, index, at] {
                EntityRef best;
                for (const EntityRef& entity : tour.Login().Model.Entities()) {
                    if (!entity || entity->Kind != ObjKind::Npc || entity->StoreIndex != index) continue;
                    if (!best || ZqCoords::DistXZ(entity->Pos, at) < ZqCoords::DistXZ(best->Pos, at)) best = entity;
                }
                return best;
            };
            co_await tour.Until([&nearest] { return nearest() != nullptr; }, 10);
            // Guarded because `Login()` throws once the login is gone. Nothing suspends between
            // the two calls, so the second sees the same entities as the first.
            found = TourHarness::SafeBool([&nearest] { return nearest() != nullptr; }) ? nearest() : nullptr;
            const std::string name = found ? found->Name : std::string("none");
            if (how.SayDistance) {
                double distance = -1;  // no avatar
                // Only the catching of `SafeBool` is used and its answer dropped: when `Local()`
                // throws, the -1 stays.
                TourHarness::SafeBool([&tour, &distance, at] {
                    distance = ZqCoords::DistXZ(tour.Local().Pos, at);
                    return true;
                });
                tour.Write(Format("npc store {0} '{1}' at {2:0} {3:0} {4:0}: entity {5}, distance {6:0}", index,
                                  store->name, at.x, at.y, at.z, name, distance));
            } else {
                tour.Write(Format("npc store {0} '{1}' at {2:0} {3:0} {4:0}: {5}", index, store->name, at.x, at.y, at.z,
                                  name));
            }
            // An NPC that did not come into view does not end the search: the next line with a
            // wanted store is tried. The answer is null only when no line led to an entity.
            if (found) break;
        }
        if (found) break;
    }
    co_await tour.Wait(1);
    co_return found;
}

Task<bool> TourRoads::Give(std::string code, int amount, double seconds) {
    TourHarness& tour = _tour;
    // Grown since the command, not merely above zero: the bag may hold such items already.
    const size_t before = BagEntries(tour.Game());
    if (ConsoleOff(tour, tour.Admin(Format("/player give {0} {1} {2}", Zone(), code, amount)))) co_return false;
    // `amount` plays no part in the wait; one more entry in the bag is enough.
    co_return co_await tour.Until([&tour, before] { return BagEntries(tour.Game()) > before; }, seconds);
}

Task<std::optional<uint32_t>> TourRoads::Spawn(std::string code, glm::vec3 at, double seconds) {
    TourHarness& tour = _tour;
    const std::vector<std::string> reply = tour.Admin(
        Format("/monster spawn {0} {1} {2:0.0} {3:0.0} {4:0.0}", code, tour.Session().Base.MapIndex, at.x, at.y, at.z));
    if (ConsoleOff(tour, reply)) co_return std::nullopt;
    std::optional<int64_t> id;
    // A reply that starts with "#1234 " gives 1234: the mark is dropped and the text up to the
    // first blank parsed. Any other reply ends in no serial, without a failed check.
    if (!reply.empty() && reply.front().starts_with("#"))
        id = ParseInt64(Split(std::string_view(reply.front()).substr(1), " ").front());
    if (!id) co_return std::nullopt;
    const uint32_t serial = static_cast<uint32_t>(*id);
    // The reply only names the monster; the serial is handed out once the client's model holds it
    // alive, so the caller can look it up at once.
    const bool there = co_await tour.Until(
        [&tour, serial] {
            const EntityRef monster = tour.Login().Model.TryGet(ObjKind::Monster, serial);
            return monster && !monster->Dead;
        },
        seconds);
    co_return there ? std::optional(serial) : std::nullopt;
}

}  // namespace zq
