#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "Base/Hook.h"
#include "Engine/Canvas/Sprite.h"
#include "Engine/Input/Keys.h"
#include "Game/Held/HeldObjects.h"

namespace zq {

class Element;
class ZqAutofarm;
class ZqAutofarmSettings;
class ZqChain;
class ZqDaily;
class ZqPass;
class ZqScenarios;
class ZqTraining;
class ZqTrainingSettings;
struct SfDef;

/// What the server menu reads and asks of its feature, which binds every one; the wiring test names one left unbound.
struct ZqServerMenuRequests {
    /// Unscaled seconds, the clock of the refreshes.
    Hook<double()> Now{"ZqServerMenuRequests.Now"};
    /// The engine's frame number, by which a key capture's last frame is told.
    Hook<int64_t()> FrameNumber{"ZqServerMenuRequests.FrameNumber"};
    /// Whether a keyboard exists; a capture waits without one.
    Hook<bool()> HasKeyboard{"ZqServerMenuRequests.HasKeyboard"};
    /// Whether the key went down in this frame.
    Hook<bool(Key)> WentDown{"ZqServerMenuRequests.WentDown"};
    /// Whether an Alt key is held now.
    Hook<bool()> AltHeld{"ZqServerMenuRequests.AltHeld"};
    /// The character's level, 0 before the world.
    Hook<int32_t()> Level{"ZqServerMenuRequests.Level"};

    Hook<const ZqDaily*()> Daily{"ZqServerMenuRequests.Daily"};
    Hook<bool()> QueryDaily{"ZqServerMenuRequests.QueryDaily"};
    Hook<bool(int32_t slot)> ClaimDaily{"ZqServerMenuRequests.ClaimDaily"};
    Hook<bool(int32_t slot)> ReplaceDaily{"ZqServerMenuRequests.ReplaceDaily"};
    /// Opens the web site's vote page in the system's browser.
    Hook<void()> OpenVotePage{"ZqServerMenuRequests.OpenVotePage"};
    Hook<const ZqChain*()> Chains{"ZqServerMenuRequests.Chains"};
    Hook<bool()> QueryChains{"ZqServerMenuRequests.QueryChains"};
    Hook<bool(int32_t chain, int32_t stage)> ClaimChain{"ZqServerMenuRequests.ClaimChain"};
    /// The icon of a prize item, by server table and index; none when it has none.
    Hook<SpritePtr(uint8_t table, uint16_t index)> PrizeIcon{"ZqServerMenuRequests.PrizeIcon"};
    /// The tooltip of a prize item; empty when the item is unknown.
    Hook<std::string(uint8_t table, uint16_t index)> PrizeTip{"ZqServerMenuRequests.PrizeTip"};
    Hook<void(const void* owner, std::string_view key, std::string_view text, const Element& near)> ShowTip{
        "ZqServerMenuRequests.ShowTip"};
    Hook<void(const void* owner, std::string_view key)> HideTip{"ZqServerMenuRequests.HideTip"};

    // The battle pass.
    Hook<const ZqPass*()> Pass{"ZqServerMenuRequests.Pass"};
    Hook<bool()> QueryPass{"ZqServerMenuRequests.QueryPass"};
    Hook<bool(uint8_t branch, int32_t level, uint32_t season)> ClaimPass{"ZqServerMenuRequests.ClaimPass"};

