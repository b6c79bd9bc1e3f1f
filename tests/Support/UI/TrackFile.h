#pragma once

#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "Base/Bytes.h"

namespace zq {

/// A position key: the frame and where the node stands.
struct TrackKey {
    float Frame;
    glm::vec3 Value;
};

/// Writes camera track files: each track's nodes with their position keys; rotations stay at rest.
class TrackFile {
public:
    explicit TrackFile(int32_t count) { _out.U32(0).I32(count).U32(0).U32(0); }

    TrackFile& Track(std::string_view name, float fov, int32_t nodes) {
        for (size_t at = 0; at < 64; ++at)
            _out.U8(at < name.size() ? uint8_t(name[at]) : 0);
        _out.F32(fov).U32(0).I32(nodes);
        return *this;
    }
    TrackFile& Node(glm::vec3 rest, const std::vector<TrackKey>& keys, int32_t rotKeys = 0, float rotFrame = 0) {
        for (int element = 0; element < 16; ++element)
            _out.F32(0);
        _out.F32(rest.x).F32(rest.y).F32(rest.z).F32(0).F32(0).F32(0).F32(1);
        _out.I32(int32_t(keys.size())).I32(rotKeys);
        for (const TrackKey& key : keys)
            _out.F32(key.Frame).F32(key.Value.x).F32(key.Value.y).F32(key.Value.z);
        for (int32_t k = 0; k < rotKeys; ++k)
            _out.F32(rotFrame).F32(0).F32(0).F32(0).F32(1);
        return *this;
    }
    Bytes Take() { return _out.Take(); }

private:
    ByteWriter _out;
};

}  // namespace zq
