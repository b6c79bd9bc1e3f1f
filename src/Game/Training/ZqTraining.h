/*
 * Declares the training service: the wire codes and sizes, the parsed messages, and the state that
 * a server report or dummy list updates. Static parsers work without an instance, while the `On`
 * methods parse and then store. Queries combine the session fields with the dummy list, and the
 * text methods turn codes and states into wording. A start request is only noted; the session
 * itself begins with a state message that says it is active.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "Base/Bytes.h"
#include "Game/Extension/TimedService.h"

namespace zq {

/// The server's training at a dummy for one session: the dummies, the running session with its daily time and its
/// dummy monster. It builds the request bodies and reads (90,23) to (90,25); the controller sends and casts.
class ZqTraining : public ZqTimedService {
public:
    // The answer to a start request arrives as a byte with these values. The texts are listed in
    // the same order, so inserting a value in the middle would shift both.
    enum class Result : uint8_t {
        Ok,
        Already,
        NotInWorld,
        Dead,
        BadState,
        NoDummy,
        WrongMap,
        TooFar,
        WrongRace,
        AccountBusy,
        MachineBusy,
        NoMachineId,
        Autofarm,
        NotReady,
        NoTime,
        Off,
        InTown,
        DummyFull
    };
    // The server's reasons for a stop, tied by position to their texts in the same way.
    enum class Stop : uint8_t {
        Player,
        MovedAway,
        Died,
        NoTime,
        Logout,
        MapChange,
        DummyOff,
        AttackedOther,
        BadState,
        Gm,
        Off,
        Autofarm,
        InTown
    };
    // Reasons found on the client's side. The three potion values must stay adjacent and in this
    // order, because the potion kind is calculated from their difference.
    enum class LocalStop : int32_t {
        None,
        Button,
        ManualMove,
        ManualAttack,
        Attacked,
        NoPotionHp,
        NoPotionFp,
        NoPotionSp,
        Died,
        MapChange,
        Disconnect
    };
    enum class DummyStatus : int32_t { Here, OtherMap, WrongRace, NotStanding, TooFar };

    // Sizes in bytes on the wire. The state, entry and removed sizes are compared with the records
    // at compile time.
    static constexpr size_t StateSize = 32;
    static constexpr size_t DummiesHeader = 6;
    static constexpr size_t DummyEntrySize = 27;
    static constexpr size_t MaxDummies = 32;
    static constexpr size_t RemovedSize = 5;
    static constexpr uint8_t QueryDummies = 1;

    /// Empty for a query kind outside 1 to 3.
    static Bytes QueryBody(int what);
    // Mark a missing monster. Either one alone is enough for `Standing` to say no.
    static constexpr uint16_t NoIndex = 0xFFFF;
    static constexpr uint32_t NoSerial = 0xFFFFFFFF;
    static constexpr uint8_t AnyRace = 255;
    static constexpr int8_t AttDummy = -72;

    struct Dummy {
        uint16_t Id = 0;
        uint16_t Map = 0;
        float X = 0;
        float Y = 0;
        float Z = 0;
        // In the same units as the position, so it is compared with `Dist` directly: 50 is 5
        // metres.
        uint16_t Radius = 0;
        uint8_t Race = AnyRace;
        uint16_t Rec = 0;
        uint16_t MonIndex = NoIndex;
        uint32_t MonSerial = NoSerial;

        bool Standing() const { return MonIndex != NoIndex && MonSerial != NoSerial; }
        glm::vec3 Pos() const { return {X, Y, Z}; }
        float Dist(glm::vec3 p) const;
        // Includes the edge, but looks at neither map nor race; `StatusOf` checks those as well.
        bool Near(glm::vec3 p) const { return Dist(p) <= Radius; }
        bool ForRace(uint8_t race) const { return Race == AnyRace || Race == race; }
    };

    // The monster fields start at 0, not at `NoIndex` and `NoSerial`, so they mean something only
    // after a successful parse.
    struct StateMsg : ZqServiceReport {
        uint16_t Dummy = 0;
        uint8_t Away = 0;
        uint16_t MonIndex = 0;
        uint32_t MonSerial = 0;
    };

    struct RemovedMsg {
        uint8_t Ver = 0;
        uint8_t What = 0;
        uint8_t Code = 0;
        uint16_t Index = 0;

        bool OwnBuff() const { return What == 0; }
        // Packs four bits of `Code` above twelve bits of `Index`: code 3 with index 0x125 gives
        // 0x3125. Higher bits of either are cut off.
        uint16_t SfCode() const { return static_cast<uint16_t>(Code << 12 | (Index & 0xFFF)); }
    };

    explicit ZqTraining(SecondsClock now = {}) : ZqTimedService(std::move(now)) {}

    /// Empty for dummy 0.
    static Bytes StartBody(uint16_t dummy);

    static bool ParseState(ByteView body, StateMsg& m);
    static bool ParseDummies(ByteView body, uint32_t& version, std::vector<Dummy>& dummies);
    static bool ParseRemoved(ByteView body, RemovedMsg& m);

    bool OnState(ByteView body, StateMsg& m);
    bool OnDummies(ByteView body);
    bool OnRemoved(ByteView body, RemovedMsg& m);

    /// The controller calls it once the start request for the dummy has gone out.
    void StartSent(uint16_t dummy) {
        // Kept apart from `SessionDummy`, which changes only when a state message arrives.
        StartDummy = dummy;
        MarkStartSent();
    }

    // Null when nothing fits. The pointer leads into `Dummies` and must not be kept past the next
    // `OnDummies`.
    const Dummy* DummyById(uint16_t id) const;
    const Dummy* DummyAt(uint16_t map, glm::vec3 pos, uint8_t race) const;
    static DummyStatus StatusOf(const Dummy& d, uint16_t map, glm::vec3 pos, uint8_t race);
    bool IsDummy(uint16_t index, uint32_t serial) const;
    bool IsSessionDummy(uint16_t index, uint32_t serial) const;
    bool SessionMonster(uint16_t& index, uint32_t& serial) const;

    bool Known() const { return StateKnown || DummiesKnown; }

    static std::string DummyName();
    static std::string DummyTitle(const Dummy* d);
    static std::string StatusText(DummyStatus s, float dist);
    static std::string ResultText(uint8_t code, int64_t resetIn);
    static std::string StopText(uint8_t reason);
    static std::optional<std::string> LocalStopText(LocalStop s);
    static std::string DummyRefusedText();
    std::string IndicatorText() const;
    std::string AwayText() const;

    bool DummiesKnown = false;
    uint32_t DummiesVersion = 0;
    std::vector<Dummy> Dummies;
    // `OnState` writes these three together; 0, `NoIndex` and `NoSerial` mean that no session
    // runs.
    uint16_t SessionDummy = 0;
    uint16_t SessionMonIndex = NoIndex;
    uint32_t SessionMonSerial = NoSerial;
    uint8_t Away = 0;
    StateMsg Last;
    uint16_t StartDummy = 0;  ///< the dummy of the start request on its way
    // Grows with every list that was read, even one with the same content, so a difference shows
    // that a list has arrived.
    int32_t DummyPackets = 0;
    int32_t RemovedPackets = 0;
};

}  // namespace zq
