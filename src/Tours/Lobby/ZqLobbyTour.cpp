/*
 * Walks a client through the lobby and some world windows by a step number, taking pictures on the
 * way. The constructor connects Update to the lobby's signal; Update serves the one delayed action
 * in _then first, then the step deadline, and only then calls Stage, or CheckStage in check mode.
 * A stage tests whether its page or session state has come, moves _step with Go and usually leaves
 * an action to Then or ShotThen that brings about what the next stage waits for. Stages therefore
 * depend on the windows and pages that earlier ones left open. End closes the session and quits
 * with the exit code.
 */
#include "Tours/Lobby/ZqLobbyTour.h"

#include <exception>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/CharInfoFeature.h"
#include "App/Features/MacroFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/ShopWindowFeature.h"
#include "App/Lobby/LobbyLink.h"
#include "Base/Console.h"
#include "Base/Text.h"
#include "Engine/Animation/Animation.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Node.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Harness/TourHarness.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Options/ZqOptionWindow.h"
#include "UI/Windows/Shop/ZqShopWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

using Page = ZqLobby::Page;

// The two states on the way into the world; step 8 takes the loading picture only while one of
// them holds.
bool Entering(SessionState state) {
    return state == SessionState::Downloading || state == SessionState::MapLoading;
}

}  // namespace

// An empty configured character name falls back to DefaultName. The same _name is typed on the
// creation page and looked up by OwnSlot, so the character that is made is also the one found and
// deleted.
ZqLobbyTour::ZqLobbyTour(ZqGameApp& app, Path folder, std::span<const std::string> arguments)
    : _app(app),
      _dir(std::move(folder)),
      _name(app.App.Config.CharName.empty() ? std::string(DefaultName) : app.App.Config.CharName),
      _check(std::ranges::find(arguments, CheckFlag) != arguments.end()),
      _lang(std::ranges::find(arguments, LanguageFlag) != arguments.end()),
      _early(TourHarness::LastArg(arguments, PlantOption) == EarlyPlant) {
    Files::CreateFolders(_dir);
    // _frames is declared as the last member, so it is destroyed first, before the state that
    // Update works on.
    _frames = app.App.LobbyUpdated.Connect([this] { Update(); });
}

ZqLobbyTour::~ZqLobbyTour() = default;

// Page settling, delayed actions, the step deadline and the wait in the world are all measured on
// this one clock, so their times can be compared.
double ZqLobbyTour::Clock() const {
    return _app.App.Clock.Real;
}

// Does one thing per call: wait for or run the pending action, give up, or try the current stage.
// Calls before both a lobby and a session exist do nothing and use up no deadline.
void ZqLobbyTour::Update() {
    ZqLobby* lobby = _app.Lobby.Lobby();
    ZqSession* session = _app.Session();
    if (!lobby || !session || _done) return;
    // Asked while the step is still 0 and before any stage runs, so a refused host gets no login
    // from the tour.
    if (_step == 0 && !TourHarness::Loopback(_app.App.Config.Host)) {
        Console::Warning("[zq] tour: local stack only");
        return End("lobby tour refused", NotLocalExit);
    }
    try {
        // A pending action blocks the stages. That is why a stage may call Go at once: the new
        // step is first tried after the action, and any action it queued in turn, has run.
        if (_then) {
            if (Clock() < _thenAt) return;
            // The action is moved out of _then before the call. It may queue a follow-up through
            // Then, which assigns _then; without the move that would destroy the closure while it
            // runs.
            auto action = std::exchange(_then, nullptr);
            action();
            _stepSince = Clock();
            return;
        }
        // _stepSince starts at -1, so the first step's deadline counts from the first call that
        // gets this far and not from construction.
        if (_stepSince < 0) _stepSince = Clock();
        // Every stage waits for something; one that never comes ends the run as a failure instead of for ever.
        if (Clock() - _stepSince > StepDeadline) {
            Console::Error("[zq] tour: step {0} waited {1:0} s in vain (lobby {2}, session {3})", _step, StepDeadline,
                           lobby->Current, session->State);
            return End("lobby tour timed out", 1);
        }
        if (_check) {
            CheckStage(*lobby, *session);
        } else {
            Stage(*lobby, *session);
        }
    } catch (const std::exception& error) {
        // An exception is logged and does not end the run. If the step then never advances, the
        // deadline above ends it with code 1.
        Console::Error("[zq] tour: step {0} failed: {1}", _step, error.what());
    }
}

