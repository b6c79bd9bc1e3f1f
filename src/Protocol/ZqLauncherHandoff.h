#pragma once

#include <string>
#include <string_view>

#include "Base/Bytes.h"
#include "Protocol/ProtocolKeys.h"

namespace zq {

/// A finished world selection, as a launcher passes it to the game in a file.
struct ZqLauncherHandoff {
    static constexpr std::string_view FileName = "System\\DefaultSet.tmp";
    static constexpr size_t Size = 45;

    uint32_t GateIP = 0;
    uint16_t GatePort = 0;
    std::string AccountId;
    uint32_t AccountSerial = 0;
    CodeKey MasterKeys{};

    /// The record ends in the account serial when `serialTail` is set, else in the clock's second.
    /// Throws `std::invalid_argument` for an account id of more than 12 bytes.
    Bytes Build(uint16_t unknown39, bool serialTail) const;

    /// Throws `std::invalid_argument` for fewer than `Size` bytes.
    static ZqLauncherHandoff Parse(ByteView bytes);
};

}  // namespace zq
