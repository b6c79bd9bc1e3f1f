/*
 * Keeps the player's voice choices as one process-wide record and turns it to and from a JSON text
 * in the settings store. The first `Current` call runs `Load`, which parses the text, lifts an old
 * record with `Migrate` and bounds it with `Sanitize`; text that does not parse to an object gives
 * defaults. Setters and `Block` change only the record in memory, and `Save` bounds it again,
 * writes it and then tells the listeners. The remaining methods derive masks, gains and answers
 * from the lists. Nothing here locks.
 */
#include "Voice/Settings/VoiceSettings.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "Base/Format.h"
#include "Base/Json.h"
#include "Base/NamedSwitches.h"
#include "Platform/Settings.h"

namespace zq {
namespace {

// Empty means that the next `Current` has to load. A reference handed out by `Current` points into
// this optional, so it must not be kept across `ClearCurrent`.
std::optional<VoiceSettings>& Held() {
    static std::optional<VoiceSettings> current;
    return current;
}

Settings*& Store() {
    static Settings* store = nullptr;
    return store;
}

// The choice is made anew at each call, and null brings back the program's own store. Changing the
// store does not touch a record already held; only `ClearCurrent` makes `Current` read the new
// one.
Settings& StoreInUse() {
    return Store() ? *Store() : Settings::Current();
}

Json RefsJson(const std::vector<VoicePlayerRef>& refs) {
    Json list = Json::Array();
    for (const VoicePlayerRef& ref : refs) {
        list.Add(Json::Object({{"serial", ref.serial}, {"name", ref.name}}));
    }
    return list;
}

/// An entry that is not an object reads as serial 0, which `Sanitize` removes.
void ReadRefs(const Json& json, std::string_view key, std::vector<VoicePlayerRef>& refs) {
    const Json* list = json.Arr(key);
    if (!list) return;
    // A missing list leaves `refs` as it was, while a list that is present replaces it whole, even
    // when empty.
    refs.clear();
    for (const Json& item : list->Items()) {
        refs.push_back({item.Int<uint32_t>("serial"), item.IsObject() ? item.Str("name") : std::string()});
    }
}

// Tools that do not link to voice chat find its switch by this name; saving tells voice chat through `Changed`.
[[maybe_unused]] const bool SwitchOffered =
    (NamedSwitches::Offer("ZqClient.Voice.VoiceSettings", {.Get = [] { return VoiceSettings::Current().enabled; },
                                                           .Set =
                                                               [](bool on) {
                                                                   VoiceSettings::Current().enabled = on;
                                                                   VoiceSettings::Current().Save();
                                                               }}),
     true);

}  // namespace

VoiceSettings& VoiceSettings::Current() {
    if (!Held()) Held() = Load();
    return *Held();
}

// Takes the record as given: clamping, storing and the signal wait for the next `Save`.
void VoiceSettings::SetCurrent(VoiceSettings settings) {
    Held() = std::move(settings);
}
void VoiceSettings::ClearCurrent() {
    Held().reset();
}
void VoiceSettings::UseStore(Settings* store) {
    Store() = store;
}

// Reads without writing back, so a migrated or repaired record reaches the store only with the
// next `Save`. Text such as `5` or `[]` parses but is no object, and it gives defaults just as
// broken text does.
VoiceSettings VoiceSettings::Load() {
    const std::string text = StoreInUse().GetString(Key);
    VoiceSettings settings;
    bool parsed = false;
    if (!text.empty()) {
        try {
            const Json json = MiniJson::Parse(text);
            if (json.IsObject()) {
                settings = FromText(text);
                parsed = true;
            }
        } catch (const std::exception&) {
            // An unreadable record is replaced by a new one at the next save.
        }
    }
    if (parsed) {
        settings.Migrate();
    } else {
        settings = VoiceSettings{};
        // A new record has `ver` 0. Stored like that, it would be migrated at the next load, which
        // would turn `agc` back on for a player who had switched it off.
        settings.ver = CurrentVer;
    }
    settings.Sanitize();
    return settings;
}

// Takes the values as they stand, without migration or bounds, and leaves a parse error to the
// caller.
VoiceSettings VoiceSettings::FromText(std::string_view text) {
    const Json json = MiniJson::Parse(text);
    VoiceSettings s;
    json.Read("enabled", s.enabled);
    json.Read("device", s.device);
    json.Read("mode", s.mode);
    json.Read("pttKey", s.pttKey);
    json.Read("thresholdDb", s.thresholdDb);
    json.Read("master", s.master);
    json.Read("micVolume", s.micVolume);
    json.Read("agc", s.agc);
    if (const Json* list = json.Arr("volume")) {
        // The defaults already hold six entries. Without the clear, six stored ones would make
        // twelve, and `Sanitize` would throw the player's levels away for the wrong size.
        s.volume.clear();
        for (const Json& item : list->Items())
            s.volume.push_back(item.ToInt());
    }
    if (const Json* list = json.Arr("hear")) {
        s.hear.clear();
        for (const Json& item : list->Items())
            s.hear.push_back(item.ToBool());
    }
    json.Read("talk", s.talk);
    json.Read("noCalls", s.noCalls);
    ReadRefs(json, "blocked", s.blocked);
    ReadRefs(json, "muted", s.muted);
    if (const Json* list = json.Arr("consent")) {
        s.consent.clear();
        for (const Json& item : list->Items())
            s.consent.push_back(item.IsString() ? item.ToStr() : std::string());
    }
    // Text without a version counts as 0, the oldest, so `Migrate` will work on it.
    s.ver = json.Int("ver", 0);
    return s;
}

std::string VoiceSettings::ToText() const {
    Json json = Json::Object();
    json.Set("enabled", enabled);
    json.Set("device", device);
    json.Set("mode", mode);
    json.Set("pttKey", pttKey);
    json.Set("thresholdDb", thresholdDb);
    json.Set("master", master);
    json.Set("micVolume", micVolume);
    json.Set("agc", agc);
    json.Set("volume", Json::ArrayOf(volume));
    Json heard = Json::Array();
    for (const bool on : hear)
        heard.Add(Json(on));
    json.Set("hear", heard);
    json.Set("talk", talk);
    json.Set("noCalls", noCalls);
    json.Set("blocked", RefsJson(blocked));
    json.Set("muted", RefsJson(muted));
    json.Set("consent", Json::ArrayOf(consent));
    json.Set("ver", ver);
    return MiniJson::Write(json);
}

// Works once per record, since the new `ver` makes later calls return false. A record of version 1
// with `talk` 2 and `micVolume` 0 becomes `talk` 1, `micVolume` 100, `agc` on; at version 2 the
// same `talk` 2 is kept. After that, `agc` off and a `micVolume` of 0 stay as the player sets
// them.
bool VoiceSettings::Migrate() {
    if (ver > 2) return false;
    if (ver != 2 && talk == 2) talk = 1;
    agc = true;
    if (micVolume < 1) micVolume = 100;
    ver = CurrentVer;
    return true;
}

void VoiceSettings::Sanitize() {
    const VoiceSettings fresh;
    // Both lists are indexed by channel number, 1 to 5, with entry 0 unused by `Gain` and
    // `RecvMask`. A list of another size is replaced whole, not padded.
    if (volume.size() != 6) volume = fresh.volume;
    if (hear.size() != 6) hear = fresh.hear;
    for (int& level : volume)
        level = std::clamp(level, 0, 100);
    micVolume = std::clamp(micVolume, 0, MaxPercent);
    mode = mode > 0 ? 1 : 0;
    thresholdDb = std::clamp(thresholdDb, -70, -10);
    master = std::clamp(master, 0, MaxPercent);
    // Out of range falls back to 1 and not to the nearer bound: 6 becomes 1, not 5.
    if (talk < 1 || talk > 5) talk = 1;
    if (pttKey.empty()) pttKey = DefaultPtt;
    std::erase_if(consent, [](const std::string& key) { return key.empty(); });
    std::erase_if(blocked, [](const VoicePlayerRef& ref) { return ref.serial == 0; });
    std::erase_if(muted, [](const VoicePlayerRef& ref) { return ref.serial == 0; });
    // `Block` appends, so the oldest entries are at the front and go first.
    if (blocked.size() > size_t(VoiceProto::MaxBlocked))
        blocked.erase(blocked.begin(), blocked.end() - VoiceProto::MaxBlocked);
}

void VoiceSettings::Save() {
    // Runs before the write so that the store and the listeners see the same bounded values.
    Sanitize();
    try {
        Settings& store = StoreInUse();
        store.SetString(Key, ToText());
        store.Flush();
    } catch (const std::exception&) {
        // The record in memory stays as changed; the next save tries again.
    }
    // Outside the `try`, so listeners follow the record in memory even when the store failed.
    Changed.Emit();
}

// Copies by way of the text, so a field missing from `ToText` or `FromText` would come back as its
// default.
VoiceSettings VoiceSettings::Clone() const {
    return FromText(ToText());
}

// Bit n stands for channel n, and bit 0 stays clear. All five heard gives 2+4+8+16+32 = 62; with
// channel 3 off it is 54.
uint8_t VoiceSettings::RecvMask() const {
    uint8_t mask = 0;
    for (int channel = 1; channel <= 5 && channel < int(hear.size()); ++channel) {
        if (hear[size_t(channel)]) mask |= uint8_t(1u << channel);
    }
    return mask;
}

std::vector<uint32_t> VoiceSettings::BlockedSerials() const {
    const size_t count = std::min(blocked.size(), size_t(VoiceProto::MaxBlocked));
    std::vector<uint32_t> serials;
    serials.reserve(count);
    // `Block` can take the list past the limit before the next `Sanitize`, so this starts at the
    // newest entries that fit: with three too many, at index 3. The order stays oldest first.
    for (size_t index = blocked.size() - count; index < blocked.size(); ++index)
        serials.push_back(blocked[index].serial);
    return serials;
}

bool VoiceSettings::IsBlocked(uint32_t serial) const {
    return std::ranges::any_of(blocked, [&](const VoicePlayerRef& ref) { return ref.serial == serial; });
}

// Blocking a serial again keeps its first name and its place in the list.
void VoiceSettings::Block(uint32_t serial, std::string_view name) {
    if (serial == 0 || IsBlocked(serial)) return;
    blocked.push_back({serial, std::string(name)});
}

bool VoiceSettings::IsMuted(uint32_t serial) const {
    return std::ranges::any_of(muted, [&](const VoicePlayerRef& ref) { return ref.serial == serial; });
}

void VoiceSettings::SetMuted(uint32_t serial, std::string_view name, bool on) {
    // Removing first keeps one entry per serial; muting again therefore renews the name and moves
    // the entry to the end.
    std::erase_if(muted, [&](const VoicePlayerRef& ref) { return ref.serial == serial; });
    if (on && serial != 0) muted.push_back({serial, std::string(name)});
}

// Zero for a channel outside 1 to 5 or one not heard. Otherwise both percentages multiply: master
// 150 and volume 80 give 1.5 × 0.8 = 1.2, so the result can exceed 1.
float VoiceSettings::Gain(VoiceChannel channel) const {
    const auto index = size_t(channel);
    if (index < 1 || index > 5 || index >= hear.size() || index >= volume.size() || !hear[index]) return 0;
    return float(master) / 100.0f * float(volume[index]) / 100.0f;
}

// Account 7 under terms version 1 gives "v1:7". Raising `TermsVersion` changes every key, so
// consents given earlier no longer match.
std::string VoiceSettings::ConsentKey(uint32_t account) {
    return Format("v{0}:{1}", TermsVersion, account);
}

bool VoiceSettings::HasConsent(uint32_t account) const {
    return account != 0 && std::ranges::find(consent, ConsentKey(account)) != consent.end();
}

void VoiceSettings::AddConsent(uint32_t account) {
    if (account == 0) return;
    const std::string key = ConsentKey(account);
    // A repeated consent moves to the end, so the trim below drops the one given longest ago: a
    // 65th key pushes out the first.
    if (const auto found = std::ranges::find(consent, key); found != consent.end()) consent.erase(found);
    consent.push_back(key);
    if (consent.size() > size_t(MaxConsent)) consent.erase(consent.begin(), consent.end() - MaxConsent);
}

}  // namespace zq