// The time runs from the first call that sees the new page, not from the moment the scene became
// ready; both conditions must hold at the end. Stages test the page before calling this, so a page
// is stamped when a stage first asks about it. With seconds above 0, the call that notices a
// change returns false.
bool ZqLobbyTour::Settled(double seconds) {
    ZqLobby* lobby = _app.Lobby.Lobby();
    if (!lobby) return false;
    if (lobby->Current != _page) {
        _page = lobby->Current;
        _since = Clock();
    }
    return lobby->SceneReady() && Clock() - _since >= seconds;
}

std::string ZqLobbyTour::ShotName(std::string_view name) const {
    if (!_lang) return std::string(name);
    // The longer prefix has to go first: removing "step4_" first would leave "lobby_login" of
    // "step4_lobby_login". With the code "en" that name becomes "lang_en_login", "step4_macro"
    // becomes "lang_en_macro", and "skill", which has no prefix, "lang_en_skill".
    const std::string shortName = ReplaceAll(ReplaceAll(name, "step4_lobby_", ""), "step4_", "");
    return Format("lang_{0}_{1}", ZqLang::Code(), shortName);
}

// The name is recorded and the console line written even when no screenshot function is set.
// Lobby, session and camera may each be absent here, since shots are taken both in the lobby and
// in the world.
void ZqLobbyTour::Shot(std::string_view name) {
    const std::string file = ShotName(name);
    if (_app.App.Screenshot) _app.App.Screenshot(_dir / (file + ".png"));
    _shots.push_back(file);
    const ZqLobby* lobby = _app.Lobby.Lobby();
    const ZqSession* session = _app.Session();
    const ZqWorldView* world = _app.World();
    std::string camera = "-";
    if (world && world->MainCamera()) {
        const Vec3 at = world->MainCamera()->GetNode().Position();
        camera = Format("({0:0.00}, {1:0.00}, {2:0.00})", at.x, at.y, at.z);
    }
    Console::Info("[zq] tour {0}: lobby {1}, track {2}, session {3}, camera {4}", file,
                  lobby ? std::string(EnumName(lobby->Current)) : std::string(),
                  lobby ? lobby->Tracks().Track() : std::string(),
                  session ? std::string(EnumName(session->State)) : std::string(), camera);
}

// There is room for one action only: a second call before the first has run replaces it. A
// sequence is built by calling Then again from inside the action.
void ZqLobbyTour::Then(std::function<void()> action, double delay) {
    _then = std::move(action);
    _thenAt = Clock() + delay;
}

// The picture is asked for now and the action comes after the delay, so what the action changes on
// the screen belongs to the next picture.
void ZqLobbyTour::ShotThen(std::string_view name, std::function<void()> action, double delay) {
    Shot(name);
    Then(std::move(action), delay);
}

// Restarts the deadline along with the step, so each step gets the full StepDeadline for itself.
void ZqLobbyTour::Go(int step) {
    _step = step;
    _stepSince = Clock();
}

void ZqLobbyTour::LogIn(ZqLobby& lobby) {
    lobby.TourLogin(_app.App.Config.Account, _app.App.Password);
}

// An empty result also serves as the sign that a deletion went through: steps 18 and 21 wait for
// it.
std::optional<int> ZqLobbyTour::OwnSlot(const ZqSession& session) const {
    for (int slot = 0; slot < SessionData::SlotCount; ++slot) {
        if (session.Characters[size_t(slot)] && session.Characters[size_t(slot)]->Name == _name) return slot;
    }
    return std::nullopt;
}

// The lobby is fetched anew in each delayed action, because these run in later updates. Steps 18
// and 21 are not tried until the whole chain is over, about 4 s later.
void ZqLobbyTour::DeleteLater(int slot) {
    _app.Lobby.Lobby()->SelectSlot(slot);
    Then(
        [this] {
            _app.Lobby.Lobby()->ClickDelete();
            Then(
                [this] {
                    if (ZqLobby* lobby = _app.Lobby.Lobby(); lobby && lobby->BoxOpen()) lobby->AnswerBox(true);
                },
                1);
        },
        3);
}

