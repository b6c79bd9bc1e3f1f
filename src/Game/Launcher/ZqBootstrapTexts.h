#pragma once

#include <string>
#include <string_view>

#include "Base/Format.h"

namespace zq::ZqBootstrapTexts {

/// "en", "ru" or "uk": from the saved language, else the device's; "be" reads Russian, anything else English.
std::string PickLang(std::string_view saved, std::string_view device);

/// The text of `key` in `lang`; a key without an entry gives itself.
std::string_view Text(std::string_view lang, std::string_view key);

template <class... Args>
std::string S(std::string_view lang, std::string_view key, const Args&... args) {
    if constexpr (sizeof...(args) == 0) {
        return std::string(Text(lang, key));
    } else {
        return Format(Text(lang, key), args...);
    }
}

}  // namespace zq::ZqBootstrapTexts
