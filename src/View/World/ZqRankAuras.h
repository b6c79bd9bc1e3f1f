#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "Game/Ranks/ZqRankAura.h"
#include "View/World/ZqAuraBook.h"

namespace zq {

class CharacterView;

/// The looping rank effects on characters: rank marker, vice-leader skill aura, holy-stone aura and group-target
/// marker. Fed one wish per visible character each frame by the controller; the state lives for the process and
/// `Clear` empties it. Main thread only.
class ZqRankAuras {
public:
    struct In {
        Handle<CharacterView> View;
        ZqRankAura::Want W;
        /// Restart the rank, vice and stone auras.
        bool Reset = false;
        bool Hidden = false;
        /// Group-target marker kind 0 to 2; -1 for none.
        int Marker = -1;
    };
    /// `Retry`: the next try after a failed start; 0 after a good one.
    using Slot = ZqAuraSlot;
    enum SlotIndex : size_t { Rank, Vice, Stone, Marker };
    using Slots = std::array<Slot, 4>;

    static constexpr double RetrySeconds = 2;
    static inline int Started = 0;
    static inline int Stopped = 0;

    static inline std::function<std::optional<std::string>(uint32_t)> ScriptOf = FxPort::ScriptOf;
    static std::function<FxRunPtr(const std::string&, const Handle<CharacterView>&, bool loop, float scale)> Start;
    static inline std::function<double()> Now;

    static void Update(std::span<const In> list);
    static uint32_t RankOf(const Handle<CharacterView>& view) { return IdOf(view, Rank); }
    static uint32_t StoneOf(const Handle<CharacterView>& view) { return IdOf(view, Stone); }
    static uint32_t MarkerOf(const Handle<CharacterView>& view) { return IdOf(view, Marker); }
    static FxRunPtr RankMagic(const Handle<CharacterView>& view);
    static int Active() { return int(_book.On.size()); }
    static void Clear();
    /// The race whose vice aura an id is.
    static int RaceOfVice(uint32_t id);

private:
    struct Entry {
        Handle<CharacterView> View;
        Slots S;
    };

    static FxRunPtr DefaultStart(const std::string& script, const Handle<CharacterView>& view, bool loop, float scale);
    static uint32_t IdOf(const Handle<CharacterView>& view, SlotIndex slot);
    static void Keep(const Handle<CharacterView>& view, Slot& slot, uint32_t want, float scale, double now);
    static void Begin(const Handle<CharacterView>& view, Slot& slot, uint32_t id, float scale, double now);
    static void Halt(Slot& slot);
    static void HaltAll(Slots& slots);

    static inline ZqAuraBook<Entry> _book;
};

}  // namespace zq
