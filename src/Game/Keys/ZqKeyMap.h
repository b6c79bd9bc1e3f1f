#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Game/Keys/ZqAction.h"
#include "Platform/Files.h"

namespace zq {

// Keys are named by their Windows virtual-key codes on every platform.
constexpr int32_t VkShift = 16;
constexpr int32_t VkCtrl = 17;
constexpr int32_t VkAlt = 18;

/// A key with at most one modifier; unbound by default.
struct ZqKeyBinding {
    static constexpr int32_t NoKey = -1;
    static const ZqKeyBinding None;

    int32_t Modifier = NoKey;
    int32_t Key = NoKey;

    bool Bound() const { return Key >= 0; }
    /// Such as "CTRL+F1"; "-" when unbound.
    std::string ToString() const;

    bool operator==(const ZqKeyBinding&) const = default;
};

inline constexpr ZqKeyBinding ZqKeyBinding::None{};

/// The bindings of one key mode, from lines such as "ZOOM_IN=SHIFT+UP". There are no built-in bindings.
class ZqKeyMap {
public:
    /// A missing file binds nothing.
    static ZqKeyMap Load(const Path& dir, int mode);
    static ZqKeyMap Parse(std::string_view text, int mode = 0, const Path& source = {});
    /// An unknown key leaves the binding unbound; an unknown modifier is left out.
    static ZqKeyBinding ParseValue(std::string_view value);
    static std::string_view FileName(int mode);

    ZqKeyBinding Item(ZqAction action) const { return _bindings.at(static_cast<size_t>(action)); }
    std::vector<std::pair<ZqAction, ZqKeyBinding>> All() const;
    /// Whether any action has exactly this binding.
    bool Uses(ZqKeyBinding binding) const;

    /// The names that the file uses.
    static std::string_view ActionName(ZqAction action);
    static std::string ModifierName(int32_t code);
    static std::string KeyName(int32_t code);
    static int KeyNameCount();

    Path Source;
    int Mode = 0;

private:
    std::array<ZqKeyBinding, ActionCount> _bindings;
};

}  // namespace zq
