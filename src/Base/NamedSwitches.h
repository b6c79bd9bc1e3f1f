#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zq {

/// On/off settings that a module offers under a name, for tools that reach them without linking to the module: a
/// tool that finds no switch of that name runs without it. Main thread only.
namespace NamedSwitches {

struct Switch {
    std::function<bool()> Get;
    /// Stores the value and tells the module's own listeners.
    std::function<void(bool)> Set;
};

/// A later offer under the same name replaces the earlier one.
void Offer(std::string name, Switch value);
/// None when no module offers the name.
std::optional<Switch> Find(std::string_view name);

}  // namespace NamedSwitches
}  // namespace zq
