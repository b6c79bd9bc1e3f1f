/*
 * Loads the recipes once, sorts them into the tabs of each tool, and picks the bag stacks that pay
 * for a material. The functions that need the table call Load themselves and share one static
 * Table, and the lists they hand out point into it. Gather, BuildRequest and ParseResult serve the
 * later steps: choosing the stacks, writing the request and reading the answer's code.
 */
#include "Game/Make/ZqMake.h"

#include <algorithm>
#include <map>

#include "Base/Json.h"
#include "Base/Numbers.h"
#include "Base/Text.h"
#include "Game/Character/Step3Model.h"
#include "Game/Character/ZqCharInfo.h"
#include "Game/Extension/StableSort.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Game/Text/ZqItemResults.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/WorkRequests.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

// Loaded means that a read was tried, not that it succeeded. Recipes is sorted by Index after
// loading, and Classes maps a class index to its flag bits.
struct Table {
    bool Loaded = false;
    std::vector<MakeRecipe> Recipes;
    std::map<int32_t, int32_t> Classes;
};

Table& TheTable() {
    static Table table;
    return table;
}

// A value that is not a number counts as 0, and one outside the range is held to its nearest end.
int32_t Int(const Json& value) {
    return value.IsNumber() ? Saturate<int32_t>(value.ToNum()) : 0;
}

}  // namespace

// May be null when the item tables lack the record; BuildLists leaves such recipes out.
const ItemDef* MakeRecipe::Output() const {
    return ZqStep3Data::Item(ClientItemTable{Section}, Record);
}

int32_t MakeRecipe::ServerTable() const {
    return static_cast<int32_t>(ZqStep3Data::ServerTable(ClientItemTable{Section}));
}

