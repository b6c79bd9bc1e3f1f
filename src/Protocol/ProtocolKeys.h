#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zq {

/// Four words that travel together: master keys, a speed check, a trade confirmation.
using CodeKey = std::array<uint32_t, 4>;

/// The constants that client and servers have to agree on. The defaults are those of the local server;
/// another operator's values go into `FileName` in the game folder.
struct ProtocolKeys {
    static constexpr std::string_view FileName = "protocol-keys.json";

    /// What is XORed over each field of the launcher's hand-off record.
    struct HandoffMasks {
        uint32_t GateIP = 0x6D1F83A5;
        uint16_t GatePort = 0x4E27;
        uint32_t AccountSerial = 0x19C4E07B;
        CodeKey MasterKeys{0xA2573D10, 0x0FB8C962, 0x73E64A9D, 0xD4091BC8};
        uint16_t Unknown39 = 0x91D3;
        uint32_t SerialTail = 0x58AB26F4;
        uint32_t SecondTail = 0xE7305C49;
    };

    uint8_t LoginPlusAddend = 0x2B;
    uint8_t LoginXorAddend = 0x65;
    /// Which four of the world-select result's ten keys are the master keys, in order.
    std::array<uint8_t, 4> MasterKeyChoice{6, 1, 8, 3};
    /// Word i of the enter-world key is `KeyOffsets[i]` plus the sum of `KeyFactors[i][j]` times master key j.
    std::array<CodeKey, 4> KeyFactors{{{0x3D, 1, 0, 0}, {0, 0x65, 1, 0}, {0, 0, 0x97, 1}, {2, 0, 0, 0xC1}}};
    CodeKey KeyOffsets{0x1B56C4E9, 0x7A0D93F2, 0x4C8E2157, 0xB3F7680A};
    std::string ClientVerKey = "5a71c0de94b3e8267f1d0a4c83b65e29";
    uint32_t ProtocolVersion = 0x00010300;
    uint32_t CodeKeyMul = 0x2F6B4D93;
    HandoffMasks Handoff;

    /// Reads a settings file; members that it leaves out keep their defaults. Throws for a malformed one.
    static ProtocolKeys Parse(std::string_view json);

    /// The values in force. Replace them only at start-up, before any connection exists.
    static ProtocolKeys& Current();
};

}  // namespace zq
