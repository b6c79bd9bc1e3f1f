#include "Game/Party/ZqPartyExtras.h"

#include <algorithm>

#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Protocol/ZqWire.h"

namespace zq {

namespace {
constexpr size_t MaxEffects = 16;
}

ZqPartyExtras::ZqPartyExtras() : Text([](int32_t id) { return ZqStep3Data::Text(id); }) {}

Bytes ZqPartyExtras::LockRequest(bool leader, int32_t& text) const {
    text = 0;
    if (!leader) {
        text = 440;
        return {};
    }
    return ZqWire::Build({16, 17}, Bytes{static_cast<uint8_t>(Locked ? 0 : 1)});
}

Bytes ZqPartyExtras::SuccessionRequest(bool leader, bool member, uint32_t serial, int32_t& text) const {
    text = !leader ? 426 : !member ? 427 : 0;
    if (text != 0) return {};
    return ZqWire::Build({16, 15}, ByteWriter().U32(serial).Take());
}

Bytes ZqPartyExtras::LootRequest(int mode, int64_t nowMs) {
    if (mode < 0 || mode >= LootModes || nowMs - _lastLoot < LootThrottleMs) return {};
    _lastLoot = nowMs;
    return ZqWire::Build({16, 28}, Bytes{static_cast<uint8_t>(mode)});
}

std::optional<std::string> ZqPartyExtras::OnLockResult(uint8_t value) {
    if (value == 255) return Text(564);
    Locked = value != 0;
    ++Version;
    return std::nullopt;
}

std::string ZqPartyExtras::OnSuccession(uint32_t serial, const NameOf& nameOf) const {
    if (serial == 255) return Text(563);
    const std::optional<std::string> name = nameOf ? nameOf(serial) : std::nullopt;
    return name ? ZqLang::Printf(Text(429), *name) : Text(430);
}

std::optional<std::string> ZqPartyExtras::OnLootTaken(
    ByteView body, uint32_t selfSerial, const NameOf& nameOf,
    const std::function<std::string(uint8_t, uint16_t)>& itemName) const {
    if (body.size() <= 7 || !nameOf) return std::nullopt;
    const ByteReader in(body);
    const uint32_t serial = in.U32At(0);
    if (serial == selfSerial) return std::nullopt;
    const std::optional<std::string> name = nameOf(serial);
    if (!name) return std::nullopt;
    const std::string item = itemName ? itemName(in.U8At(4), in.U16At(5)) : std::string();
    return ZqLang::Printf(Text(1399), *name, in.U8At(7), item);
}

void ZqPartyExtras::OnPosition(uint32_t serial, uint8_t map, int16_t x, int16_t z) {
    Positions[serial] = {map, x, z};
    ++Version;
}

void ZqPartyExtras::OnEffect(uint32_t serial, bool add, uint16_t code, uint8_t level) {
    std::vector<MemberEffect>& list = Effects[serial];
    std::erase_if(list, [code](const MemberEffect& e) { return e.Code == code; });
    if (add && list.size() < MaxEffects) list.push_back({code, level});
    ++Version;
}

void ZqPartyExtras::OnMemberInfo(ByteView body) {
    if (body.size() <= 16) return;
    const ByteReader in(body);
    const uint32_t serial = in.U32At(0);
    OnPosition(serial, in.U8At(11), in.I16At(12), in.I16At(14));
    const size_t count = std::min({size_t{in.U8At(16)}, (body.size() - 17) / 3, MaxEffects});
    std::vector<MemberEffect>& list = Effects[serial];
    list.clear();
    for (size_t i = 0; i < count; ++i)
        list.push_back({in.U16At(17 + 3 * i), in.U8At(19 + 3 * i)});
    ++Version;
}

void ZqPartyExtras::Forget(uint32_t serial) {
    Positions.erase(serial);
    Effects.erase(serial);
    ++Version;
}

std::optional<std::string> ZqPartyExtras::OnKillExp(float exp, bool inParty) const {
    if (!inParty) return std::nullopt;
    // As the float that the server sent, so that 12.3 reads "12.3" and not the digits of its widened double.
    return ZqLang::Printf(Text(2647), exp);
}

void ZqPartyExtras::Reset() {
    Locked = false;
    Positions.clear();
    Effects.clear();
    ++Version;
}

int32_t ZqPartyExtras::LootFrame(int button, int mode, bool leader) {
    if (!leader) return 9 + 2 * mode;
    return 9 + 2 * button - (button != mode ? 1 : 0);
}

int32_t ZqPartyExtras::LootTip(int mode) {
    return 995 + std::clamp(mode, 0, 2);
}

}  // namespace zq
