/*
 * Hashes what identifies the machine, or failing that the installation, into one SHA-256 digest.
 * Digest feeds ReadSources and InstallId to Compute and caches the result. InstallId reaches its
 * storage only through the two replaceable functions, which KeepInstallIdIn sets and which should
 * be in place before the first digest is asked for.
 */
#include "Game/Services/ZqMachineId.h"

#include <optional>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Platform/Device.h"
#include "Platform/Settings.h"

namespace zq::ZqMachineId {
namespace {

/// No secret: it keeps the digest from matching what another program derives from the same sources.
constexpr std::string_view Salt = "zq.vantor.machine-id.salt1";
constexpr std::string_view InstallIdKey = "zq.install.id";
constexpr size_t InstallIdBytes = 16;
constexpr size_t ShortBytes = 3;

std::optional<Sha256Digest> Cached;
// Reset leaves this alone, so a digest computed again in the same process still rests on the same
// identifier.
std::optional<std::string> KnownInstallId;

std::optional<std::string> StoredInstallId() {
    try {
        return LoadInstallId ? LoadInstallId() : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

Sha256Digest Digest() {
    if (!Cached) Cached = Compute(ReadSources(), InstallId);
    return *Cached;
}

void Reset() {
    Cached.reset();
}

std::string Short(ByteView digest) {
    return digest.size() < ShortBytes ? "" : ToHex(digest.first(ShortBytes));
}

Sha256Digest Compute(std::span<const std::string> sources, const std::function<std::string()>& installId) {
    std::string parts;
    for (size_t index = 0; index < sources.size(); ++index) {
        // The index keeps a value tied to its source: "AB" in second place gives "|1:ab", in first
        // place "|0:ab". Case and outer blanks make no difference.
        if (!IsBlank(sources[index])) parts += Format("|{0}:{1}", index, ToLower(Trim(sources[index])));
    }
    if (parts.empty()) {
        const std::string id = installId ? installId() : "";
        // The letter in place of an index keeps this form apart from the one above. Without any
        // identifier the text is "|i:none", which gives the same digest on every such machine.
        parts = "|i:" + (id.empty() ? "none" : id);
    }

    Sha256Digest digest = Sha256(AsBytes(std::string(Salt) + parts));
    // All zeros would read as "no machine".
    if (digest == Sha256Digest{}) digest[0] = 1;
    return digest;
}

std::vector<std::string> ReadSources() {
    const Device& device = Device::Current();
    const auto guid =
        device.Registry(Device::RegistryRoot::LocalMachine, R"(SOFTWARE\Microsoft\Cryptography)", "MachineGuid");
    const uint32_t serial = device.SystemVolumeSerial().value_or(0);
    // The order is part of the digest: swapping the two entries would change it. A serial of 0
    // counts as none, and others are padded to eight digits, so 0x1a2b becomes "00001a2b".
    return {guid.value_or(""), serial == 0 ? "" : ToText(serial, "x8")};
}

std::string InstallId() {
    if (KnownInstallId) return *KnownInstallId;
    std::string id = StoredInstallId().value_or("");
    if (id.empty()) {
        // Sixteen random bytes give 32 hexadecimal digits.
        id = ToHex(SecureRandomBytes(InstallIdBytes));
        try {
            if (SaveInstallId) SaveInstallId(id);
        } catch (const std::exception&) {
            // The identifier still holds for this run; the next one makes another.
        }
    }
    KnownInstallId = id;
    return id;
}

void KeepInstallIdIn(Settings& settings) {
    // Both functions hold a reference to the settings, which must therefore outlive every later
    // use of them.
    LoadInstallId = [&settings]() -> std::optional<std::string> {
        std::string id = settings.GetString(InstallIdKey);
        return id.empty() ? std::nullopt : std::optional(std::move(id));
    };
    SaveInstallId = [&settings](const std::string& id) {
        settings.SetString(InstallIdKey, id);
        settings.Flush();
    };
}

void ResetForTests() {
    Cached.reset();
    KnownInstallId.reset();
}

}  // namespace zq::ZqMachineId
