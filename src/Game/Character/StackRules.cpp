/*
 * Holds two independent sets of helpers: arithmetic for item stacks under the server's limit, and
 * lookups of potion durations and effects read from a data file.
 */
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Game/Character/Step3Items.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/LazyTable.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/ShopRecords.h"

namespace zq {

namespace ZqStackRules {

int Cap(int serverMaxOverlap) {
    return std::clamp(serverMaxOverlap, 1, MaxOverlap);
}

int MaxPerOp(int cap) {
    return std::clamp(cap, 1, WireAmount8);
}

bool Fits(int64_t have, int64_t add, int cap) {
    // Subtracts instead of adding have and add, which could overflow for a huge add. With 95 held
    // and a cap of 99, adding 4 fits and adding 5 does not.
    return have >= 0 && add >= 1 && have <= cap && cap - have >= add;
}

int64_t Room(int64_t have, int cap) {
    return have >= cap ? 0 : cap - std::max<int64_t>(0, have);
}

std::vector<int> Chunks(int64_t total, int perOp) {
    // The lower bound of 1 keeps the loop moving when perOp is 0 or negative. A total of 25 with
    // per at 10 gives 10, 10 and 5; a total of 0 or less gives no chunks.
    const int per = std::clamp(perOp, 1, WireAmount8);
    std::vector<int> chunks;
    for (int64_t rest = std::max<int64_t>(0, total); rest > 0; rest -= per) {
        chunks.push_back(static_cast<int>(std::min<int64_t>(rest, per)));
    }
    return chunks;
}

bool TryReadLimits(ByteView body, int& maxOverlap) {
    // Set first, so the caller has a usable limit even when the result is false. A limit of 0
    // counts as unreadable, because Cap would turn it into 1.
    maxOverlap = OriginalOverlap;
    const auto limits = ZqMessages::TryRead<item_limits>(body);
    if (!limits || limits->wMaxOverlap == 0) return false;
    maxOverlap = Cap(limits->wMaxOverlap);
    return true;
}

std::string CountText(int64_t amount) {
    return amount < 2 ? std::string() : ToText(amount);
}

float FitPx(float px, int digits, float digitWidthAtPx, float width) {
    if (digits < 1 || digitWidthAtPx <= 0 || width <= 0 || width >= digits * digitWidthAtPx) return px;
    // Shrinks in proportion: 4 digits of width 8 at 16 px need 32, so a width of 24 gives 12 px.
    // Below 8 px it stops shrinking, and the text may then be wider than the space.
    return std::max(8.0f, std::floor(px * width / (digits * digitWidthAtPx)));
}

}  // namespace ZqStackRules

namespace ZqPotionEffects {
namespace {

using Entry = std::tuple<int32_t, int32_t, float>;

struct Table {
    std::unordered_map<int, int32_t> Durations;
    std::unordered_map<int, std::vector<Entry>> Params;
};

Table Read() {
    Table table;
    ReadDataFile("potion_effects.json",
                 [&](const Json& root) {
                     for (const auto& [key, value] : root["items"].Members()) {
                         const std::optional<int64_t> index = ParseInt64(key);
                         if (!index) continue;
                         // Stored before the list is looked at, so a potion without effects still
                         // has its duration.
                         table.Durations[static_cast<int>(*index)] = value.Int("ms");
                         const std::span<const Json> list = value["p"].Items();
                         if (list.empty()) continue;
                         std::vector<Entry>& params = table.Params[static_cast<int>(*index)];
                         for (const Json& entry : list) {
                             // An entry that is too short becomes zeros instead of being dropped,
                             // which keeps the later ones at their positions.
                             params.push_back(entry.Size() > 2
                                                  ? Entry{entry[0].ToInt(), entry[1].ToInt(), entry[2].ToFloat()}
                                                  : Entry{0, 0, 0.0f});
                         }
                     }
                 },
                 {.Label = "potion_effects.json"});
    return table;
}

LazyTable Effects(Read);

}  // namespace

int32_t DurationMs(int potionIndex) {
    const auto found = Effects->Durations.find(potionIndex);
    return found != Effects->Durations.end() ? found->second : 0;
}

// Null means no effects; a list that is found is never empty.
const std::vector<Entry>* Params(int potionIndex) {
    const auto found = Effects->Params.find(potionIndex);
    return found != Effects->Params.end() ? &found->second : nullptr;
}

}  // namespace ZqPotionEffects
}  // namespace zq
