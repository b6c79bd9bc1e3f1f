#include "Game/Siege/ZqSiegeState.h"

#include <filesystem>

#include "Game/Tables/ZqTables.h"
#include "Protocol/ZqWire.h"

namespace zq {

void ZqSiegeState::Off(double now) {
    Phase = SiegePhase::Off;
    KitSerial = KitIndex = -1;
    Since = now;
}

void ZqSiegeState::Request(int32_t kitSerial, double now) {
    if (Phase != SiegePhase::Off) return;
    Phase = SiegePhase::Requested;
    Since = now;
    KitSerial = kitSerial;
}

void ZqSiegeState::RequestRelease(double now) {
    if (Phase != SiegePhase::Deploying && Phase != SiegePhase::Deployed && Phase != SiegePhase::ReleaseRequested)
        return;
    Phase = SiegePhase::ReleaseRequested;
    Since = now;
}

void ZqSiegeState::OnTransformResult(uint8_t code, int32_t kitIndex, double now) {
    if (code == 0) {
        Phase = SiegePhase::Deploying;
        KitIndex = kitIndex;
        Since = now;
    } else if (Phase == SiegePhase::Requested) {
        Off(now);
    }
}

void ZqSiegeState::OnReleaseResult(uint8_t code, double now) {
    if (code == 11) {
        Off(now);
    } else if (code == 0) {
        Phase = SiegePhase::Releasing;
        Since = now;
    } else if (Phase == SiegePhase::ReleaseRequested) {
        Phase = SiegePhase::Deployed;
    }
}

void ZqSiegeState::Reset(double now) {
    Off(now);
}

void ZqSiegeState::ForceOff(double now) {
    if (Phase >= SiegePhase::Deploying) {
        Phase = SiegePhase::Releasing;
        Since = now;
    } else {
        Off(now);
    }
}

void ZqSiegeState::Tick(double now) {
    if (Phase == SiegePhase::Deploying && now - Since >= PhaseSeconds) {
        Phase = SiegePhase::Deployed;
        Since = now;
        return;
    }
    if (Phase == SiegePhase::Releasing && now - Since >= PhaseSeconds) return Off(now);
    if (Phase == SiegePhase::Requested && now - Since > RequestTimeout) Off(now);
}

Bytes ZqSiegeState::BuildAttack(uint32_t count, uint8_t kind, uint16_t index, int16_t x, int16_t z, uint8_t part,
                                uint16_t bullet) {
    return ZqWire::Build({5, 55},
                         ByteWriter().U32(count).U8(kind).I16(x).I16(z).U8(part).U16(bullet).U16(index).Take());
}

bool ZqSiegeState::ParseOtherOn(ByteView body, uint32_t& serial, int32_t& kitIndex) {
    serial = 0;
    kitIndex = -1;
    if (body.size() <= 8) return false;
    serial = ByteReader(body).U32At(0);
    kitIndex = body[6];
    return true;
}

bool ZqSiegeState::ParseOtherOff(ByteView body, uint32_t& serial) {
    serial = 0;
    if (body.size() <= 5) return false;
    serial = ByteReader(body).U32At(0);
    return true;
}

std::string ZqSiegeState::KitKind(std::string_view kitGlb) {
    const std::string kind = ZqTables::WeaponKind(kitGlb);
    return kind.empty() || kind == "NONE" ? "SIEGEKITLC" : kind;
}

std::string ZqSiegeState::ClipOn(std::string_view prefix, std::string_view kind) {
    return std::string(prefix) + "_COMBAT_SIEGEON_" + std::string(kind) + "_NONE_01_00";
}

std::string ZqSiegeState::ClipOff(std::string_view prefix, std::string_view kind) {
    return std::string(prefix) + "_COMBAT_SIEGEOFF_" + std::string(kind) + "_NONE_01_00";
}

std::string ZqSiegeState::ClipStand(std::string_view prefix, std::string_view kind) {
    return std::string(prefix) + "_COMBAT_STAND_" + std::string(kind) + "_NONE_01_00";
}

std::string ZqSiegeState::ClipAttack(std::string_view prefix, std::string_view kind, int part) {
    const std::string_view height = part == 0 ? "TOP" : part == 2 || part == 4 ? "BOTTOM" : "MIDDLE";
    return std::string(prefix) + "_COMBAT_ATTACK_" + std::string(kind) + "_" + std::string(height) + "_01_00";
}

std::string ZqSiegeState::KitClip(std::string_view kitGlb, std::string_view action) {
    return std::filesystem::path(kitGlb).stem().string() + "_" + std::string(action);
}

}  // namespace zq
