/*
 * Holds the hexadecimal conversions and the parts of the byte reader and writer that need no
 * template. Bounds are checked by subtraction or division, not by adding or multiplying, so that
 * huge values cannot wrap round and pass.
 */
#include "Base/Bytes.h"

#include <charconv>

#include "Base/Format.h"

namespace zq {

void detail::ThrowOutOfBounds(size_t offset, size_t length, size_t size) {
    throw DataError(Format("{0} bytes at offset {1} lie past the end of {2} bytes", length, offset, size));
}

std::string ToHex(ByteView bytes) {
    constexpr std::string_view Digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes) {
        // The high half comes first: 0x4a gives "4", then "a".
        hex += Digits[byte >> 4];
        hex += Digits[byte & 15];
    }
    return hex;
}

Bytes FromHex(std::string_view digits) {
    Bytes bytes;
    while (!digits.empty()) {
        if (digits.front() == ' ' || digits.front() == '\n') {
            digits.remove_prefix(1);
            continue;
        }
        const std::string_view pair = digits.substr(0, 2);
        const char* end = std::from_chars(pair.data(), pair.data() + pair.size(), bytes.emplace_back(), 16).ptr;
        // Both characters must have been consumed, which rejects "4g" and a lone last digit; it
        // also ensures that two characters are there to remove.
        if (end - pair.data() != 2) throw DataError(Format("'{0}' is not a hexadecimal byte", pair));
        digits.remove_prefix(2);
    }
    return bytes;
}

size_t ByteReader::CheckedCount(int64_t count, size_t entrySize) const {
    // With 10 bytes left and entries of 4, 10 / 4 allows 2, so a count of 3 throws. An entry size
    // of 0 counts as 1 to avoid dividing by zero.
    if (count < 0 || static_cast<uint64_t>(count) > Remaining() / std::max<size_t>(entrySize, 1)) {
        throw DataError(Format("{0} entries of {1} bytes do not fit into {2} bytes", count, entrySize, Remaining()));
    }
    return static_cast<size_t>(count);
}

ByteWriter& ByteWriter::Append(ByteView bytes) {
    _bytes.insert(_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteWriter& ByteWriter::Fill(size_t length, uint8_t value) {
    _bytes.insert(_bytes.end(), length, value);
    return *this;
}

// "abc" in 5 bytes gets two zeros; "abcdef" in 4 becomes "abcd" with no closing zero.
ByteWriter& ByteWriter::FixedText(std::string_view text, size_t length) {
    const std::string_view kept = text.substr(0, length);
    return Append(AsBytes(kept)).Fill(length - kept.size());
}

ByteWriter& ByteWriter::BytesAt(size_t offset, ByteView bytes) {
    // The offset is tested first, so the subtraction cannot go below zero. Overwriting never grows
    // the buffer.
    if (offset > Size() || bytes.size() > Size() - offset) detail::ThrowOutOfBounds(offset, bytes.size(), Size());
    std::ranges::copy(bytes, _bytes.begin() + offset);
    return *this;
}

}  // namespace zq
