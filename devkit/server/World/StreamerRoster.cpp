#include "server/World/StreamerRoster.h"

#include <algorithm>
#include <stdexcept>

#include "server/Admin/AdminCommands.h"

namespace zq {
namespace {

constexpr ZqOp StreamerList{90, 41};
constexpr uint8_t ListVersion = 1;

}  // namespace

StreamerRoster::StreamerRoster(ServerContext& context) : _clients(*context.Clients) {
    context.EnteredHandlers.push_back([this](ZoneClient& client) { client.Link.Send(List()); });
    AddCommands(context);
}

Bytes StreamerRoster::List() const {
    ByteWriter out;
    out.U8(ListVersion).U8(_switches).U8(static_cast<uint8_t>(_serials.size()));
    for (const uint32_t serial : _serials)
        out.U32(serial);
    return ZqWire::Build(StreamerList, out.View());
}

int StreamerRoster::Set(std::vector<uint32_t> serials, uint8_t switches) {
    if (serials.size() > Max) throw std::invalid_argument("at most 100 streamers");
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
        if (mode == "clear") return Format("streamers cleared for {0}", Set({}, _switches));
        if (mode == "title" || mode == "tag" || mode == "both" || mode == "none") {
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
            if (!named) throw std::invalid_argument(Format("no player in the world with index {0}", index));
            serials.push_back(named->AvatarSerial);
        }
        const int told = Set(std::move(serials), switches);
        return Format("{0} streamers, title {1}, chat tag {2}, told {3}", _serials.size(),
                      (_switches & Title) != 0 ? "on" : "off", (_switches & ChatTag) != 0 ? "on" : "off", told);
    });
}

}  // namespace zq
