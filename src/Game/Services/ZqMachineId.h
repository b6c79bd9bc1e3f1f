#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "Platform/Digest.h"

/// A digest that stays the same on one machine and differs between machines, without telling anything about it.
/// Main thread only.
namespace zq::ZqMachineId {

/// Computed once, from `ReadSources` or, where the system offers none, from `InstallId`.
Sha256Digest Digest();
/// Has the digest computed again.
void Reset();
/// The first three bytes in hexadecimal, for logs; empty for fewer.
std::string Short(ByteView digest);

/// Blank sources are left out; `installId` is asked only when all are blank.
Sha256Digest Compute(std::span<const std::string> sources, const std::function<std::string()>& installId);
/// The machine GUID and the serial of the system volume, each empty where there is none.
std::vector<std::string> ReadSources();
/// A random identifier, made on first use and kept in the settings.
std::string InstallId();

}  // namespace zq::ZqMachineId
