/*
 * Gives access to the items, skills, game texts and talic values, and converts table numbers
 * between server and client. The items load on a thread of their own: item lookups wait for it,
 * while ItemsReady and GeneralAttackRange only look whether it has finished. The other data sits
 * in lazy tables, and Preload sets all but the talics going early.
 */
#include "Game/Tables/ZqStep3Data.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>

#include "Base/Console.h"
#include "Game/Services/ZqFs.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/ItemCatalogue.h"
#include "Game/Tables/LazyTable.h"
#include "Game/Tables/Lookup.h"
#include "Game/Tables/NumberedTexts.h"
#include "Game/Tables/SkillFile.h"
#include "Game/Text/ZqLang.h"
#include "Protocol/RaceCode.h"

namespace zq::ZqStep3Data {
namespace {

// The position is the server's table number and the value the client's: server table 5 is client
// table 7, and 14 is 0. Each number from 0 to 18 occurs once, which lets ServerTable search the
// list backwards.
constexpr std::array SrvToCli = {1, 2, 3, 4, 5, 7, 6, 8, 9, 10, 11, 12, 14, 13, 0, 18, 15, 16, 17};
constexpr uint16_t NoWeapon = 0xFFFF;
constexpr int IconSize = 64;

/// The one load of the item file. It has a thread of its own: on the shared pool it could wait behind the very
/// jobs that wait for it.
class ItemLoad {
public:
    using Outcome = std::shared_future<std::unique_ptr<const ItemCatalogue>>;

    // The first call starts the load and later calls share its outcome. The lock keeps two callers
    // from starting it twice.
    Outcome Start() {
        const std::lock_guard lock(_mutex);
        if (!_outcome.valid()) {
            _folder = ZqPlatformPaths::DataDir();
            _outcome = std::async(std::launch::async, &ItemLoad::Read, this, _folder / "itemdb.json");
        }
        return _outcome;
    }

    const ItemCatalogue* IfReady() const { return _ready; }

    // A finished load is answered without the lock. Otherwise this blocks, and get() throws again
    // whatever ended the load. The reference outlives the temporary future because _outcome also
    // holds the result.
    const ItemCatalogue& Wait() {
        const ItemCatalogue* ready = IfReady();
        return ready ? *ready : *Start().get();
    }

    Path Folder() {
        const std::lock_guard lock(_mutex);
        return _folder;
    }

    std::optional<std::string> Failure() {
        const std::lock_guard lock(_mutex);
        return _failure;
    }

    void Reset() {
        const std::lock_guard lock(_mutex);
        _outcome = {};
        _ready = nullptr;
        _folder.clear();
        _failure.reset();
    }

private:
    // Runs on the loading thread. A missing file gives an empty catalogue and counts as success;
    // an error is logged, kept for Failure() and thrown on into the future for those who wait.
    std::unique_ptr<const ItemCatalogue> Read(const Path& file) {
        std::unique_ptr<const ItemCatalogue> catalogue;
        try {
            if (ZqFs::Exists(file)) {
                // Built as the text is read: the document of a large file would take several times its size.
                const std::string text = ZqFs::ReadAllText(file);
                JsonStream stream(text);
                catalogue = std::make_unique<const ItemCatalogue>(stream);
            } else {
                catalogue = std::make_unique<const ItemCatalogue>();
            }
        } catch (const std::exception& error) {
            // Lookups that only ask whether the table is ready never see the failure, so it is said here.
            Console::Error("[zq] {0}: {1}", file.filename().string(), error.what());
            {
                const std::lock_guard lock(_mutex);
                _failure = Format("{0}: {1}", file.filename().string(), error.what());
            }
            throw;
        }
        // Published only once the catalogue is complete. Moving the unique_ptr into the future
        // does not move the catalogue, so the pointer stays good.
        _ready = catalogue.get();
        return catalogue;
    }

