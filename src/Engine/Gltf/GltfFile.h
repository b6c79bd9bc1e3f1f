#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "Engine/Gltf/GltfDocument.h"

namespace zq::gltf {

/// A model file taken apart: its description, and checked access to the bytes that the description points at.
class ModelFile {
public:
    explicit ModelFile(const GltfSource& source);
    ModelFile(const ModelFile&) = delete;
    ModelFile& operator=(const ModelFile&) = delete;

    const Json& Root() const { return _root; }
    Json TakeRoot() { return std::move(_root); }

    /// The bytes of an entry of "bufferViews".
    ByteView View(const Json& view) const;

    /// The file that an address names; none for a "data:" address. Refuses one that leaves the source's root.
    std::optional<Path> FileOf(std::string_view uri) const;
    Bytes Fetch(std::string_view uri);

    /// Call before making that many bytes of values. A few bytes of description can name the same data a million
    /// times, so what a file may unfold into is limited by its size.
    void Spend(size_t bytes);

private:
    void Unpack();
    void CheckRequirements() const;
    void LoadBuffers();
    Bytes ReadFile(const Path& path);

    const GltfSource& _source;
    size_t _allowance;
    std::vector<Path> _filesRead;
    Bytes _bytes;
    Json _root;
    ByteView _binaryChunk;
    std::vector<Bytes> _fetchedBuffers;
    std::vector<ByteView> _buffers;
};

}  // namespace zq::gltf
