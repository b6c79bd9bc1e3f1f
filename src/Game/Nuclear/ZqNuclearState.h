#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "Base/Bytes.h"
#include "Base/Format.h"
#include "Protocol/ZqOp.h"

namespace zq {

enum class NukeOut : int32_t {
    Text,
    Send,
    Unlock,
    PickerOn,
    PickerFreeze,
    PickerOff,
    Confirm,
    MarkerOn,
    MarkerOff,
    Missile,
    Explosion,
    MapMarkOn,
    MapMarkOff
};

/// One thing that the nuclear strike asks of the controller.
struct NukeAction {
    NukeOut Kind = NukeOut::Text;
    int32_t Text = 0;
    std::vector<std::string> Args;
    Bytes Frame;
    int32_t Race = 0;
    int32_t Cls = 0;
    glm::vec3 Pos{};

    std::string ToString() const;
};

/// The nuclear strikes on the current map and the own leader's drop-point picker. It acts on nothing itself: what
/// should be shown or sent goes into `Out`, which the controller drains after every call.
class ZqNuclearState {
public:
    struct Bomb {
        int32_t Race = 0;
        int32_t Cls = 0;
        glm::vec3 Pos{};
        bool HasPos = false;
        bool Marker = false;
        int32_t Countdown = 0;
        int64_t NextTickMs = 0;
    };

    ZqNuclearState();

    bool OnPacket(ZqOp op, ByteView body, int64_t nowMs);
    void OnResult(uint8_t code);
    bool Click(std::optional<glm::vec3> ground);
    void Hover(glm::vec3 ground);
    void ConfirmDrop();
    void CancelDrop() { ResetPicker(); }
    bool CancelPicking();
    void ResetPicker();
    void Tick(int64_t nowMs);
    void Clear();
    Bomb* Get(int race, int cls);
    Bomb& Make(int race, int cls);
    void Remove(int race, int cls);
    bool OwnBomb(int race, int cls) const;
    void ControlUsed(uint16_t serial) { ItemSerial = serial; }
    static int32_t Key(int race, int cls) { return race * 256 + cls; }

    int MyClass() const;
    bool Leader() const;
    bool PickerShown() const { return Picking || Frozen; }
    /// Hands every action to `take` and empties `Out`; actions added meanwhile are handed on too.
    void Drain(const std::function<void(const NukeAction&)>& take);

    std::map<int32_t, Bomb> Bombs;
    std::vector<NukeAction> Out;
    int MyRace = 0;
    int MyLevel = 1;
    int MyBossCode = 0;
    bool Dead = false;
    std::function<std::string(int race)> RaceName;
    bool Picking = false;
    bool Frozen = false;
    glm::vec3 Picked{};
    uint16_t ItemSerial = 0xFFFF;
    bool DropSent = false;

private:
    void Emit(NukeOut kind, int race, int cls, glm::vec3 pos = {});
    void Say(int32_t text, std::vector<std::string> args = {});
    void Send(Bytes frame);
    void MarkerOn(Bomb& bomb);
    void MarkerOff(Bomb& bomb);
    void OwnMapMarkOff();
    /// A bomb that went off or was destroyed: its marks and the picker go with it.
    void BombOver(int race, int cls);
};

}  // namespace zq
