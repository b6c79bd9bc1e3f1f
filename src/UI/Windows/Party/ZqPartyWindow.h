#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Base/Hook.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class Step3Model;
class ZqPartyExtras;

/// The party window's contents: a panel for each other member (up to seven) with level, name, gauges and effect
/// icons, the leader's kick and hand-over buttons, the lock (or leave) button and the three loot-mode buttons. It
/// reads the character model and the party extras and asks through its requests. Owned by the party feature of a
/// login; the frame is the play windows' party window.
class ZqPartyWindow {
public:
    static constexpr int Panels = 7;
    static constexpr int MaxMembers = 8;
    static constexpr int IconsPerRow = 8;
    static constexpr Vec2 PanelSize{191, 53};
    static constexpr float PanelStep = 56;
    static constexpr float PanelTop = 22;
    static constexpr Color Background = Color::FromBytes(37, 37, 37, 208);
    static constexpr Color LeaderName = Color::FromBytes(153, 188, 255, 255);
    static constexpr Color MemberName = Color::FromBytes(125, 170, 215, 255);
    static constexpr Color CountColor = Color::FromBytes(195, 193, 190, 255);
    static constexpr Color LockColor = Color::FromBytes(230, 230, 230, 255);

    struct Requests {
        Hook<void(uint32_t serial)> Kick;
        Hook<void(uint32_t serial)> Succession;
        Hook<void()> Leave;
        Hook<void()> LockToggle;
        Hook<void(int mode)> LootMode;
        Hook<void(std::string_view key, std::string_view text, const Element& near)> ShowTip;
        Hook<void(std::string_view key)> HideTip;
        /// Called after each member's panel is filled, to decorate it.
        Hook<void(ZqUiWindow& panel, uint32_t serial)> PartyMemberHook;
    };

    ZqPartyWindow(ZqUiWindow& frame, const Step3Model& model, const ZqPartyExtras* extras, Requests requests);
    ~ZqPartyWindow();
    ZqPartyWindow(const ZqPartyWindow&) = delete;
    ZqPartyWindow& operator=(const ZqPartyWindow&) = delete;

    /// Refills the window while it is shown.
    void RefreshParty();
    /// Whether the player leads a party.
    bool Leads() const;
    ZqUiWindow& Panel(int k) const { return *_members[static_cast<size_t>(k)]; }

    /// The serial shown by each panel, 0 for an empty one; the panel buttons read it when pressed.
    std::array<uint32_t, Panels> MemberSerial{};
    // Read by the tours.
    int PanelsShown = 0;
    std::string CountShown;
    std::string LockShown;
    /// The skin frame of each loot-mode button, -1 while hidden.
    std::array<int, 3> LootFramesShown{-1, -1, -1};

private:
    void BuildPanel(int k);
    void PartyEffects(ZqUiWindow& panel, uint32_t serial);
    void PartyTip(Element& rect, std::string key, std::function<std::string()> text);
    void RefreshLoot(bool leads);

    ZqUiWindow& _frame;
    const Step3Model& _model;
    const ZqPartyExtras* _extras;
    Requests _requests;
    std::array<std::unique_ptr<ZqUiWindow>, Panels> _members;
};

}  // namespace zq
