#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Signal.h"

namespace zq {

class Step3Model;
struct InvItem;
struct ItemDef;

/// The ore-processing window: the ore put in, the request awaited, the resources held at the NPC, the fee, the
/// checks before each request, the bag stack that takes a resource, and the messages. One per session.
class ZqOreProc {
public:
    static constexpr int MaxResults = 40;
    static constexpr uint8_t TableOre = 17;
    static constexpr uint8_t TableResource = 18;

    struct Result {
        int32_t Res = 0;
        int32_t Amount = 0;

        bool operator==(const Result&) const = default;
    };
    enum class OreCheck : int32_t { Ok, NotOre, Listed };
    enum class CutCheck : int32_t { Ok, Busy, ResultsLeft, NoMoney, NoOre };
    struct CutResult {
        uint8_t Err = 0;
        uint8_t Left = 0;
        uint32_t LeftRizazi = 0;
        uint32_t Cost = 0;
        std::vector<Result> Got;
    };
    /// A take into the bag on the wire: the result's place in the list and its kind when sent, the stack that grows
    /// (0xFFFF for a new slot) and the amount.
    struct Pending {
        int32_t Res = 0;
        int32_t Kind = -1;
        uint16_t Serial = 0xFFFF;
        int32_t Amount = 0;
    };

    bool HasOre() const { return OreSerial != 0xFFFF && OreCount > 0; }
    static OreCheck CheckOre(const InvItem* item, bool listed);
    void PutOre(const InvItem& item, int32_t count);
    void ClearOre();
    int64_t Fee(const ItemDef* ore, int64_t n) const;
    CutCheck CheckCut(const ItemDef* ore, int64_t rizazi) const;
    static int32_t CutText(CutCheck check);
    static bool IntoBagTarget(const Step3Model* step3, int32_t res, int32_t amount, uint16_t& serial, int32_t& add);
    bool AddResult(int32_t res, int32_t amount);
    void TakeResult(int32_t res, int32_t amount);
    void OnDownload(ByteView body);
    static bool ParseCut(ByteView body, CutResult& result);
    static Bytes BuildCut(uint8_t npcIndex, uint16_t oreSerial, int32_t n);
    static Bytes BuildIntoBag(uint16_t res, uint16_t serial, int32_t amount);
    static Bytes BuildDispose(int npcRace);
    void Touch() { Changed.Emit(); }

    std::vector<Result> Results;
    uint16_t OreSerial = 0xFFFF;
    int32_t OreCount = 0;
    int32_t Waiting = 0;
    /// The takes still unanswered, oldest first: a take sent after the pending mark timed out is answered after the one
    /// before it, and each answer adds its own amount.
    std::deque<Pending> PendingInto;
    int32_t MgrValue = 1000;
    float TaxRate = 0.1f;
    Signal<> Changed;
};

}  // namespace zq
