/*
 * Plays both sides of a smoke run against a test server: one client enters the world, works
 * through the feature steps and then waits to be pushed off, while the other logs in to the same
 * account and confirms the take-over. The constructor spawns Run, which awaits the start, hands
 * Steps to the harness's guard and then calls Finish; Steps picks its path from Role and Only. The
 * two clients meet only through files in Tour.Folder: the ready file releases the second login,
 * and done_second.txt tells the first client that the second has ended. Both files count only when
 * written since the reading client started.
 */
#include "Tours/Smoke/ZqMorningQa.h"

#include <chrono>
#include <fstream>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/QuestFeature.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Game/Services/AppVersion.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqSession.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/HudSystemLog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Lobby/ZqLobby.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

using Page = ZqLobby::Page;

// The role becomes the picture prefix, so two clients that write to one folder keep their pictures
// apart.
TourParams MorningParams(const std::string& role) {
    return {.MainOption = std::string(ZqMorningQa::Option),
            .AdminOption = std::string(ZqMorningQa::AdminOption),
            .Name = "ZQ morning QA",
            .Lines = {.Lines = TourLines::Feature, .ConsolePrefix = "[zq morningqa] "},
            .Steps = TourSteps::Feature,
            .ShotPrefix = role,
            .ShotFramesBefore = 0,
            .ShotFramesAfter = 3,
            .IsLocalHost = [](std::string_view host) { return ZqMorningQa::Local(host); },
            .NotLocalExit = ZqMorningQa::NotLocalExit,
            .StepPause = 0.5};
}

std::string LocalStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The part of the second in steps of 100 ns, seven digits wide: 123456789 ns gives 1234567,
    // and D7 pads 5000 ns to 0000050.
    const auto ticks =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() % 1000000000 / 100;
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    char zone[8];
    std::strftime(zone, sizeof zone, "%z", &local);
    const std::string offset(zone);
    // strftime's %z has no colon, so the offset is cut after its third character: +0200 becomes
    // +02:00.
    return Format("{0}.{1:D7}{2}:{3}", date, ticks, offset.substr(0, 3), offset.substr(3));
}

}  // namespace

// False when the file cannot be opened, written or renamed. The folder must exist already.
bool ZqMorningQa::WriteWhole(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::path part = file;
    part += ".part";
    {
        // The inner block closes the stream before the rename, so the file that takes the final
        // name is complete.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        // A buffered write can fail as late as the flush, so the result is read here rather than
        // after the output alone.
        if (!out.flush()) return false;
    }
    // With an error_code a failed rename comes back as false and does not throw into the run.
    std::error_code error;
    std::filesystem::rename(part, file, error);
    return !error;
}

// A missing file sets the error and so counts as not written; a time equal to `since` counts as
// written.
bool ZqMorningQa::WrittenSince(const std::filesystem::path& file, std::filesystem::file_time_type since) {
    std::error_code error;
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(file, error);
    return !error && written >= since;
}

// MorningParams reads Role, which works because the header declares Role before Tour. _started
// comes from the file clock, so it can be compared directly with the write times of the meeting
// files.
ZqMorningQa::ZqMorningQa(ZqGameApp& app, std::span<const std::string> arguments)
    : Role(TourHarness::Arg(arguments, RoleOption).value_or("main")),
      Only(TourHarness::Arg(arguments, OnlyOption).value_or("")),
      Tour(MorningParams(Role), arguments),
      _app(app),
      _roads(Tour),
      _started(std::filesystem::file_time_type::clock::now()) {
    // Set before the run is spawned, so that no step meets a harness without its app.
    Tour.App = &app;
    _tasks.Spawn(Run());
}

ZqMorningQa::~ZqMorningQa() {
    // The coroutines hold `this`, so they are cancelled while the members they use still exist.
    _tasks.CancelAll();
    Tour.App = nullptr;
}

