#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/Canvas/Element.h"
#include "Engine/Core/Geometry.h"

namespace zq {

class ZqHud;
struct StoreEntry;

/// The titles floating over the NPCs in view, on a layer of their own behind everything else of the HUD. One label
/// per NPC, kept while the NPC is in the world and filled again only when the language changes. Owned by the HUD.
class HudNpcNames {
public:
    static constexpr Color NpcNameColor = Color::FromBytes(255, 255, 204, 255);

    explicit HudNpcNames(ZqHud& hud);

    void UpdateNpcNames();
    void Forget();
    /// The title of an NPC from its store entry: its name translated, else as it stands, else "Unknown NPC".
    static std::string NpcTitle(const StoreEntry* store);
    /// The line under an NPC's title from its store entry: its person text translated, else as it stands, trimmed;
    /// empty without one.
    static std::string NpcPerson(const StoreEntry* store);

    int NpcNamesShown = 0;
    /// The texts of the labels placed by the last update, in placing order. They point into the labels, which keep
    /// their text until the next update, so that a steady frame copies nothing.
    std::vector<std::string_view> NpcNamesShownText;
    /// The same of the titles laid out beneath a window or a widget, and so not drawn.
    std::vector<std::string_view> NpcNamesCoveredText;

private:
    struct NamePlate {
        ElementHandle Text;
        std::optional<std::string> Lang;
        /// The title's width, measured when it is filled.
        float Width = 0;
        bool On = false;
    };

    /// A title to be placed this frame, where its NPC stands on the screen.
    struct Placing {
        NamePlate* Plate;
        float X, Y, Depth;
    };
    /// A title's line, and the room kept clear beside a title's words so that two never touch.
    static constexpr float PlateH = 17, PlateGap = 3;

    ZqHud& _hud;
    std::unordered_map<uint64_t, NamePlate> _npcNames;
    std::vector<Placing> _placing;
    std::vector<Rect> _placed;
    ElementHandle _npcNameLayer;
    std::vector<uint64_t> _npcNameGone;
};

}  // namespace zq
