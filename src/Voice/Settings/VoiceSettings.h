#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Signal.h"
#include "Net/Voice/VoiceProto.h"

namespace zq {

class Settings;

/// A player named in the voice settings, as he was called when the entry was made.
struct VoicePlayerRef {
    uint32_t serial = 0;
    std::string name;
};

/// The player's voice choices, kept as one JSON text under "zq.voice". One process-wide current record, read and
/// changed on the main thread only; every `Save` clamps, stores and raises `Changed`.
struct VoiceSettings {
    static constexpr std::string_view Key = "zq.voice";
    static constexpr std::string_view DefaultPtt = "mouse:middle";
    static constexpr int CurrentVer = 3;
    static constexpr int MaxPercent = 200;
    static constexpr int TermsVersion = 1;
    static constexpr int MaxConsent = 64;

    // Field names are the keys of the stored text, in its order.
    bool enabled = false;
    std::string device;
    int mode = 0;  ///< 0 push to talk, 1 voice activation
    std::string pttKey{DefaultPtt};
    int thresholdDb = -42;
    int master = 100;
    int micVolume = 100;
    bool agc = true;
    std::vector<int> volume{0, 100, 100, 100, 100, 100};
    std::vector<bool> hear{false, true, true, true, true, true};
    int talk = 1;
    bool noCalls = false;
    std::vector<VoicePlayerRef> blocked;
    std::vector<VoicePlayerRef> muted;
    std::vector<std::string> consent;
    int ver = 0;

    /// The record in force, loaded from the store on first use.
    static VoiceSettings& Current();
    static void SetCurrent(VoiceSettings settings);
    /// Forgets the record in force, so that the next `Current` loads the store again.
    static void ClearCurrent();
    /// The store that `Load` and `Save` use; the program's own unless a test points elsewhere.
    static void UseStore(Settings* store);
    static inline Signal<> Changed;

    static VoiceSettings Load();
    static VoiceSettings FromText(std::string_view text);
    std::string ToText() const;

    bool Migrate();
    void Sanitize();
    void Save();
    VoiceSettings Clone() const;

    uint8_t Flags() const { return noCalls ? VoiceProto::FlagNoCalls : 0; }
    uint8_t RecvMask() const;
    std::vector<uint32_t> BlockedSerials() const;
    bool IsBlocked(uint32_t serial) const;
    void Block(uint32_t serial, std::string_view name = {});
    bool IsMuted(uint32_t serial) const;
    void SetMuted(uint32_t serial, std::string_view name, bool on);
    float Gain(VoiceChannel channel) const;
    float MicGain() const { return float(micVolume) / 100.0f; }

    static std::string ConsentKey(uint32_t account);
    bool HasConsent(uint32_t account) const;
    void AddConsent(uint32_t account);
};

}  // namespace zq
