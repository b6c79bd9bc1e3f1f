#include "Protocol/ZqWorldList.h"

#include <algorithm>
#include <string>

#include "Protocol/ZqLogin.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqWorldList {
namespace {

/// Each world's open byte and the length of its name, before the name.
constexpr size_t EntryHead = 2;

void ApplyFlags(std::span<ZqWorld> worlds, bool ZqWorld::* flag, size_t count, const auto& values) {
    for (size_t i = 0; i < std::min({worlds.size(), count, values.size()}); ++i) {
        worlds[i].*flag = values[i] != 0;
    }
}

/// Every byte of the name but its terminating zero, as ASCII: a byte ASCII lacks reads as a question mark.
std::string AsciiName(ByteView name) {
    std::string text(name.begin(), name.end());
    std::ranges::replace_if(text, [](char c) { return static_cast<uint8_t>(c) >= 0x80; }, '?');
    return text;
}

}  // namespace

std::vector<ZqWorld> Parse(ByteView body) {
    const auto result = ZqWire::Read<_world_list_result_locl>(body);
    const size_t head = WireEnd(&_world_list_result_locl::wDataSize);
    if (result.byRetCode != 0 || body.size() < head) return {};
    const ByteView data =
        ByteView(result.byData).first(std::min({size_t{result.wDataSize}, body.size() - head, result.byData.size()}));

    std::vector<ZqWorld> worlds;
    size_t offset = 1;  // The leading byte tells us nothing that the entries do not.
    while (offset + EntryHead <= data.size()) {
        const size_t nameLength = data[offset + 1];
        if (offset + EntryHead + nameLength > data.size()) break;
        const ByteView name = data.subspan(offset + EntryHead, nameLength == 0 ? 0 : nameLength - 1);
        worlds.push_back({
            .Index = static_cast<int>(worlds.size()),
            .Open = data[offset] != 0,
            .Name = AsciiName(name),
        });
        offset += EntryHead + nameLength;
    }
    return worlds;
}

void ApplyBusy(std::span<ZqWorld> worlds, ByteView body) {
    const auto inform = ZqWire::Read<_world_user_inform_locl>(body);
    ApplyFlags(worlds, &ZqWorld::Busy, inform.byWorldNum, inform.wBusy);
}

void ApplyFree(std::span<ZqWorld> worlds, ByteView body) {
    const auto inform = ZqWire::Read<_free_server_inform_locl>(body);
    ApplyFlags(worlds, &ZqWorld::Free, inform.byWorldNum, inform.byFree);
}

}  // namespace zq::ZqWorldList