namespace ZqMake {

void Load() {
    Table& table = TheTable();
    if (table.Loaded) return;
    table.Loaded = true;
    DataFileOptions options{.Quiet = true};
    // The override wins over the folder of the other tables; with neither, the options keep their
    // default folder.
    if (DirOverride) {
        options.Folder = *DirOverride;
    } else if (!ZqStep3Data::Dir().empty()) {
        options.Folder = ZqStep3Data::Dir();
    }
    // A broken file leaves no recipes, without a word, for the rest of the run.
    const bool read = ReadDataFile(
        "make.json",
        [&](const Json& root) {
            for (const Json& entry : root["recipes"].Items()) {
                // Seven leading fields and five materials of three fields each make 22, so the
                // last material reads entries 19 to 21 without a further check.
                if (!entry.IsArray() || entry.Size() < 22) continue;
                MakeRecipe r{.Index = Int(entry[0]),
                             .Section = Int(entry[1]),
                             .Record = Int(entry[2]),
                             .Key = ToUInt32(entry[3]),
                             .F20 = Int(entry[4]),
                             .Level = Int(entry[5])};
                if (entry[6].IsString()) {
                    const std::string civil = entry[6].ToStr();
                    // One character for each race and sex code: "10100" allows codes 0 and 2.
                    // Codes beyond a short string stay false.
                    for (size_t code = 0; code < r.Civil.size() && code < civil.size(); ++code)
                        r.Civil[code] = civil[code] == '1';
                }
                for (size_t m = 0; m < Lines; ++m) {
                    r.MatSection[m] = static_cast<uint8_t>(Int(entry[7 + 3 * m]));
                    r.MatRecord[m] = Int(entry[8 + 3 * m]);
                    r.MatAmount[m] = Int(entry[9 + 3 * m]);
                }
                table.Recipes.push_back(r);
            }
            for (const Json& pair : root["class_make"].Items()) {
                if (pair.Size() >= 2) table.Classes[Int(pair[0])] = Int(pair[1]);
            }
        },
        options);
    // The reader may have added recipes before it failed, so a partial list is dropped.
    if (!read) table.Recipes.clear();
    // Recipe searches by halves and needs this order. The sort is stable, so of two recipes with
    // one Index it finds the one that came first in the file.
    StableSortBy(table.Recipes, &MakeRecipe::Index);
}

// Ends the life of each recipe, so the lists and recipe pointers handed out before must not be
// used afterwards. The next Recipes call loads the file again.
void Reset() {
    TheTable() = {};
}

const std::vector<MakeRecipe>& Recipes() {
    Load();
    return TheTable().Recipes;
}

const MakeRecipe* Recipe(int32_t index) {
    const std::vector<MakeRecipe>& recipes = Recipes();
    const auto found = std::ranges::lower_bound(recipes, index, {}, &MakeRecipe::Index);
    return found != recipes.end() && found->Index == index ? &*found : nullptr;
}

int32_t ClassFlags(int32_t classIndex) {
    Load();
    const auto found = TheTable().Classes.find(classIndex);
    return found == TheTable().Classes.end() ? 0 : found->second;
}

// One fitting class is enough, and an empty list fits none. Kinds 0 to 2 are bits 3 to 5 of the
// flags: flags of 16 have bit 4 set and allow kind 1 only.
bool ClassMayUse(int kind, std::span<const int32_t> classes) {
    if (kind < 0 || kind > 2) return false;
    return std::ranges::any_of(classes, [&](int32_t c) { return c >= 0 && (ClassFlags(c) >> (3 + kind) & 1) != 0; });
}

// Returns -1 for a recipe that belongs to no tab of this kind. Weapons and bullets are sorted by
// the second lowest byte of Key: in section 6 a Key of 0x0C05 gives 12, and WeaponTab[12] is tab
// 4.
int Tab(int kind, const MakeRecipe& recipe) {
    const int sort = static_cast<int>(recipe.Key >> 8 & 0xFF);
    switch (kind) {
        case Weapon:
            if (recipe.Section == 7) return 8;
            if (recipe.Section == 6) return sort < static_cast<int>(WeaponTab.size()) ? WeaponTab[sort] : -1;
            return -1;
        case Armour: {
            // The position in ArmourSections is the tab, so section 5 is tab 0 and section 1 is
            // tab 1.
            const auto found = std::ranges::find(ArmourSections, recipe.Section);
            return found == ArmourSections.end() ? -1 : static_cast<int>(found - ArmourSections.begin());
        }
        case Bullet:
            if (recipe.Section != 11) return -1;
            return sort < static_cast<int>(BulletTab.size()) ? BulletTab[sort] : -1;
        default: return -1;
    }
}

// Returns one list for each tab, empty ones included, so that a tab number can index the result.
// The pointers stay good until Reset.
std::vector<std::vector<const MakeRecipe*>> BuildLists(int kind, int masteryLevel, int raceSex) {
    if (kind < 0 || kind > 2) return {};
    std::vector<std::vector<const MakeRecipe*>> lists(TabCounts[kind]);
    std::vector<int> sections;
    if (kind == Weapon) sections = {6, 7};
    if (kind == Armour) sections.assign(ArmourSections.begin(), ArmourSections.end());
    if (kind == Bullet) sections = {11};
    for (const int section : sections) {
        for (const MakeRecipe& r : Recipes()) {
            // The range of raceSex is tested first because it indexes Civil; a value outside 0 to
            // 4 leaves all the lists empty.
            if (raceSex < 0 || raceSex > 4 || !r.Civil[raceSex] || r.Section != section) continue;
            if (masteryLevel < r.Level || r.Key == 0xFFFFFFFF || r.F20 == -1 || r.Output() == nullptr) continue;
            const int tab = Tab(kind, r);
            // A full tab drops further recipes, which are those with the higher Index.
            if (tab < 0 || tab >= static_cast<int>(lists.size()) || lists[tab].size() >= TabCapacity) continue;
            lists[tab].push_back(&r);
        }
    }
    return lists;
}

int Pages(size_t count) {
    // No recipes still make one page; 20 make 1 and 21 make 2.
    return std::max<int>(1, static_cast<int>((count + PageSlots - 1) / PageSlots));
}

int MasteryLevel(int kind, std::span<const uint32_t> masteries) {
    // Kind 2 reads masteries[6], so fewer than seven values give level 1 for all kinds.
    if (kind < 0 || kind > 2 || masteries.size() <= 6) return 1;
    return ZqCharInfo::Level(6 + kind, masteries[4 + kind], false);
}

// Returns stacks that add up to exactly the amount, or nothing: a part payment is never handed
// back, so callers need only test for empty.
Stacks Gather(const Step3Model* model, int currentBag, int section, int record, int amount,
              const std::function<bool(const InvItem&)>& skip) {
    if (model == nullptr || amount < 1) return {};
    const int bags = std::clamp(model->BagNum, 0, 5);
    std::vector<int> order;
    // The current bag pays first and the others follow in rising order: with four bags and bag 2
    // current, the order is 2, 0, 1, 3.
    if (currentBag >= 0 && currentBag < bags) order.push_back(currentBag);
    for (int bag = 0; bag < bags; ++bag) {
        if (bag != currentBag) order.push_back(bag);
    }
    // Indexed by slot so that the stacks are taken in bag order and not in the order in which the
    // model holds them.
    std::map<int32_t, const InvItem*> bySlot;
    model->Items.ForEach([&](const auto& item) {
        if (item->Storage == StorageCode::Bag && item->Slot >= 0) bySlot[item->Slot] = item.get();
    });
    Stacks stacks;
    int need = amount;
    for (const int bag : order) {
        for (int position = 0; position < 20; ++position) {
            const auto found = bySlot.find(bag * 20 + position);
            if (found == bySlot.end()) continue;
            const InvItem& item = *found->second;
            if (static_cast<int>(ZqStep3Data::ClientTable(item.Table)) != section || item.Index != record) continue;
            if (skip && skip(item)) continue;
            // A request takes at most 255 from a stack: more must come from further stacks, or the line fails.
            const int share =
                std::min({static_cast<int>(std::min<uint32_t>(item.Amount(), INT32_MAX)), need, MaxWireAmount});
            if (share < 1) continue;
            stacks.emplace_back(item.Serial, share);
            // The eleventh stack fails the line at once, even if it would have completed the
            // amount.
            if (static_cast<int>(stacks.size()) > MaxStacksPerLine) return {};
            need -= share;
            if (need == 0) return stacks;
        }
    }
    return {};
}

// Materials beyond Request::Most are cut off. The same n fills the count field and sets how many
// entries are written, so the two agree. The recipe index goes out in 16 bits.
Bytes BuildRequest(uint16_t tool, int32_t recipe, std::span<const std::pair<uint16_t, uint8_t>> materials) {
    using Request = _make_item_request_clzo;
    const size_t n = std::min(materials.size(), Request::Most);
    Request request{.wToolSerial = tool, .wManualIndex = static_cast<uint16_t>(recipe), .byMaterialNum = uint8_t(n)};
    for (size_t k = 0; k < n; ++k)
        request.ipMaterials[k] = {.wItemSerial = materials[k].first, .byNum = materials[k].second};
    return ZqWire::BuildCounted(request, &Request::ipMaterials, n);
}

// Gives -1 for a body that cannot be read, which is apart from the codes the server sends.
int ParseResult(ByteView body) {
    const auto result = ZqMessages::TryRead<_make_item_result_zocl>(body);
    return result ? result->byRetCode : -1;
}

std::optional<std::string> ErrorText(int code) {
    // Codes 0 and 100 are the made and failed outcomes, not refusals, so they have no error text
    // here.
    if (code < 1 || code == 100) return std::nullopt;
    return ZqItemResults::Text(7, 16, code);
}

std::string Format(std::string_view templ, std::span<const FormatArg> args) {
    return FillList(FillStyle::Make, templ, args);
}

}  // namespace ZqMake
}  // namespace zq