Task<> ZqMorningQa::Run() {
    // Without a screen size the run ends here, before Steps and Finish, and leaves no done file.
    const std::optional<Vec2i> screen = co_await Tour.AwaitLocalStart(Format("morningqa_{0}.log", Role));
    if (!screen) co_return;
    _name = _app.App.Config.CharName;
    Tour.Write(Format("=== morning QA {0} role {1}, build {2}, screen {3}x{4}", _name, Role, AppVersion(), screen->x,
                      screen->y));
    // Finish stands outside the guarded part, so the counts are written after the steps and not as
    // one of them.
    co_await Tour.Guard("tour", [this] { return Steps(); });
    co_await Finish();
}

// The second role never enters the world and does its own login inside Second. The hand-over comes
// last for the main role because it ends the session that the other steps need.
Task<> ZqMorningQa::Steps() {
    if (Role == "second") {
        co_await Tour.Step("account in use", [this] { return Second(); });
        co_return;
    }
    if (!co_await Enter()) co_return;
    // Enter waits and may jump after its login succeeded, so the session is looked at again before
    // any step relies on it.
    if (Tour.Session().State != SessionState::InWorld) co_return;
    if (Only == "kick") {
        co_await Tour.Step("5 kicked by the second login", [this] { return Kicked(); });
        co_return;
    }
    co_await Tour.Step("1 quest reward icon", Closing(&ZqMorningQa::Reward));
    co_await Tour.Step("2-4 shop sell", Closing(&ZqMorningQa::Shop));
    co_await Tour.Step("6 drag skill / force", Closing(&ZqMorningQa::Drag));
    co_await Tour.Step("8 character window", Closing(&ZqMorningQa::CharWindow));
    co_await Tour.Step("10 dual swords", Closing(&ZqMorningQa::DualSwords));
    // This step jumps from map to map and leaves the character on the last one reached, so it
    // follows the steps that run on the start map.
    co_await Tour.Step("9 big map", Closing(&ZqMorningQa::BigMap));
    co_await Tour.Step("5 kicked by the second login", [this] { return Kicked(); });
}

// The coroutine reads `this` and `body` from the lambda object, so the returned function must stay
// alive until its task has ended.
std::function<Task<>()> ZqMorningQa::Closing(Task<> (ZqMorningQa::*body)()) {
    return [this, body]() -> Task<> {
        co_await (this->*body)();
        CloseAll();
    };
}

void ZqMorningQa::CloseAll() {
    Tour.CloseWindows();
    Tour.CloseDialogs();
    Tour.CloseMessageBoxes();
    try {
        if (LoginFeatures* features = _app.OfLogin()) {
            if (ZqQuestWindows* quests = FeatureOf<QuestFeature>(*features).QuestWindows()) quests->CloseAll();
        }
        // ToggleMinimap flips the state, so it is called only while the map is open; otherwise the
        // closing would open it.
        if (_app.Hud && _app.Hud->Radar && _app.Hud->Radar->MinimapOpen()) _app.Hud->Radar->ToggleMinimap();
        // The step's system lines (the sale's receipt) fade out by themselves some seconds later; the next step's
        // pictures show what that step did, so they go now.
        if (_app.Hud && _app.Hud->System) _app.Hud->System->Lines.clear();
    } catch (const std::exception&) {
        // Nothing to close before the windows exist.
    }
}

// Readings.

int ZqMorningQa::Socket() const {
    // This zone index is what the console's /player give and /move setpos commands take as their
    // target.
    return Tour.Session().Base.ZoneIndex;
}

int ZqMorningQa::MapIndex() const {
    return Tour.Session().Base.MapIndex;
}

// Empty when the map table has no entry for the current index.
std::string ZqMorningQa::MapCode() const {
    const MapEntry* map = ZqTables::Map(MapIndex());
    return map ? map->code : std::string();
}

std::string ZqMorningQa::StateName() const {
    return Format("{0}", Tour.Session().State);
}

// World entry and the end.

Task<> ZqMorningQa::Login() {
    // Used by the second role alone, once for the question and once for the login after it. It
    // reports nothing itself; the caller judges the outcome by the session's state.
    TourHarness& tour = Tour;
    co_await tour.Until([&tour] { return tour.Lobby().Current == Page::Login && tour.Lobby().SceneReady(); }, 90);
    co_await tour.Wait(1);
    tour.Lobby().TourLogin(_app.App.Config.Account, _app.App.Password);
}

