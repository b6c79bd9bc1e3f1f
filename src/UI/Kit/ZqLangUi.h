#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Signal.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Font.h"

namespace zq {

class Label;
class ZqUi;

/// The UI side of the language: the choice at start and by the player, the sans font for texts that are not
/// English, and the re-translation of every text on screen when the language changes. Main thread only.
namespace ZqLangUi {

inline constexpr std::string_view PrefKey = "zq.lang";
inline constexpr float MinPx = 9;

/// Report lines by a text's path.
inline std::map<std::string, std::string> Overflows;
inline std::map<std::string, std::string> Shrunk;

/// Chooses the language once, before the first scene: the option -zqLang, the saved choice (not in the
/// developer's editor), ZQ_LANG, then the device's language.
void Init();
/// Lets the next `Init` choose again: for each start of the client in a process that runs it more than once.
void Forget();
/// The player's choice; ignored unless the content offers it. Saved, then applied.
void Choose(std::string_view code);
/// The code for a device language given by its English name ("Russian"); "en" when unknown.
std::string SystemCode(std::string_view language);
void Register(ZqUi& ui);
void Unregister(ZqUi& ui);
/// The sans font, made on first use; null when the game has none.
FontPtr Sans();
/// The font for texts of the current language: the given one for English or without a sans font.
FontPtr FontFor(const FontPtr& font);
/// For names that players chose, which may be in any script.
FontPtr NameFont(const FontPtr& font);
/// Marks every text below so that a language change leaves it alone.
void Keep(Element& root);
/// Ties the first text at or below `root` to the numbered game text `id` that it shows, so that a language change
/// reads that text again in the new language.
void Numbered(Element& root, int id);
/// After a change has reached every UI.
Signal<>& Changed();
void ReportOverflow(const Element& text, float needed, float available);
void ReportShrink(const Element& text, float size, float baseSize);
/// The key of a text in the reports: language, place and text.
std::string ReportKey(const Element& text);
/// Writes the reports to the file that follows -zqLangReport, if any.
void WriteReport();

}  // namespace ZqLangUi

/// Marks a text that must not be re-translated.
class ZqLangKeep final : public Behaviour {
public:
    explicit ZqLangKeep(Element&) {}
};

/// A text that shows a numbered game text. A language change reads it again by its number: several numbers may
/// share the words of one language and not those of another, so the words alone cannot tell which text it was.
class ZqLangText final : public Behaviour {
public:
    ZqLangText(Element&, int id) : Id(id) {}
    int Id;
};

/// Shrinks a label's size, one unit at a time down to 9, while a translation is wider than its rect. Runs when the
/// label was set again, and on request.
class ZqTextFit final : public Behaviour {
public:
    float BaseSize;

    ZqTextFit(Element& element, float baseSize);
    /// Attaches one, or re-bases the one there.
    static ZqTextFit& Init(Element& text, float baseSize);
    void Fit();

private:
    Element& _element;
    bool _busy = false;
    std::string _lastText;
    int _lastLanguage = -1;
    float _lastWidth = 0;
    Subscription _relaid;
};

}  // namespace zq
