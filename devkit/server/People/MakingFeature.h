#pragma once

#include "server/People/ItemFeature.h"

namespace zq {

/// Making with a tool: the request names the tool, the recipe and the bag stacks that pay for it. The stand-in checks
/// each against the bag, takes the materials without a word (the client takes them off itself when it hears of the
/// success), puts the product into the bag with the usual insert message and then answers.
class MakingFeature {
public:
    static constexpr uint8_t ToolTable = 11;
    enum Result : uint8_t { Ok = 0, NoSkill = 1, BagFull = 2, NoMaterial = 3, NoTool = 4 };

    MakingFeature(ServerContext& context, ItemFeature& items);

    int Made = 0;

private:
    void OnMake(Peer& peer, ByteView body);

    ServerContext& _context;
    ZoneClients& _clients;
    ItemFeature& _items;
};

}  // namespace zq
