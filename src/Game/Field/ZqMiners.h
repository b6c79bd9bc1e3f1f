#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Game/Character/ItemBag.h"
#include "Game/Services/ZqNpcServiceWatch.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Protocol/ZqOp.h"

namespace zq {

class Step3Model;

/// One personal miner that the character installed.
struct MinerInfo {
    uint32_t Obj = 0;  ///< Its object serial in the world.
    uint16_t Index = 0;
    uint16_t Rec = 0;
    uint16_t Item = 0;  ///< The miner item it was installed from.
    uint8_t Filled = 0;
    uint32_t Gauge = 0;
};

/// The character's personal miners: the installed ones, the two battery slots, the ore storage of 40 slots and the
/// requests with their answers that need no world. A battery in a miner stays among the held items in storage
/// `InMiner`. Owned by the miner feature of the login; sends through `Send`.
class ZqMiners {
public:
    static constexpr uint8_t InMiner = 250;
    static constexpr uint16_t NoSerial = 0xFFFF;
    static constexpr int StorageSlots = 40, MostPerTake = 255;
    static constexpr float InstallGapSec = 1.6f, CollectGapSec = 3.5f;
    static constexpr int TextInstallSoon = 2638, TextCollectSoon = 2639, TextNotBattery = 2640, TextNoMiner = 2664,
                         TextBagFull = 347, TextToolWorn = 2657, TextNoArea = 404, TextDestroyed = 2661,
                         TextStopped = 2662, TextStoppedFull = 2663, TextAttacked = 2665;

    explicit ZqMiners(Step3Model& step3) : _step3(step3) {}

    const MinerInfo* Own() const { return Miners.empty() ? nullptr : &Miners.begin()->second; }

    /// The install request from a miner item in `area`; the checks of the item and the place are the caller's.
    bool Install(uint16_t item, uint8_t area, float nowSec);
    bool Collect(uint16_t item, float nowSec);
    bool MakeStorage(uint32_t avatar);
    bool InsertBattery(int slot, const HeldItem& item);
    bool ExtractBattery(int slot);
    bool SelectOre(int ore);
    bool PopOre(int slot);
    bool StorageWindow(bool open);
    bool ControlWindow(bool open);
    /// Puts a battery that left a miner back among the held items; `bagSlot` is where the server put it, if known.
    void BatteryBack(uint16_t serial, uint32_t dur, int minerSlot, std::optional<int> bagSlot);
    /// A miner installed for this character; both slots start empty.
    void OnInstalled(const StructureAppear& record, uint32_t avatar);
    /// The uninstall answer's own part: the batteries return and the entry goes. Gives the miner's object serial.
    uint32_t OnUninstalled(ByteView body);
    /// The answers that need no world; true when consumed.
    bool OnPacket(ZqOp op, ByteView body);
    void Tick(int64_t nowMs);

    std::map<uint16_t, MinerInfo> Miners;
    std::array<uint16_t, 2> Battery{NoSerial, NoSerial};
    std::array<uint32_t, 2> BatteryDur{};
    std::map<int, ZqFieldFeed::StoredOre> Storage;
    bool HasBox = false;
    int Ore = 0;
    bool ControlOpen = false;
    ZqPendingMark Pending;  ///< An install or the storage's creation.
    float LastAct = -10;
    int InsertSlot = -1;
    uint16_t InsertSerial = NoSerial;
    int ExtractSlot = -1;
    int ExtractBag = -1;  ///< The bag position that the extract request named.
    ZqPendingMark BatteryMark;
    int PopSlot = -1;

    Hook<bool(const Bytes&)> Send{"ZqMiners.Send"};
    Hook<void(const std::string&)> Say{"ZqMiners.Say"};
    Hook<void(const std::string&)> Log{"ZqMiners.Log"};
    Hook<int64_t()> NowMs{"ZqMiners.NowMs"};
    /// The storage that the server made or that the player opened is to be shown.
    Hook<void()> ShowStorage{"ZqMiners.ShowStorage"};

private:
    bool SendLogged(const Bytes& frame, const std::string& line);
    void SayText(int id) const;
    void OnStorageChanges(ByteView body);
    void OnPopOre(ByteView body);
    int64_t Now() const { return NowMs ? NowMs() : 0; }

    Step3Model& _step3;
};

}  // namespace zq
