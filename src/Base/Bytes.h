#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zq {

static_assert(std::endian::native == std::endian::little, "values are read and written in the host's byte order");

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

inline ByteView AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes ToBytes(ByteView bytes) {
    return {bytes.begin(), bytes.end()};
}

/// Two lower-case digits a byte.
std::string ToHex(ByteView bytes);

/// Reads pairs of digits of either case and skips blanks; throws DataError on anything else.
Bytes FromHex(std::string_view digits);

/// Data from outside (the wire, a file, a setting) is not what its format promises.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An integer, floating-point number or enum: what can be read from bytes whatever they hold.
template <class T>
concept Scalar = (std::is_arithmetic_v<T> || std::is_enum_v<T>) && !std::is_same_v<T, bool>;

namespace detail {
[[noreturn]] void ThrowOutOfBounds(size_t offset, size_t length, size_t size);
}

/// Reads little-endian values from bytes that it does not own, in sequence or by offset. Reading past the end
/// throws DataError.
class ByteReader {
public:
    explicit ByteReader(ByteView bytes) : _bytes(bytes) {}

    size_t Size() const { return _bytes.size(); }
    size_t Position() const { return _position; }
    size_t Remaining() const { return _bytes.size() - _position; }
    bool AtEnd() const { return Remaining() == 0; }

    void Seek(size_t position) {
        ViewAt(position, 0);
        _position = position;
    }
    void Skip(size_t length) { View(length); }

    template <Scalar T>
    T Read() {
        return Decode<T>(View(sizeof(T)));
    }
    uint8_t U8() { return Read<uint8_t>(); }
    int8_t I8() { return Read<int8_t>(); }
    uint16_t U16() { return Read<uint16_t>(); }
    int16_t I16() { return Read<int16_t>(); }
    uint32_t U32() { return Read<uint32_t>(); }
    int32_t I32() { return Read<int32_t>(); }
    uint64_t U64() { return Read<uint64_t>(); }
    int64_t I64() { return Read<int64_t>(); }
    float F32() { return Read<float>(); }
    double F64() { return Read<double>(); }
    bool Bool() { return U8() != 0; }

    ByteView View(size_t length) {
        const ByteView view = ViewAt(_position, length);
        _position += length;
        return view;
    }
    ByteView Rest() { return View(Remaining()); }

    /// The undecoded text of a zero-padded field, up to its first zero.
    std::string_view FixedText(size_t length) { return UpToZero(View(length)); }

    /// Answers `count` if that many entries can still follow, and throws otherwise. Call it before allocating.
    size_t CheckedCount(int64_t count, size_t entrySize) const;

    template <Scalar T>
    T At(size_t offset) const {
        return Decode<T>(ViewAt(offset, sizeof(T)));
    }
    uint8_t U8At(size_t offset) const { return At<uint8_t>(offset); }
    int8_t I8At(size_t offset) const { return At<int8_t>(offset); }
    uint16_t U16At(size_t offset) const { return At<uint16_t>(offset); }
    int16_t I16At(size_t offset) const { return At<int16_t>(offset); }
    uint32_t U32At(size_t offset) const { return At<uint32_t>(offset); }
    int32_t I32At(size_t offset) const { return At<int32_t>(offset); }
    uint64_t U64At(size_t offset) const { return At<uint64_t>(offset); }
    int64_t I64At(size_t offset) const { return At<int64_t>(offset); }
    float F32At(size_t offset) const { return At<float>(offset); }
    double F64At(size_t offset) const { return At<double>(offset); }
    std::string_view FixedTextAt(size_t offset, size_t length) const { return UpToZero(ViewAt(offset, length)); }

    ByteView ViewAt(size_t offset, size_t length) const {
        if (offset > Size() || length > Size() - offset) detail::ThrowOutOfBounds(offset, length, Size());
        return _bytes.subspan(offset, length);
    }

private:
    template <Scalar T>
    static T Decode(ByteView bytes) {
        std::array<uint8_t, sizeof(T)> raw;
        std::copy_n(bytes.begin(), sizeof(T), raw.begin());
        return std::bit_cast<T>(raw);
    }

    static std::string_view UpToZero(ByteView field) {
        const std::string_view text = AsText(field);
        return text.substr(0, text.find('\0'));
    }

    ByteView _bytes;
    size_t _position = 0;
};

/// Builds little-endian bytes: appends in sequence, or overwrites by offset (which throws DataError past the end).
class ByteWriter {
public:
    ByteWriter() = default;

    /// Starts with `size` zero bytes, to be filled by offset.
    explicit ByteWriter(size_t size) : _bytes(size) {}

    size_t Size() const { return _bytes.size(); }
    ByteView View() const { return _bytes; }

    /// Hands the bytes over and leaves the writer empty.
    Bytes Take() { return std::move(_bytes); }

    template <Scalar T>
    ByteWriter& Write(T value) {
        return Append(std::bit_cast<std::array<uint8_t, sizeof(T)>>(value));
    }
    ByteWriter& U8(uint8_t value) { return Write(value); }
    ByteWriter& I8(int8_t value) { return Write(value); }
    ByteWriter& U16(uint16_t value) { return Write(value); }
    ByteWriter& I16(int16_t value) { return Write(value); }
    ByteWriter& U32(uint32_t value) { return Write(value); }
    ByteWriter& I32(int32_t value) { return Write(value); }
    ByteWriter& U64(uint64_t value) { return Write(value); }
    ByteWriter& I64(int64_t value) { return Write(value); }
    ByteWriter& F32(float value) { return Write(value); }
    ByteWriter& F64(double value) { return Write(value); }
    ByteWriter& Bool(bool value) { return U8(value ? 1 : 0); }
    ByteWriter& Append(ByteView bytes);
    ByteWriter& Fill(size_t length, uint8_t value = 0);

    /// Appends a field of exactly `length` bytes: the text as it is, cut or padded with zeros.
    ByteWriter& FixedText(std::string_view text, size_t length);

    template <Scalar T>
    ByteWriter& WriteAt(size_t offset, std::type_identity_t<T> value) {
        return BytesAt(offset, std::bit_cast<std::array<uint8_t, sizeof(T)>>(value));
    }
    ByteWriter& BytesAt(size_t offset, ByteView bytes);

private:
    Bytes _bytes;
};

}  // namespace zq
