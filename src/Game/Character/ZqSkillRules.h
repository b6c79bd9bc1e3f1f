#pragma once

namespace zq::ZqSkillRules {

/// Whether a skill's mastery steps are checked by the master-skill rule; the server's feature flags set it.
bool MasterSkills();
void SetMasterSkills(bool on);

}  // namespace zq::ZqSkillRules
