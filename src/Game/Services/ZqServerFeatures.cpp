/*
 * Decodes the server's feature word and passes two of its bits on to the switches in ZqFeatures
 * and ZqSkillRules, while the whole word stays here for later queries. TryRead changes none of
 * that state, so a decoded word takes effect only through Apply.
 */
#include "Game/Services/ZqServerFeatures.h"

#include "Base/Bytes.h"
#include "Game/Character/ZqSkillRules.h"
#include "Game/Services/ZqFeatures.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/WorldAnswerRecords.h"

namespace zq::ZqServerFeatures {
namespace {

bool KnownNow = false;
uint32_t FlagsNow = 0;

}  // namespace

bool TryRead(ByteView body, uint32_t& flags) {
    flags = 0;
    const auto told = ZqMessages::TryRead<server_features>(body);
    if (!told || told->byValid == 0) return false;
    flags = told->dwFlags;
    return true;
}

void Apply(uint32_t flags) {
    FlagsNow = flags;
    KnownNow = true;
    ZqFeatures::SetUnits((flags & Units) != 0);
    ZqSkillRules::SetMasterSkills((flags & MasterSkills) != 0);
}

bool Known() {
    return KnownNow;
}

void SetKnown(bool known) {
    KnownNow = known;
}

uint32_t Flags() {
    return FlagsNow;
}

// Unlike Apply, this touches neither the known mark nor the switches.
void SetFlags(uint32_t flags) {
    FlagsNow = flags;
}

void ResetForTests() {
    KnownNow = false;
    FlagsNow = 0;
}

}  // namespace zq::ZqServerFeatures
