#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Game/Services/ZqNpcServiceWatch.h"
#include "Protocol/ZqOp.h"

namespace zq {

class Step3Model;

/// Where the avatar mines: the session's map and the avatar's place in server units.
struct MiningSpot {
    int Map = -1;
    float X = 0;
    float Z = 0;
    bool Dead = false;
};

/// Mining by hand for one character: the mode, the cycle that runs, the start or cancel in flight (which gives up
/// after the pending mark's time), the battery and area of the run, and the ore that each completed cycle adds to
/// the bag before the next cycle is asked for. Owned by the mining feature of the login; sends through `Send`.
class ZqMining {
public:
    static constexpr int TextStarted = 733, TextCancelled = 740, TextGained = 745, TextNoArea = 404, TextNoBag = 364,
                         TextNoBattery = 406, TextFlatBattery = 405, TextDead = 1288;
    static constexpr uint16_t NoBattery = 0xFFFF;
    static constexpr int OreKinds = 5, OreCodeStep = 3;

    explicit ZqMining(Step3Model& step3) : _step3(step3) {}

    /// The mode button; a dead player changes nothing.
    void ToggleMode(const MiningSpot& spot);
    /// Asks for a cycle. The player's own start finds the area; the next cycle after a completion keeps it.
    bool Start(bool byPlayer, const MiningSpot& spot);
    /// Stops a running cycle and tells the server once.
    void Cancel();
    /// Each frame: without combat mode, tool or life the run ends and the mode goes off; a step ends the cycle.
    void Tick(bool possible, bool moved, int64_t nowMs);
    /// The answers; true when consumed.
    bool OnPacket(ZqOp op, ByteView body, const MiningSpot& spot);
    /// A new character starts with nothing running.
    void Reset();

    bool Mode = false;
    bool Mining = false;
    ZqPendingMark Pending;
    uint16_t Battery = NoBattery;
    uint8_t Area = 255;
    /// The ore chosen in the mining window, 0 to 4.
    int OreSelected = 0;
    /// Completed cycles and requests sent, for tours.
    int Completed = 0;
    int Cancels = 0;

    Hook<bool(const Bytes&)> Send{"ZqMining.Send"};
    Hook<void(const std::string&)> Say{"ZqMining.Say"};
    Hook<void(const std::string&)> Log{"ZqMining.Log"};
    Hook<int64_t()> NowMs{"ZqMining.NowMs"};
    /// The swing stops: the avatar returns to its normal animation.
    Hook<void()> StopLoop{"ZqMining.StopLoop"};

private:
    void OnComplete(ByteView body, const MiningSpot& spot);
    void SayText(int id) const;
    void Stop() const {
        if (StopLoop) StopLoop();
    }

    Step3Model& _step3;
};

/// The error text of a mining answer's code, filled with the code; nothing when the code has no text.
std::string MineText(int code);

}  // namespace zq
