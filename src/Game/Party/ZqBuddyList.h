#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Signal.h"

namespace zq {

/// The own character's buddy list as the server tells it: up to fifty players by name and serial, in the server's
/// order with those made during play in front, each with its last known online state and map. Owned by the login's
/// buddy topic; the buddy window reads it.
class ZqBuddyList {
public:
    static constexpr size_t MaxBuddies = 50;
    static constexpr size_t NameField = 17;
    static constexpr size_t MaxName = 16;

    struct Entry {
        std::string Name;
        uint32_t Serial = 0;
        bool operator==(const Entry&) const = default;
    };
    struct State {
        bool Online = false;
        uint8_t Map = 0;
        uint8_t Extra = 0;
        bool operator==(const State&) const = default;
    };

    /// The list of a (31,4) body; `state` receives each record's state when given.
    static std::vector<Entry> Parse(ByteView body, std::map<uint32_t, State>* state = nullptr);
    /// The text of a buddy error code, as a game text id; `OtherError` takes the code.
    static int32_t ErrorTextId(int code);
    static constexpr int32_t OtherError = 1634;

    static Bytes BuildDownload();
    static Bytes BuildAdd(uint16_t index, uint32_t serial, std::string_view name);
    static Bytes BuildAnswer(bool accept, uint16_t index, uint32_t serial);
    static Bytes BuildDelete(uint32_t serial);

    const Entry* Find(uint32_t serial) const;
    const Entry* FindName(std::string_view name) const;
    State StateOf(uint32_t serial) const;
    bool Full() const { return Buddies.size() >= MaxBuddies; }
    /// Forgets everything, for another character.
    void Clear();
    /// Inserts a new buddy in front, online, and marks it new; false when the serial is listed already.
    bool AddNew(std::string name, uint32_t serial);
    void Remove(uint32_t serial);

    std::vector<Entry> Buddies;
    std::map<uint32_t, State> States;
    std::set<uint32_t> New;
    /// Raised after every change that the window shows.
    Signal<> Changed;
};

}  // namespace zq
