/*
 * Fills one ZqGameConfig from four kinds of source: saved JSON, environment variables, INI text
 * and the command line. Except for the JSON, each source goes through a table that pairs a name
 * with a plain function, so a new setting is a new row and not a new branch. The functions write
 * straight into the config and keep no record of the source, so where two layers set the same
 * field, the one applied later wins. That order is up to the caller.
 */
#include "Game/Services/ConfigSources.h"

#include "Base/Json.h"
#include "Base/Text.h"
#include "Game/Tables/Lookup.h"

namespace zq {
namespace {

using Config = ZqGameConfig;

// Inclusive: 0 to 4 are taken, while 5 leaves CreateRaceSex as it was.
constexpr uint8_t MaxRaceSex = 4;
constexpr size_t ClassCodeLength = 4;

/// One name of a source, and what its value does.
struct Setting {
    std::string_view Name;
    // The view is good only during the call: ApplyEnvironment passes a string that dies with its
    // loop step. An Apply must therefore copy what it keeps.
    void (*Apply)(Config&, std::string_view value);
};

// The field is a template argument, so each instance is a plain function that fits Setting::Apply.
// An empty value is stored too and clears what an earlier layer set.
template <auto Field>
void Text(Config& config, std::string_view value) {
    config.*Field = std::string(value);
}

template <auto Field>
void TextUnlessEmpty(Config& config, std::string_view value) {
    if (!value.empty()) Text<Field>(config, value);
}

// Everything but "1" turns the field off, even "true". ZQ_AUTO=0 thus undoes an earlier layer's
// true.
template <bool Config::* Field>
void OnIfOne(Config& config, std::string_view value) {
    config.*Field = value == "1";
}

// Text that is no number keeps the port of the earlier layers.
void Port(Config& config, std::string_view value) {
    config.Port = ParseInt<int32_t>(value).value_or(config.Port);
}

void RaceSex(Config& config, std::string_view value) {
    const auto raceSex = ParseInt<uint8_t>(value);
    if (raceSex && *raceSex <= MaxRaceSex) config.CreateRaceSex = *raceSex;
}

void ClassCode(Config& config, std::string_view value) {
    if (Utf16Length(value) == ClassCodeLength) config.CreateClass = value;
}

void QuitAfter(Config& config, std::string_view value) {
    config.QuitAfter = ParseFloat(value).value_or(config.QuitAfter);
}

void IniAuto(Config& config, std::string_view value) {
    config.Auto = value == "1" || EqualsIgnoreCase(value, "true");
}

// The key has the opposite sense of the field: assets_fallback=0 sets AssetsNoFallback to true,
// and a value other than "0" or "false" sets it to false.
void IniFallback(Config& config, std::string_view value) {
    config.AssetsNoFallback = value == "0" || EqualsIgnoreCase(value, "false");
}

// Wraps another setter and records that the login came from the command line. With AccountOption
// inside, -zqAccount raises both LoginFromArgs and AccountFromArgs.
template <auto Apply>
void LoginOption(Config& config, std::string_view value) {
    Apply(config, value);
    config.LoginFromArgs = true;
}

void AccountOption(Config& config, std::string_view value) {
    config.Account = value;
    config.AccountFromArgs = true;
}

constexpr Setting Variables[] = {
    {"ZQ_HOST", Text<&Config::Host>},
    {"ZQ_PORT", Port},
    {"ZQ_ASSETS", Text<&Config::AssetsExplicit>},
    {"ZQ_CLIENT_DATA", Text<&Config::ClientExplicit>},
    {"ZQ_ASSETS_NO_FALLBACK", OnIfOne<&Config::AssetsNoFallback>},
    {"ZQ_ACCOUNT", Text<&Config::Account>},
    {"ZQ_PASSWORD", Text<&Config::Password>},
    {"ZQ_CHAR", Text<&Config::CharName>},
    {"ZQ_AUTO", OnIfOne<&Config::Auto>},
    {"ZQ_NET_TRACE", OnIfOne<&Config::NetTrace>},
    {"ZQ_CREATE_RACE", RaceSex},
    {"ZQ_CREATE_CLASS", ClassCode},
    {"ZQ_SITE", Text<&Config::SiteUrl>},
};

// Names stand in lower case because ApplyIni lowers each key before the lookup. The two folder
// keys skip empty values, so a bare "assets=" keeps the earlier path.
constexpr Setting IniKeys[] = {
    {"host", Text<&Config::Host>},
    {"port", Port},
    {"account", Text<&Config::Account>},
    {"char", Text<&Config::CharName>},
    {"auto", IniAuto},
    {"race", RaceSex},
    {"assets", TextUnlessEmpty<&Config::AssetsExplicit>},
    {"clientdata", TextUnlessEmpty<&Config::ClientExplicit>},
    {"assets_fallback", IniFallback},
    {"site", Text<&Config::SiteUrl>},
};

constexpr Setting OptionsWithValue[] = {
    {"-zqHost", LoginOption<Text<&Config::Host>>},
    {"-zqPort", LoginOption<Port>},
    {"-zqAccount", LoginOption<AccountOption>},
    {"-zqPassword", Text<&Config::Password>},
    {"-zqChar", Text<&Config::CharName>},
    {"-zqRace", RaceSex},
    {"-zqRelay", Text<&Config::RelayUrl>},
    {"-zqSite", Text<&Config::SiteUrl>},
    {"-zqAssets", Text<&Config::AssetsExplicit>},
    {"-zqClientData", Text<&Config::ClientExplicit>},
    {"-zqShot", Text<&Config::ShotPath>},
    {"-zqLobbyShots", Text<&Config::LobbyShots>},
    {"-zqQuitAfter", QuitAfter},
};

struct Switch {
    std::string_view Name;
    bool Config::* Field;
    // What the switch stores when present; -zqNoEntities stores false, since its field says what
    // to load.
    bool Value;
};

constexpr Switch Switches[] = {
    {"-zqAuto", &Config::Auto, true},
    {"-zqAssetsNoFallback", &Config::AssetsNoFallback, true},
    {"-zqNoEntities", &Config::LoadEntities, false},
    {"-zqNetTrace", &Config::NetTrace, true},
    {"-zqLauncher", &Config::FromLauncher, true},
};

void ApplyNamed(std::span<const Setting> settings, Config& config, std::string_view name, std::string_view value) {
    if (const Setting* setting = FirstWith(settings, &Setting::Name, name)) setting->Apply(config, value);
}

}  // namespace

void ApplySaved(ZqGameConfig& config, std::string_view json) {
    try {
        const Json saved = MiniJson::Parse(json);
        saved.Read("account", config.Account);
        // Kept apart from AssetsExplicit, which the other layers set, so a remembered folder is
        // not mistaken for one that was asked for.
        config.AssetsSaved = saved.Str("assets");
    } catch (const JsonError&) {
        // Nothing was saved yet, or it is damaged: the next login saves it afresh.
    }
}

void ApplyEnvironment(ZqGameConfig& config, const Launch& launch) {
    for (const Setting& variable : Variables) {
        // Unset and empty count as the same, so a variable cannot blank a field, though an option
        // with an empty value can.
        const std::string value = launch.Variable(variable.Name).value_or("");
        if (!value.empty()) variable.Apply(config, value);
    }
}

void ApplyIni(ZqGameConfig& config, std::string_view text) {
    // Comments and section heads need no rule of their own: what stands before their "=" is no key.
    for (const std::string_view line : SplitLines(text)) {
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        // The split is at the first "=", so Host = "a=b" gives the key host and the value a=b.
        // Blanks go before the quotes do, which keeps blanks inside the quotes.
        ApplyNamed(IniKeys, config, ToLower(Trim(line.substr(0, equals))), Trim(Trim(line.substr(equals + 1)), "\""));
    }
}

void ApplyArgs(ZqGameConfig& config, std::span<const std::string> args) {
    // A value is not skipped, so that an option which lacks its value does not swallow the next one.
    for (size_t index = 0; index < args.size(); ++index) {
        const std::string_view name = args[index];
        if (const Switch* option = FirstWith(Switches, &Switch::Name, name)) config.*option->Field = option->Value;
        // With "-zqHost -zqAuto", Host becomes "-zqAuto" and the next round still turns Auto on.
        // The last argument has nothing after it and can act only as a switch.
        if (index + 1 < args.size()) ApplyNamed(OptionsWithValue, config, name, args[index + 1]);
    }
}

}  // namespace zq
