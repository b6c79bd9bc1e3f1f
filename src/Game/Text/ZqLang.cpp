/*
 * Keeps the language of the process in one shared state behind a mutex. Numbered texts are read
 * while the lock is held; translations of data names load on a thread of their own. A data lookup
 * copies the shared future under the lock and waits for it outside, so a slow load does not hold
 * up the other lookups. Switching the language replaces both kinds of text and then tells the
 * listeners, with the lock already released.
 */
#include "Game/Text/ZqLang.h"

#include <chrono>
#include <future>
#include <mutex>

#include "Game/Tables/DataFile.h"
#include "Game/Tables/Lookup.h"
#include "Game/Text/LanguageFiles.h"

namespace zq::ZqLang {
namespace {

using DataLoad = std::shared_future<DataTranslations>;

// An empty future must not be waited on, so `valid` is asked first. The zero timeout only polls.
bool IsDone(const DataLoad& load) {
    return load.valid() && load.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

/// Everything that depends on the language. Its users hold `Gate`, which the loading threads never take.
struct State {
    std::string Code{EnglishCode};
    std::string Previous{EnglishCode};

    std::vector<Language> Languages;
    Path LanguagesFolder;

    std::optional<NumberedTexts> English;
    NumberedTexts Current;  ///< Empty while the language is English.

    DataLoad Translations;
    /// Dropping a load would wait for its thread, so one that a new language has replaced is kept until it ends.
    std::vector<DataLoad> Superseded;

    // Reads the list again when it is empty or the folder has changed. The reference is good only
    // while the caller holds `Gate`.
    const std::vector<Language>& List() {
        const Path folder = LangDir();
        if (Languages.empty() || LanguagesFolder != folder) {
            Languages = ReadLanguageList(folder);
            LanguagesFolder = folder;
        }
        return Languages;
    }

    // English is read once and kept until `Reset`, since it is the fallback for every other
    // language.
    void LoadUiTexts() {
        if (!English) English = ReadUiTexts(LangDir(), EnglishCode);
        Current = Code == EnglishCode ? NumberedTexts() : ReadUiTexts(LangDir(), Code);
    }

    void StartTranslations() {
        // Only loads that have ended are dropped here, so this never waits.
        std::erase_if(Superseded, IsDone);
        if (Translations.valid()) Superseded.push_back(Translations);
        // Folder and code are copied into the task, so the loading thread reads nothing of this
        // state.
        Translations = std::async(std::launch::async, ReadDataTranslations, LangDir(), Code);
    }
};

std::mutex Gate;
State Shared;

std::vector<std::string> ListOf(std::string Language::* field) {
    const std::lock_guard lock(Gate);
    std::vector<std::string> column;
    for (const Language& language : Shared.List()) {
        column.push_back(language.*field);
    }
    return column;
}

/// The caller's copy keeps the tables alive through a switch of language.
DataLoad CurrentTranslations() {
    const std::lock_guard lock(Gate);
    if (!Shared.Translations.valid()) Shared.StartTranslations();
    return Shared.Translations;
}

// Without a table or an entry the text comes back unchanged. The view may point into the table, so
// it must not outlive it.
std::string_view Through(const TextMap<std::string>* table, std::string_view text) {
    const std::string* replacement = table ? ValueOf(*table, text) : nullptr;
    return replacement ? *replacement : text;
}

/// The translation of `source` in the table that `choose` picks; else its English form passed through that table.
/// A language's files are keyed like the English one, so a source whose English the game corrects (or names, as a
/// key the server sends) is found by its own key first.
template <class Choose>
std::string Translate(std::string_view source, Choose choose) {
    // An empty source neither starts a load nor waits for one.
    if (source.empty()) return {};
    const DataLoad load = CurrentTranslations();
    const DataTranslations& tables = load.get();
    const TextMap<std::string>* table = choose(tables);
    if (const std::string* own = table ? ValueOf(*table, source) : nullptr) return *own;
    // With "A" to "B" in `Fix` and "B" to "C" in the table, "A" becomes "C"; without a table it
    // stays "B". The copy is made while `load` still holds the tables.
    return std::string(Through(table, Through(&tables.Fix, source)));
}

}  // namespace

std::vector<std::string> Codes() {
    return ListOf(&Language::Code);
}

std::vector<std::string> Names() {
    return ListOf(&Language::Name);
}

std::vector<std::string> Short() {
    return ListOf(&Language::Short);
}

bool Valid(std::string_view code) {
    const std::lock_guard lock(Gate);
    return FirstWith(Shared.List(), &Language::Code, code) != nullptr;
}

std::string FromSystem(std::string_view tag) {
    std::string code = ToLower(Trim(tag));
    // "pt-BR" has become "pt-br" by now and is cut to "pt"; a tag without a separator stays whole.
    code = code.substr(0, code.find_first_of("-_.@"));
    if (code == "ua") code = "uk";
    if (code == "be" && !Valid(code)) code = "ru";
    return Valid(code) ? code : std::string(EnglishCode);
}

Path LangDir() {
    return DataFolder() / "lang";
}

std::string Code() {
    const std::lock_guard lock(Gate);
    return Shared.Code;
}

std::string Previous() {
    const std::lock_guard lock(Gate);
    return Shared.Previous;
}

int Index() {
    const std::vector<std::string> codes = Codes();
    const auto current = std::ranges::find(codes, Code());
    return current == codes.end() ? 0 : static_cast<int>(current - codes.begin());
}

bool IsEnglish() {
    return Code() == EnglishCode;
}

void Set(std::string_view code) {
    // `Valid` takes `Gate` itself, so it has to run before the lock below.
    const std::string chosen(Valid(code) ? code : EnglishCode);
    std::unique_lock lock(Gate);
    // Missing English means that no texts are loaded, so a `Set` to the same code then counts as a
    // change too.
    const bool changed = chosen != Shared.Code || !Shared.English;
    if (chosen != Shared.Code) Shared.Previous = std::exchange(Shared.Code, chosen);
    Shared.LoadUiTexts();
    Shared.StartTranslations();
    // Listeners look texts up, which takes `Gate`; raising the signal under the lock would
    // deadlock.
    lock.unlock();

    if (changed) Changed().Emit();
}

Signal<>& Changed() {
    static Signal<> changed;
    return changed;
}

// Keeps the chosen code; the next lookup loads again. Dropping the futures may wait for their
// threads, which is possible under `Gate` because those never take it.
void Reset() {
    const std::lock_guard lock(Gate);
    Shared.English.reset();
    Shared.Current.clear();
    Shared.Translations = {};
    Shared.Superseded.clear();
}

void Rescan() {
    // `Reset` locks `Gate` itself, so it must finish before the lock here.
    Reset();
    const std::lock_guard lock(Gate);
    Shared.Languages.clear();
}

std::optional<std::string> Text(int32_t id) {
    const std::lock_guard lock(Gate);
    if (!Shared.English) Shared.LoadUiTexts();
    const std::string* text = ValueOf(Shared.Current, id);
    if (!text) text = ValueOf(*Shared.English, id);
    return text ? std::optional(*text) : std::nullopt;
}

std::string T(int32_t id, std::string_view english) {
    if (auto text = Text(id)) return *std::move(text);
    return std::string(english);
}

std::string Data(std::string_view source) {
    return Translate(source, [](const DataTranslations& tables) { return &tables.All; });
}

// An unknown section gives no table, which leaves the corrected English.
std::string Data(std::string_view section, std::string_view source) {
    return Translate(source, [&](const DataTranslations& tables) { return ValueOf(tables.Sections, section); });
}

std::string DataEnglish(std::string_view source) {
    return Translate(source, [](const DataTranslations&) { return nullptr; });
}

// Also false when no load was started; unlike `WaitData`, this does not start one.
bool DataReady() {
    const std::lock_guard lock(Gate);
    return IsDone(Shared.Translations);
}

void WaitData() {
    CurrentTranslations().wait();
}

}  // namespace zq::ZqLang
