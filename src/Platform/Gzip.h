#pragma once

#include <functional>
#include <memory>

#include "Base/Bytes.h"

namespace zq {

/// The unpacked data would be longer than the caller allows.
class GzipLimitError : public DataError {
public:
    using DataError::DataError;
};

/// Unpacks gzip data that arrives in pieces, and never produces more than `limit` bytes. Throws DataError for corrupt
/// data and GzipLimitError at the limit.
class GzipInflater {
public:
    explicit GzipInflater(uint64_t limit);
    ~GzipInflater();

    void Feed(ByteView packed, const std::function<void(ByteView)>& output);

    /// Throws DataError if the data stopped in the middle.
    void Finish() const;

private:
    struct Stream;

    std::unique_ptr<Stream> _stream;
    uint64_t _room;
    bool _complete = false;
};

bool HasGzipSignature(ByteView bytes);
Bytes Gunzip(ByteView packed, uint64_t limit);

/// The same input always gives the same bytes. Levels run from 1 (fast) to 9 (small).
Bytes Gzip(ByteView bytes, int level = 6);

}  // namespace zq
