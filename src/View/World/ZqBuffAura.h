#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "View/World/ZqAuraBook.h"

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
    /// `Retry`: before it a vanished effect is not started again.
    using Slot = ZqAuraSlot;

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
    static int Active() { return int(_book.On.size()); }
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
    static void HaltBoth(Entry& entry);

    static inline ZqAuraBook<Entry> _book;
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
    static int Active() { return int(_book.On.size()); }
    static void Clear();

private:
    struct Entry {
        Handle<CharacterView> View;
        FxRunPtr M;
        double Retry = 0;
    };

    static FxRunPtr DefaultStart(const std::string& script, const Handle<CharacterView>& view);
    static void Halt(Entry& entry);

    static inline ZqAuraBook<Entry> _book;
};

/// The real-time clock of the auras: the hook when set, else the scene clock of the first live view.
double AuraNow(const std::function<double()>& hook, const Handle<CharacterView>& anyView);

}  // namespace zq
