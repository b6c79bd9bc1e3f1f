#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Platform/Digest.h"

namespace zq {
class Settings;
}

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
/// Where the install identifier is kept: nothing is read or written until the controller wires its saved settings
/// (`KeepInstallIdIn`). A store that fails counts as holding none.
inline std::function<std::optional<std::string>()> LoadInstallId;
inline std::function<void(const std::string&)> SaveInstallId;
/// Wires the store to the saved setting "zq.install.id", where an empty text is none.
void KeepInstallIdIn(Settings& settings);
/// The identifier of this installation: the stored one, or a new random one that is stored once; the same for the
/// rest of the process.
std::string InstallId();
/// Forgets the digest and the install identifier, as a new process would.
void ResetForTests();

}  // namespace zq::ZqMachineId
