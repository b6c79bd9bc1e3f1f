#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "View/World/FxPort.h"

namespace zq {

class CharacterView;

/// Up to two looping aura effects per character for its continuous effects, one per list (helpful, harmful).
/// The controller hands `Update` the wanted auras once a frame; this keeps what runs in step with them. The state
/// lives for the process; `Clear` empties it. Main thread only.
class ZqBuffAura {
public:
    struct Want {
        Handle<CharacterView> View;
        uint32_t Id0 = 0;
        uint32_t Id1 = 0;
        bool Hidden = false;
    };
    struct Slot {
        uint32_t Id = 0;
        FxRunPtr M;
        /// Real-time seconds before which a vanished effect is not started again.
        double Retry = 0;
        /// The id is known but plays nothing.
        bool NoScript = false;
    };

    static inline int Started = 0;
    static inline int Stopped = 0;
    static constexpr double RetrySeconds = 2;

    /// Effect id -> script: none for an unknown id, an empty text for one that plays nothing.
    static inline std::function<std::optional<std::string>(uint32_t)> ScriptOf = FxPort::ScriptOf;
    /// Starts a looping, following aura on a view.
    static std::function<FxRunPtr(const std::string&, const Handle<CharacterView>&)> Start;
    /// The real-time clock in seconds; the views' scene clock when empty.
    static inline std::function<double()> Now;

    static void Update(std::span<const Want> wants);
    static bool Has(const Handle<CharacterView>& view);
    static uint32_t IdOf(const Handle<CharacterView>& view, int list);
    static FxRunPtr MagicOf(const Handle<CharacterView>& view, int list);
    static int Active() { return int(_on.size()); }
    static void Clear();

private:
    struct Entry {
        Handle<CharacterView> View;
        std::array<Slot, 2> Slots;
    };

    static FxRunPtr DefaultStart(const std::string& script, const Handle<CharacterView>& view);
    static void Apply(const Handle<CharacterView>& view, Slot& slot, uint32_t want, bool hidden, double now);
    static void Begin(const Handle<CharacterView>& view, Slot& slot, uint32_t id, double now);
    static void Halt(Slot& slot);

    static inline std::unordered_map<uint64_t, Entry> _on;
    static inline std::vector<uint64_t> _scratch;
    static inline std::unordered_set<uint64_t> _seen;
};

/// The race's crystal effect on every character that carries the chip, restarted when it ends. Fed once a frame
/// by the controller like `ZqBuffAura`; main thread only.
class ZqCarrierAura {
public:
    struct Carrier {
        Handle<CharacterView> View;
        int Race = 0;
    };

    static constexpr uint64_t Flag = 0x400000;
    static constexpr double RetrySeconds = 1;
    static inline int Started = 0;
    static inline int Stopped = 0;
    static std::function<FxRunPtr(const std::string&, const Handle<CharacterView>&)> Start;
    static inline std::function<double()> Now;

    static bool Carries(uint64_t stateFlags) { return (stateFlags & Flag) != 0; }
    static std::string ScriptOf(int race);
    static void Update(std::span<const Carrier> carriers);
    static bool Has(const Handle<CharacterView>& view);
    static int Active() { return int(_on.size()); }
    static void Clear();

private:
    struct Entry {
        Handle<CharacterView> View;
        FxRunPtr M;
        double Retry = 0;
    };

    static FxRunPtr DefaultStart(const std::string& script, const Handle<CharacterView>& view);

    static inline std::unordered_map<uint64_t, Entry> _on;
    static inline std::vector<uint64_t> _scratch;
    static inline std::unordered_set<uint64_t> _seen;
};

/// The real-time clock of the auras: the hook when set, else the scene clock of the first live view.
double AuraNow(const std::function<double()>& hook, const Handle<CharacterView>& anyView);

}  // namespace zq
