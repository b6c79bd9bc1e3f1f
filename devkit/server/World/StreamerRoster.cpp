/*
 * Keeps a sorted list of streaming characters' serials and sends it, with two switch bits, to the
 * clients in the world whenever Set replaces it. The settings file fills the name lookups
 * Streaming and Badges at construction; OnEntered then turns a name into the client's avatar
 * serial, adds it to the list, and sends the newcomer the list and the badges. The admin command
 * goes through the same Set, so both ways share its limit and its ordering.
 */
#include "server/World/StreamerRoster.h"

#include <algorithm>
#include <stdexcept>

#include "Base/Json.h"
#include "Platform/Files.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "server/Admin/AdminCommands.h"

namespace zq {
namespace {

constexpr uint8_t ListVersion = 1;
constexpr std::string_view SettingsName = "settings.json";

}  // namespace

StreamerRoster::StreamerRoster(ServerContext& context) : _clients(*context.Clients) {
    ReadSettings(context.Options.Settings.empty() ? context.Options.State / SettingsName : context.Options.Settings);
    context.EnteredHandlers.push_back([this](ZoneClient& client) { OnEntered(client); });
    AddCommands(context);
}

void StreamerRoster::ReadSettings(const Path& file) {
    // A missing file is no error: no names are read, and both switches keep their default, on.
    if (!Files::IsFile(file)) return;
    Json settings;
    try {
        settings = MiniJson::Parse(Files::ReadText(file));
    } catch (const std::exception& error) {
        throw std::runtime_error(Format("{0}: {1}", file.string(), error.what()));
    }
    for (const Json& name : settings["streamers"].Items())
        Streaming.insert(name.ToStr());
    // Bits beyond the two known switches are dropped: 7 is stored as 3.
    _switches = static_cast<uint8_t>(settings.Int("streamer_switches", Title | ChatTag) & (Title | ChatTag));
    for (const JsonMember& badge : settings["badges"].Members())
        Badges[badge.Key] = static_cast<uint8_t>(std::clamp(badge.Value.ToInt(), 0, 255));
}

Bytes StreamerRoster::BadgeList(const std::vector<std::pair<uint32_t, uint8_t>>& worn) {
    // The client refuses a list longer than its message holds, so only as many badges as it holds go.
    badge_list list{};
    for (const auto& [avatar, bits] : worn) {
        if (list.wNum == list.Badge.size()) break;
        list.Badge[list.wNum++] = {.dwSerial = avatar, .byBits = bits};
    }
    return ZqWire::BuildCounted(list, &badge_list::Badge, list.wNum);
}

void StreamerRoster::OnEntered(ZoneClient& client) {
    const std::string& name = client.Character->Name;
    // The binary search relies on the order that Set leaves; a character whose serial is listed
    // already does not cause a second broadcast.
    if (Streaming.contains(name) && !std::ranges::binary_search(_serials, client.AvatarSerial)) {
        std::vector<uint32_t> serials = _serials;
        serials.push_back(client.AvatarSerial);
        // Everybody else hears the longer list; the one entering hears it below with the world's other news.
        if (serials.size() <= Max) Set(std::move(serials), _switches);
    }
    client.Link.Send(List());
    // A badge list is whole: the one entering hears every badge in the world, and when it wears one of its own,
    // so does everybody else.
    std::vector<std::pair<uint32_t, uint8_t>> worn;
    _clients.ForEach([&](ZoneClient& other) {
        // The one entering is counted even while InWorld() does not yet hold for it, so its own
        // badge is in the list.
        if (!other.InWorld() && &other != &client) return;
        if (const auto badge = Badges.find(other.Character->Name); badge != Badges.end())
            worn.emplace_back(other.AvatarSerial, badge->second);
    });
    if (worn.empty()) return;
    const Bytes list = BadgeList(worn);
    const bool wears = Badges.contains(name);
    _clients.ForEach([&](ZoneClient& other) {
        if (&other == &client || (wears && other.InWorld())) other.Link.Send(list);
    });
}

// Set is the only writer of _serials and holds it to 100, so the count fits its one byte.
Bytes StreamerRoster::List() const {
    streamer_list list{
        .byVersion = ListVersion, .bySwitches = _switches, .byNum = static_cast<uint8_t>(_serials.size())};
    std::ranges::copy(_serials, list.dwSerial.begin());
    return ZqWire::BuildCounted(list, &streamer_list::dwSerial, list.byNum);
}

int StreamerRoster::Set(std::vector<uint32_t> serials, uint8_t switches) {
    if (serials.size() > Max) throw std::invalid_argument("at most 100 streamers");
    // Unique only drops equal neighbours, so the sort must come first: 7, 3, 7 becomes 3, 7. The
    // limit is checked before that, so duplicates count towards it.
    std::ranges::sort(serials);
    serials.erase(std::ranges::unique(serials).begin(), serials.end());
    _serials = std::move(serials);
    _switches = switches & (Title | ChatTag);
    const Bytes list = List();
    int told = 0;
    _clients.ForEach([&](ZoneClient& client) {
        if (!client.InWorld()) return;
        client.Link.Send(list);
        ++told;
    });
    return told;
}

void StreamerRoster::AddCommands(ServerContext& context) {
    // The players are named by their zone index while they are in the world; the list keeps their characters.
    context.Admin->Add("/streamers", "[title|tag|both|none] INDEX... | clear", [this](auto words) {
        size_t first = 0;
        uint8_t switches = Title | ChatTag;
        const std::string_view mode = words.empty() ? std::string_view() : std::string_view(words[0]);
        // Clearing keeps the switches as they were.
        if (mode == "clear") return Format("streamers cleared for {0}", Set({}, _switches));
        if (mode == "title" || mode == "tag" || mode == "both" || mode == "none") {
            // With "title 4 9" the players start at the second word; with "4 9" the first word is
            // no mode, so it is read as an index and both switches stay on.
            switches = mode == "title" ? Title : mode == "tag" ? ChatTag : mode == "both" ? Title | ChatTag : 0;
            first = 1;
        }
        std::vector<uint32_t> serials;
        for (size_t i = first; i < words.size(); ++i) {
            const int index = AdminArguments::Int(words, i);
            const ZoneClient* named = nullptr;
            _clients.ForEach([&](ZoneClient& client) {
                if (client.InWorld() && client.Index == index) named = &client;
            });
            // An index that matches nobody throws before Set is called, so a command with one bad
            // index leaves the old list in force.
            if (!named) throw std::invalid_argument(Format("no player in the world with index {0}", index));
            serials.push_back(named->AvatarSerial);
        }
        const int told = Set(std::move(serials), switches);
        return Format("{0} streamers, title {1}, chat tag {2}, told {3}", _serials.size(),
                      (_switches & Title) != 0 ? "on" : "off", (_switches & ChatTag) != 0 ? "on" : "off", told);
    });
}

}  // namespace zq
