#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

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

/// What the server menu reads and asks of its feature. Any of them may be empty: the page that needs it then shows
/// its service as missing and its buttons do nothing.
struct ZqServerMenuRequests {
    /// Unscaled seconds, the clock of the refreshes.
    std::function<double()> Now;
    /// The engine's frame number, by which a key capture's last frame is told.
    std::function<int64_t()> FrameNumber;
    /// Whether a keyboard exists; a capture waits without one.
    std::function<bool()> HasKeyboard;
    /// Whether the key went down in this frame.
    std::function<bool(Key)> WentDown;
    /// Whether an Alt key is held now.
    std::function<bool()> AltHeld;
    /// The character's level, 0 before the world.
    std::function<int32_t()> Level;

    std::function<const ZqDaily*()> Daily;
    std::function<bool()> QueryDaily;
    std::function<bool(int32_t slot)> ClaimDaily;
    std::function<bool(int32_t slot)> ReplaceDaily;
    /// Opens the web site's vote page in the system's browser.
    std::function<void()> OpenVotePage;
    std::function<const ZqChain*()> Chains;
    std::function<bool()> QueryChains;
    std::function<bool(int32_t chain, int32_t stage)> ClaimChain;
    /// The icon of a prize item, by server table and index; none when it has none.
    std::function<SpritePtr(uint8_t table, uint16_t index)> PrizeIcon;
    /// The tooltip of a prize item; empty when the item is unknown.
    std::function<std::string(uint8_t table, uint16_t index)> PrizeTip;
    std::function<void(const void* owner, std::string_view key, std::string_view text, const Element& near)> ShowTip;
    std::function<void(const void* owner, std::string_view key)> HideTip;

    // The battle pass.
    std::function<const ZqPass*()> Pass;
    std::function<bool()> QueryPass;
    std::function<bool(uint8_t branch, int32_t level, uint32_t season)> ClaimPass;

    // The bars of the autofarm, the training and the skill scenarios, and the cursor that carries their icons.
    std::function<ZqAutofarmSettings*()> AutofarmSettings;
    std::function<ZqTrainingSettings*()> TrainingSettings;
    std::function<void()> SaveAutofarmSettings;
    std::function<void()> SaveTrainingSettings;
    std::function<ZqScenarios*()> Scenarios;
    std::function<void()> SaveScenarios;
    /// The icon of scenario i: its first skill or force; none when it is empty.
    std::function<SpritePtr(int32_t i)> ScenarioIcon;
    /// 0 when the character can use the skill, else the text id that says why not.
    std::function<int32_t(const SfDef&)> FarmSfRefusal;
    /// The skill's mastery has reached what the training can give.
    std::function<bool(const SfDef&)> TrainingCapped;
    std::function<SpritePtr(const SfDef&)> SfIcon;
    std::function<std::string(const SfDef&)> SfTip;
    /// The part of the skill's own cooldown still to run now, 0 to 1.
    std::function<float(const SfDef&)> Cooldown;
    /// What the cursor holds: none when nothing, an empty value for an item or another thing the bars do not take.
    std::function<std::optional<HeldObject>()> Held;
    /// Ends the cursor's drag with a reason.
    std::function<void(std::string_view why)> EndDrag;
    /// Puts a bar slot or a scenario on the cursor, as coming from the menu.
    std::function<void(const HeldObject&)> PickUp;
    /// A line in the system messages.
    std::function<void(const std::string&)> Say;

    // The autofarm and the training.
    std::function<const ZqAutofarm*()> Autofarm;
    std::function<const ZqTraining*()> Training;
    std::function<bool()> AutofarmPlaying;
    std::function<bool()> TrainingPlaying;
    std::function<bool()> AutofarmSiegeOffered;
    /// The skill codes of the quick-slot links in slot order; none without a character.
    std::function<std::optional<std::vector<uint16_t>>()> AutofarmBarCodes;
    /// None when Start may go, else the reason.
    std::function<std::optional<std::string>()> AutofarmStartBlock;
    std::function<std::optional<std::string>()> TrainingStartBlock;
    std::function<void()> RequestAutofarmStart;
    std::function<void()> RequestAutofarmStop;
    std::function<void()> RequestTrainingStart;
    std::function<void()> RequestTrainingStop;
    /// The premium account collects the loot by itself.
    std::function<bool()> PremiumAutoLoot;
    /// The map number of the world entered, -1 before.
    std::function<int32_t()> MapIndex;
    /// The avatar's place in server units; the origin without one.
    std::function<glm::vec3()> Position;
    /// The race of the character (race-sex halved), 0 without one.
    std::function<int32_t()> Race;
};

}  // namespace zq
