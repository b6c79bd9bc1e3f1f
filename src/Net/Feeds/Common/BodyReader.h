#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Net/Feeds/Common/AttackResult.h"
#include "Net/Feeds/Common/ItemCodes.h"

namespace zq {

/// A `ByteReader` that also knows the fields that many messages share.
class BodyReader : public ByteReader {
public:
    static constexpr size_t DamageEntrySize = 10;

    using ByteReader::ByteReader;

    /// Skips fields that the client has no use for, in the midst of an initialiser: `in.Past(2).U16()`.
    BodyReader& Past(size_t length) {
        Skip(length);
        return *this;
    }

    CombatKind Kind() { return Read<CombatKind>(); }
    ServerItemTable Table() { return Read<ServerItemTable>(); }

    /// A coordinate that travels as a whole number.
    float Coordinate() { return I16(); }

    /// A zero-padded text field, decoded.
    std::string Text(size_t fieldSize);

    /// The name field of a character or guild.
    std::string Name();

    /// Reads `count` entries, or as many as the body holds whole. `readEntry` gets a reader over one entry.
    template <class ReadEntry>
    auto List(size_t count, size_t entrySize, ReadEntry readEntry) {
        count = std::min(count, Remaining() / entrySize);
        std::vector<std::invoke_result_t<ReadEntry, BodyReader&>> entries;
        entries.reserve(count);
        while (entries.size() < count) {
            BodyReader entry(View(entrySize));
            entries.push_back(readEntry(entry));
        }
        return entries;
    }

    /// A `List` of plain numbers.
    template <Scalar T>
    std::vector<T> Numbers(size_t count) {
        return List(count, sizeof(T), [](BodyReader& entry) { return entry.Read<T>(); });
    }

    template <Scalar T, size_t Count>
    std::array<T, Count> Array() {
        std::array<T, Count> values;
        for (T& value : values) {
            value = Read<T>();
        }
        return values;
    }

    /// The tail of every attack message: a count byte and the targets, as many as the body holds.
    std::vector<DamageEntry> DamageList();
};

/// Whether a body holds its head, whose last byte is a count, and all the entries that this announces.
constexpr bool HoldsList(ByteView body, size_t headSize, size_t entrySize) {
    return body.size() >= headSize && body.size() >= headSize + entrySize * body[headSize - 1];
}

}  // namespace zq
