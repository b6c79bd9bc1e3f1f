#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Game/Text/ZqLang.h"

namespace zq {

/// A client text by id with its English fallback.
struct LangText {
    int32_t Id = 0;
    std::string_view English;

    std::string Text() const { return ZqLang::T(Id, English); }
};

/// The entry of `code`, or `other` past the end of the table.
inline const LangText& TextFor(std::span<const LangText> table, size_t code, const LangText& other) {
    return code < table.size() ? table[code] : other;
}

/// The text of a result or stop code: its entry, or past the end of the table `other` filled with the code.
inline std::string CodeText(std::span<const LangText> table, uint8_t code, const LangText& other) {
    return code < table.size() ? table[code].Text() : ZqLang::Printf(other.Text(), int{code});
}

/// "HP", "FP" or "SP" for a potion kind (0, 1, anything else).
inline std::string PotionKindText(int kind) {
    if (kind == 0) return ZqLang::T(902118, "HP");
    if (kind == 1) return ZqLang::T(902119, "FP");
    return ZqLang::T(902120, "SP");
}

}  // namespace zq
