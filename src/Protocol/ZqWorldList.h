#pragma once

#include <span>
#include <string>
#include <vector>

#include "Base/Bytes.h"

namespace zq {

/// One world of the login server's list.
struct ZqWorld {
    int Index = 0;
    bool Open = false;
    std::string Name;
    bool Busy = false;
    bool Free = false;
};

/// Readers of the world list and its updates. None fails: malformed data ends the list where it begins.
namespace ZqWorldList {

std::vector<ZqWorld> Parse(ByteView body);
void ApplyBusy(std::span<ZqWorld> worlds, ByteView body);
void ApplyFree(std::span<ZqWorld> worlds, ByteView body);

}  // namespace ZqWorldList
}  // namespace zq
