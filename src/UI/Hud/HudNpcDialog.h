#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Chains/ZqChain.h"
#include "Game/World/WorldEntity.h"

namespace zq {

class Label;
class ZqHud;
class ZqUiWindow;
struct StoreEntry;

/// The dialog of the NPC that the player talks to: its title, its greeting and a button a service, then a button an
/// event-chain stage that waits for it. It shows what it is given; choices and its closing go out through the login's
/// requests (`HudLogin::Ask`). It closes by itself when the player walks 70 units away. Part of `ZqHud`.
class HudNpcDialog {
public:
    static constexpr float Width = 232;
    static constexpr float BaseHeight = 253;
    static constexpr float ButtonStep = 31;
    static constexpr float FarDistance = 70;

    explicit HudNpcDialog(ZqHud& hud);
    ~HudNpcDialog();

    /// Fills and shows the dialog for `npc`, with the event lines that wait for it; the lines that the login's
    /// chain list gives are taken when none are passed.
    void OpenDialog(EntityRef npc, std::optional<std::vector<ZqChain::NpcLine>> lines = std::nullopt);
    /// Forgets the NPC and hides the window; the login hears of it when a dialog was open.
    void CloseDialog();
    bool DialogOpen() const;
    /// Closes without a word to the login: it is going.
    void Forget();
    /// Whether a menu code can be used now, by the player's guild and storage.
    bool NpcMenuEnabled(int code) const;
    /// The text of button label i while it is shown, else empty: for the tours.
    std::string DialogLabelShown(int i) const;
    /// Once a frame: the distance rule.
    void Update();

    /// Title fitting: the first of the sizes 12 down to 9 at which `text` fits `width`, -1 when none does.
    int FitSize(zq::Label& title, std::string_view text, float width) const;
    void FitNpcTitle(zq::Label& title);
    static std::string Greeting(const StoreEntry* store);

    /// The NPC whose dialog is open; held, so that it may leave the world while the dialog reads it.
    EntityRef DialogNpc;
    std::vector<int32_t> DialogButtons;
    std::vector<ZqChain::NpcLine> DialogEventLines;
    int NpcTitleFontSize = 12;

    std::unique_ptr<ZqUiWindow> Window;

private:
    ZqHud& _hud;
};

}  // namespace zq