// With _done set, Update returns at its top from now on, and 31 is a step that neither switch
// handles. The codes in use are 0 for a finished run, 1 for a timeout and NotLocalExit for a
// refused host.
void ZqLobbyTour::End(std::string_view why, int code) {
    _done = true;
    _step = 31;
    if (ZqSession* session = _app.Session()) session->Close(std::string(why));
    if (_app.App.Quit) _app.App.Quit(code);
}

ZqWindows* ZqLobbyTour::Windows() const {
    LoginFeatures* features = _app.OfLogin();
    return features ? FeatureOf<PlayWindows>(*features).EnsureWindows() : nullptr;
}

// The kind comes as an int because the header only forward-declares ZqWindows and cannot name its
// nested Kind. Calls must stay paired: step 10 opens the inventory and step 40 closes it, step 40
// opens the skill window and step 41 closes it.
void ZqLobbyTour::ToggleWindow(int kind) {
    if (ZqWindows* windows = Windows()) windows->Toggle(ZqWindows::Kind(kind));
}

// Compares straight distances to the local player and keeps the first of two equally near NPCs.
// The result is 0 without a login or avatar, and also when no NPC is in the model.
uint16_t ZqLobbyTour::NearestStore() const {
    const SessionScope* login = _app.Login();
    const LocalPlayer* local = _app.Local();
    if (!login || !local) return 0;
    EntityRef nearest;
    for (const EntityRef& entity : login->Model.Entities()) {
        if (entity->Kind != ObjKind::Npc) continue;
        if (!nearest || glm::distance(entity->Pos, local->Pos) < glm::distance(nearest->Pos, local->Pos))
            nearest = entity;
    }
    return nearest ? nearest->StoreIndex : 0;
}

// Does nothing unless the shop is open and has goods, which keeps front() valid; step 44 then
// takes its picture without a tip.
void ZqLobbyTour::ShowShopTip() {
    ZqWindows* windows = Windows();
    ZqShopWindow* shop = _app.OfLogin() ? FeatureOf<ShopWindowFeature>(*_app.OfLogin()).Window() : nullptr;
    if (!windows || !shop || !windows->IsOpen(ZqWindows::Kind::Shop) || shop->Goods().empty() || !_app.Hud) return;
    // The anchor is made once and reused: a 34 by 34 rectangle, 80 down, whose left edge is 470 in
    // from the right. On a screen 1920 wide it starts at 1450.
    if (!_tipAt) {
        Element& screen = _app.Hud->Ui.Screen;
        _tipAt = ElementHandle(ZqUi::NewRect("lang shot tip", screen, _app.Hud->Ui.SW() - 470, 80, 34, 34));
    }
    // All 28 bits of the upgrade word set: every socket of the good shown.
    constexpr uint32_t AllSockets = 0xFFFFFFF;
    const std::string tip =
        ZqTipText::ItemTip(shop->Goods().front().Def, nullptr, 0, &_app.Login()->Step3, 1, AllSockets);
    _app.Hud->ShowTip(this, "lang", tip, *_tipAt);
}

namespace {

std::string Three(Vec3 value) {
    return Format("({0:0.000}, {1:0.000}, {2:0.000})", value.x, value.y, value.z);
}

std::string Angles(Quat rotation) {
    const Vec3 angles = EulerAngles(rotation);
    return Format("({0:0.00}, {1:0.00}, {2:0.00})", angles.x, angles.y, angles.z);
}

// One camera placement with the name of its picture; CreateViews goes through the list in order.
struct View {
    glm::vec3 Eye, Target;
    float Fov;
    std::string_view Shot;
};

// The creation preview seen from below, from the side and from the front.
constexpr View CreateViewList[] = {
    {{10, -159, 63}, {1, -157.5f, 33}, 30, "lobby_create_low"},
    {{31, -146, 33}, {1, -146, 33}, 56, "lobby_create_side"},
    {{1, -146, 63}, {1, -146, 33}, 56, "lobby_create_front"},
};

}  // namespace

