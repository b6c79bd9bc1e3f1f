/*
 * Gathers glTF objects in named lists and their binary data in one buffer, then writes both as a
 * GLB file. AddAccessor passes its bytes to AddView, which pads the buffer, and Add answers the
 * index by which other objects refer to the new one. Finish comes last and only once, because it
 * moves the lists out.
 */
#include "content/Toolkit/GlbDocument.h"

namespace zq::content {
namespace {

constexpr std::size_t Alignment = 4;
constexpr std::size_t FileHeaderSize = 12;
constexpr std::size_t ChunkHeaderSize = 8;

// The outer remainder turns a full 4 into 0: size 5 gives 3, size 8 gives 0.
std::size_t PaddingAfter(std::size_t size) {
    return (Alignment - size % Alignment) % Alignment;
}

void WriteChunk(ByteWriter& out, std::string_view type, ByteView body) {
    out.U32(static_cast<uint32_t>(body.size())).FixedText(type, 4).Append(body);
}

}  // namespace

int GlbDocument::Add(const std::string& list, Json object) {
    Json& objects = _lists[list];
    objects.Add(std::move(object));
    return static_cast<int>(objects.Size()) - 1;
}

int GlbDocument::AddView(ByteView bytes) {
    const std::size_t offset = _buffer.Size();
    _buffer.Append(bytes).Fill(PaddingAfter(bytes.size()));
    return Add("bufferViews", Json::Object({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes.size()}}));
}

int GlbDocument::AddAccessor(ByteView bytes, std::size_t count, std::string_view type, Component component,
                             Json accessor) {
    accessor.Set("componentType", component);
    accessor.Set("count", count);
    accessor.Set("type", type);
    // The key is taken before bufferView is set, since that index would make equal contents
    // differ. It joins the JSON, bounds included, to the raw bytes.
    const auto [entry, isNew] = _accessorOfContents.try_emplace(MiniJson::Write(accessor).append(AsText(bytes)));
    if (isNew) {
        accessor.Set("bufferView", AddView(bytes));
        entry->second = Add("accessors", std::move(accessor));
    }
    return entry->second;
}

Bytes GlbDocument::Finish() {
    Add("buffers", Json::Object({{"byteLength", _buffer.Size()}}));
    Json root = Json::Object({{"asset", Json::Object({{"version", "2.0"}, {"generator", "zqcontent"}})}, {"scene", 0}});
    for (auto& [name, objects] : _lists) {
        root.Set(name, std::move(objects));
    }
    root.Set("extras", Json::Object({{"normals_fixed", true}}));
    std::string text = MiniJson::Write(root);
    // JSON is padded with spaces, which a parser skips; the buffer needs nothing here, as AddView
    // has padded each view.
    text.append(PaddingAfter(text.size()), ' ');

    constexpr uint32_t Version = 2;
    const std::size_t total = FileHeaderSize + 2 * ChunkHeaderSize + text.size() + _buffer.Size();
    ByteWriter out;
    out.FixedText("glTF", 4).U32(Version).U32(static_cast<uint32_t>(total));
    WriteChunk(out, "JSON", AsBytes(text));
    WriteChunk(out, "BIN", _buffer.View());
    return out.Take();
}

}  // namespace zq::content
