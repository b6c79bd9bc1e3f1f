#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "Protocol/Records/Record.h"

namespace zq {

/// A text behind its length byte, as the lists of variable length carry names. `Limit` is the most bytes a text
/// may have; a longer one is a fault of the sender and is never read.
template <size_t Limit>
struct LengthLedText {
    static_assert(Limit <= 255, "the length is one byte");

    /// Throws `std::invalid_argument` for a text over the limit.
    static void Append(Bytes& out, ByteView text) {
        if (text.size() > Limit) throw std::invalid_argument("a name longer than its list allows");
        out.push_back(static_cast<uint8_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }

    /// The text at `at`, which moves behind it; nothing (and `at` unmoved) when its length is over the limit or
    /// runs past `data`.
    static std::optional<Bytes> Read(ByteView data, size_t& at) {
        if (at >= data.size()) return std::nullopt;
        const size_t length = data[at];
        if (length > Limit || length > data.size() - at - 1) return std::nullopt;
        const auto first = data.begin() + static_cast<std::ptrdiff_t>(at + 1);
        at += 1 + length;
        return Bytes(first, first + static_cast<std::ptrdiff_t>(length));
    }
};

/// The fields of an item that is a name alone.
struct NoFields {
    static constexpr auto Fields(auto&) { return std::tie(); }
};

/// A list whose items are each a length-led name and a record of fixed size behind it, with no count or length of
/// its own: the message's head carries those. The name is kept as its bytes on the wire; their code page is the
/// caller's.
template <WireRecord Fixed, size_t NameLimit>
struct NamedList {
    using Name = LengthLedText<NameLimit>;

    struct Item {
        Bytes Name;
        Fixed Fields{};
    };

    /// The fewest bytes an item takes: an empty name and the fields.
    static constexpr size_t MinItemSize = 1 + WireSize<Fixed>;

    static void Append(Bytes& out, const Item& item) {
        Name::Append(out, ByteView(item.Name));
        const auto fields = EncodeRecord(item.Fields);
        out.insert(out.end(), fields.begin(), fields.end());
    }

    static Bytes Encode(std::span<const Item> items) {
        Bytes out;
        for (const Item& item : items)
            Append(out, item);
        return out;
    }

    /// The item at `at`, which moves behind it; nothing (and `at` unmoved) when any part of it lies past `data` or
    /// its name is over the limit.
    static std::optional<Item> ReadItem(ByteView data, size_t& at) {
        size_t next = at;
        auto name = Name::Read(data, next);
        if (!name || data.size() - next < WireSize<Fixed>) return std::nullopt;
        Item item{.Name = std::move(*name), .Fields = DecodeRecord<Fixed>(data.subspan(next, WireSize<Fixed>))};
        at = next + WireSize<Fixed>;
        return item;
    }

    /// `count` items from `at`, which moves behind the last; nothing (and `at` unmoved) when one of them is bad.
    static std::optional<std::vector<Item>> Read(ByteView data, size_t& at, size_t count) {
        std::vector<Item> items;
        size_t next = at;
        // A count the data cannot hold is refused before any room is taken for it.
        if (count > (data.size() - std::min(next, data.size())) / MinItemSize) return std::nullopt;
        items.reserve(count);
        for (size_t n = 0; n < count; ++n) {
            auto item = ReadItem(data, next);
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
        }
        at = next;
        return items;
    }

    /// Up to `count` items from `at`, which moves behind the last one read: reading stops at the first item that
    /// is not whole, and what came before it is kept.
    static std::vector<Item> ReadLeading(ByteView data, size_t& at, size_t count) {
        std::vector<Item> items;
        for (size_t n = 0; n < count; ++n) {
            auto item = ReadItem(data, at);
            if (!item) break;
            items.push_back(std::move(*item));
        }
        return items;
    }
};

/// The bytes of a message's fixed head and the list of variable length behind it.
template <WireRecord Head>
Bytes EncodeHeaded(const Head& head, ByteView list) {
    const auto fixed = EncodeRecord(head);
    Bytes out(fixed.begin(), fixed.end());
    out.insert(out.end(), list.begin(), list.end());
    return out;
}

}  // namespace zq
