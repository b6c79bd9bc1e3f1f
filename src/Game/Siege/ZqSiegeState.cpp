/*
 * Steps the own character's siege mode through its phases, and builds the messages and clip names
 * that belong to it. Request and RequestRelease only enter waiting phases; the answers of the
 * server start the timed ones, which Tick completes. Tick has to be called repeatedly, with times
 * in seconds from the same clock as the other calls, because it measures from the `Since` they
 * stored. Several checks compare phases by order, so the order of the enum matters.
 */
#include "Game/Siege/ZqSiegeState.h"

#include <filesystem>

#include "Game/Tables/ZqTables.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {

void ZqSiegeState::Off(double now) {
    Phase = SiegePhase::Off;
    KitSerial = KitIndex = -1;
    Since = now;
}

void ZqSiegeState::Request(int32_t kitSerial, double now) {
    // A repeated request neither restarts the timeout nor replaces the kit's serial.
    if (Phase != SiegePhase::Off) return;
    Phase = SiegePhase::Requested;
    Since = now;
    KitSerial = kitSerial;
}

void ZqSiegeState::RequestRelease(double now) {
    if (Phase != SiegePhase::Deploying && Phase != SiegePhase::Deployed && Phase != SiegePhase::ReleaseRequested)
        return;
    // A release asked for during deployment ends that countdown: the phase now waits for
    // OnReleaseResult.
    Phase = SiegePhase::ReleaseRequested;
    Since = now;
}

void ZqSiegeState::OnTransformResult(uint8_t code, int32_t kitIndex, double now) {
    // Success is accepted in every phase, even after the request timed out. A refusal counts only
    // while a request is pending, so a late one cannot take down a standing kit.
    if (code == 0) {
        Phase = SiegePhase::Deploying;
        KitIndex = kitIndex;
        Since = now;
    } else if (Phase == SiegePhase::Requested) {
        Off(now);
    }
}

void ZqSiegeState::OnReleaseResult(uint8_t code, double now) {
    // Code 11 ends the mode at once, without the timed Releasing phase that code 0 starts.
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
    // From Deploying on the kit is shown, so it comes off through the timed phase; a mere request
    // is dropped at once. A call during Releasing starts its time again.
    if (Phase >= SiegePhase::Deploying) {
        Phase = SiegePhase::Releasing;
        Since = now;
    } else {
        Off(now);
    }
}

void ZqSiegeState::Tick(double now) {
    // PhaseSeconds is the larger of 3.0 and 2.6333334, so a kit started at 100 stands at the first
    // tick from 103 on.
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
    return ZqWire::Build(_attack_siege_request_clzo{.dwAttackCount = count,
                                                    .byID = kind,
                                                    .zAreaX = x,
                                                    .zAreaZ = z,
                                                    .byAttPart = part,
                                                    .wBulletSerial = bullet,
                                                    .wIndex = index});
}

bool ZqSiegeState::ParseOtherOn(ByteView body, uint32_t& serial, int32_t& kitIndex) {
    // Set before decoding, so a failed read leaves 0 and -1 instead of old values.
    serial = 0;
    kitIndex = -1;
    const auto on = ZqMessages::TryRead<transform_siege_mode_other_inform>(body);
    if (!on) return false;
    serial = on->dwAvatorSerial;
    kitIndex = on->byKitIndex;
    return true;
}

bool ZqSiegeState::ParseOtherOff(ByteView body, uint32_t& serial) {
    serial = 0;
    const auto off = ZqMessages::TryRead<release_siege_mode_other_inform>(body);
    if (!off) return false;
    serial = off->dwAvatorSerial;
    return true;
}

std::string ZqSiegeState::KitKind(std::string_view kitGlb) {
    const std::string kind = ZqTables::WeaponKind(kitGlb);
    // A kit without a usable kind borrows the clips of SIEGEKITLC.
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
    // Part 2 with the kind SIEGEKITLC gives the prefix followed by
    // _COMBAT_ATTACK_SIEGEKITLC_BOTTOM_01_00; parts other than 0, 2 and 4 count as the middle.
    const std::string_view height = part == 0 ? "TOP" : part == 2 || part == 4 ? "BOTTOM" : "MIDDLE";
    return std::string(prefix) + "_COMBAT_ATTACK_" + std::string(kind) + "_" + std::string(height) + "_01_00";
}

std::string ZqSiegeState::KitClip(std::string_view kitGlb, std::string_view action) {
    // The stem drops the folders and the last extension: "kits/a.glb" with "FIRE" gives "a_FIRE".
    return std::filesystem::path(kitGlb).stem().string() + "_" + std::string(action);
}

}  // namespace zq
