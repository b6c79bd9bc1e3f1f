#pragma once

#include <cstdint>

#include "Base/Bytes.h"

/// The optional rule sets that the server switches on after world entry. Kept for the whole process.
namespace zq::ZqServerFeatures {

constexpr uint32_t Units = 1;
constexpr uint32_t MasterSkills = 2;
constexpr uint32_t BuyMerge = 4;

/// The flag word of a well-formed message; false, with 0, for anything else.
bool TryRead(ByteView body, uint32_t& flags);
/// Keeps the word and sets the battle-unit and master-skill switches from it.
void Apply(uint32_t flags);

bool Known();
void SetKnown(bool known);
uint32_t Flags();
void SetFlags(uint32_t flags);
/// Forgets the word; the switches keep what `Apply` gave them.
void ResetForTests();

}  // namespace zq::ZqServerFeatures
