#pragma once

#include "Base/Bytes.h"
#include "Protocol/Records/Record.h"

namespace zq {

/// Reads a message through its record when the body holds every field up to `last`, the last one the caller needs;
/// what lies behind it may be missing and reads as zero. A shorter body throws `DataError` before anything is read,
/// as a body cut short does in every feed.
template <WireRecord T, class Member>
T ReadThrough(ByteView body, Member T::* last) {
    if (!Holds(body, last)) throw DataError("a message body cut short of its record");
    return DecodeRecord<T>(body);
}

}  // namespace zq
