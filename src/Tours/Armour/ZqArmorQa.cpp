#include "Tours/Armour/ZqArmorQa.h"

#include <cmath>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/QuestFeature.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Console.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Engine/Scene/Node.h"
#include "Game/Services/AppVersion.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqSession.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Lobby/ZqLobby.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/MapView.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

TourParams ArmourParams() {
    return FeatureTourParams(ZqArmorQa::Option, ZqArmorQa::AdminOption, "ZQ armour QA", "[zq armorqa] ");
}

std::string_view RoleName(ZqArmorQa::Role role) {
    switch (role) {
        case ZqArmorQa::Role::Observer: return "observer";
        case ZqArmorQa::Role::Look: return "look";
        default: return "wearer";
    }
}

std::string Stem(std::string_view file) {
    if (file.empty()) return "-";
    return Path(ReplaceAll(file, "\\", "/")).stem().string();
}

}  // namespace

ZqArmorQa::Options ZqArmorQa::Read(std::span<const std::string> arguments) {
    Options options;
    const std::optional<std::string> role = TourHarness::Arg(arguments, RoleOption);
    // Only these two exact words choose another role; anything else wears the set.
    if (role == "observer") options.Role = Role::Observer;
    if (role == "look") options.Role = Role::Look;
    options.Race = static_cast<uint8_t>(TourHarness::Number(TourHarness::Arg(arguments, RaceOption), 0, 0, 4));
    options.Watch = TourHarness::Arg(arguments, WatchOption).value_or("");
    if (const std::optional<std::string> minutes = TourHarness::Arg(arguments, MinutesOption)) {
        const std::optional<double> value = ParseDouble(*minutes);
        options.Minutes = value && std::isfinite(*value) && *value >= 0 ? *value : DefaultMinutes;
    }
    options.Meet = TourHarness::Arg(arguments, MeetOption).value_or("");
    options.Plant = TourHarness::Arg(arguments, PlantOption).value_or("");
    return options;
}

std::array<std::string, 7> ZqArmorQa::Codes(uint8_t raceSex) {
    const char l = raceSex < 2 ? 'b' : raceSex < 4 ? 'c' : 'a';
    const auto piece = [l](char part) { return Format("i{0}{1}wa04", part, l); };
    return {piece('u'),
            piece('l'),
            piece('g'),
            piece('s'),
            piece('h'),
            raceSex == 4 ? "idaaa04" : "idbca04",
            raceSex < 2   ? "ikbb001"
            : raceSex < 4 ? "ikcc001"
                          : "ikaa001"};
}

std::string ZqArmorQa::Parts(const std::vector<std::string>* files) {
    if (!files) return "(none)";
    std::vector<std::string> named;
    for (size_t i = 0; i < files->size() && i < SlotNames.size(); ++i)
        named.push_back(Format("{0}={1}", SlotNames[i], Stem((*files)[i])));
    return Join(named, ", ");
}

CharacterFactory::Parts ZqArmorQa::WornParts(const std::vector<std::string>& reply) {
    CharacterFactory::Parts parts;
    parts.fill(CharacterFactory::Empty);
    for (const std::string& line : reply) {
        // "slot S serial N item TABLE:INDEX amount A storage 1 ..."
        const std::vector<std::string_view> words = Split(line, " ", EmptyParts::Skip);
        const auto after = [&words](std::string_view word) -> std::string_view {
            const auto at = std::ranges::find(words, word);
            return at != words.end() && at + 1 != words.end() ? *(at + 1) : std::string_view();
        };
        const std::string_view item = after("item");
        const size_t colon = item.find(':');
        if (after("storage") != "1" || colon == std::string_view::npos) continue;
        const std::optional<int> table = ParseInt<int>(item.substr(0, colon));
        const std::optional<int> index = ParseInt<int>(item.substr(colon + 1));
        if (table && index && *table >= 0 && *table < int(parts.size()) && *index >= 0 && *index < 0xFFFF)
            parts[size_t(*table)] = uint16_t(*index);
    }
    return parts;
}

bool ZqArmorQa::SameEquipment(uint8_t raceSex, const CharacterFactory::Parts& worn,
                              const std::vector<std::string>& loaded) {
    const std::array<std::string, 10> expected = CharacterFactory::ShapeFiles(raceSex, worn, -1, -1);
    for (size_t p = 0; p < 8; ++p) {
        // Without a helmet the head's place shows the hair, which the inventory does not know.
        if (p == 4 && worn[p] == CharacterFactory::Empty) continue;
        const std::string_view have = p < loaded.size() ? std::string_view(loaded[p]) : std::string_view();
        if (have != expected[p]) return false;
    }
    return true;
}

