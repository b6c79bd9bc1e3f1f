/*
 * Builds the skill list and the force list when the play windows are made, and hooks each list's
 * redraw into its own slot of the windows' refresh table. The lists know nothing of the login's
 * senders: casts and item uses come back through the request callbacks built in Make.
 */
#include "App/Features/SfListsFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/CastEntry.h"
#include "App/Features/ItemUser.h"
#include "App/Features/WindowsFeature.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Tables/SfDef.h"
#include "UI/Windows/Skills/ZqSfList.h"

namespace zq {

namespace {

constexpr size_t SkillKind = static_cast<size_t>(ZqWindows::Kind::Skill);
constexpr size_t ForceKind = static_cast<size_t>(ZqWindows::Kind::Force);

}  // namespace

SfListsFeature::SfListsFeature(LoginContext& login, WindowsFeature& windows, CastEntry& cast, ItemUser& use)
    : _login(login), _windows(windows), _cast(cast), _use(use) {
    _login.Wiring += _windows.Made.Connect([this](ZqWindows& made) { Make(made); });
}

SfListsFeature::~SfListsFeature() {
    if (ZqWindows* windows = _windows.Windows()) {
        // The slots hold raw pointers to the lists, so they are emptied before the lists die with
        // this object.
        windows->Refresh[SkillKind] = nullptr;
        windows->Refresh[ForceKind] = nullptr;
    }
}

void SfListsFeature::Make(ZqWindows& windows) {
    const auto ask = [this] {
        return ZqSfList::Requests{
            .Cast = [this](const SfDef& sf) { return _cast.CastSf(&sf); },
            .UseItem = [this](const HeldItem& item) { _use.UseItem(item); },
            .Alt =
                [] {
                    // Without a canvas there is no input to ask, and Alt counts as not held.
                    const InputSystem* input = CanvasSystem::Exists() ? CanvasSystem::Current().Input() : nullptr;
                    return input && input->Alt();
                },
            .NowMs = nullptr,
        };
    };
    _skills = std::make_unique<ZqSfList>(windows, _login.Step3, SfDef::SkillType, ask());
    _forces = std::make_unique<ZqSfList>(windows, _login.Step3, SfDef::ForceType, ask());
    ZqSfList* skills = _skills.get();
    ZqSfList* forces = _forces.get();
    // When Make runs again the old lists are already destroyed, so both slots must be set anew
    // here.
    windows.Refresh[SkillKind] = [skills] { skills->RefreshSf(); };
    windows.Refresh[ForceKind] = [forces] { forces->RefreshSf(); };
}

}  // namespace zq
