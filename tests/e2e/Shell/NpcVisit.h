#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/NpcFeature.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "ClientRun.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "Pointing.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

/// A screen size and a UI language that a road is played at.
struct NpcScreen {
    std::string Size;
    std::string Lang;

    /// "1280x720-en", for the pictures.
    std::string Tag() const { return Size + "-" + Lang; }
};

/// The roads of the NPC services are played at 1280x720 in English and at 1024x640 in Ukrainian.
inline const auto NpcScreens = testing::Values(NpcScreen{"1280x720", "en"}, NpcScreen{"1024x640", "uk"});

inline std::string NpcScreenName(const testing::TestParamInfo<NpcScreen>& info) {
    return info.param.Size.substr(0, info.param.Size.find('x')) + info.param.Lang;
}

/// The menu code of the store that leads to the action, -1 when its dialog has none. The dialog's buttons are read,
/// which add the Hero's class button to its store menu.
inline int MenuCode(const StoreEntry& store, NpcAction action) {
    for (const int32_t code : ZqNpcMenu::Buttons(&store))
        if (ZqNpcMenu::ActionOf(code) == action) return code;
    return -1;
}

/// The NPC nearest the avatar whose menu offers the action, and whose store passes `also` when given, or null.
inline EntityRef NearestNpcWith(ZqGameApp& app, NpcAction action,
                                const std::function<bool(const StoreEntry&)>& also = {}) {
    const glm::vec3 at = app.Local()->Pos;
    const auto flat = [at](const EntityRef& e) { return std::hypot(e->Pos.x - at.x, e->Pos.z - at.z); };
    EntityRef nearest;
    for (const EntityRef& entity : app.Login()->Model.Entities()) {
        const StoreEntry* store = entity->Kind == ObjKind::Npc ? ZqTables::Store(entity->StoreIndex) : nullptr;
        if (!store || MenuCode(*store, action) < 0 || (also && !also(*store))) continue;
        if (!nearest || flat(entity) < flat(nearest)) nearest = entity;
    }
    return nearest;
}

/// Once the NPC's dialog is open, has the hand click its button of `code`; false while the dialog is not up yet.
inline bool PressDialogButton(ZqGameApp& app, Hand& hand, const EntityRef& npc, int code) {
    HudNpcDialog* dialog = app.Hud->NpcDialog.get();
    if (FeatureOf<NpcFeature>(*app.OfLogin()).Talking != npc || !dialog || !dialog->DialogOpen()) return false;
    const auto button = std::ranges::find(dialog->DialogButtons, code);
    if (button == dialog->DialogButtons.end()) return false;
    const int k = static_cast<int>(button - dialog->DialogButtons.begin());
    hand.Click([dialog, k] { return &dialog->Window->Rect("menu_button", k); });
    return true;
}

/// Gives the click on the NPC again when `seconds` have passed since the first call and the hand is idle: a click that
/// found something else in front of him (a passer-by, a monster) leads nowhere. Call it from a step that waits for
/// what the click leads to, with `since` starting below 0. The step plays no hand of its own, so the click given
/// again plays here, a step a frame, and the seconds count from its end.
inline void ClickNpcAgainWhenIdle(ZqGameApp& app, Hand& hand, const EntityRef& npc, double& since,
                                  double seconds = 10) {
    if (!hand.Steps.empty()) {
        if (hand.Frame(*CanvasSystem::Current().Input())) since = app.App.Clock.Real;
        return;
    }
    if (since < 0) since = app.App.Clock.Real;
    if (app.App.Clock.Real - since <= seconds) return;
    hand.ClickPoint([&app, npc] { return OnScreen(app, npc); });
    since = app.App.Clock.Real;
}

/// A step that presses the button `code` of the NPC's dialog once it opens after a click on him, and gives the click
/// again while it stays shut. The NPC and the code are read when the step runs.
inline auto PressDialogButtonAfterClick(Hand& hand, const EntityRef& npc, const int& code) {
    return [&hand, &npc, &code, since = -1.0](ZqGameApp& app) mutable {
        if (PressDialogButton(app, hand, npc, code)) return true;
        ClickNpcAgainWhenIdle(app, hand, npc, since);
        return false;
    };
}

/// The serial of the item that the server console's "/player give" answered with.
inline uint16_t GivenSerial(const std::string& answer) {
    return static_cast<uint16_t>(std::stoi(answer.substr(answer.find(' ') + 1)));
}

/// The OK button of the newest message box.
inline const Element* BoxOk() {
    const std::shared_ptr<ZqUiKit::MessageBox> box = ZqUiKit::LastMessage;
    const Element* root = box ? box->Root.Get() : nullptr;
    for (size_t i = 0; root && i < root->ChildCount(); ++i)
        if (root->Child(i).HitTarget) return &root->Child(i);
    return nullptr;
}

/// The bag as the server keeps it: a line "serial table:index dur" for each item, in serial order.
inline std::string BagOnServer(LocalServer& server, int zone) {
    std::set<std::pair<int, std::string>> lines;
    // The lines are views into the reply, which must outlive the loop.
    const std::string reply = server.Command(Format("/player inv {0} 0", zone));
    for (const std::string_view line : SplitLines(reply)) {
        const auto words = Split(line, " ");
        if (words.size() < 12 || words[0] != "slot") continue;
        lines.emplace(std::stoi(std::string(words[3])), Format("{0} {1} {2}", words[3], words[5], words[11]));
    }
    std::string text;
    for (const auto& [serial, line] : lines)
        text += line + "\n";
    return text;
}

/// The same of the client's bag.
inline std::string BagOfClient(const Step3Model& model) {
    std::set<std::pair<int, std::string>> lines;
    model.Items.ForEach([&](const auto& item) {
        if (item->Storage == StorageCode::Bag)
            lines.emplace(item->Serial,
                          Format("{0} {1}:{2} {3}", item->Serial, TableNumber(item->Table), item->Index, item->Dur));
    });
    std::string text;
    for (const auto& [serial, line] : lines)
        text += line + "\n";
    return text;
}

}  // namespace zq