int ZqArmorQa::ArmourParts(const std::vector<std::string>& files) {
    int count = 0;
    for (size_t i = 0; i < files.size() && i < 5; ++i)
        count += files[i].find("_ARMOR_") != std::string::npos ? 1 : 0;
    return count;
}

std::vector<std::string> ZqArmorQa::Problems(const std::array<SlotLook, 8>& slots, uint8_t raceSex,
                                             std::string_view prefix) {
    std::vector<std::string> problems;
    const std::string armour = Format("/{0}_ARMOR_", prefix);
    for (size_t t = 0; t < slots.size(); ++t) {
        if (t == 6) continue;
        const SlotLook& slot = slots[t];
        const std::string_view name = SlotNames[t];
        const std::string file = slot.File.value_or("");
        if (slot.Worn) {
            // The helmets of the third and fourth race-sex show their own head file.
            const bool ownHelmet = t == 4 && (raceSex == 2 || raceSex == 3);
            if (t <= 4 && !ownHelmet && (!slot.File || file.find(armour) == std::string::npos))
                problems.push_back(Format("{0} ({1}) shows {2}", name, slot.Item, slot.File ? Stem(file) : "-"));
            if ((t == 5 || t == 7) && (!slot.File || file.empty())) problems.push_back(Format("{0} missing", name));
        } else if (t <= 4 && (!slot.File || file.find("_DEFAULT_") == std::string::npos)) {
            problems.push_back(Format("{0} not default", name));
        }
    }
    return problems;
}

std::pair<bool, std::string> ZqArmorQa::Verdict(bool same, const std::vector<std::string>& problems) {
    const std::string joined = Join(problems, "; ");
    if (same) return {problems.empty(), joined};
    return {false, problems.empty() ? std::string("model != shape of the worn items") : joined};
}

float ZqArmorQa::FacingOf(const Node& node) {
    const Vec3 forward = node.Forward();
    float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    // The camera's yaw turns the forward axis about the up axis; the engine's handedness decides the sign.
    const Vec3 turned = AngleAxis(yaw, Axis::Up) * Axis::Forward;
    if (glm::dot(glm::vec2(turned.x, turned.z), glm::vec2(forward.x, forward.z)) < 0) yaw = -yaw;
    return yaw;
}

ZqArmorQa::ZqArmorQa(ZqGameApp& app, std::span<const std::string> arguments)
    : Opt(Read(arguments)), Tour(ArmourParams(), arguments), _app(app), _roads(Tour) {
    Tour.App = &app;
    _tasks.Spawn(Run());
}

ZqArmorQa::~ZqArmorQa() {
    _tasks.CancelAll();
    Tour.App = nullptr;
}

Task<> ZqArmorQa::Run() {
    _name = _app.App.Config.CharName;
    const std::optional<Vec2i> screen = co_await Tour.AwaitLocalStart(Format("armorqa_{0}.log", _name));
    if (!screen) co_return;
    const std::string_view modes[] = {"Low", "Original", "Improved"};
    const int mode = static_cast<int>(ZqEnvironment::Mode());
    Tour.Write(Format("=== armour QA {0} ({1}, race {2}), build {3}, screen {4}x{5}, env {6}, modern characters {7}",
                      _name, RoleName(Opt.Role), Opt.Race, AppVersion(), screen->x, screen->y,
                      mode >= 0 && mode < 3 ? modes[mode] : "?", ZqCharacterPbr::Enabled() ? "True" : "False"));
    Tour.DisableRealInput();

    // The look role of a run with a wearer plays the wearer's character once the wearer has left it.
    if (Opt.Role == Role::Look && !Opt.Meet.empty()) co_await Tour.Until([this] { return Told(WearerDone); }, 600);
    co_await Tour.Step("enter", [this] { return Enter(Opt.Role == Role::Look); });
    if (InWorld()) {
        switch (Opt.Role) {
            case Role::Observer:
                Tell(ObserverReady);
                co_await Tour.Step("observe", [this] { return Observe(); });
                break;
            case Role::Look: co_await Tour.Step("look", [this] { return Look("look"); }); break;
            case Role::Wearer:
                // The observer of the same run, when there is one, watches from the start.
                if (!Opt.Meet.empty()) co_await Tour.Until([this] { return Told(ObserverReady); }, 180);
                co_await Tour.Step("wear", [this] { return Wear(); });
                co_await Tour.Step("unequip", [this] { return UnequipReequip(); });
                co_await Tour.Step("graphics", [this] { return Graphics(); });
                co_await Tour.Step("hotbar", [this] { return HotBar(); });
                co_await Tour.Step("death", [this] { return DeathRevive(); });
                co_await Tour.Step("portal", [this] { return Portal(); });
                co_await Tour.Step("relog", [this] { return Relog(); });
                break;
        }
    }
    Tour.Write(Format("=== totals: {0} passed, {1} failed", Tour.Log.Passed(), Tour.Log.Failed()));
    Tour.RestoreInput();
    try {
        if (ZqSession* session = _app.Session()) session->Logout();
    } catch (const std::exception&) {
    }
    co_await Tour.Wait(3);
    // Said once the character has left the world, so that the look role may take it.
    if (Opt.Role == Role::Wearer) Tell(WearerDone);
    if (_app.App.Quit) _app.App.Quit(Tour.Log.Failed() > 0 ? 1 : 0);
}

