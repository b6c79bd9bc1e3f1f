/*
 * Packs and unpacks gzip data with zlib, moving input and output through pieces of 64 KiB.
 * GzipInflater keeps its state between calls of Feed, hands out what it unpacks and counts it
 * against one limit for all members; Finish then checks that the data did not stop in the middle
 * of one. Gunzip runs that sequence on a whole buffer, and Gzip is its counterpart.
 */
#include "Platform/Gzip.h"

#define ZLIB_CONST
#include <zlib.h>

#include "Base/Format.h"
#include "Base/ScopeExit.h"

namespace zq {
namespace {

// Adding 16 to the window bits makes zlib use the gzip header and trailer instead of its own.
constexpr int GzipWindowBits = MAX_WBITS + 16;
constexpr int DefaultMemoryLevel = 8;

/// zlib counts in 32 bits, so it gets its input in pieces.
constexpr size_t PieceSize = 64 * 1024;

void TakePiece(z_stream& stream, ByteView& input) {
    // A new piece is taken only when zlib has used up the last. next_in points into the caller's
    // bytes, which must stay alive meanwhile.
    if (stream.avail_in > 0) return;
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(std::min(input.size(), PieceSize));
    input = input.subspan(stream.avail_in);
}

}  // namespace

struct GzipInflater::Stream : z_stream {
    std::array<uint8_t, PieceSize> Buffer;
};

GzipInflater::GzipInflater(uint64_t limit) : _stream(std::make_unique<Stream>()), _room(limit) {
    if (inflateInit2(_stream.get(), GzipWindowBits) != Z_OK) throw std::bad_alloc();
}

GzipInflater::~GzipInflater() {
    inflateEnd(_stream.get());
}

void GzipInflater::Feed(ByteView packed, const std::function<void(ByteView)>& output) {
    Stream& stream = *_stream;
    // After an exception, this could still count input of the earlier call.
    stream.avail_in = 0;
    bool outputWaiting = false;
    while (!packed.empty() || stream.avail_in > 0 || outputWaiting) {
        if (_complete) inflateReset(&stream);  // a file may hold several members
        TakePiece(stream, packed);
        stream.next_out = stream.Buffer.data();
        stream.avail_out = PieceSize;

        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            throw DataError(Format("gzip: {0}", stream.msg ? stream.msg : "corrupt data"));
        }
        _complete = result == Z_STREAM_END;
        // A full buffer may mean that zlib holds more output, even with no input left. If it holds
        // none, the next round gives Z_BUF_ERROR, which is therefore no failure above.
        outputWaiting = !_complete && stream.avail_out == 0;

        const size_t produced = PieceSize - stream.avail_out;
        // Checked before the output sees the piece. With a limit of 100000, a first full piece of
        // 65536 leaves 34464, and a second full one throws.
        if (produced > _room) throw GzipLimitError("gzip: the data is longer than allowed");
        _room -= produced;
        if (produced > 0) output({stream.Buffer.data(), produced});
    }
}

void GzipInflater::Finish() const {
    if (!_complete) throw DataError("gzip: unexpected end");
}

bool HasGzipSignature(ByteView bytes) {
    return AsText(bytes).starts_with("\x1F\x8B");
}

Bytes Gunzip(ByteView packed, uint64_t limit) {
    ByteWriter unpacked;
    GzipInflater inflater(limit);
    inflater.Feed(packed, [&](ByteView piece) { unpacked.Append(piece); });
    inflater.Finish();
    return unpacked.Take();
}

Bytes Gzip(ByteView bytes, int level) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, GzipWindowBits, DefaultMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::invalid_argument("gzip: cannot start at this level");
    }
    const ScopeExit end([&] { deflateEnd(&stream); });

    ByteWriter packed;
    Bytes buffer(PieceSize);
    for (int result = Z_OK; result != Z_STREAM_END;) {
        TakePiece(stream, bytes);
        stream.next_out = buffer.data();
        stream.avail_out = PieceSize;
        // `bytes` is empty once the last piece has been taken, so that piece already goes in with
        // Z_FINISH: 100000 bytes go as 65536, then 34464. Empty input finishes at once and still
        // gives a valid file.
        result = deflate(&stream, bytes.empty() ? Z_FINISH : Z_NO_FLUSH);
        packed.Append({buffer.data(), PieceSize - stream.avail_out});
    }
    return packed.Take();
}

}  // namespace zq
