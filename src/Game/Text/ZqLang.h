#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Signal.h"
#include "Game/Text/Placeholders.h"
#include "Platform/Files.h"

/// The UI language of the process: texts by id with English as the fallback, and translations of the names in the
/// data tables. Texts may be looked up from any thread; the language is switched on the main thread.
namespace zq::ZqLang {

/// Ids from here on are the client's own texts; those below translate the game's numbered texts.
constexpr int32_t ClientBase = 900000;
constexpr std::string_view ItemDescSection = "item_desc";

/// The languages that the content offers, as three parallel lists. English is always among them.
std::vector<std::string> Codes();
std::vector<std::string> Names();
std::vector<std::string> Short();
bool Valid(std::string_view code);
/// The offered language that suits a device's language tag, such as "pt-BR".
std::string FromSystem(std::string_view tag);
Path LangDir();

std::string Code();
/// The code before the last change of language.
std::string Previous();
/// The position of the current language in `Codes`.
int Index();
bool IsEnglish();

/// Switches the language; one that is not offered means English.
void Set(std::string_view code);
/// Raised after each `Set` that changed what is shown.
Signal<>& Changed();
/// Forgets the loaded texts, so that they are read again.
void Reset();
/// Forgets the language list too: for when new content was installed.
void Rescan();

/// The text in the current language, else in English.
std::optional<std::string> Text(int32_t id);
/// The same, with the caller's English as the last resort.
std::string T(int32_t id, std::string_view english);

/// Fills the C-style placeholders of a text; see `FillStyle::Full` for how it differs from C.
template <class... Args>
std::string Printf(std::string_view format, const Args&... args) {
    return Fill(FillStyle::Full, format, args...);
}

template <class... Args>
std::string F(int32_t id, std::string_view english, const Args&... args) {
    return Printf(T(id, english), args...);
}

/// A text of the data tables in the current language. These wait while the translations load.
std::string Data(std::string_view source);
std::string Data(std::string_view section, std::string_view source);
std::string DataEnglish(std::string_view source);
bool DataReady();
void WaitData();

/// A text that was put on screen in the language `from`, in the current one; nothing when it is not recognised.
/// Main thread only.
std::optional<std::string> Retranslate(std::string_view text, std::string_view from);

}  // namespace zq::ZqLang
