/*
 * Turns the JSON text of a content manifest into a checked ZqContentManifest, and holds the rules
 * for paths, digests and versions that the checks rest on. Parse refuses with DataError at the
 * first problem, so a caller gets a whole list or none. ReadFileEntry tests one entry by itself,
 * while Parse tests what concerns the list. File digests come out in lower case, the form that the
 * hashing functions give, so the two compare as plain text.
 */
#include "Net/Delivery/ZqContentManifest.h"

#include <array>
#include <cmath>
#include <unordered_set>

#include "Base/Json.h"
#include "Base/Task.h"
#include "Base/Text.h"
#include "Platform/Digest.h"

namespace zq {
namespace {

constexpr size_t MaxPathLength = 400;
constexpr size_t HashChunk = 65536;

[[noreturn]] void Refuse(std::string_view message, std::string_view path = {}) {
    throw DataError(std::string(message) + std::string(path));
}

std::optional<std::string> OptionalText(const Json& object, std::string_view key) {
    if (!object.Has(key)) return std::nullopt;
    return object.Str(key);
}

/// Numbers beyond the field's range saturate, and what is not finite reads as 0.
template <class T>
T Number(const Json& object, std::string_view key, T fallback) {
    const Json& value = object[key];
    if (value.IsNull()) return fallback;
    // NaN marks a value that holds no number, so the field takes its fallback: for a file's size
    // that is -1, which ReadFileEntry refuses.
    const double number = value.ToNum(std::nan(""));
    if (std::isnan(number)) return fallback;
    return value.ToInt<T>(fallback);
}

bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

ZqContentManifest::FileEntry ReadFileEntry(const Json& item) {
    if (!item.IsObject()) Refuse("manifest: bad file entry");
    ZqContentManifest::FileEntry entry{.Path = item.Has("path") ? item.Str("path") : std::string(),
                                       .Size = Number<int64_t>(item, "size", -1),
                                       .Sha256 = item.Has("sha256") ? item.Str("sha256") : std::string(),
                                       .Gz = item["gz"].IsBool() && item["gz"].ToBool(),
                                       .CSize = Number<int64_t>(item, "csize", 0)};
    // The updater keeps its index, its installed copy and its work folder beside the content; a manifest that named
    // them would overwrite them.
    if (!ZqContentManifest::SafeRel(entry.Path) || ZqContentManifest::IsReserved(entry.Path)) {
        Refuse("manifest: unsafe path ", entry.Path);
    }
    if (entry.Size < 0) Refuse("manifest: bad size of ", entry.Path);
    if (!ZqContentManifest::IsSha(entry.Sha256)) Refuse("manifest: bad sha256 of ", entry.Path);
    // Stored falls back to the unpacked size when CSize is 0, so a packed blob without its own
    // size would be fetched and counted by the wrong length.
    if (entry.Gz && entry.CSize < 1) Refuse("manifest: gz without csize: ", entry.Path);
    // The updater groups files by this text and names part files after it, so two spellings of one
    // digest would split one blob into two groups.
    entry.Sha256 = ToLower(entry.Sha256);
    return entry;
}

}  // namespace

int64_t ZqContentManifest::TotalSize() const {
    int64_t total = 0;
    for (const FileEntry& file : Files)
        total += file.Size;
    return total;
}

ZqContentManifest ZqContentManifest::Parse(std::string_view json) {
    Json document;
    try {
        document = MiniJson::Parse(json);
    } catch (const DataError& error) {
        Refuse(std::string("manifest: not JSON (") + error.what() + ")");
    }
    if (!document.IsObject()) Refuse("manifest: not an object");

    ZqContentManifest manifest;
    manifest.Format = Number<int>(document, "format", 0);
    manifest.Version = document.Has("version") ? document.Str("version") : std::string();
    manifest.Platform = OptionalText(document, "platform");
    manifest.Created = OptionalText(document, "created");
    manifest.MinApk = OptionalText(document, "minApk");
    if (manifest.Format < 3) Refuse("manifest: format " + std::to_string(manifest.Format) + " is not supported");
    if (manifest.Version.empty()) Refuse("manifest: no version");

    // A missing or empty value keeps the default "blobs/". Otherwise "data" becomes "data/", since
    // BlobUrl appends directly to it, and the check gets it without the slash, as SafeRel refuses
    // the empty piece that a final "/" leaves.
    if (std::string blobs = document.Has("blobs") ? document.Str("blobs") : std::string(); !blobs.empty()) {
        if (!blobs.ends_with('/')) blobs += '/';
        if (!SafeRel(TrimEnd(blobs, "/"))) Refuse("manifest: bad blobs folder");
        manifest.Blobs = std::move(blobs);
    }

    if (const Json* apk = document.Obj("apk")) {
        manifest.Apk = ApkEntry{.Version = OptionalText(*apk, "version"),
                                .Url = OptionalText(*apk, "url"),
                                .Sha256 = OptionalText(*apk, "sha256"),
                                .Size = Number<int64_t>(*apk, "size", 0)};
        if (manifest.Apk->Sha256 && !IsSha(*manifest.Apk->Sha256)) Refuse("manifest: bad apk sha256");
    }

    const Json* files = document.Arr("files");
    if (!files) Refuse("manifest: no files");
    std::unordered_set<std::string> seen;
    for (const Json& item : files->Items()) {
        FileEntry entry = ReadFileEntry(item);
        // Compared without regard to case, because "Data/a.bin" and "data/A.bin" are one file on a
        // file system that ignores case, and one would overwrite the other.
        if (!seen.insert(ToLower(entry.Path)).second) Refuse("manifest: duplicate path ", entry.Path);
        manifest.Files.push_back(std::move(entry));
    }
    return manifest;
}

bool ZqContentManifest::SafeRel(std::string_view rel) {
    // A text never has more UTF-16 units than UTF-8 bytes, so only a long one needs counting. The index and the
    // manifest check a path for every file of the game, so it is walked once, piece by piece, without copies.
    if (rel.empty() || rel.front() == '/') return false;
    if (rel.size() > MaxPathLength && Utf16Length(rel) > MaxPathLength) return false;
    size_t pieceStart = 0;
    for (size_t at = 0; at <= rel.size(); ++at) {
        // The position past the end reads as "/", so the last piece is checked like the others: in
        // "a/.." the piece ".." is cut at index 4 and refused. The cast to unsigned keeps UTF-8
        // bytes above 127 from turning negative and failing the test for c < 32.
        const unsigned char c = at < rel.size() ? static_cast<unsigned char>(rel[at]) : '/';
        if (c < 32 || c == '\\' || c == ':') return false;
        if (c != '/') continue;
        const std::string_view piece = rel.substr(pieceStart, at - pieceStart);
        // The test for a final dot catches "." and ".." and also names such as "a.", which Windows
        // would open as "a". An empty piece comes from "a//b" or "a/".
        if (piece.empty() || piece.back() == '.' || piece.back() == ' ') return false;
        pieceStart = at + 1;
    }
    return true;
}

// Everything below ".dl" is reserved, but the other two names only at the top: ".zqindex.tmp" is
// reserved, "data/.zqindex" is not.
bool ZqContentManifest::IsReserved(std::string_view rel) {
    const std::string_view first = rel.substr(0, rel.find('/'));
    const std::string_view stem = EndsWithIgnoreCase(rel, ".tmp") ? rel.substr(0, rel.size() - 4) : rel;
    return EqualsIgnoreCase(first, ".dl") || EqualsIgnoreCase(stem, ".zqindex") ||
           EqualsIgnoreCase(stem, ".manifest-installed.json");
}

bool ZqContentManifest::IsSha(std::string_view text) {
    static constexpr auto Hex = [] {
        std::array<bool, 256> hex{};
        for (const char c : std::string_view("0123456789abcdefABCDEF"))
            hex[static_cast<unsigned char>(c)] = true;
        return hex;
    }();
    if (text.size() != 64) return false;
    // Without an early way out, so that the whole digest is judged in one straight run.
    bool all = true;
    for (const char c : text)
        all &= Hex[static_cast<unsigned char>(c)];
    return all;
}

WebAddress ZqContentManifest::BlobUrl(const WebAddress& dist, std::string_view sha) const {
    return dist.Resolve(Blobs + std::string(sha.substr(0, 2)) + "/" + std::string(sha));
}

// An empty version is older than any other and equal to another empty one. Missing pieces count as
// "0", so "1.2" equals "1.2.0", and "1.10" is newer than "1.9" as 10 > 9. A word piece compares as
// text: "1.2-b" against "1.2" sets "b" against "0" and gives 1.
int ZqContentManifest::CompareVersions(std::string_view a, std::string_view b) {
    if (a.empty()) return b.empty() ? 0 : -1;
    if (b.empty()) return 1;
    const auto left = Split(Trim(a), ".-+");
    const auto right = Split(Trim(b), ".-+");
    for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const std::string_view x = i < left.size() ? left[i] : "0";
        const std::string_view y = i < right.size() ? right[i] : "0";
        const std::optional<int64_t> nx = IsDigits(x) ? ParseInt64(x) : std::nullopt;
        const std::optional<int64_t> ny = IsDigits(y) ? ParseInt64(y) : std::nullopt;
        const int order = nx && ny ? (*nx > *ny) - (*nx < *ny) : x.compare(y);
        if (order != 0) return order < 0 ? -1 : 1;
    }
    return 0;
}

// Without a minimum no app is too old; with one, an empty app version is, as it sorts below every
// other.
bool ZqContentManifest::ApkTooOld(std::string_view apkVersion) const {
    return MinApk && !MinApk->empty() && CompareVersions(apkVersion, *MinApk) < 0;
}

std::string ZqContentManifest::Hex(ByteView bytes) {
    return ToLower(ToHex(bytes));
}

std::string ZqContentManifest::Sha256Hex(ByteView bytes) {
    return Hex(Sha256(bytes));
}

std::string ZqContentManifest::Sha256File(const zq::Path& path, const std::function<void(int64_t)>& progress,
                                          const std::function<bool()>& cancelled) {
    File file(path, File::Mode::Read);
    Sha256Hasher hasher;
    std::vector<uint8_t> chunk(HashChunk);
    // A count of 0 ends the loop, so an empty file gives the digest of no bytes without calling
    // `cancelled` or `progress`.
    while (const size_t count = file.Read(chunk)) {
        if (cancelled && cancelled()) throw Cancelled("hashing cancelled");
        hasher.Add(ByteView(chunk.data(), count));
        if (progress) progress(static_cast<int64_t>(count));
    }
    return Hex(hasher.Finish());
}

}  // namespace zq