// A null holder gives a single "none" line. The const_cast is there for the search calls; nothing
// in the preview is changed. The model is the node that carries the animation, or the holder
// itself when there is none.
std::vector<std::string> ZqLobbyTour::PreviewReport(const Node* holder) {
    if (!holder) return {"[zq] lobby preview: none"};
    Node& preview = const_cast<Node&>(*holder);
    const Handle<Animation> player = preview.GetInChildren<Animation>(Search::All);
    const Node& model = player ? player->GetNode() : preview;
    std::string states;
    if (player) {
        for (const AnimationState& state : player->States()) {
            // States that are disabled or have no weight do not shape the pose, so they are left
            // out.
            if (state.Enabled && state.Weight > 0)
                states += Format(" {0} t={1:0.000} w={2:0.00}", state.Name(), state.Time, state.Weight);
        }
    }
    std::vector<std::string> lines;
    lines.push_back(
        Format("[zq] lobby preview: holder pos {0} rot {1} lossy {2}; model local pos {3} rot {4} scale {5}; "
               "playing {6}{7}",
               Three(preview.Position()), Angles(preview.Rotation()), Three(preview.LossyScale()),
               Three(model.LocalPosition()), Angles(model.LocalRotation()), Three(model.LocalScale()),
               player ? Format("{0}", player->IsPlaying()) : std::string(), "-" + states));
    std::vector<std::string> bones;
    for (const std::string_view name : {"Bip01", "Bip01 Pelvis", "Bip01 L Thigh", "Bip01 Neck", "Bip01 Spine"}) {
        const NodeHandle bone = preview.Find(name);
        bones.push_back(
            bone ? Format("{0} pos {1} rot {2}", name, Three(bone->LocalPosition()), Angles(bone->LocalRotation()))
                 : Format("{0} -", name));
    }
    lines.push_back("[zq] lobby preview: " + Join(bones, "; "));
    // The starting value is the largest float, so the first mesh replaces it. It is the bottom of
    // a bounding box that is measured, so the mesh itself may end a little higher.
    float lowest = std::numeric_limits<float>::max();
    for (const Handle<SkinnedMeshRenderer>& mesh : preview.GetAllInChildren<SkinnedMeshRenderer>(Search::All))
        lowest = std::min(lowest, mesh->WorldBounds().Min().y);
    lines.push_back(Format("[zq] lobby preview: lowest skinned bound y {0:0.0000} m, holder y {1:0.0000} m", lowest,
                           preview.Position().y));
    return lines;
}

// Runs while _step is 4, which CheckStage does not handle, so nothing else happens until one of
// the paths here calls Go(5).
void ZqLobbyTour::SelectView(int slot) {
    ZqLobby& lobby = *_app.Lobby.Lobby();
    Shot("lobby_select");
    const ZqSession* session = _app.Session();
    if (!session || !session->Characters[size_t(std::clamp(slot, 0, SessionData::SlotCount - 1))]) return Go(5);
    const glm::vec3 p = ZqLobby::SlotPosition(slot);
    const glm::vec2 flat(p.x, p.z);
    // The direction from the scene's origin to the slot, flattened to the ground; a slot at the
    // origin gets a zero vector instead of a division by zero. For a slot at (0, 0, 10) it is (0,
    // 0, 1), which puts the eye at (6, 0.6, 38) looking at (0, 2.5, 10).
    const glm::vec3 d = glm::length(flat) > 0.00001f ? glm::vec3(flat.x, 0, flat.y) / glm::length(flat) : glm::vec3(0);
    // 28 units out from the slot, a little up and 6 to the side.
    const glm::vec3 eye = p + 28.0f * d + glm::vec3(0, 0.6f, 0) + glm::vec3(6 * d.z, 0, -6 * d.x);
    lobby.SetCameraOverride(eye, p + glm::vec3(0, 2.5f, 0), 30);
    Then(
        [this] {
            Shot("lobby_select_low");
            _app.Lobby.Lobby()->SetCameraOverride(std::nullopt, glm::vec3(0), 30);
            Go(5);
        },
        1.5);
}

// Calls itself from the delayed action, so each view stands 1.5 s before its picture. Views 0 to 2
// are shown; view 3 is past the list, takes the override back and goes to the closing step 30.
// Meanwhile _step is 9, which CheckStage leaves alone.
void ZqLobbyTour::CreateViews(int view) {
    if (view >= int(std::size(CreateViewList))) {
        _app.Lobby.Lobby()->SetCameraOverride(std::nullopt, glm::vec3(0), 30);
        return Go(30);
    }
    const View& shown = CreateViewList[size_t(view)];
    _app.Lobby.Lobby()->SetCameraOverride(shown.Eye, shown.Target, shown.Fov);
    Then(
        [this, view] {
            Shot(CreateViewList[size_t(view)].Shot);
            CreateViews(view + 1);
        },
        1.5);
}

