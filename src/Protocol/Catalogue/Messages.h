#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "Base/Bytes.h"
#include "Protocol/Records/Record.h"
#include "Protocol/ZqOp.h"

namespace zq {

/// The lengths that a message's body may have.
struct SizeRule {
    enum class Kind : uint8_t {
        Exact,    ///< `Min` bytes, no more, no less.
        Either,   ///< A short form of `Min` bytes or a long one of `Max`.
        AtLeast,  ///< From `Min` to `Max` bytes; what lies behind the head is the handler's to judge.
        Counted,  ///< A head of `Min` bytes, then up to `Limit` entries of `Entry` bytes each.
    };

    /// A counted list whose count is not written in the body: the length alone tells it.
    static constexpr uint16_t CountByLength = UINT16_MAX;

    /// A one-byte body that may stand in place of the message: the server's result code when it has nothing else
    /// to say. Where a rule allows it, it alone decides a body of one byte.
    enum class Alone : uint8_t {
        Never,
        Code,     ///< Any code, the one of success included.
        Refusal,  ///< An error code, never 0: success always comes with the whole message.
    };

    Kind Of = Kind::Exact;
    uint32_t Min = 0;
    uint32_t Max = 0;
    uint16_t CountAt = CountByLength;  ///< Where the count stands (counted lists).
    uint8_t CountBytes = 1;            ///< 1 or 2, little-endian.
    uint16_t Entry = 0;
    uint16_t Limit = 0;
    uint16_t Least = 0;  ///< The fewest entries a counted list may hold.
    Alone CodeAlone = Alone::Never;
    bool Padded = false;              ///< A counted list may run on behind its entries, up to `Max`.
    bool Text = false;                ///< A counted list of text bytes that one zero closes; none may stand inside it.
    uint16_t SizeAt = CountByLength;  ///< Where a 16-bit number gives the bytes behind it too, beside the count.

    /// Whether a body of this length can be right; a counted list also needs its count, which `Fits` reads.
    constexpr bool FitsLength(size_t size) const {
        if (size == 1 && CodeAlone != Alone::Never) return true;
        switch (Of) {
            case Kind::Exact: return size == Min;
            case Kind::Either: return size == Min || size == Max;
            case Kind::AtLeast: return size >= Min && size <= Max;
            case Kind::Counted:
                return size >= Min + size_t{Least} * Entry && size <= Max && Entry > 0 &&
                       (Padded || (size - Min) % Entry == 0);
        }
        return false;
    }

    /// The shortest body that the rule lets through.
    constexpr uint32_t Shortest() const {
        if (CodeAlone != Alone::Never) return 1;
        return Of == Kind::Counted ? Min + uint32_t{Least} * Entry : Min;
    }

    /// The same rule with a larger ceiling, where the receive guard bounds the message more loosely than its list.
    constexpr SizeRule Within(uint32_t most) const {
        SizeRule wider = *this;
        wider.Max = most;
        return wider;
    }

    /// The same counted list, which needs at least `least` entries.
    constexpr SizeRule NoFewerThan(uint16_t least) const {
        SizeRule fuller = *this;
        fuller.Least = least;
        return fuller;
    }

    /// The same rule, where the server may also answer with its result code alone.
    constexpr SizeRule OrCode() const {
        SizeRule either = *this;
        either.CodeAlone = Alone::Code;
        return either;
    }

    /// The same rule, where the server may also answer with an error code alone.
    constexpr SizeRule OrRefusal() const {
        SizeRule either = *this;
        either.CodeAlone = Alone::Refusal;
        return either;
    }

    /// The same counted list, whose body may hold more than its entries.
    constexpr SizeRule PaddedBehind() const {
        SizeRule padded = *this;
        padded.Padded = true;
        return padded;
    }

    /// The same rule, where the 16-bit number at `at` also gives the length of all that follows it.
    constexpr SizeRule WithSizeAt(uint16_t at) const {
        SizeRule sized = *this;
        sized.SizeAt = at;
        return sized;
    }

