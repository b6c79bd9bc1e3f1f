/*
 * Keeps the labels of the registered UIs in step with the current language. One process-wide state
 * holds the UIs, the sans font and the subscription to the change signal of ZqLang. A change walks
 * the tree of each UI, renews its font and texts, and then emits the signal that Changed returns.
 * ZqTextFit works on a single label: when that is laid out again, it looks for a size at which the
 * translation fits and notes shrinks and overflows in two maps, which WriteReport appends to a
 * file.
 */
#include "UI/Kit/ZqLangUi.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Base/Console.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Device.h"
#include "Platform/Launch.h"
#include "Platform/Settings.h"
#include "UI/Kit/ZqUi.h"

namespace zq {
namespace {

struct LanguageState {
    bool Started = false;
    // Not owned: a UI must be unregistered before it is destroyed, or the next language change
    // follows a dangling pointer.
    std::vector<ZqUi*> Uis;
    // An empty optional means not looked up yet; a null font inside it means that the lookup found
    // none and is not repeated.
    std::optional<FontPtr> Sans;
    Signal<> Changed;
    Subscription OnLanguage;
};

LanguageState& State() {
    static LanguageState state;
    return state;
}

constexpr std::pair<std::string_view, std::string_view> DeviceLanguages[] = {
    {"Romanian", "ro"},  {"Belarusian", "be"}, {"German", "de"},     {"French", "fr"},  {"English", "en"},
    {"Polish", "pl"},    {"Czech", "cs"},      {"Dutch", "nl"},      {"Russian", "ru"}, {"Spanish", "es"},
    {"Ukrainian", "uk"}, {"Turkish", "tr"},    {"Portuguese", "pt"}, {"Italian", "it"},
};

// Visits a parent before its children, by index, so a visitor may attach behaviours but must not
// remove or reorder elements.
void Walk(Element& element, const std::function<void(Element&)>& visit) {
    visit(element);
    for (size_t i = 0; i < element.ChildCount(); ++i)
        Walk(element.Child(i), visit);
}

void OnLanguageChanged() {
    const std::string previous = ZqLang::Previous();
    for (ZqUi* ui : State().Uis) {
        ui->ApplyLanguageFont();
        Walk(ui->Screen, [&](Element& element) {
            Label* label = element.As<Label>();
            // The return leaves only this visit, so the children of a kept label are still walked.
            // The keep mark also wins over a number.
            if (!label || element.Get<ZqLangKeep>()) return;
            if (const ZqLangText* numbered = element.Get<ZqLangText>()) {
                std::string now = ZqStep3Data::Text(numbered->Id);
                if (now != label->Text()) label->SetText(std::move(now));
                return;
            }
            if (label->Text().empty()) return;
            // A plain label has no number, so its words are looked up in the previous language;
            // without a result the text stays as it is.
            const std::optional<std::string> again = ZqLang::Retranslate(label->Text(), previous);
            if (again && *again != label->Text()) label->SetText(*again);
        });
    }
    // Emitted after the loop, so that listeners find the labels of all registered UIs already
    // translated.
    State().Changed.Emit();
}

}  // namespace

namespace ZqLangUi {

// The match is exact: "Russian" gives "ru", while "russian" falls through to the device's tag,
// with "en" standing in only for an empty tag.
std::string SystemCode(std::string_view language) {
    for (const auto& [name, code] : DeviceLanguages) {
        if (name == language) return std::string(code);
    }
    // Other languages go by the device's own tag.
    const std::string tag = Device::Current().Language;
    return tag.empty() ? "en" : tag;
}

// Each source is asked only while the code is still empty, and a value that is not valid counts as
// absent: with an unknown -zqLang and a saved "de", the result is "de". Developer runs skip the
// saved choice and the device's language, and so end at "en".
void Init() {
    LanguageState& state = State();
    if (state.Started) return;
    state.Started = true;
    const Launch& launch = Launch::Current();
    std::string code;
    if (const auto option = launch.ArgumentValue("-zqLang"); option && ZqLang::Valid(*option)) code = *option;
    if (code.empty() && !launch.Options.Developer) {
        try {
            const std::string saved = Settings::Current().GetString(PrefKey);
            if (ZqLang::Valid(saved)) code = saved;
        } catch (const std::exception&) {
            // An unreadable store counts as no choice.
        }
    }
    if (code.empty()) {
        if (const auto variable = launch.Variable("ZQ_LANG"); variable && ZqLang::Valid(*variable)) code = *variable;
    }
    if (code.empty()) code = launch.Options.Developer ? "en" : ZqLang::FromSystem(Device::Current().Language);
    ZqLang::Set(code);
    state.OnLanguage = ZqLang::Changed().Connect(OnLanguageChanged);
}

void Forget() {
    // Only the flag is reset; the registered UIs, the font and the subscription stay.
    State().Started = false;
}

void Choose(std::string_view code) {
    if (!ZqLang::Valid(code)) return;
    try {
        Settings::Current().SetString(PrefKey, code);
        Settings::Current().Flush();
    } catch (const std::exception&) {
        // The choice still holds for this run.
    }
    ZqLang::Set(code);
}

void Register(ZqUi& ui) {
    auto& uis = State().Uis;
    if (std::ranges::find(uis, &ui) == uis.end()) uis.push_back(&ui);
    // Connects here too, so that language changes reach the UIs even when Init has not run.
    if (!State().OnLanguage.IsConnected()) State().OnLanguage = ZqLang::Changed().Connect(OnLanguageChanged);
}

void Unregister(ZqUi& ui) {
    std::erase(State().Uis, &ui);
}

FontPtr Sans() {
    LanguageState& state = State();
    // Without a canvas system nothing is stored, so a later call tries again.
    if (!state.Sans && CanvasSystem::Exists()) state.Sans = CanvasSystem::Current().Fonts().Named({"ZqSans"});
    return state.Sans ? *state.Sans : nullptr;
}

FontPtr FontFor(const FontPtr& font) {
    if (ZqLang::IsEnglish()) return font;
    FontPtr sans = Sans();
    return sans ? sans : font;
}

FontPtr NameFont(const FontPtr& font) {
    FontPtr sans = Sans();
    return sans ? sans : font;
}

// Marks only the labels that exist now; those added below later need another call, which skips the
// ones already marked.
void Keep(Element& root) {
    Walk(root, [](Element& element) {
        if (element.As<Label>() && !element.Get<ZqLangKeep>()) element.Attach<ZqLangKeep>();
    });
}

void Numbered(Element& root, int id) {
    // Walk cannot be stopped early, so this flag turns the remaining visits into no-ops once the
    // first label is tied.
    bool tied = false;
    Walk(root, [&](Element& element) {
        if (tied || !element.As<Label>()) return;
        tied = true;
        if (ZqLangText* numbered = element.Get<ZqLangText>()) {
            numbered->Id = id;
        } else {
            element.Attach<ZqLangText>(id);
        }
    });
}

Signal<>& Changed() {
    return State().Changed;
}

// For a text "Name" under "Row" under "Panel" under "CGUIShop", the place is "CGUIShop/Row/Name":
// the direct parent, plus the nearest ancestor above it with that prefix. The root itself is not
// considered. Line breaks are escaped to keep each entry on one line.
std::string ReportKey(const Element& text) {
    std::string place = text.Name;
    if (const Element* parent = text.Parent()) {
        place = parent->Name + "/" + place;
        for (const Element* above = parent->Parent(); above && above->Parent(); above = above->Parent()) {
            if (above->Name.starts_with("CGUI")) {
                place = above->Name + "/" + place;
                break;
            }
        }
    }
    const Label* label = text.As<Label>();
    return ZqLang::Code() + " | " + place + " | " + ReplaceAll(label ? label->Text() : "", "\n", "\\n");
}

void ReportOverflow(const Element& text, float needed, float available) {
    Overflows[ReportKey(text)] = Format("OVERFLOW: needs {0:0} px, has {1:0} px", needed, available);
}

void ReportShrink(const Element& text, float size, float baseSize) {
    Shrunk[ReportKey(text)] = Format("shrunk {0} -> {1} px", baseSize, size);
}

// Appends and leaves the maps filled, so a second call writes the same entries again.
void WriteReport() {
    const auto file = Launch::Current().ArgumentValue("-zqLangReport");
    if (!file || file->empty()) return;
    try {
        std::string lines;
        for (const auto& [key, line] : Overflows)
            lines += key + " | " + line + "\n";
        for (const auto& [key, line] : Shrunk)
            lines += key + " | " + line + "\n";
        File out(*file, File::Mode::Append);
        out.Write(std::string_view(lines));
    } catch (const std::exception& error) {
        Console::Warning("[zq lang] report: {0}", error.what());
    }
}

}  // namespace ZqLangUi

ZqTextFit::ZqTextFit(Element& element, float baseSize) : BaseSize(baseSize), _element(element) {
    if (Label* label = element.As<Label>()) _relaid = label->Relaid.Connect([this] { Fit(); });
}

ZqTextFit& ZqTextFit::Init(Element& text, float baseSize) {
    if (ZqTextFit* fit = text.Get<ZqTextFit>()) {
        fit->BaseSize = baseSize;
        // Makes the next Fit see a change even if text and width are the same; the new base size
        // takes effect only then.
        fit->_lastLanguage = -1;
        return *fit;
    }
    return text.Attach<ZqTextFit>(baseSize);
}

void ZqTextFit::Fit() {
    Label* label = _element.As<Label>();
    if (_busy || !label) return;
    const float width = _element.RectSize().x;
    const auto same = [](float a, float b) {
        // Relative tolerance of one millionth: at a width of 200, differences below 0.0002 count
        // as equal.
        return std::abs(a - b) <
               std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 8 * std::numeric_limits<float>::min());
    };
    if (label->Text() == _lastText && ZqLang::Index() == _lastLanguage && same(width, _lastWidth)) return;
    _lastText = label->Text();
    _lastLanguage = ZqLang::Index();
    _lastWidth = width;
    _busy = true;
    // Resets the flag on every way out, including the early returns and exceptions.
    struct Clear {
        bool& Busy;
        ~Clear() { Busy = false; }
    } clear{_busy};
    if (ZqLang::IsEnglish() || label->Text().empty() || width < 8 || BaseSize <= ZqLangUi::MinPx ||
        label->Style().Wrap) {
        label->SetSize(BaseSize);
        return;
    }
    FontLibrary& fonts = CanvasSystem::Current().Fonts();
    float chosen = ZqLangUi::MinPx;
    float measured = 0;
    // From a base of 12 this tries 12, 11, 10 and 9, and takes the first size whose widest line
    // fits, with one unit of slack: 101 still fits into 100.
    for (float size = BaseSize; size >= ZqLangUi::MinPx; --size) {
        TextStyle style = label->Style();
        style.Size = size;
        measured = 0;
        for (const std::string_view line : Split(label->Text(), "\n")) {
            measured = std::max(measured, MeasureText(fonts, style, line).x);
        }
        if (width + 1 >= measured) {
            chosen = size;
            if (size < BaseSize) ZqLangUi::ReportShrink(_element, size, BaseSize);
            label->SetSize(chosen);
            return;
        }
    }
    // Reached when no size fitted; the width reported is that of the last size tried.
    ZqLangUi::ReportOverflow(_element, measured, width);
    label->SetSize(chosen);
}

}  // namespace zq
