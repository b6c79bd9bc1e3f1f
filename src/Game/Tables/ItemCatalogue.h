#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "Base/JsonStream.h"
#include "Game/Tables/ItemDef.h"

namespace zq {

/// The contents of "itemdb.json". Built on one thread as the file is read, then only read.
class ItemCatalogue {
public:
    /// The body width and bare-handed reach of one race-sex.
    struct PlayerReach {
        float Width = 0;
        float Range = 0;
    };

    /// No items and no players: the catalogue of a game without the file.
    ItemCatalogue() = default;
    /// Reads the whole file, one item at a time, so that the file's document is never held. Throws `JsonError`.
    explicit ItemCatalogue(JsonStream& file);
    ItemCatalogue(const ItemCatalogue&) = delete;
    ItemCatalogue& operator=(const ItemCatalogue&) = delete;

    const ItemDef* ByIndex(ClientItemTable table, int32_t index) const;
    const ItemDef* ByKey(ClientItemTable table, uint32_t key) const;
    const PlayerReach* Player(int raceSex) const;

private:
    static constexpr int TableCount = 64;

    struct Table {
        std::unordered_map<int32_t, const ItemDef*> ByIndex;
        std::unordered_map<uint32_t, const ItemDef*> ByKey;
    };

    void ReadTables(JsonStream& file);
    void ReadTable(JsonStream& file);

    std::deque<ItemDef> _items;  // a deque, because the indexes point into it
    std::array<Table, TableCount> _tables;
    std::vector<PlayerReach> _players;
};

}  // namespace zq
