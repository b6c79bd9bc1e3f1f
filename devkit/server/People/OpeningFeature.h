#pragma once

#include <cstdint>

#include "server/Core/ServerContext.h"

namespace zq {

class ItemFeature;

/// Boxes opened from the bag (7,30): a box of the box table gives what it holds into a free bag slot and is used
/// up, one of a stack at a time. What each box holds is the stand-in's own list.
class BoxFeature {
public:
    static constexpr uint8_t BoxTable = 31;
    enum Code : uint8_t { Opened = 0, NoBox = 1, NoRoom = 3 };

    /// What a box holds.
    struct Content {
        uint16_t Box = 0;
        uint8_t Table = 0;
        uint16_t Index = 0;
        uint32_t Amount = 0;
    };
    /// The class reward's small gift holds five of the smallest healing draughts.
    static constexpr Content Contents[] = {{.Box = 10, .Table = 13, .Index = 0, .Amount = 5}};

    BoxFeature(ServerContext& context, ItemFeature& items);

    int BoxesOpened = 0;

private:
    void OnOpen(Peer& peer, ByteView body);

    ServerContext& _context;
    ItemFeature& _items;
};

/// Rings, amulets and ammunition put on from the bag (7,11): each table has two embellishment slots, and an item put
/// on where both are taken swaps places with the one that the request names, which goes back to the bag.
class EmbellishFeature {
public:
    static constexpr uint16_t NothingOff = 0xFFFF;
    enum Code : uint8_t { Done = 0, Refused = 1, NoSlot = 2, LevelLow = 3 };

    explicit EmbellishFeature(ServerContext& context);

    /// The first embellishment slot of a table: rings 0, amulets 2, ammunition 4.
    static int FirstSlot(uint8_t table);
    static bool Embellishes(uint8_t table);

private:
    void OnEmbellish(Peer& peer, ByteView body);

    ServerContext& _context;
};

}  // namespace zq
