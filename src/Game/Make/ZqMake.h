#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Format.h"
#include "Platform/Files.h"

namespace zq {

class Step3Model;
struct InvItem;
struct ItemDef;

/// One recipe of "make.json".
struct MakeRecipe {
    int32_t Index = 0;
    int32_t Section = 0;  ///< the client's item table of the product
    int32_t Record = 0;
    uint32_t Key = 0;
    int32_t F20 = 0;
    int32_t Level = 0;
    std::array<bool, 5> Civil{};
    std::array<uint8_t, 5> MatSection{};
    std::array<int32_t, 5> MatRecord{};
    std::array<int32_t, 5> MatAmount{};

    const ItemDef* Output() const;
    int32_t ServerTable() const;
};

/// One material line of the chosen recipe.
struct MakeLine {
    const ItemDef* Def = nullptr;
    int32_t Amount = 0;
    bool Found = false;

    bool Shown() const { return Def != nullptr && Amount > 0; }
};

/// The recipes of the making tools, their tabs, the bag stacks that pay for a material, and the make messages.
namespace ZqMake {

constexpr int Lines = 5;
constexpr int PageSlots = 20;
constexpr int TabCapacity = 100;
constexpr int MaxStacksPerLine = 10;
constexpr int MaxMaterials = 50;
constexpr int Weapon = 0, Armour = 1, Bullet = 2, Upgrader = 3, Leon = 4;
constexpr std::array<int, 3> TabCounts = {9, 5, 2};
constexpr std::array<int, 28> WeaponTab = {1, 1, 1, 0, 0, 0, 2, 2, 2, 2, 3, 3, 4, 4,
                                           5, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
constexpr std::array<int, 5> ArmourSections = {5, 1, 2, 3, 4};
constexpr std::array<int, 8> BulletTab = {0, 0, 0, 0, 1, 0, 0, 0};
constexpr std::array<int32_t, 3> TitleTexts = {979, 980, 194};
constexpr int32_t TextProduce = 976, TextMain = 977, TextSub = 978, TextLine = 981;
constexpr int32_t TextNoClass = 386, TextShort = 387, TextMade = 388, TextFailed = 389;
constexpr int32_t SoundMade = 273011, SoundFailed = 273012;
/// The most of one stack that a request can take.
constexpr int MaxWireAmount = 255;

inline std::optional<Path> DirOverride;

using Stacks = std::vector<std::pair<uint16_t, int32_t>>;

const std::vector<MakeRecipe>& Recipes();
void Load();
void Reset();
const MakeRecipe* Recipe(int32_t index);
int32_t ClassFlags(int32_t classIndex);
bool ClassMayUse(int kind, std::span<const int32_t> classes);
int Tab(int kind, const MakeRecipe& recipe);
std::vector<std::vector<const MakeRecipe*>> BuildLists(int kind, int masteryLevel, int raceSex);
int Pages(size_t count);
int MasteryLevel(int kind, std::span<const uint32_t> masteries);
/// Each stack gives at most what one request can take; empty when the bag cannot pay.
Stacks Gather(const Step3Model* model, int currentBag, int section, int record, int amount,
              const std::function<bool(const InvItem&)>& skip);
Bytes BuildRequest(uint16_t tool, int32_t recipe, std::span<const std::pair<uint16_t, uint8_t>> materials);
int ParseResult(ByteView body);
std::optional<std::string> ErrorText(int code);
std::string Format(std::string_view templ, std::span<const FormatArg> args);

}  // namespace ZqMake
}  // namespace zq
