/*
 * Keeps one map from name to switch for the whole program: a later offer replaces an earlier one
 * of the same name, and Find returns a copy.
 */
#include "Base/NamedSwitches.h"

#include <map>

namespace zq::NamedSwitches {
namespace {

std::map<std::string, Switch, std::less<>>& All() {
    static std::map<std::string, Switch, std::less<>> all;
    return all;
}

}  // namespace

void Offer(std::string name, Switch value) {
    All()[std::move(name)] = std::move(value);
}

std::optional<Switch> Find(std::string_view name) {
    const auto found = All().find(name);
    if (found == All().end()) return std::nullopt;
    return found->second;
}

}  // namespace zq::NamedSwitches
