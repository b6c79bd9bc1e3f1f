/*
 * Turns the field notation into bytes: Wire splits the text at blanks and takes the repeat count
 * off a field, and WriteField picks the writer call by the field's first letter.
 */
#include "Support/Net/WireNotation.h"

#include <stdexcept>

#include "Base/Text.h"

namespace zq {
namespace {

void WriteField(ByteWriter& out, char kind, const std::string& value) {
    switch (kind) {
        // Numbers are parsed as signed 64-bit and then cut to their width, so b-1 writes 0xFF.
        case 'b': out.U8(static_cast<uint8_t>(std::stoll(value))); break;
        case 'w': out.U16(static_cast<uint16_t>(std::stoll(value))); break;
        case 'd': out.U32(static_cast<uint32_t>(std::stoll(value))); break;
        case 'q': out.I64(std::stoll(value)); break;
        case 'f': out.F32(std::stof(value)); break;
        case 'F': out.F64(std::stod(value)); break;
        // stoul stops at the colon: 17:Bob gives the width 17 and the text Bob.
        case 't': out.FixedText(value.substr(value.find(':') + 1), std::stoul(value)); break;
        case 'z': out.Fill(std::stoul(value)); break;
        case 'x': out.Fill(std::stoul(value), 0xEE); break;
        default: throw std::invalid_argument(fmt::format("no such kind of field: {}", kind));
    }
}

}  // namespace

Bytes Wire(std::string_view fields) {
    ByteWriter out;
    for (const std::string_view field : Split(fields, " ", EmptyParts::Skip)) {
        // w2*3 gives the kind w and the parts 2 and 3. Blanks and * divide, so a text field cannot
        // contain them; a count of 0 writes nothing.
        const std::vector<std::string_view> parts = Split(field.substr(1), "*");
        for (int left = parts.size() > 1 ? ParseInt(parts[1]).value() : 1; left > 0; --left) {
            WriteField(out, field[0], std::string(parts[0]));
        }
    }
    return out.Take();
}

}  // namespace zq