Task<bool> ZqMorningQa::Enter() {
    // A login that fails is a failed check (so the exit code tells it), as is an entry that does not get there.
    if (!co_await _roads.Enter(
            {.Account = _app.App.Config.Account, .Password = _app.App.Password, .Name = _name, .RaceSex = 0}))
        co_return false;
    // Being in the world is not enough for the steps: they read the bag, the hot bar and the item
    // tables, which arrive separately.
    co_await Tour.Until(
        [this] {
            const Step3Model& step3 = Tour.Login().Step3;
            return step3.CumLoaded && step3.HotBar.LinkLoaded && ZqStep3Data::ItemsReady();
        },
        30);
    Tour.Write(Format("in world: map {0}, socket {1}, bags {2}", MapCode(), Socket(), Tour.Login().Step3.BagNum));
    Tour.Admin(Format("/gm as {0} matchless", _name));
    CloseAll();
    co_await Tour.Wait(2);
    // The big map step takes its first picture without a jump, so a full run has to begin on map
    // 0. The hand-over works on any map.
    if (MapIndex() != 0 && Only != "kick") co_await Jump("NeutralB", 0);
    co_return true;
}

Task<bool> ZqMorningQa::AwaitMap(int index) {
    // Waiting for the loading to begin keeps the next wait from being satisfied by the old map
    // when the jump leads to the map the character is already on. If no loading is seen within 8
    // seconds, the next wait still decides.
    co_await Tour.Until([this] { return Tour.Session().State == SessionState::MapLoading; }, 8);
    const bool there = co_await Tour.Until(
        [this, index] {
            return Tour.Session().State == SessionState::InWorld && _app.MapReady() && !_app.Gate.Visible() &&
                   MapIndex() == index;
        },
        90);
    co_await Tour.Wait(2);
    co_return there;
}

// Lines of the reply that do not parse as an NPC are passed over; none at all gives nullopt.
std::optional<ZqMorningQa::NpcLine> ZqMorningQa::FirstNpc(int map) {
    for (const std::string& line : Tour.QuietAdmin(Format("/item npc {0}", map))) {
        if (std::optional<NpcLine> npc = TourRoads::ReadNpcLine(line)) return npc;
    }
    return std::nullopt;
}

// An NPC at (100, 5, 200) puts the character at (112, 5, 206). The arguments are taken by value
// because the coroutine outlives the call expression that made it.
Task<> ZqMorningQa::JumpBeside(std::string map, int index, NpcLine npc) {
    Tour.Admin(
        Format("/gm as {0} jump {1} {2:0.0} {3:0.0} {4:0.0}", _name, map, npc.At.x + 12, npc.At.y, npc.At.z + 6));
    co_await AwaitMap(index);
}

// Without an NPC line there is no known spot to land on, so the character stays where it is.
Task<> ZqMorningQa::Jump(std::string map, int index) {
    if (const std::optional<NpcLine> npc = FirstNpc(index)) co_await JumpBeside(std::move(map), index, *npc);
}

Task<> ZqMorningQa::Finish() {
    const int passed = Tour.Log.Passed();
    const int failed = Tour.Log.Failed();
    // The text is the two counts, such as "7 1" for seven passed and one failed. The second
    // client's file also ends the main client's wait in Kicked, which looks at its write time and
    // not at its text.
    if (!Tour.Folder.empty()) WriteWhole(Tour.Folder / Format("done_{0}.txt", Role), Format("{0} {1}", passed, failed));
    co_await Tour.LeaveAndQuit();
}

// The second-login hand-over.