    std::mutex _mutex;
    Path _folder;
    // Atomic, so that IfReady can be polled from other threads without taking the lock.
    std::atomic<const ItemCatalogue*> _ready = nullptr;
    std::optional<std::string> _failure;
    Outcome _outcome;  // last, because dropping it joins the thread
};

std::vector<std::vector<float>> ReadTalics() {
    std::vector<std::vector<float>> talics;
    ReadDataFile("upgrades.json", [&](const Json& root) {
        for (const Json& values : root["talics"].Items()) {
            if (values.IsArray()) values.ReadInto(talics.emplace_back());
        }
    });
    return talics;
}

NumberedTexts ReadGameTexts() {
    return ReadNumberedTexts("texts.json");
}

ItemLoad Items;
LazyTable Skills(ReadSkillFile);
LazyTable GameTexts(ReadGameTexts);
LazyTable Talics(ReadTalics);

}  // namespace

void Preload() {
    // Dropping the returned future does not wait for the load, since _outcome still shares it.
    Items.Start();
    GameTexts.Get();
    Skills.Get();
}

Path Dir() {
    return Items.Folder();
}

void ResetForTests() {
    Items.Reset();
    ForgetTables();
}

bool ItemsReady() {
    return Items.IfReady() != nullptr;
}

std::optional<std::string> ItemsFailure() {
    return Items.Failure();
}

// Blocks until the items are loaded and throws if loading failed.
const ItemDef* Item(ClientItemTable table, int32_t index) {
    return Items.Wait().ByIndex(table, index);
}

const ItemDef* ItemOf(ServerItemTable table, int32_t index) {
    return Item(ClientTable(table), index);
}

const ItemDef* ItemByKey(ClientItemTable table, uint32_t key) {
    return Items.Wait().ByKey(table, key);
}

ClientItemTable ClientTable(ServerItemTable table) {
    return ClientItemTable{ValueAt(SrvToCli, TableNumber(table), TableNumber(table))};
}

// The reverse of ClientTable: client table 7 is found at position 5. A number that is not in the
// list is kept as it is.
ServerItemTable ServerTable(ClientItemTable table) {
    const auto found = std::ranges::find(SrvToCli, TableNumber(table));
    return static_cast<ServerItemTable>(found == SrvToCli.end() ? TableNumber(table) : found - SrvToCli.begin());
}

// Does not wait: the result is -1 until the items are loaded, and also for an unknown race-sex
// code. With a width of 10, an own range of 20 and a weapon range of 35 it is 40, or 25 without a
// weapon. A weapon with a negative range counts as none.
float GeneralAttackRange(int raceSex, uint16_t weaponIndex) {
    const ItemCatalogue* items = Items.IfReady();
    const ItemCatalogue::PlayerReach* player = items ? items->Player(raceSex) : nullptr;
    if (!player) return -1;

    const ItemDef* weapon = weaponIndex == NoWeapon ? nullptr : items->ByIndex(ClientItemTable::Weapon, weaponIndex);
    return player->Width * 0.5f + (weapon && weapon->Range >= 0 ? weapon->Range : player->Range);
}

const SfDef* Sf(int32_t type, int32_t index) {
    return FindIndexed(SfList(type), &SfDef::Index, index);
}

std::span<const SfDef> SfList(int32_t type) {
    const std::vector<SfDef>* list = ElementAt(*Skills, type);
    return list ? std::span(*list) : std::span<const SfDef>();
}

// A translation comes first, then the text file; an id known to neither gives an empty string.
std::string Text(int32_t id) {
    if (auto translated = ZqLang::Text(id)) return *std::move(translated);
    return Texts(id).value_or("");
}

// The names are consecutive texts from 10 on, in race order. Without the clamp, the cast would
// turn -1 into 255 and 256 into 0.
std::string CurrencyName(int raceSex) {
    // A code below zero is the first race's, as one past the known codes is the third's.
    return Text(10 + RaceOfCode(static_cast<uint8_t>(std::clamp(raceSex, 0, 255))));
}

std::optional<std::string> Texts(int32_t id) {
    const std::string* text = ValueOf(*GameTexts, id);
    return text ? std::optional(*text) : std::nullopt;
}

// Here n counts from 1. Widening before the subtraction keeps the smallest int from overflowing.
float TalicValue(int talic, int n) {
    const std::vector<float>* values = ElementAt(*Talics, talic);
    return values ? ValueAt(*values, int64_t{n} - 1) : 0;
}

int SfIconPage(int32_t type) {
    switch (type) {
        case SfDef::SkillType: return 1;
        case SfDef::ForceType: return 2;
        default: return 26;
    }
}

// A page 256 wide has 4 columns, so icon 6 lies in column 2, row 1. At least one column is
// assumed, which avoids dividing by zero on a page narrower than an icon.
glm::ivec2 IconCell(int icon, int pageWidth) {
    const int columns = std::max(1, pageWidth / IconSize);
    return {icon % columns, icon / columns};
}

// Grade 1 takes the first colour; grades below 1 or above 10 take the separate default.
std::string_view GradeColour(int grade) {
    constexpr std::array<std::string_view, 10> FromGradeOne = {
        "#FFFF80", "#BD91FF", "#FC9D07", "#0099FF", "#FFCCFF", "#9AF0FC", "#66FF66", "#66FF66", "#ECD0A6", "#FF3B0D",
    };
    return ValueAt(FromGradeOne, int64_t{grade} - 1, "#C8D9FF");
}

}  // namespace zq::ZqStep3Data