// Shared by the logins of both modes, which differ in the first step and the settle times. With
// first 14 and _step 15, case 1 runs and moves on to 16; the round leaves at first + 3, so the
// caller's switch needs a case for that step.
void ZqLobbyTour::EnterRound(ZqLobby& lobby, SessionState state, int first, std::array<double, 3> settle) {
    switch (_step - first) {
        case 0:
            if (lobby.Current != Page::Login || !Settled(settle[0])) return;
            // The step moves before the call here and in the cases below. If the call throws, it
            // is not repeated on the next update; the next step waits instead and runs into its
            // deadline.
            Go(first + 1);
            return LogIn(lobby);
        case 1:
            if (state != SessionState::WorldSelect || !Settled(settle[1])) return;
            Go(first + 2);
            return lobby.ChooseWorld(0);
        case 2:
            if (lobby.Current != Page::Menu || !Settled(settle[2])) return;
            Go(first + 3);
            return lobby.Start();
        default: return;
    }
}

// Visits the select and creation pages and reports on the preview, but calls neither CreateOk nor
// DeleteLater, so it leaves the account's characters as they are.
void ZqLobbyTour::CheckStage(ZqLobby& lobby, ZqSession& session) {
    const SessionState state = session.State;
    const bool trackDone = lobby.TrackDone();
    switch (_step) {
        case 0:
        case 1:
        case 2: return EnterRound(lobby, state, 0, {6, 1.5, 3});
        case 3: {
            if (lobby.Current != Page::Select || !trackDone || !Settled(4)) return;
            Go(4);
            int slot = lobby.Slot;
            // Counting down leaves the lowest filled slot: with slots 1 and 2 filled it ends at 1.
            // With no characters the lobby's own slot stays, and SelectView skips its close view.
            for (int i = SessionData::SlotCount - 1; i >= 0; --i) {
                if (session.Characters[size_t(i)]) slot = i;
            }
            if (session.Characters[size_t(slot)]) lobby.SelectSlot(slot);
            return Then([this, slot] { SelectView(slot); }, 3);
        }
        case 5:
            if (lobby.Current != Page::Select || !Settled(1)) return;
            Go(6);
            return lobby.ClickCreate();
        case 6:
            if (lobby.Current != Page::Race || !trackDone || !Settled(2)) return;
            Go(7);
            lobby.ChooseRace(1);
            return Then([this] { _app.Lobby.Lobby()->TourNext(); }, 1);
        case 7:
            if (lobby.Current != Page::Attribute || !trackDone || !Settled(3)) return;
            Go(8);
            return ShotThen("lobby_attribute", [this] { _app.Lobby.Lobby()->TourNext(); }, 1);
        case 8:
            if (lobby.Current != Page::Create || !trackDone || !Settled(3)) return;
            Go(9);
            for (const std::string& line : PreviewReport(lobby.PreviewHolder().Get()))
                Console::Info("{0}", line);
            return ShotThen("lobby_create", [this] { CreateViews(0); }, 0.5);
        case 30: Console::Info("[zq] lobby check done"); return End("lobby check done", 0);
        default: return;
    }
}