    // The bars of the autofarm, the training and the skill scenarios, and the cursor that carries their icons.
    Hook<ZqAutofarmSettings*()> AutofarmSettings{"ZqServerMenuRequests.AutofarmSettings"};
    Hook<ZqTrainingSettings*()> TrainingSettings{"ZqServerMenuRequests.TrainingSettings"};
    Hook<void()> SaveAutofarmSettings{"ZqServerMenuRequests.SaveAutofarmSettings"};
    Hook<void()> SaveTrainingSettings{"ZqServerMenuRequests.SaveTrainingSettings"};
    Hook<ZqScenarios*()> Scenarios{"ZqServerMenuRequests.Scenarios"};
    Hook<void()> SaveScenarios{"ZqServerMenuRequests.SaveScenarios"};
    /// The icon of scenario i: its first skill or force; none when it is empty.
    Hook<SpritePtr(int32_t i)> ScenarioIcon{"ZqServerMenuRequests.ScenarioIcon"};
    /// 0 when the character can use the skill, else the text id that says why not.
    Hook<int32_t(const SfDef&)> FarmSfRefusal{"ZqServerMenuRequests.FarmSfRefusal"};
    /// The skill's mastery has reached what the training can give.
    Hook<bool(const SfDef&)> TrainingCapped{"ZqServerMenuRequests.TrainingCapped"};
    Hook<SpritePtr(const SfDef&)> SfIcon{"ZqServerMenuRequests.SfIcon"};
    Hook<std::string(const SfDef&)> SfTip{"ZqServerMenuRequests.SfTip"};
    /// The part of the skill's own cooldown still to run now, 0 to 1.
    Hook<float(const SfDef&)> Cooldown{"ZqServerMenuRequests.Cooldown"};
    /// What the cursor holds: none when nothing, an empty value for an item or another thing the bars do not take.
    Hook<std::optional<HeldObject>()> Held{"ZqServerMenuRequests.Held"};
    /// Ends the cursor's drag with a reason.
    Hook<void(std::string_view why)> EndDrag{"ZqServerMenuRequests.EndDrag"};
    /// Puts a bar slot or a scenario on the cursor, as coming from the menu.
    Hook<void(const HeldObject&)> PickUp{"ZqServerMenuRequests.PickUp"};
    /// A line in the system messages.
    Hook<void(const std::string&)> Say{"ZqServerMenuRequests.Say"};

    // The autofarm and the training.
    Hook<const ZqAutofarm*()> Autofarm{"ZqServerMenuRequests.Autofarm"};
    Hook<const ZqTraining*()> Training{"ZqServerMenuRequests.Training"};
    Hook<bool()> AutofarmPlaying{"ZqServerMenuRequests.AutofarmPlaying"};
    Hook<bool()> TrainingPlaying{"ZqServerMenuRequests.TrainingPlaying"};
    Hook<bool()> AutofarmSiegeOffered{"ZqServerMenuRequests.AutofarmSiegeOffered"};
    /// The skill codes of the quick-slot links in slot order; none without a character.
    Hook<std::optional<std::vector<uint16_t>>()> AutofarmBarCodes{"ZqServerMenuRequests.AutofarmBarCodes"};
    /// None when Start may go, else the reason.
    Hook<std::optional<std::string>()> AutofarmStartBlock{"ZqServerMenuRequests.AutofarmStartBlock"};
    Hook<std::optional<std::string>()> TrainingStartBlock{"ZqServerMenuRequests.TrainingStartBlock"};
    Hook<void()> RequestAutofarmStart{"ZqServerMenuRequests.RequestAutofarmStart"};
    Hook<void()> RequestAutofarmStop{"ZqServerMenuRequests.RequestAutofarmStop"};
    Hook<void()> RequestTrainingStart{"ZqServerMenuRequests.RequestTrainingStart"};
    Hook<void()> RequestTrainingStop{"ZqServerMenuRequests.RequestTrainingStop"};
    /// The premium account collects the loot by itself.
    Hook<bool()> PremiumAutoLoot{"ZqServerMenuRequests.PremiumAutoLoot"};
    /// The map number of the world entered, -1 before.
    Hook<int32_t()> MapIndex{"ZqServerMenuRequests.MapIndex"};
    /// The avatar's place in server units; the origin without one.
    Hook<glm::vec3()> Position{"ZqServerMenuRequests.Position"};
    /// The race of the character (race-sex halved), 0 without one.
    Hook<int32_t()> Race{"ZqServerMenuRequests.Race"};
};

}  // namespace zq
