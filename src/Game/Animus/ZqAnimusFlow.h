#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Game/Character/ItemBag.h"
#include "Protocol/ZqOp.h"

namespace zq {

class Step3Model;
struct WorldEntity;

/// The player's animus companion: the chosen animus item, whether it is out and as which world object, its points
/// and command mode, and the request in flight. The controller owns it and shares it with the animus window.
struct ZqAnimusState {
    int32_t ItemSerial = -1;
    int32_t Kind = -1;
    uint32_t ObjectSerial = 0;
    int32_t Hp = 0;
    int32_t Fp = 0;
    uint32_t Exp = 0;
    int32_t Mode = 1;  ///< 0 attack, 1 move
    bool RequestPending = false;
    int64_t RequestSinceMs = 0;
    bool AutoRecall = false;  ///< to be summoned again after the server sent it back
    int32_t RequestItem = -1;

    int Level() const;
    int MaxHp() const;
    int MaxFp() const;
    bool Recalled() const { return ItemSerial >= 0 && ObjectSerial != 0; }
    bool Held() const { return ItemSerial >= 0 && (ObjectSerial != 0 || AutoRecall); }
    /// Forgets the animus but keeps the time of the last request.
    void Clear();
    void Reset();
};

/// Summons and returns the animus, commands it, follows the server's word on its points, summons it again after a
/// map change and lets the animus items that rest in the inventory regain their points. The controller makes one on
/// first use and hands it every message of type 22 while the animus feature is on.
class ZqAnimusFlow {
public:
    static constexpr int64_t PendingTimeoutMs = 10000;
    static constexpr uint8_t StorageAnimus = 4;

    explicit ZqAnimusFlow(std::shared_ptr<ZqAnimusState> state = nullptr);

    static bool IsRivo(int raceSex) { return raceSex == 2 || raceSex == 3; }
    static bool IsHealer(int kind) { return kind == 2 || kind == 6; }
    bool Rivo() const { return IsRivo(RaceSex ? RaceSex() : 0); }

    /// The player used an animus item; true when a request went out.
    bool UseEntry(int32_t itemSerial);
    bool SendRecall(const InvItem& item);
    bool SendReturn();
    /// 0 attacks the current target, 1 sets attack mode, 2 move mode.
    bool Command(int i);
    /// True for the messages of type 22 that the flow takes.
    bool OnPacket(ZqOp op, ByteView body);
    void Tick();
    void Reset();
    /// An item's points, kept within its level's maxima.
    static std::pair<int, int> Points(int kind, uint32_t exp, uint32_t param);
    HeldItem Item(int64_t serial) const;

    std::shared_ptr<ZqAnimusState> State;

    Hook<bool(const Bytes&)> Send{"ZqAnimusFlow.Send"};
    Hook<void(const std::string&)> Say{"ZqAnimusFlow.Say"};
    Hook<void(const std::string&)> Log{"ZqAnimusFlow.Log"};
    Hook<int64_t()> NowMs{"ZqAnimusFlow.NowMs"};
    Hook<Step3Model*()> Step3{"ZqAnimusFlow.Step3"};
    Hook<int()> RaceSex{"ZqAnimusFlow.RaceSex"};
    Hook<bool()> Stealth{"ZqAnimusFlow.Stealth"};
    Hook<bool()> Dead{"ZqAnimusFlow.Dead"};
    /// The avatar stands on a loaded map; the animus feature binds it.
    Hook<bool()> OnMap{"ZqAnimusFlow.OnMap"};
    Hook<std::shared_ptr<const WorldEntity>()> Target{"ZqAnimusFlow.Target"};
    /// Whether a player of the own race is an enemy all the same. The game names no such case, so the client leaves
    /// it unset and a player of the own race is never a target.
    OptionalHook<bool(const WorldEntity&)> HostileSameRace;
    Hook<void(int)> MasterFp{"ZqAnimusFlow.MasterFp"};

    int Packets = 0;
    int Recalls = 0;
    int Returns = 0;
    int Commands = 0;
    int AutoRecalls = 0;
    int Refused = 0;
    int TimedOut = 0;

private:
    struct Timers {
        int64_t Hp = 0;
        int64_t Fp = 0;
    };

    int64_t Now() const { return NowMs ? NowMs() : 0; }
    bool Sends(const Bytes& frame) const { return Send && Send(frame); }
    void Note(const std::string& line) const;
    void Text(int32_t id) const;
    void Text(int32_t id, int arg) const;
    void TouchModel() const;
    bool IsDead() const { return Dead && Dead(); }
    void OnRecall(ByteView body);
    void OnReturn(ByteView body);
    void OnPoints(uint16_t serial, uint16_t value, bool hp);
    void SyncItem();
    void Regenerate(int64_t now);

    std::map<uint16_t, Timers> _timers;
};

}  // namespace zq