// The usual way is 0 to 14 in order, then the second login, deletion and 30. Steps 20 and 21 are a
// detour that returns to 3, and 40 to 44 replace 11 for language shots and rejoin at 12.
void ZqLobbyTour::Stage(ZqLobby& lobby, ZqSession& session) {
    const SessionState state = session.State;
    const bool trackDone = lobby.TrackDone();
    switch (_step) {
        case 0:
            if (lobby.Current != Page::Login || !Settled(6)) return;
            Go(1);
            if (!_lang) return ShotThen("step4_lobby_login", [this] { LogIn(*_app.Lobby.Lobby()); }, 0.6);
            return ShotThen(
                "step4_lobby_login",
                [this] {
                    ZqDropdown* languages = _app.Lobby.Lobby()->LanguageDropDown();
                    if (languages) languages->Open();
                    // The open list gets 0.8 s before its picture, and is closed again before the
                    // login.
                    Then(
                        [this] {
                            Shot("step4_lobby_login_languages");
                            Then(
                                [this] {
                                    ZqDropdown* list = _app.Lobby.Lobby()->LanguageDropDown();
                                    if (list) list->Close();
                                    LogIn(*_app.Lobby.Lobby());
                                },
                                0.6);
                        },
                        0.8);
                },
                0.6);
        case 1:
            if (state != SessionState::WorldSelect || !Settled(1.5)) return;
            Go(2);
            return ShotThen("step4_lobby_worlds", [this] { _app.Lobby.Lobby()->ChooseWorld(0); }, 0.6);
        case 2:
            if (lobby.Current != Page::Menu || !Settled(3)) return;
            Go(3);
            return ShotThen("step4_lobby_menu", [this] { _app.Lobby.Lobby()->Start(); }, 0.6);
        case 3: {
            if (lobby.Current != Page::Select || !trackDone || !Settled(4)) return;
            // A character of this name from before would keep the creation pages from being shot
            // with it, so it is deleted first. Step 20 reads the slot back from the lobby, so the
            // selection has to come before it.
            if (const std::optional<int> own = OwnSlot(session)) {
                lobby.SelectSlot(*own);
                return Go(20);
            }
            for (int slot = 0; slot < SessionData::SlotCount; ++slot) {
                if (!session.Characters[size_t(slot)]) {
                    lobby.SelectSlot(slot);
                    break;
                }
            }
            Go(4);
            return ShotThen(
                "step4_lobby_select_empty",
                [this] {
                    _app.Lobby.Lobby()->ClickCreate();
                    if (_early) Shot("step4_lobby_race");
                },
                2.5);
        }
        case 4:
            if (lobby.Current != Page::Race || !trackDone || !Settled(2)) return;
            lobby.ChooseRace(1);
            Go(5);
            // The race picture was already taken in step 3 in this case; a second one here would
            // carry the same name.
            if (_early) return Then([this] { _app.Lobby.Lobby()->TourNext(); }, 1.5);
            return ShotThen("step4_lobby_race", [this] { _app.Lobby.Lobby()->TourNext(); }, 1.5);
        case 5:
            if (lobby.Current != Page::Attribute || !trackDone || !Settled(3)) return;
            Go(6);
            return ShotThen("step4_lobby_attribute", [this] { _app.Lobby.Lobby()->TourNext(); }, 0.6);
        case 6:
            if (lobby.Current != Page::Create || !trackDone || !Settled(3)) return;
            // Set before the shot, so the picture shows the name filled in.
            lobby.SetName(_name);
            Go(7);
            return ShotThen("step4_lobby_create", [this] { _app.Lobby.Lobby()->CreateOk(); }, 1);
        case 7:
            // The page alone is not enough: the new character's model must stand there too before
            // the picture is taken.
            if (lobby.Current != Page::Select || !trackDone || lobby.LobbyModels() <= 0 || !Settled(4)) return;
            Go(8);
            return ShotThen("step4_lobby_select", [this] { _app.Lobby.Lobby()->ClickEnter(); }, 0.6);
        case 8:
            // Loading can be over before this is looked at. InWorld is therefore accepted as well,
            // and the loading picture is skipped.
            if (!Entering(state) && state != SessionState::InWorld) return;
            Go(9);
            if (Entering(state)) Shot("step4_loading_enter");
            return;
        case 9:
            if (state != SessionState::InWorld || !_app.MapReady()) return;
            // Stamped once, when the session is in the world and the map is ready, so the 10 s
            // exclude the loading. The second login never enters the world, so the stamp needs no
            // reset.
            if (_worldSince <= 0) _worldSince = Clock();
            if (Clock() - _worldSince <= 10) return;
            Go(10);
            if (ZqOptionWindow* options = _app.App.OptionWindow) {
                options->Show(true);
                options->ShowAdvanced(true);
            }
            return Then(
                [this] {
                    Shot("step4_options");
                    Then(
                        [this] {
                            if (ZqOptionWindow* options = _app.App.OptionWindow) options->Show(false);
                            if (LoginFeatures* features = _app.OfLogin())
                                FeatureOf<CharInfoFeature>(*features).ShowInfo(true);
                        },
                        0.6);
                },
                1);
        case 10:
            // From here to step 12 each stage shoots the window that the action before it opened,
            // then closes it and opens the next. The branch taken here must match the window
            // opened in the action below.
            Go(_lang ? 40 : 11);
            return ShotThen(
                "step4_charinfo",
                [this] {
                    LoginFeatures* features = _app.OfLogin();
                    if (features) FeatureOf<CharInfoFeature>(*features).ShowInfo(false);
                    if (_lang) {
                        ToggleWindow(int(ZqWindows::Kind::Inventory));
                    } else if (features) {
                        FeatureOf<MacroFeature>(*features).ShowMacro(true);
                    }
                },
                1);
        case 11:
            Go(12);
            return ShotThen(
                "step4_macro",
                [this] {
                    if (LoginFeatures* features = _app.OfLogin()) FeatureOf<MacroFeature>(*features).ShowMacro(false);
                    // Opens the chat for step 12, which toggles it again; with one toggle more or
                    // less the picture would show it closed.
                    if (_app.Hud) _app.Hud->ToggleChatWindow();
                },
                1);
        case 12:
            Go(13);
            return ShotThen(
                "step4_chat",
                [this] {
                    if (_app.Hud) _app.Hud->ToggleChatWindow();
                    if (ZqSession* current = _app.Session()) current->Logout();
                },
                1);
        case 13:
            // The second login waits for the first session to be really over.
            if (state == SessionState::Closed || state == SessionState::Offline) Go(14);
            return;
        case 14:
        case 15:
        case 16: return EnterRound(lobby, state, 14, {2, 1, 1});
        case 17: {
            if (lobby.Current != Page::Select || !trackDone || !Settled(2)) return;
            const std::optional<int> own = OwnSlot(session);
            // Nothing is left to delete, so the run ends normally.
            if (!own) return Go(30);
            Go(18);
            return DeleteLater(*own);
        }
        case 18:
            if (state != SessionState::CharSelect || OwnSlot(session)) return;
            Console::Info("[zq] tour: character deleted through the select screen");
            return Go(30);
        case 20: Go(21); return DeleteLater(lobby.Slot);
        case 21:
            if (state != SessionState::CharSelect || OwnSlot(session)) return;
            // The select page is timed afresh.
            _page = Page::None;
            return Go(3);
        case 30: return End("lobby tour done", 0);
        case 40:
            Go(41);
            return ShotThen(
                "inventory",
                [this] {
                    ToggleWindow(int(ZqWindows::Kind::Inventory));
                    ToggleWindow(int(ZqWindows::Kind::Skill));
                },
                1);
        case 41:
            Go(42);
            return ShotThen(
                "skill",
                [this] {
                    ToggleWindow(int(ZqWindows::Kind::Skill));
                    _fakeNpc = std::make_shared<WorldEntity>();
                    _fakeNpc->Kind = ObjKind::Npc;
                    _fakeNpc->StoreIndex = NearestStore();
                    if (const LocalPlayer* local = _app.Local()) _fakeNpc->Pos = local->Pos;
                    if (_app.Hud && _app.Hud->NpcDialog) _app.Hud->NpcDialog->OpenDialog(_fakeNpc);
                },
                1);
        case 42:
            Go(43);
            return ShotThen(
                "npc_dialog",
                [this] {
                    if (_app.Hud && _app.Hud->NpcDialog) _app.Hud->NpcDialog->CloseDialog();
                    // Calling Windows() also makes the game windows if needed, so it comes before
                    // the shop window is asked for.
                    if (!Windows() || !_app.OfLogin()) return;
                    if (ZqShopWindow* shop = FeatureOf<ShopWindowFeature>(*_app.OfLogin()).Window())
                        shop->OpenShop(_fakeNpc ? _fakeNpc->StoreIndex : 0);
                },
                1);
        case 43:
            Go(44);
            ShowShopTip();
            // The empty action only buys time: the tip stands for 1 s before step 44 takes the
            // picture.
            return Then([] {}, 1);
        case 44:
            Go(12);
            return ShotThen(
                "shop",
                [this] {
                    // Owner and key must be the same as in ShowShopTip for this tip to be the one
                    // hidden.
                    if (_app.Hud) _app.Hud->HideTip(this, "lang");
                    if (ZqWindows* windows = Windows()) {
                        windows->SetOpen(ZqWindows::Kind::Shop, false);
                        windows->SetOpen(ZqWindows::Kind::Inventory, false);
                    }
                    // Step 12 expects an open chat, which step 11 provides on the other branch.
                    if (_app.Hud) _app.Hud->ToggleChatWindow();
                },
                1);
        default: return;
    }
}

}  // namespace zq
