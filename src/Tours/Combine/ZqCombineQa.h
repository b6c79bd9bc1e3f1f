#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Base/Task.h"
#include "Game/Character/ItemBag.h"
#include "Game/Combine/ZqCombine.h"
#include "Game/World/WorldEntity.h"
#include "Tours/Harness/TourHarness.h"
#include "Tours/Harness/TourRoads.h"

namespace zq {

class CombineFeature;
class CombineModel;
class NpcFeature;
class Step3Model;
class Step4Upgrade;
class ZqGameApp;

/// The combine tour: one character of a chosen race goes to its race's Hero, checks the Hero's menu and shop, buys
/// a good, and combines at the Hero (a refused search, the three kinds of result, a result into a full bag, a result
/// pending over a relog), then upgrades a weapon and an armour. The test server's console gives the items and the
/// money; every judgement reads the client's own models. Made by the run's start when "-zqCombineQa" is given;
/// quits with 1 when a check failed, 3 when the login host is not this machine's loopback address; main thread.
class ZqCombineQa {
public:
    static constexpr std::string_view Option = "-zqCombineQa";
    static constexpr std::string_view AdminOption = "-zqCombineQaAdmin";
    static constexpr std::string_view RaceOption = "-zqCombineQaRace";
    static constexpr int NotLocalExit = 3;
    static constexpr int TextNoRecipe = 2291;
    static constexpr uint32_t AllFee = 100000;

    struct Race {
        std::string_view Tag;
        std::string_view MapCode;
        int MapIndex;
        std::string_view Package;
        std::string_view Armour;
        int Hero;
    };
    static constexpr std::array<Race, 3> Races{{
        {"zivoror", "NeutralB", 0, "iyjpb01", "iubwa10", 88},
        {"rivo", "NeutralC", 1, "iyjpc01", "iucwa10", 89},
        {"davadezi", "NeutralA", 3, "iyjpa01", "iuawa10", 90},
    }};
    /// The race of the option's value, clamped to 0..2; 0 for a missing or unparsable value.
    static int RaceOf(const std::optional<std::string>& text);

    /// Bag amounts by item kind (server table, index).
    using Kind = std::pair<uint8_t, uint16_t>;
    using Census = std::map<Kind, int64_t>;
    using NameOf = std::function<std::string(Kind)>;
    /// The bag's items (storage 0) added up by kind: a stack's count, 1 for any other item.
    static Census CensusOf(const ItemBag& items);
    /// The changes from `a` to `b` as "T:I +N (name); " by table then index, or "no change".
    static std::string Diff(const Census& a, const Census& b, const NameOf& name);
    static int64_t Delta(const Census& a, const Census& b, Kind kind);
    static int64_t Total(const Census& census);

    /// A console reply line split at single spaces, empty fields kept.
    static std::vector<std::string> Fields(std::string_view line);
    /// An NPC's line of the console and the place that its fields 13 to 15 give.
    struct NpcLine {
        std::string Line;
        std::array<float, 3> At{};
    };
    /// The first "npc" line of at least 16 fields whose field 5 is the store.
    static std::optional<NpcLine> NpcPlace(std::span<const std::string> reply, int store);
    /// The "good" lines of more than four fields, in reply order.
    static std::vector<std::vector<std::string>> Goods(std::span<const std::string> reply);
    /// The first field "limit" after field 0 is followed by "-1".
    static bool Unlimited(std::span<const std::string> fields);
    /// The good to buy: the first whose text (field 3) begins with "re", else the last unlimited one, else the
    /// first; none without goods.
    static std::optional<size_t> ChooseGood(std::span<const std::vector<std::string>> goods);
    /// A Hero menu is exactly trade, item combine, close.
    static bool HeroMenuRight(std::span<const int32_t> menu);
    /// The success that answered a press made when the model had counted `resultsBefore` answers; none when no
    /// answer has come since, or the answer was a refusal, so that an older result is never taken for it.
    static std::optional<CombineResult> AnswerOf(const CombineModel& model, int resultsBefore);

    ZqCombineQa(ZqGameApp& app, std::span<const std::string> arguments);
    ~ZqCombineQa();
    ZqCombineQa(const ZqCombineQa&) = delete;
    ZqCombineQa& operator=(const ZqCombineQa&) = delete;

    TourHarness Tour;

private:
    Task<> Main();
    Task<> Run();
    Task<bool> EnterWorld();
    Task<> ReadBriefing();

    // Steps 0 and 1.
    Task<> ToHero();
    Task<> HeroMenu();
    // Steps 2 to 5 and the sequences that they share with 8 and 9.
    Task<> OpenCombine();
    Task<> Put(int slot, HeldItem item, int amount);
    /// The answer of this press, as `AnswerOf` reads it.
    Task<std::optional<CombineResult>> Combine(std::optional<std::string> shot);
    Task<> Refused();
    Task<> CombineAll();
    Task<> CombineSelect();
    Task<> CombineFail();
    // Steps 6 and 7.
    Task<> Upgrade(bool weapon);
    // Steps 8 and 9.
    Task<> FullBag();
    Task<> Relog();

    /// "/player give" of `count` of `code`: the items that arrived within 8 s, in the model's order.
    Task<std::vector<HeldItem>> Give(std::string code, int count);
    static HeldItem BagItem(const std::vector<HeldItem>& got);
    void Gm(std::string_view command);
    /// Whether the last message box is open and says exactly the text.
    bool BoxSays(int32_t text) const;
    std::string BoxText() const;
    void CloseBoxes();
    bool Has(uint16_t serial) const;
    bool ShopShown() const;
    Task<> Pause(double seconds) { return Tour.Wait(seconds); }

    EntityRef HeroNpc() const;
    Step3Model& St() const;
    CombineFeature& Combining() const;
    CombineModel& C() const;
    Step4Upgrade& Up() const;
    NpcFeature& Npcs() const;
    Census Count() const { return CensusOf(ItemsNow()); }
    const ItemBag& ItemsNow() const;
    std::string Diff(const Census& a, const Census& b) const;
    std::string CensusLine() const;

    ZqGameApp& _app;
    TourRoads _roads;
    std::string _name;
    std::string _tag;
    int _race = 0;
    TaskScope _tasks;  // last: the run uses everything above
};

}  // namespace zq