    /// Whether the body has one of the lengths allowed, and for a counted list the one that its count names.
    bool Fits(ByteView body) const;
};

namespace Size {

constexpr SizeRule Exact(uint32_t size) {
    return {.Of = SizeRule::Kind::Exact, .Min = size, .Max = size};
}

constexpr SizeRule Either(uint32_t shortForm, uint32_t longForm) {
    return {.Of = SizeRule::Kind::Either, .Min = shortForm, .Max = longForm};
}

constexpr SizeRule AtLeast(uint32_t least, uint32_t most) {
    return {.Of = SizeRule::Kind::AtLeast, .Min = least, .Max = most};
}

/// The whole message of `whole` bytes, or a refusal: an error code alone.
constexpr SizeRule WholeOrRefusal(uint32_t whole) {
    return Exact(whole).OrRefusal();
}

/// A head of `head` bytes holding at `countAt` the number of the `entry`-byte entries behind it.
constexpr SizeRule Counted(uint16_t countAt, uint32_t head, uint16_t entry, uint16_t limit, uint8_t countBytes = 1) {
    return {.Of = SizeRule::Kind::Counted,
            .Min = head,
            .Max = head + uint32_t{entry} * limit,
            .CountAt = countAt,
            .CountBytes = countBytes,
            .Entry = entry,
            .Limit = limit};
}

/// A head of `sizeAt` bytes, the size of a text in `sizeBytes`, that many bytes of text and the zero that closes it.
/// The head counts the size and the zero.
constexpr SizeRule Text(uint16_t sizeAt, uint16_t least, uint16_t most, uint8_t sizeBytes = 1) {
    SizeRule text = Counted(sizeAt, uint32_t{sizeAt} + sizeBytes + 1, 1, most, sizeBytes);
    text.Least = least;
    text.Text = true;
    return text;
}

/// As `Counted`, where the number of entries follows from the length alone.
constexpr SizeRule Repeated(uint32_t head, uint16_t entry, uint16_t least, uint16_t most) {
    return {.Of = SizeRule::Kind::Counted,
            .Min = head,
            .Max = head + uint32_t{entry} * most,
            .Entry = entry,
            .Limit = most,
            .Least = least};
}

}  // namespace Size

/// Who speaks a message. The client sends what goes to the server and handles what comes from it; the stand-in
/// server does the reverse.
enum Speakers : uint8_t {
    ClientSide = 1,
    StandInSide = 2,
    BothSides = ClientSide | StandInSide,
};

/// Where a message's record keeps the list that ends it, and the count of that list where the record names one.
struct RecordList {
    uint32_t At = 0;         ///< Where the list begins.
    uint16_t Entry = 0;      ///< The size of one entry; 0 where the record ends in no list.
    uint16_t Room = 0;       ///< How many entries the record holds.
    uint32_t CountAt = 0;    ///< Where the count stands.
    uint8_t CountBytes = 0;  ///< The width of the count; 0 where the record names none.
};

/// One message that the client or the stand-in speaks.
struct ZqMessage {
    ZqOp Op;
    bool ToServer = false;
    std::string_view Name;
    SizeRule Size;
    uint8_t Speakers = BothSides;
    uint32_t RecordSize = 0;  ///< The size of the record that lays the message out; 0 where it has none.
    RecordList List;          ///< The list that ends the record, where it ends in one.

    constexpr bool Client() const { return (Speakers & ClientSide) != 0; }
    constexpr bool StandIn() const { return (Speakers & StandInSide) != 0; }
};

/// The messages that this system speaks, one entry per message and direction, with the lengths that each may
/// have. The wider vocabulary of the servers, which also names what nobody here speaks, is `ZqOpTable`.
namespace ZqMessages {

/// Ordered by opcode, the messages to the server before those from it.
std::span<const ZqMessage> All();

/// The entry of a message in one direction, or null.
const ZqMessage* Find(ZqOp op, bool toServer);

/// Whether a body fits its message's entry; a message without one fits nothing.
bool Fits(ZqOp op, bool toServer, ByteView body);

/// Reads a message through its record once its body has a length that the entry allows.
template <WireMessage T>
std::optional<T> TryRead(ByteView body, bool toServer = false) {
    if (!Fits(T::Op, toServer, body)) return std::nullopt;
    return DecodeRecord<T>(body);
}

}  // namespace ZqMessages
}  // namespace zq
