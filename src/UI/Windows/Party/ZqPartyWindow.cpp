/*
 * Fills the party window's frame from the character model and the party extras. The constructor
 * builds all the panels and buttons once; `RefreshParty` then hands panels to the other members in
 * party order, hides the rest and fits the frame's height to them. Panels are reused for different
 * members, so their buttons look up the serial in `MemberSerial` when pressed. Presses change
 * nothing here but go out through `_requests`, and the new state appears with the next refresh.
 */
#include "UI/Windows/Party/ZqPartyWindow.h"

#include "Base/Text.h"
#include "Game/Character/Step3Model.h"
#include "Game/Party/ZqPartyExtras.h"
#include "Game/Tables/SfDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Common/HudIcons.h"
#include "UI/Kit/ZqUiSkin.h"

namespace zq {

namespace {

constexpr int KickTip = 991;
constexpr int SuccessionTip = 990;
constexpr int InPartyCount = 999;
constexpr int AloneCount = 998;
constexpr std::string_view Rows[] = {"effect_icons_row0", "effect_icons_row1"};

/// Game text `id` with its first "%d/%d" as `shown`/`max`, and any further "%d" as `max`.
std::string CountText(int id, int shown, int max) {
    std::string text = ZqStep3Data::Text(id);
    const std::string all = std::to_string(max);
    // The pair must be replaced before the loop below, which would otherwise turn it into `8/8`.
    // With 3 and 8, "%d/%d" becomes "3/8"; a text without either pattern comes back unchanged.
    if (const size_t at = text.find("%d/%d"); at != std::string::npos)
        text.replace(at, 5, std::to_string(shown) + "/" + all);
    for (size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d", at + all.size()))
        text.replace(at, 2, all);
    return text;
}

}  // namespace

ZqPartyWindow::ZqPartyWindow(ZqUiWindow& frame, const Step3Model& model, const ZqPartyExtras* extras, Requests requests)
    : _frame(frame), _model(model), _extras(extras), _requests(std::move(requests)) {
    Element& back = ZqUi::NewRect("party_back", _frame.Root, 0, 0, 0, 0);
    back.Stretch();
    back.Show<CanvasImage>(nullptr, Background);
    back.HitTarget = true;
    // Put first among the frame's children, so that the fill lies behind everything else in the
    // window.
    back.SetAsFirstSibling();
    if (_frame.Has("title_bar")) _frame.Show("title_bar", true);
    // All panels are made now and only shown or hidden later, which lets `Panel` dereference its
    // pointer without a test.
    for (int k = 0; k < Panels; ++k)
        BuildPanel(k);
    // One button does two jobs: it toggles the lock for the leader and leaves the party for any
    // other member. Leadership is read at the press, so the button needs no rewiring when the
    // leader changes.
    _frame.Button("lock_button", [this] {
        if (!_model.Group.InParty()) return;
        if (!Leads()) {
            if (_requests.Leave) _requests.Leave();
        } else if (_requests.LockToggle) {
            _requests.LockToggle();
        }
    });
    for (int i = 0; i < ZqPartyExtras::LootModes; ++i) {
        ZqUiMouse& mouse = _frame.Button(
            "loot_mode",
            [this, i] {
                if (Leads() && _requests.LootMode) _requests.LootMode(i);
            },
            i);
        Element& rect = _frame.Rect("loot_mode", i);
        // The buttons stand at x 139, 160 and so on; at 16 wide they leave 5 between them.
        ZqUi::Place(rect, 139 + 21.0f * float(i), 6);
        rect.SetSize({16, 13});
        (void)mouse;
        PartyTip(rect, "loot" + std::to_string(i), [this, i] {
            // A leader's button explains the mode it would set. Other members see just button 0,
            // which stands for the mode in force, so its tip describes that one.
            const int mode = Leads() ? i : _model.Group.PartyLootMode;
            return ZqStep3Data::Text(ZqPartyExtras::LootTip(mode));
        });
    }
}

// The panels' elements hang under the frame, which this class does not own, so they have to be
// destroyed by hand.
ZqPartyWindow::~ZqPartyWindow() {
    for (auto& panel : _members)
        if (panel) panel->Root.Destroy();
}

// Makes panel `k`, hidden, at y 22 + 56 * k. The handlers capture the slot rather than a serial,
// since the member shown there changes; serial 0 marks an empty slot and sends nothing.
void ZqPartyWindow::BuildPanel(int k) {
    auto panel = std::make_unique<ZqUiWindow>(_frame.Ui, "CGUIPartyMemberInfo", _frame.Root, PanelSize);
    panel->SetPos({7, float(k) * PanelStep + PanelTop});
    panel->SetVisible(false);
    for (const std::string_view gauge : {"hp_gauge", "fp_gauge", "sp_gauge"})
        panel->Gauge(gauge, 1);
    const size_t slot = static_cast<size_t>(k);
    panel->Button("kick_button", [this, slot] {
        if (MemberSerial[slot] != 0 && _requests.Kick) _requests.Kick(MemberSerial[slot]);
    });
    PartyTip(panel->Rect("kick_button"), "kick" + std::to_string(k), [] { return ZqStep3Data::Text(KickTip); });
    panel->Button("leader_change_button", [this, slot] {
        if (MemberSerial[slot] != 0 && _requests.Succession) _requests.Succession(MemberSerial[slot]);
    });
    PartyTip(panel->Rect("leader_change_button"), "succ" + std::to_string(k),
             [] { return ZqStep3Data::Text(SuccessionTip); });
    _members[slot] = std::move(panel);
}

// Membership is tested too, so a `PartyBoss` value alone never makes the player a leader.
bool ZqPartyWindow::Leads() const {
    return _model.Group.InParty() && _model.Group.PartyBoss == _model.SelfSerial;
}

// Takes the text as a function and calls it on each hover, so a tip follows the current state.
// Keys have to differ between rects, as in `party_kick0` and `party_loot2`, because hiding goes by
// key.
void ZqPartyWindow::PartyTip(Element& rect, std::string key, std::function<std::string()> text) {
    rect.HitTarget = true;
    ZqUiMouse& mouse = ZqUiMouse::Of(rect);
    const std::string tipKey = "party_" + key;
    Element* near = &rect;
    ChainHandler(mouse.Enter, [this, tipKey, text, near](PointerEvent&) {
        if (_requests.ShowTip) _requests.ShowTip(tipKey, text(), *near);
    });
    ChainHandler(mouse.Exit, [this, tipKey](PointerEvent&) {
        if (_requests.HideTip) _requests.HideTip(tipKey);
    });
}

// Does nothing while the frame is hidden, so it must be called again once the frame is shown.
void ZqPartyWindow::RefreshParty() {
    if (!_frame.Visible()) return;
    const bool leads = Leads();
    // Cleared before the fill, so that slots left without a member read 0 and their buttons stay
    // silent.
    MemberSerial.fill(0);
    int n = 0;
    for (const PartyMate& mate : _model.Group.Party) {
        if (n >= Panels) break;
        // The player gets no panel, so the panel number can lag behind the party index: in the
        // party A, self, B, panel 1 shows B.
        if (mate.Serial == _model.SelfSerial) continue;
        ZqUiWindow& panel = Panel(n);
        panel.SetVisible(true);
        panel.SetPos({7, float(n) * PanelStep + PanelTop});
        MemberSerial[static_cast<size_t>(n)] = mate.Serial;
        panel.Show("kick_button", leads);
        panel.Show("leader_change_button", leads);
        PartyEffects(panel, mate.Serial);
        panel.Text("level", "L" + std::to_string(mate.Level), 0, Color::White);
        panel.Text("name", mate.Name, 0, mate.Serial == _model.Group.PartyBoss ? LeaderName : MemberName);
        // Rates come in ten-thousandths: 7500 fills three quarters of the gauge.
        panel.Gauge("hp_gauge", float(mate.HpRate) / 10000.0f);
        panel.Gauge("fp_gauge", float(mate.FpRate) / 10000.0f);
        panel.Gauge("sp_gauge", float(mate.SpRate) / 10000.0f);
        // Runs after the panel's own content is set, so that what the hook adds is not overwritten
        // in this pass.
        if (_requests.PartyMemberHook) _requests.PartyMemberHook(panel, mate.Serial);
        ++n;
    }
    for (int k = n; k < Panels; ++k)
        Panel(k).SetVisible(false);
    PanelsShown = n;
    // Three other members give 3 * 56 + 63 = 231, none gives 63. The lock button and its label
    // hang 31 above the bottom edge and move with it.
    const float height = float(n) * PanelStep + 63;
    _frame.SetSize({_frame.Size().x, height});
    Element& lock = _frame.Rect("lock_button");
    ZqUi::Place(lock, 68, height - 31);

    // The player has no panel but counts as a member, hence `n + 1`: two panels give 3 of 8.
    CountShown = CountText(_model.Group.InParty() ? InPartyCount : AloneCount, n + 1, MaxMembers);
    zq::Label& count = _frame.Text("count_text", CountShown, 0, CountColor, TextAnchor::MiddleLeft);
    Element& countRect = _frame.Rect("count_text");
    ZqUi::Place(countRect, 11, 4);
    countRect.SetSize({120, 18});
    (void)count;

    const int lockText = _extras ? _extras->LockButtonText(leads) : (leads ? 993 : 992);
    LockShown = ZqStep3Data::Text(lockText);
    _frame.Text("lock_label", LockShown, 0, LockColor, TextAnchor::MiddleCenter);
    Element& label = _frame.Rect("lock_label");
    ZqUi::Place(label, 68, height - 31);
    label.SetSize({67, 21});
    // Moved to the end of the siblings, so that the text is drawn over the button it shares a
    // place with.
    label.SetAsLastSibling();
    RefreshLoot(leads);
}

// Outside a party no button shows, a leader gets all of them, and other members get only button 0.
// A hidden button records -1 as its frame.
void ZqPartyWindow::RefreshLoot(bool leads) {
    const bool inParty = _model.Group.InParty();
    const int mode = _model.Group.PartyLootMode;
    for (int b = 0; b < ZqPartyExtras::LootModes; ++b) {
        const bool shown = inParty && (leads || b == 0);
        _frame.Show("loot_mode", shown, b);
        LootFramesShown[static_cast<size_t>(b)] = shown ? ZqPartyExtras::LootFrame(b, mode, leads) : -1;
        if (!shown) continue;
        const ZqSpriteRef ref{ZqUiSkin::Main, 6, LootFramesShown[static_cast<size_t>(b)]};
        CanvasImage& image = _frame.SetSprite("loot_mode", ref, b);
        image.SetTint(Color::White);
        image.Owner()->HitTarget = true;
    }
}

// Sorts a member's effects into two rows of at most eight icons. Icons are reused between
// refreshes and members, so those beyond the new counts have to be hidden at the end.
void ZqPartyWindow::PartyEffects(ZqUiWindow& panel, uint32_t serial) {
    std::array<int, 2> used{};
    if (_extras) {
        if (const auto found = _extras->Effects.find(serial); found != _extras->Effects.end()) {
            for (const ZqPartyExtras::MemberEffect& effect : found->second) {
                // The code packs two numbers, bits 12 to 15 and bits 0 to 11: 0x2015 gives 2 and
                // 0x15.
                const SfDef* def = ZqStep3Data::Sf(effect.Code >> 12 & 0xF, effect.Code & 0xFFF);
                const size_t row = def && def->HasBlockKind(2) ? 1 : 0;
                // A ninth effect in one row is skipped, but the loop goes on, as the other row may
                // have room.
                if (used[row] >= IconsPerRow) continue;
                const int copy = used[row]++;
                CanvasImage& icon = panel.ImageOf(panel.Rect(Rows[row], copy));
                icon.Owner()->HitTarget = false;
                SpritePtr sprite = def ? HudIcons::Sf(panel.Ui.Skin, def) : nullptr;
                icon.SetSprite(sprite);
                // An effect without a picture keeps its place in the row but is made fully
                // transparent.
                icon.SetTint(sprite ? Color::White : Color::Clear);
                panel.Show(Rows[row], true, copy);
            }
        }
    }
    for (size_t row = 0; row < 2; ++row)
        for (int copy = used[row]; copy < IconsPerRow; ++copy)
            if (panel.HasRect(Rows[row], copy)) panel.Show(Rows[row], false, copy);
}

}  // namespace zq
