/*
 * Opens a model and hands out checked slices of its bytes. The constructor runs the whole chain:
 * it reads the file, splits the binary container or parses plain text, checks the version and the
 * required extensions, and then resolves the buffers that later views are cut from. Every file
 * read passes through one allowance, which callers also draw on before they unfold data, so work
 * is limited by the size of the input.
 */
#include "Engine/Gltf/GltfFile.h"

#include <algorithm>

#include "Base/Text.h"
#include "Engine/Gltf/GltfJson.h"
#include "Platform/Digest.h"

namespace zq::gltf {
namespace {

constexpr std::string_view BinaryMagic = "glTF";
constexpr uint32_t JsonChunk = 0x4E4F534A;
constexpr uint32_t DataChunk = 0x004E4942;
constexpr size_t ChunkHeaderSize = 8;

// The allowance starts at 32 MiB and grows by 32 times the size of each distinct file. A 1 MiB
// model thus gets 64 MiB, of which reading it spends one.
constexpr size_t BaseAllowance = size_t{32} << 20;
constexpr size_t AllowancePerByte = 32;

constexpr std::string_view KnownExtensions[] = {"KHR_materials_unlit", "KHR_mesh_quantization"};

// Turns "%20" into a space. A '%' without two hex digits after it is kept as it stands.
std::string PercentDecoded(std::string_view uri) {
    std::string decoded;
    for (size_t at = 0; at < uri.size(); ++at) {
        const bool isEscape = uri[at] == '%' && at + 2 < uri.size();
        const auto byte = isEscape ? ParseInt<uint8_t>(uri.substr(at + 1, 2), 16) : std::nullopt;
        decoded += byte ? static_cast<char>(*byte) : uri[at];
        if (byte) at += 2;
    }
    return decoded;
}

// Only what follows the marker is decoded; the media type before it is not looked at.
Bytes DataOf(std::string_view uri) {
    constexpr std::string_view Marker = ";base64,";
    const size_t marker = uri.find(Marker);
    auto bytes = marker == std::string_view::npos ? std::nullopt : FromBase64(uri.substr(marker + Marker.size()));
    if (!bytes) Refuse("a data address is not Base64");
    return std::move(*bytes);
}

}  // namespace

// The order matters: the buffers need the description and the binary chunk that unpacking finds.
// The source is kept by reference and must outlive this object.
ModelFile::ModelFile(const GltfSource& source) : _source(source), _allowance(BaseAllowance) {
    _bytes = ReadFile(source.File);
    Unpack();
    CheckRequirements();
    LoadBuffers();
}

void ModelFile::Unpack() {
    if (!AsText(_bytes).starts_with(BinaryMagic)) {
        _root = MiniJson::Parse(Files::DecodeText(_bytes));
        return;
    }
    ByteReader in(_bytes);
    in.Skip(BinaryMagic.size());
    if (const uint32_t version = in.U32(); version != 2) Refuse("container version {0} is not supported", version);
    if (in.U32() > in.Size()) Refuse("the file is cut short");

    const uint32_t jsonLength = in.U32();
    if (in.U32() != JsonChunk) Refuse("the first chunk is not JSON");
    _root = MiniJson::Parse(in.FixedText(jsonLength));
    // A container may end after its description. The binary chunk then stays empty, and a buffer
    // without an address is refused unless its length is 0.
    if (in.Remaining() < ChunkHeaderSize) return;
    const uint32_t dataLength = in.U32();
    if (in.U32() == DataChunk) _binaryChunk = in.View(dataLength);
}

void ModelFile::CheckRequirements() const {
    const std::string version = _root["asset"].Str("version");
    if (!version.starts_with('2')) Refuse("glTF version '{0}' is not supported", version);
    for (const Json& extension : List(_root, "extensionsRequired")) {
        const bool known = std::ranges::find(KnownExtensions, extension.ToStr()) != std::end(KnownExtensions);
        if (!known) Refuse("the extension {0} is not supported", extension.ToStr());
    }
}

void ModelFile::LoadBuffers() {
    for (const Json& buffer : List(_root, "buffers")) {
        // The views kept in `_buffers` point into the fetched bytes or the model's own, so both
        // are held as members.
        const ByteView bytes =
            buffer.Has("uri") ? _fetchedBuffers.emplace_back(Fetch(buffer.Str("uri"))) : _binaryChunk;
        const size_t length = Count(buffer["byteLength"], "a buffer's byteLength");
        if (length > bytes.size()) Refuse("buffer {0} has {1} of its {2} bytes", _buffers.size(), bytes.size(), length);
        // Cuts off padding: a buffer of 10 bytes in a chunk of 12 gives a view of 10.
        _buffers.push_back(bytes.first(length));
    }
}

ByteView ModelFile::View(const Json& view) const {
    const ByteView buffer = _buffers[Index(view["buffer"], _buffers.size(), "buffer")];
    const size_t offset = CountOr(view, "byteOffset", 0);
    const size_t length = Count(view["byteLength"], "a buffer view's byteLength");
    // Subtracting avoids a sum that could overflow. In a buffer of 100 bytes, offset 90 leaves 10,
    // so a length of 20 is refused.
    if (offset > buffer.size() || length > buffer.size() - offset) Refuse("a buffer view runs past its buffer");
    return buffer.subspan(offset, length);
}

std::optional<Path> ModelFile::FileOf(std::string_view uri) const {
    if (StartsWithIgnoreCase(uri, "data:")) return std::nullopt;
    const Path folder = _source.File.parent_path().lexically_normal();
    const Path root = _source.Root.empty() ? folder : _source.Root.lexically_normal();
    // The address is relative to the model's folder, but the limit is the root. With root "a" and
    // folder "a/b", "../c.png" becomes "c.png", which is still inside.
    const Path fromRoot = folder.lexically_relative(root) / PercentDecoded(uri);
    const std::optional<Path> file = Files::Confine(root, fromRoot.lexically_normal().string());
    if (!file) Refuse("{0} lies outside the content folder", uri);
    return file;
}

Bytes ModelFile::Fetch(std::string_view uri) {
    const std::optional<Path> file = FileOf(uri);
    return file ? ReadFile(*file) : DataOf(uri);
}

Bytes ModelFile::ReadFile(const Path& path) {
    Bytes bytes = _source.Read(path);
    // A file adds to the allowance once but is charged at each read, so naming it again and again
    // uses the allowance up.
    if (std::ranges::find(_filesRead, path) == _filesRead.end()) {
        _filesRead.push_back(path);
        _allowance += bytes.size() * AllowancePerByte;
    }
    Spend(bytes.size());
    return bytes;
}

void ModelFile::Spend(size_t bytes) {
    // Checked before subtracting, since the unsigned allowance would wrap round to a huge value.
    if (bytes > _allowance) Refuse("the file describes far more data than it holds");
    _allowance -= bytes;
}

}  // namespace zq::gltf
