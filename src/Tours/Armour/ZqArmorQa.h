#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Handle.h"
#include "Base/Task.h"
#include "Game/Character/ItemBag.h"
#include "Tours/Harness/TourHarness.h"
#include "Tours/Harness/TourRoads.h"
#include "View/Characters/CharacterFactory.h"

namespace zq {

class CharacterView;
class Node;
class ThirdPersonCamera;
class ZqGameApp;
class ZqWindows;
class ZqWorldView;

/// The armour tour: against a local test server whose console it commands, it checks that worn armour shows on
/// the character models: the own one after wearing by drag and right click, taking pieces off, three graphics
/// settings, death, a map change and a relog; the lobby's preview; and the model that a second client builds of
/// the character. It also checks the hot bar by mouse. One class in three roles, each its own client: `wearer`,
/// `observer` and `look`. Made by the run's start when "-zqArmorQa" is given; main thread.
class ZqArmorQa {
public:
    static constexpr std::string_view Option = "-zqArmorQa";
    static constexpr std::string_view AdminOption = "-zqArmorQaAdmin";
    static constexpr std::string_view RaceOption = "-zqArmorQaRace";
    static constexpr std::string_view RoleOption = "-zqArmorQaRole";
    static constexpr std::string_view WatchOption = "-zqArmorQaWatch";
    static constexpr std::string_view MinutesOption = "-zqArmorQaMinutes";
    /// A folder that the wearer and the observer of one run share: the observer says there that it watches, and the
    /// wearer that it is done, each by a file written whole and renamed into place.
    static constexpr std::string_view MeetOption = "-zqArmorQaMeet";
    static constexpr std::string_view ObserverReady = "observer_ready.txt";
    static constexpr std::string_view WearerDone = "wearer_done.txt";
    /// A fault planted on purpose, which the observer's check must catch: "bare" drops the gloves from the watched
    /// player's decoded shape and redraws its model, as a decoding that lost a part would, so that the model and the
    /// shape it was made from agree but the server holds the wearer to wear gloves.
    static constexpr std::string_view PlantOption = "-zqArmorQaPlant";
    static constexpr std::string_view BarePlant = "bare";
    static constexpr int NotLocalExit = 3;
    static constexpr double DefaultMinutes = 12;

    enum class Role : uint8_t { Wearer, Observer, Look };

    /// Names of the equipment slots by part table.
    static constexpr std::array<std::string_view, 9> SlotNames{"upper",  "lower",  "gloves", "shoes", "helmet",
                                                               "shield", "weapon", "cloak",  "face"};
    /// The part table of each of the seven set codes.
    static constexpr std::array<uint8_t, 7> CodeTables{0, 1, 2, 3, 4, 5, 7};

    /// What the options say, read once.
    struct Options {
        Role Role = Role::Wearer;
        uint8_t Race = 0;
        std::string Watch;
        double Minutes = DefaultMinutes;
        std::string Meet;
        std::string Plant;
    };
    static Options Read(std::span<const std::string> arguments);

    /// The armour set of a race-sex code, in the order of `CodeTables`.
    static std::array<std::string, 7> Codes(uint8_t raceSex);
    /// "(none)" without a list; else the slot-named entries as "slot=file" (file without folder and extension, "-"
    /// when empty), joined by ", ".
    static std::string Parts(const std::vector<std::string>* files);
    /// How many of the first five files (upper to helmet) are armour pieces.
    static int ArmourParts(const std::vector<std::string>& files);
    /// The worn items (storage 1) of a "/player inv" reply as the parts of a shape, by item table: what the server
    /// holds, which does not come through the decoding of the shape packets.
    static CharacterFactory::Parts WornParts(const std::vector<std::string>& reply);
    /// The equipment entries (upper to cloak) of the files that the worn parts call for equal those loaded; the face
    /// and hair, which the inventory does not hold, are left out.
    static bool SameEquipment(uint8_t raceSex, const CharacterFactory::Parts& worn,
                              const std::vector<std::string>& loaded);
    /// The first eight entries of both lists are equal, one by one (a missing entry counts as empty).
    template <typename A, typename B>
    static bool SameShape(const A& expected, const B& loaded);

    /// One slot of the appearance check: the worn item's name when something is worn there, and the file loaded at
    /// its position (none when the list is shorter).
    struct SlotLook {
        bool Worn = false;
        std::string Item;
        std::optional<std::string> File;
    };
    /// The problems of the appearance check for the part tables 0 to 7 (the weapon is never checked).
    static std::vector<std::string> Problems(const std::array<SlotLook, 8>& slots, uint8_t raceSex,
                                             std::string_view prefix);
    /// The verdict of the appearance check and its detail.
    static std::pair<bool, std::string> Verdict(bool same, const std::vector<std::string>& problems);
    /// The facing of a node's rotation about the vertical axis, in the camera's yaw degrees.
    static float FacingOf(const Node& node);

    ZqArmorQa(ZqGameApp& app, std::span<const std::string> arguments);
    ~ZqArmorQa();
    ZqArmorQa(const ZqArmorQa&) = delete;
    ZqArmorQa& operator=(const ZqArmorQa&) = delete;

    const Options Opt;
    TourHarness Tour;

private:
    Task<> Run();
    Task<> Enter(bool lobbyCheck);
    Task<> Preview(int slot);

    // Appearance, wearing, graphics and look.
    const std::vector<std::string>* AvatarParts() const;
    std::array<std::string, 10> Expected() const;
    bool Dressed() const;
    Task<> AvatarDressed(double seconds);
    void CheckAvatar(const std::string& name);
    Task<> FrontShots(std::string name);
    /// The front and the back picture of a model facing so: the back one a little higher and farther when asked.
    Task<> Around(Handle<ThirdPersonCamera> camera, float facing, std::string front, std::string back, bool backCloser);
    static float FacingOf(const CharacterView& view);
    void CloseAll();
    Task<> Give(std::string code, int count);
    Task<> Wear();
    Task<> UnequipReequip();
    Task<> Graphics();
    Task<> Look(std::string tag);

    // Hot bar, death, portal, relog, observer.
    Task<> HotBar();
    Task<> DeathRevive();
    Task<> Portal();
    Task<> Relog();
    Task<> Observe();
    Task<> ClickAt(Element* rect);
    /// A screenshot named by the character and the shot.
    Task<> Snap(std::string name);

    // Meeting the other client.
    void Tell(std::string_view file);
    bool Told(std::string_view file) const;

    std::vector<HeldItem> Bag() const;
    HeldItem FirstOf(int table) const;
    bool WornIn(int table) const;
    std::string ItemName(const HeldItem& item) const;
    ZqWindows& W() const;
    ZqWorldView& World() const;
    bool InWorld() const;

    ZqGameApp& _app;
    TourRoads _roads;
    std::string _name;
    int _linkProbe = -1;
    int _stackProbe = -1;
    uint16_t _linkValue = 0xFFFF;
    TaskScope _tasks;  // last: the run uses everything above
};

template <typename A, typename B>
bool ZqArmorQa::SameShape(const A& expected, const B& loaded) {
    const auto at = [](const auto& list, size_t i) -> std::string_view {
        return i < list.size() ? std::string_view(list[i]) : std::string_view();
    };
    for (size_t i = 0; i < 8; ++i) {
        if (at(expected, i) != at(loaded, i)) return false;
    }
    return true;
}

}  // namespace zq