Task<> ZqArmorQa::Enter(bool lobbyCheck) {
    TourRoads::Who who{.Account = _app.App.Config.Account,
                       .Password = _app.App.Password,
                       .Name = _name,
                       .RaceSex = Opt.Race,
                       .Selected = [this, lobbyCheck](int slot) -> Task<> {
                           // A fresh selection: the preview is built again for the slot.
                           Tour.Lobby().SelectSlot(slot);
                           co_await Tour.Wait(lobbyCheck ? 6 : 1.5);
                           if (lobbyCheck) co_await Preview(slot);
                       }};
    if (!co_await _roads.Enter(std::move(who))) co_return;
    co_await _roads.CharacterLoaded();
    Tour.Write(
        Format("in world: map {0}, socket {1}", TourRoads::MapCode(Tour.Session().Base.MapIndex), _roads.Zone()));
    Tour.Admin(Format("/gm as {0} matchless", _name));
    CloseAll();
    co_await Tour.Wait(3);
}

Task<> ZqArmorQa::Preview(int slot) {
    const NodeHandle model = Tour.Lobby().SlotModel(slot);
    const Handle<CharacterRig> rig = model ? model->GetInChildren<CharacterRig>(Search::All) : Handle<CharacterRig>();
    const std::vector<std::string>* files = rig ? &rig->PartFiles : nullptr;
    Tour.Write("lobby preview parts: " + Parts(files));
    const int armour = files ? ArmourParts(*files) : 0;
    Tour.Check("lobby: the selected character wears its armour", armour > 3, Format("{0} armour parts", armour));
    co_await Snap("lobby_select");
}

// Helpers.

Task<> ZqArmorQa::Snap(std::string name) {
    co_await Tour.Shot(_name + "_" + name);
}

void ZqArmorQa::Tell(std::string_view file) {
    if (Opt.Meet.empty()) return;
    try {
        // Written aside and renamed into place: the other client never reads half a file.
        Files::WriteAtomically(Path(Opt.Meet) / std::string(file), _name + "\n");
    } catch (const FileError& error) {
        Tour.Write(Format("meet {0}: {1}", file, error.what()));
    }
}

bool ZqArmorQa::Told(std::string_view file) const {
    return !Opt.Meet.empty() && Files::IsFile(Path(Opt.Meet) / std::string(file));
}

bool ZqArmorQa::InWorld() const {
    return TourHarness::SafeBool([this] { return Tour.Session().State == SessionState::InWorld; });
}

std::vector<HeldItem> ZqArmorQa::Bag() const {
    return Tour.Login().Step3.Inventory.InStorage(StorageCode::Bag);
}

HeldItem ZqArmorQa::FirstOf(int table) const {
    HeldItem first;
    for (const HeldItem& item : Bag()) {
        if (item && static_cast<int>(item->Table) == table && (!first || item->Slot < first->Slot)) first = item;
    }
    return first;
}

bool ZqArmorQa::WornIn(int table) const {
    return static_cast<bool>(Tour.Login().Step3.Casting.EquippedOf(static_cast<ServerItemTable>(table)));
}

std::string ZqArmorQa::ItemName(const HeldItem& item) const {
    const ItemDef* def = item ? item->Def() : nullptr;
    return def ? def->NameEn : std::string();
}

ZqWindows& ZqArmorQa::W() const {
    return Tour.Windows();
}

ZqWorldView& ZqArmorQa::World() const {
    ZqWorldView* world = _app.World();
    if (!world) throw std::logic_error("no world view");
    return *world;
}

void ZqArmorQa::CloseAll() {
    Tour.CloseWindows();
    Tour.CloseDialogs();
}

}  // namespace zq
