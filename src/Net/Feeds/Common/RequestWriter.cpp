/*
 * Appends composite fields to a request body in call order and frames the result with its op. The
 * methods return the writer, so calls chain until `Frame`.
 */
#include "Net/Feeds/Common/RequestWriter.h"

#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/ZqWire.h"

namespace zq {

RequestWriter& RequestWriter::Append(ByteView bytes) {
    _body.Append(bytes);
    return *this;
}

RequestWriter& RequestWriter::Zeros(size_t length) {
    _body.Fill(length);
    return *this;
}

RequestWriter& RequestWriter::Text(std::string_view text, size_t fieldSize) {
    const Bytes encoded = ZqText::Cp1251(text, fieldSize);
    // The encoded text is shorter than any field that is not empty, so the padding includes the
    // closing zero.
    return Append(encoded).Zeros(fieldSize - encoded.size());
}

RequestWriter& RequestWriter::Chrid(CombatKind kind, uint16_t index, uint32_t serial) {
    return Kind(kind).U16(index).U32(serial);
}

RequestWriter& RequestWriter::Item(ItemPosition item, uint8_t amount) {
    return U8(item.Storage).U16(item.Serial).U8(amount);
}

RequestWriter& RequestWriter::Consume(std::span<const uint16_t> serials) {
    constexpr size_t Places = 3;
    for (size_t place = 0; place < Places; ++place) {
        // Serials 5 and 9 give 5, 9, `NoItemSerial`; a fourth is not written.
        U16(place < serials.size() ? serials[place] : NoItemSerial);
    }
    return *this;
}

Bytes RequestWriter::Frame() const {
    return ZqWire::Build(_op, _body.View());
}

}  // namespace zq
