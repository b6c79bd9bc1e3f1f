/*
 * Runs the check on a background thread and publishes its outcome to other threads. StartCheck
 * launches Run, which works without the lock; only the finished result is stored under it,
 * followed by the state. The rest serves both the check and the list builder: turning root names
 * into folders, hashing files, and keeping the stamp cache as lines of path, tab and stamp.
 */
#include "App/Integrity/ZqIntegrity.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Base/Bytes.h"
#include "Base/Format.h"
#include "Base/Json.h"
#include "Base/Text.h"
#include "Game/Services/ZqAssetPaths.h"
#include "Platform/Digest.h"

namespace zq {

ZqIntegrity::~ZqIntegrity() {
    // Raised before the join, or the destructor would wait for the whole list to be checked.
    _stop = true;
    Join();
}

void ZqIntegrity::Join() {
    if (_task.joinable()) _task.join();
}

void ZqIntegrity::StartCheck(Path manifestPath, Path zqData, Path assetsOut, bool requireManifest) {
    // A finished thread stays joinable until Join, so a new check can start only after Reset.
    if (_task.joinable() || _state != Status::NotStarted) return;
    _state = Status::Checking;
    // The paths are captured by copy because the thread outlives this call.
    _task = std::thread([this, manifestPath, zqData, assetsOut, requireManifest] {
        Result result = Run(manifestPath, zqData, assetsOut, requireManifest);
        const std::lock_guard lock(_mutex);
        _result = std::move(result);
        _state = _result.State;
    });
}

ZqIntegrity::Result ZqIntegrity::Published() const {
    const std::lock_guard lock(_mutex);
    Result result = _result;
    // The stored result still says NotStarted while a check runs, so the state comes from the
    // atomic.
    result.State = _state.load();
    return result;
}

bool ZqIntegrity::WorldAllowed() const {
    const Status state = _state.load();
    if (state == Status::Ok || state == Status::NoManifest) return true;
    if (state != Status::Failed) return false;
    // The state turns to Failed under this lock after the result is stored, so `Strict` belongs to
    // the check that failed.
    const std::lock_guard lock(_mutex);
    return !_result.Strict;
}

void ZqIntegrity::Reset() {
    _stop = true;
    Join();
    // Lowered only after the join, so the old check cannot miss it, and before the next check,
    // which would otherwise stop at once.
    _stop = false;
    const std::lock_guard lock(_mutex);
    const Result kept = _result;
    _result = Result{.ManifestHash = kept.ManifestHash, .Seconds = kept.Seconds};
    _state = Status::NotStarted;
}

std::optional<Path> ZqIntegrity::RootDir(std::string_view root, const Path& zqData, const Path& assetsOut) {
    if (root == "zqdata") return zqData;
    if (root == "out") return assetsOut;
    if (root == "out_v2" || root == "out_hd" || root == "out_hd_bc") return ZqAssetPaths::Sibling(assetsOut, root);
    if (root == "assets") return ZqAssetPaths::Sibling(assetsOut, "");
    if (root == "client") return ZqAssetPaths::Client.empty() ? std::nullopt : std::optional(ZqAssetPaths::Client);
    return std::nullopt;
}

std::string ZqIntegrity::Sha256(const Path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    Sha256Hasher hasher;
    std::vector<uint8_t> buffer(size_t{1} << 20);
    while (in) {
        in.read(reinterpret_cast<char*>(buffer.data()), std::streamsize(buffer.size()));
        const auto got = in.gcount();
        // The last read usually fills only part of the buffer: 2.5 MiB arrives as 1, 1 and 0.5. A
        // file of exactly 1 MiB ends with a read of no bytes.
        if (got > 0) hasher.Add(ByteView(buffer.data(), size_t(got)));
    }
    // Reaching the end sets the fail bit too, so only the bad bit tells a real read error, which
    // must not yield the digest of a partial file.
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    const auto digest = hasher.Finish();
    return ToHex(ByteView(digest.data(), digest.size()));
}

bool ZqIntegrity::IsCritical(std::string_view key) {
    return std::any_of(std::begin(Covered), std::end(Covered), [key](const Folder& folder) {
        // The closing slash keeps "out/Item/" from matching "out/Items/a".
        const std::string prefix =
            folder.Sub.empty() ? Format("{0}/", folder.Root) : Format("{0}/{1}/", folder.Root, folder.Sub);
        return StartsWithIgnoreCase(key, prefix);
    });
}

ZqIntegrity::Stamps ZqIntegrity::LoadCache() const {
    Stamps stamps;
    if (_cachePath.empty()) return stamps;
    try {
        std::ifstream in(_cachePath);
        std::string line;
        while (std::getline(in, line)) {
            const auto tab = line.find('\t');
            if (tab == std::string::npos || tab == 0) continue;
            // Lowered like the key that Run looks up. The split is at the first tab, and lines
            // without a path before it are ignored.
            stamps[ToLower(line.substr(0, tab))] = line.substr(tab + 1);
        }
    } catch (...) {
        // what was read so far is kept
    }
    return stamps;
}

void ZqIntegrity::SaveCache(const Stamps& fresh) const {
    if (_cachePath.empty()) return;
    try {
        std::string text;
        for (const auto& [path, stamp] : fresh)
            text += path + "\t" + stamp + "\n";
        Files::CreateFolders(_cachePath.parent_path());
        Files::WriteAtomically(_cachePath, text);
    } catch (...) {
        // a cache that cannot be written only costs a re-hash next time
    }
}

}  // namespace zq
