#include "Game/Character/ZqSkillRules.h"

namespace zq::ZqSkillRules {
namespace {

bool MasterSkillsOn = false;

}  // namespace

bool MasterSkills() {
    return MasterSkillsOn;
}

void SetMasterSkills(bool on) {
    MasterSkillsOn = on;
}

}  // namespace zq::ZqSkillRules