Task<> ZqMorningQa::Kicked() {
    // Written only now, with the session in the world, because its appearance makes the second
    // client log in.
    WriteWhole(Tour.Folder / std::string(ReadyFile), LocalStamp());
    Tour.Write("waiting for the second login of this account");
    // The push close comes while the second login is asked about the account in use; once the second client has
    // ended, a push that has not come by a few seconds later never will.
    const std::filesystem::path secondDone = Tour.Folder / "done_second.txt";
    // Negative until the second client's done file is seen. If that happens at 100 s, the wait
    // gives up just after 110 s, unless the session leaves the world first.
    double secondEnded = -1;
    co_await Tour.Until(
        [&] {
            if (Tour.Session().State != SessionState::InWorld) return true;
            if (secondEnded < 0 && std::filesystem::exists(secondDone) && WrittenSince(secondDone, _started))
                secondEnded = Tour.Now();
            return secondEnded >= 0 && Tour.Now() - secondEnded > SecondGrace;
        },
        240);
    co_await Tour.Wait(2);
    const ZqSession& session = Tour.Session();
    Tour.Check("the second login's push close disconnected this client", session.State != SessionState::InWorld,
               Format("{0} lost {1}", StateName(), session.ConnectionLost ? "True" : "False"));
    co_await Tour.Shot("5_main_disconnected");
}

Task<> ZqMorningQa::Second() {
    const std::filesystem::path ready = Tour.Folder / std::string(ReadyFile);
    // Only a meeting file of this run counts: one left from an earlier run would start the login too soon.
    const bool met = co_await Tour.Until(
        [this, ready] { return std::filesystem::exists(ready) && WrittenSince(ready, _started); }, 900);
    if (!Tour.Check("the main client is in the world", met)) co_return;
    co_await Login();
    // All three outcomes end the wait; without the failed state a refused login would use up the
    // full 60 seconds.
    const auto answered = [this] {
        const ZqSession& session = Tour.Session();
        return session.AccountInUse || session.State == SessionState::WorldSelect ||
               session.State == SessionState::Failed;
    };
    co_await Tour.Until(answered, 60);
    // The flag alone does not pass: the session must still be at LoginAuth, so that the question
    // came in place of an answer to the login.
    const bool asked = TourHarness::SafeBool(
        [this] { return Tour.Session().AccountInUse && Tour.Session().State == SessionState::LoginAuth; });
    if (!Tour.Check("(21,4) code 5: the question instead of an error", asked,
                    Format("{0} code {1} {2}", StateName(), Tour.Session().LoginRetCode, Tour.Session().Error)))
        co_return;
    // The session's flag can be set before the lobby has built its box, so the box gets a few
    // seconds to appear.
    co_await Tour.Until([this] { return Tour.Lobby().Box() != nullptr; }, 5);
    ZqUiKit::MessageBox* box = Tour.Lobby().Box();
    Tour.Check("text 510 in a Yes / No box",
               box && box->Text == ZqStep3Data::Text(TextAccountInUse) && box->Type == QuestionBox,
               box ? box->Text : std::string());
    co_await Tour.Shot("5_account_in_use_question");
    // The box is fetched again because taking the picture suspended this coroutine, and the
    // earlier pointer may no longer be the current box.
    if ((box = Tour.Lobby().Box())) box->PressOk();
    // A negative result means that no answer has come yet, so any value from 0 up ends the wait
    // and the check then demands exactly 0.
    co_await Tour.Until(
        [this] { return Tour.Session().PushCloseResult >= 0 || Tour.Session().State == SessionState::Failed; }, 20);
    Tour.Check("(21,10) push close 0: the other session was disconnected", Tour.Session().PushCloseResult == 0,
               Format("{0} {1} {2}", Tour.Session().PushCloseResult, StateName(), Tour.Session().Error));
    co_await Tour.Until([this] { return Tour.Lobby().Current == Page::Login; }, 10);
    Tour.Check("back at the login window without an error box",
               Tour.Session().State == SessionState::Closed && !Tour.Lobby().BoxOpen(), StateName());
    co_await Tour.Shot("5_back_at_login");
    co_await Tour.Wait(4);
    co_await Login();
    co_await Tour.Until(answered, 60);
    // A repeated question or a failure would end the wait as well, so only WorldSelect passes.
    Tour.Check("the next login is accepted", Tour.Session().State == SessionState::WorldSelect,
               Format("{0} code {1}", StateName(), Tour.Session().LoginRetCode));
    co_await Tour.Shot("5_relogin_worlds");
}

}  // namespace zq
