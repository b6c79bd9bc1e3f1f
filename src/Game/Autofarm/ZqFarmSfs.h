#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace zq {

class Step3Model;
struct SfDef;

/// Which skills, forces and class skills the own character can put on a farm bar or a scenario: what it has learned,
/// may use by race, class and mastery, and can wield a weapon for. The list is kept for a second per character
/// model, since the menus and the scenarios ask for it often.
class ZqFarmSfs {
public:
    static constexpr double CacheSeconds = 1.0;
    static constexpr int TextCannotUse = 139;
    static constexpr int TextOtherClass = 162;

    explicit ZqFarmSfs(std::function<double()> now) : _now(std::move(now)) {}

    /// The usable skills (table order, fixed ones left out), then the forces of the carried force items (each once,
    /// by index), then the usable class skills.
    const std::vector<const SfDef*>& UsableSfs(const Step3Model* model);
    /// 0 when the definition is usable, else the text that says why not.
    int FarmSfRefusal(const Step3Model* model, const SfDef* sf);
    /// The codes of the skills, forces and class skills on the hot bar, by their first slot, each once.
    static std::vector<uint16_t> BarCodes(const Step3Model& model);

private:
    std::function<double()> _now;
    const Step3Model* _for = nullptr;
    double _builtAt = 0;
    std::vector<const SfDef*> _usable;
};

}  // namespace zq
