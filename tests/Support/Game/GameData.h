#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Base/Json.h"
#include "Game/Services/ZqFeatures.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Support/ScopedPlatform.h"

namespace zq {

/// Gives a test a game folder of its own with no tables in it, in English. It is a `ScopedPlatform` too.
///
///     GameData data;
///     data.Write("monsters.json", R"({"monsters": [{"index": 0, "name": "Slime"}]})");
///     data.WriteItems({{ClientItemTable::Potion, R"([{"i": 3, "n": "Tonic"}])"}});
class GameData : public ScopedPlatform {
public:
    struct ItemList {
        ClientItemTable Table;
        std::string_view Items;  ///< A JSON list.
    };

    explicit GameData(std::vector<std::string> arguments = {}, Launch::Variables environment = {})
        : ScopedPlatform(std::move(arguments), std::move(environment)) {
        Forget();
        ZqFeatures::ResetForTests();
    }

    ~GameData() {
        ZqLang::Set("en");
        Forget();
        ZqFeatures::ResetForTests();
    }

    /// Writes a file of the data folder. Every table is then read anew, so records looked up earlier are gone.
    void Write(const Path& name, std::string_view text) const {
        const bool itemsWereReady = ZqStep3Data::ItemsReady();
        Forget();
        Files::Write(ZqPlatformPaths::DataDir() / name, text);
        if (itemsWereReady && name != ItemFile) WaitForItems();
    }

    /// Writes "itemdb.json", with the usual reach for every race, and waits until it is loaded.
    void WriteItems(const std::vector<ItemList>& tables) const {
        Json file = MiniJson::Parse(R"({"players": [{}, {}, {}, {}, {}]})");
        Json list = Json::Array();
        for (const ItemList& table : tables) {
            list.Add(Json::Object({{"table", TableNumber(table.Table)}, {"items", MiniJson::Parse(table.Items)}}));
        }
        file.Set("tables", list);
        Write(ItemFile, MiniJson::Write(file));
        WaitForItems();
    }

private:
    static constexpr std::string_view ItemFile = "itemdb.json";

    static void WaitForItems() { ZqStep3Data::Item({}, 0); }

    static void Forget() {
        ZqLang::Rescan();
        ZqStep3Data::ResetForTests();
    }
};

}  // namespace zq
