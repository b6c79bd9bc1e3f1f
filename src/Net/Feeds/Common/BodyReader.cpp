/*
 * Reads shared text and damage fields, each from its own slice of the body.
 */
#include "Net/Feeds/Common/BodyReader.h"

#include "Net/Feeds/Chat/ZqText.h"

namespace zq {

std::string BodyReader::Text(size_t fieldSize) {
    return ZqText::CStr(View(fieldSize));
}

std::string BodyReader::Name() {
    return Text(ZqText::NameField);
}

std::vector<DamageEntry> BodyReader::DamageList() {
    // Braces evaluate in order, so the fields take 1 + 4 + 2 + 1 + 2 = 10 bytes.
    return List(U8(), DamageEntrySize, [](BodyReader& in) {
        return DamageEntry{
            .Kind = in.Kind(), .Serial = in.U32(), .Damage = in.U16(), .Active = in.Bool(), .ActiveDamage = in.U16()};
    });
}

}  // namespace zq
