#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "Base/Task.h"
#include "Engine/Core/Geometry.h"
#include "Engine/Render/Image.h"
#include "Game/Character/ItemBag.h"
#include "Game/World/WorldEntity.h"
#include "Tours/Harness/TourHarness.h"
#include "Tours/Harness/TourRoads.h"

namespace zq {

class Element;
class ZqGameApp;
struct StoreEntry;

/// The morning smoke run: a short pass over a fresh build against a local test server. The client of role main
/// enters the world and runs the feature steps (quest reward window, selling to a merchant and the shop's range,
/// dragging the skill and force windows, the steadiness of the character window, dual swords drawn and sheathed, the
/// big map on five maps) and then waits to be pushed off by a second login of its account, which the client of role
/// second performs. They meet through files in the shared output folder. Made by the run's start when
/// "-zqMorningQa" is given; quits with 1 when a check failed, 3 off the local stack; main thread.
class ZqMorningQa {
public:
    static constexpr std::string_view Option = "-zqMorningQa";
    static constexpr std::string_view AdminOption = "-zqMorningQaAdmin";
    static constexpr std::string_view RoleOption = "-zqMorningQaRole";
    static constexpr std::string_view OnlyOption = "-zqMorningQaOnly";
    static constexpr std::string_view ReadyFile = "ready_main.txt";
    static constexpr int NotLocalExit = 3;
    /// Seconds that the main client still waits to be pushed out after the second client has ended.
    static constexpr double SecondGrace = 10;
    /// The account-in-use question and the type of the box that asks it.
    static constexpr int TextAccountInUse = 510;
    static constexpr int QuestionBox = 3;

    using NpcLine = TourRoads::NpcLine;
    /// The gold that the sale of `pieces` may bring after the store's tax: from 400 to 500 each, both included.
    /// Whether the login host is a test server this run may drive: this machine, or one on the private network of
    /// 172.16.0.0/12 (its console is still asked on this machine). Addresses are read as numbers, so that a host
    /// name that merely begins like a private address does not pass.
    static bool Local(std::string_view host) { return TourHarness::LoopbackOrPrivate172(host); }
    static bool GoldGainRight(int64_t gain, int64_t pieces) { return gain >= 400 * pieces && gain <= 500 * pieces; }
    /// The pixels inside `area` (screen pixels from the bottom left, as the picture's rows run) that differ
    /// between two pictures of one frame, with and without the element drawn there.
    static int ChangedPixels(const Image& with, const Image& without, Rect area);
    /// The race money that potions fetch: half their price, rounded down.
    static int64_t PotionMoney(int64_t price, int64_t amount) { return price * amount / 2; }
    /// Whether a character window that changed on this many of its compared frames is steady.
    static bool Steady(int changedFrames) { return changedFrames < 4; }
    /// Writes `text` to the file through a file beside it that is renamed over it, so that a reader never sees half.
    static bool WriteWhole(const std::filesystem::path& file, std::string_view text);
    /// Whether a meeting file was written at or after `since`: one that an earlier run left is not this run's.
    static bool WrittenSince(const std::filesystem::path& file, std::filesystem::file_time_type since);

    ZqMorningQa(ZqGameApp& app, std::span<const std::string> arguments);
    ~ZqMorningQa();
    ZqMorningQa(const ZqMorningQa&) = delete;
    ZqMorningQa& operator=(const ZqMorningQa&) = delete;

    const std::string Role;
    const std::string Only;
    TourHarness Tour;

private:
    Task<> Run();
    Task<> Steps();
    Task<> Login();
    Task<bool> Enter();
    /// The first NPC line of a map's in the console's reply, asked quietly.
    std::optional<NpcLine> FirstNpc(int map);
    /// The console's jump to the map, beside that NPC, and the wait for the map.
    Task<> JumpBeside(std::string map, int index, NpcLine npc);
    Task<> Jump(std::string map, int index);
    Task<bool> AwaitMap(int index);
    Task<> Finish();

    // Feature steps.
    Task<> Reward();
    Task<> Shop();
    Task<> Drag();
    Task<> CharWindow();
    Task<> DualSwords();
    Task<> BigMap();
    Task<> OneMap(std::string tag);
    Task<> Kicked();
    Task<> Second();

    Task<EntityRef> GoToNpc(std::function<bool(const StoreEntry&)> test);
    Task<bool> OpenShop(const EntityRef& merchant);
    HeldItem BagItem(int table, int index) const;
    std::vector<HeldItem> Bag() const;
    int Socket() const;
    int MapIndex() const;
    std::string MapCode() const;
    std::string StateName() const;
    Element* FindDeep(std::string_view name) const;
    /// The big map, the quest windows and every play window closed; errors ignored.
    void CloseAll();
    /// The steps' body with the closing after one that ended normally.
    std::function<Task<>()> Closing(Task<> (ZqMorningQa::*body)());

    ZqGameApp& _app;
    TourRoads _roads;
    std::string _name;
    std::filesystem::file_time_type _started;
    TaskScope _tasks;  // last: the run uses everything above
};

}  // namespace zq
