#pragma once

#include <map>
#include <random>
#include <string>
#include <vector>

#include "Protocol/Records/ExchangeRecords.h"
#include "server/People/ItemFeature.h"

namespace zq {

/// Combining items at a combine NPC. A request names a recipe of the combine data and up to five bag stacks; the
/// stand-in checks them against the recipe, the player's race and purse, takes the fee and the materials and answers
/// with the result, which it holds until the player accepts it: a choice of so many of a list, a list to take, or a
/// failure that took the materials for nothing. The accepted items go into the bag with the usual insert messages
/// after the accept answer. A result not yet accepted is sent again at each entry into the world.
class CombiningFeature {
public:
    static constexpr int CombinerCode = 22;
    static constexpr float Reach = 150;
    /// The refusal codes, chosen by what the client says for each: 1 and 2 read that no recipe takes those
    /// materials, 3 that the purse cannot pay the fee, 19 that no combiner is at hand.
    enum Error : uint8_t {
        Ok = 0,
        BadMaterial = 1,
        NoFit = 2,
        NoMoney = 3,
        BagFull = 18,
        NotHere = 19,
    };
    enum AcceptError : uint8_t { Accepted = 0, NoResult = 1, BadChoice = 2, NoRoom = 18 };

    /// One item that a result offers, by the client's item table.
    struct Output {
        uint8_t ClientTable = 0;
        uint16_t Index = 0;
        uint32_t Amount = 1;
    };
    /// What a recipe gives: the dialog (0 choose, 1 take all, 2 failed), how many to choose, and the items. A
    /// recipe that can fail does so at `FailPercent` of the dice, and the failure takes only the first `Lost`
    /// materials of the request, which its answer lists; the others stay in the bag.
    struct Outcome {
        int32_t Recipe = 0;
        uint8_t Dlg = 1;
        uint8_t Choose = 0;
        std::vector<Output> Items;
        int FailPercent = 0;
        size_t Lost = 0;
    };
    static const std::vector<Outcome>& Outcomes();

    CombiningFeature(ServerContext& context, ItemFeature& items);

    /// The dice of the recipes that can fail; a console command seeds them.
    void Seed(uint32_t seed) { _dice.seed(seed); }

    int Combined = 0, Accepts = 0;
    /// Whether an accept of a result already taken is refused; off, it gives the items again (a planted fault for
    /// the tours to find).
    bool Once = true;

private:
    struct Held {
        uint32_t Key = 0;
        uint32_t Fee = 0;
        Outcome Of;
    };

    void OnCombine(Peer& peer, ByteView body);
    void OnAccept(Peer& peer, ByteView body);
    bool NearCombiner(const ZoneClient& client) const;
    static _combine_ex_item_result_zocl Answer(Error error, const Held* held);

    ServerContext& _context;
    ZoneClients& _clients;
    ItemFeature& _items;
    /// The results waiting to be accepted, by character name.
    std::map<std::string, Held> _held;
    /// The result that each character accepted last.
    std::map<std::string, Held> _taken;
    std::mt19937 _dice{1};
    uint32_t _nextKey = 0x10000;
};

}  // namespace zq
