#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Task.h"
#include "Game/Character/ItemBag.h"
#include "Game/Character/Step3Loot.h"
#include "Game/World/WorldEntity.h"
#include "Tours/Harness/TourHarness.h"
#include "Tours/Harness/TourRoads.h"

namespace zq {

class LootFeature;
class NpcFeature;
class NpcStubsFeature;
class Step3Model;
class Step4Trade;
class Step4Trunk;
class ZqGameApp;
struct StoreEntry;

/// The item-stack tour: against a local test server that lets a stack reach 9999 and says so with (90,2), it throws
/// parts of stacks and picks them up, merges stacks in the bag, buys and sells at a merchant, moves stacks through the
/// account trunk, exchanges at the gem trader and trades 255 potions to a second client, then compares its bag with
/// the server's. The role "main" runs those steps, "peer" takes the trade, and any other role (the runs use "old")
/// checks a client that keeps the classic cap of 99. The clients of a run meet through files in their shared output
/// folder. Made by the run's start when "-zqStackQa" is given; quits with 1 when a check failed, 3 off the local
/// stack; main thread.
class ZqStackQa {
public:
    static constexpr std::string_view Option = "-zqStackQa";
    static constexpr std::string_view AdminOption = "-zqStackQaAdmin";
    static constexpr std::string_view RoleOption = "-zqStackQaRole";
    static constexpr std::string_view PeerOption = "-zqStackQaPeer";
    /// The trunk's password and the answer to its hint question; neither is ever written to the log.
    static constexpr std::string_view TrunkPasswordOption = "-zqStackQaTrunkPassword";
    static constexpr std::string_view TrunkAnswerOption = "-zqStackQaTrunkAnswer";
    static constexpr std::string_view DefaultTrunkPassword = "k47qt8";
    static constexpr std::string_view DefaultTrunkAnswer = "q";
    static constexpr std::string_view Pot = "ipbhp01";
    static constexpr std::string_view Gift = "bxgem01";
    static constexpr std::string_view Ore = "iygem02";
    static constexpr std::string_view PeerReadyFile = "peer_ready.txt";
    static constexpr std::string_view MeetFile = "meet.txt";
    static constexpr std::string_view TradeDoneFile = "trade_done.txt";
    static constexpr int NotLocalExit = 3;
    /// Menu codes of a store record: the shop, the trunk keeper's two, the gem trader's exchange.
    static constexpr int ShopMenu = 1, TrunkCreateMenu = 6, TrunkOpenMenu = 18, ExchangeMenu = 41;

    /// One item of the server's "/player inv" reply.
    struct ServerEntry {
        uint32_t Serial = 0;
        uint32_t Amount = 0;
    };
    /// The entries of the reply's "slot" lines with more than 7 fields: the serial from field 4 and the amount from
    /// field 8, counting from 1; a later line of a serial replaces the earlier one, which keeps its place.
    static std::vector<ServerEntry> ServerBag(std::span<const std::string> reply);
    /// The differences between the client's bag and the server's: their count and their text.
    struct BagDifferences {
        int Count = 0;
        std::string Text;
    };
    /// `bag` is the client's bag in the model's order; `held` tells whether the client holds a serial anywhere.
    static BagDifferences CompareBag(std::span<const HeldItem> bag, std::span<const ServerEntry> server,
                                     const std::function<bool(uint32_t serial)>& held);
    /// The meeting point as "meet.txt" holds it: x + 15, y and z with one decimal and a point.
    static std::string MeetText(glm::vec3 avatar);
    /// The log's first line: the character, its role, the build and the screen's size.
    static std::string HeaderLine(std::string_view name, std::string_view role, std::string_view build, int width,
                                  int height);
    /// The line once in the world: the map's code, the player's number on the zone and the number of bags.
    static std::string InWorldLine(std::string_view map, int socket, int bags);
    /// A model's counts of answers and of refusals at one moment.
    struct Counts {
        int Done = 0;
        int Errors = 0;
    };
    /// Whether a request was answered since `before`: an answer or a refusal counted since then. Refusals counted
    /// earlier in the session do not end the wait.
    static bool AnsweredSince(Counts before, Counts now) {
        return now.Done > before.Done || now.Errors > before.Errors;
    }
    /// Whether a store's menu holds one of the codes.
    static bool HasMenu(const StoreEntry& store, std::initializer_list<int> codes);

    ZqStackQa(ZqGameApp& app, std::span<const std::string> arguments);
    ~ZqStackQa();
    ZqStackQa(const ZqStackQa&) = delete;
    ZqStackQa& operator=(const ZqStackQa&) = delete;

    const std::string Role;
    TourHarness Tour;

private:
    Task<> Run();
    Task<> Body();

    // Steps: the limits and bag steps, then those with an NPC or the second client.
    Task<> Limits(int want, bool known);
    Task<> Loot();
    Task<> BagMerge();
    Task<> Throw255();
    Task<> OldClient();
    Task<> Sync();
    Task<> Shop();
    Task<> Trunk();
    Task<> Exchange();
    Task<> TradeMain();
    Task<> TradePeer();

    // Helpers.
    /// The models and features, asked afresh each time, so that none is held across frames.
    Step3Model& St() const;
    Step4Trunk& TrunkModel() const;
    Step4Trade& TradeModel() const;
    LootFeature& Looting() const;
    NpcFeature& Npcs() const;
    NpcStubsFeature& Desk() const;
    /// The shop's purchases, its sales and the trunk's moves, each with the refusals of its model.
    Counts Buys() const;
    Counts Sells() const;
    Counts TrunkMoves() const;
    std::vector<HeldItem> Bag() const;
    /// "/player give": the new bag item, or nothing when no new serial came within 8 s.
    Task<HeldItem> Give(std::string code, int n);
    int Count(ServerItemTable t, uint16_t ix) const;
    bool IsPot(const HeldItem& item) const;
    /// The item of that serial as the model holds it now; nothing when it is gone.
    HeldItem Now(const HeldItem& item) const;
    /// The amount of the item now, or -1 when it is gone.
    int64_t AmountNow(const HeldItem& item) const;
    /// Throws part of a stack; the new ground box, or nothing.
    Task<GroundRef> ThrowPart(HeldItem item, int n);
    Task<> TakeBox(GroundRef box);
    Task<> ShowBag(std::string shot);
    /// Places the avatar beside the first listed NPC of the map whose store of no race passes `want`.
    Task<EntityRef> GoToNpc(std::function<bool(const StoreEntry&)> want);
    bool IsPotionGood(const StoreEntry& store, size_t good) const;
    bool SellsPotion(const StoreEntry& store) const;
    std::filesystem::path Meeting(std::string_view file) const;
    /// Whether a meeting file of this run exists: one left by an earlier run does not count.
    bool Arrived(std::string_view file) const;
    void Finish();

    ZqGameApp& _app;
    TourRoads _roads;
    std::string _name;
    std::optional<std::string> _peer;
    std::string _trunkPassword;
    std::string _trunkAnswer;
    ServerItemTable _potT = ServerItemTable::Potion;
    uint16_t _potI = 0xFFFF;
    HeldItem _big;
    std::filesystem::file_time_type _started;
    TaskScope _tasks;  // last: the run uses everything above
};

}  // namespace zq
