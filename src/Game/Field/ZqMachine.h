#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Game/Services/ZqNpcServiceWatch.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Protocol/Catalogue/Op.h"

namespace zq {

class Step3Model;

/// The auto-mining machine as one character sees it: the mirror of its state (switched on, ore, charged time, the 80
/// slots), the charge arithmetic, the requests with the one take-out in flight, and the server's answers. Owned by
/// the machine feature of the login; sends through `Send`.
class ZqMachine {
public:
    static constexpr uint32_t FullDay = 86400, GoldPerDay = 5000, MinGold = 100;
    static constexpr int Slots = 2 * ZqFieldFeed::PageSlots, MostPerTake = 255;
    static constexpr int TextNoGold = 2570, TextStartNoCharge = 2571, TextStopped = 2572, TextRunOut = 2573,
                         TextChargeRefused = 2574, TextChargeFailed = 2923, TextBusy = 3252, TextBagFull = 347,
                         TextGold = 9, TextPowerFailed = 900800;
    /// A machine result names the request it answers by that request's sub-opcode.
    static constexpr uint8_t SubCharge = Op::battery_charge.Sub, SubStop = Op::stop_work_machine.Sub,
                             SubStart = Op::start_work_machine.Sub;

    explicit ZqMachine(Step3Model& step3) : _step3(step3) {}

    static uint32_t ChargeSeconds(int64_t gold);
    /// The gold input as the charge button reads it: commas aside, a whole number, else 0.
    static int64_t ParseGold(std::string_view text);

    /// The NPC's menu entry; true when the window may open at once.
    bool Open();
    void Close();
    bool Start();
    bool Stop();
    bool SelectOre(int ore);
    bool Charge(int64_t gold);
    bool GetOut(int slot);
    bool OnPacket(ZqOp op, ByteView body);
    void Tick(int64_t nowMs);
    /// A new character knows nothing of the last one's machine.
    void Reset();

    bool Info = false;  ///< The data arrived and the window was not closed since.
    bool OpenAsked = false;
    bool Working = false;
    int Ore = 0;
    uint32_t Gauge = 0;
    uint32_t PendingSeconds = 0;
    std::array<ZqFieldFeed::MachineSlot, Slots> SlotsHeld{};
    int OutSlot = -1;
    int OutCount = 0;  ///< What the take-out in flight asked for.
    ZqPendingMark OutMark;

    Hook<bool(const Bytes&)> Send{"ZqMachine.Send"};
    Hook<void(const std::string&)> Say{"ZqMachine.Say"};
    Hook<void(const std::string&)> Log{"ZqMachine.Log"};
    Hook<int64_t()> NowMs{"ZqMachine.NowMs"};
    /// The data that an opening asked for arrived: the window opens.
    Hook<void()> Opened{"ZqMachine.Opened"};

private:
    bool SendLogged(const Bytes& frame, const std::string& line);
    void SayText(int id) const;
    void OnResult(uint8_t sub, uint8_t code);
    void OnGetOut(ByteView body);

    Step3Model& _step3;
};

}  // namespace zq
