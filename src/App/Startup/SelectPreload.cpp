/*
 * Turns the remembered position of the character chosen on the select page into a background load
 * of the scene around it. PreloadForSelect, called every frame, parses the recalled value when it
 * differs from the last one taken and spawns Preload as a coroutine. Preload hands the map's HD
 * pictures to the texture cache, then loads the nearby chunk files one after another into the
 * world view's cache, looking at the session and world again before each.
 */
#include "App/Startup/SelectPreload.h"

#include <charconv>
#include <chrono>
#include <stdexcept>

#include "App/Core/ZqGameApp.h"
#include "App/Lobby/LobbyLink.h"
#include "App/Play/RememberedPositions.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Text.h"
#include "Game/Tables/ZqTables.h"
#include "UI/Lobby/ZqLobby.h"
#include "View/Assets/ZqMapTextures.h"
#include "View/Assets/ZqTexCache.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// The whole text must be one number: 12.5 passes, while 12.5m or an empty piece throws. from_chars
// ignores the locale, so the decimal sign is always a point.
float Coordinate(std::string_view text) {
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument(Format("remembered position has a bad coordinate \"{0}\"", text));
    return value;
}

// The extension is lowered first, so .PNG counts too; .jpeg does not.
bool IsPicture(const Path& file) {
    const std::string ext = ToLower(file.extension().string());
    return ext == ".png" || ext == ".jpg";
}

}  // namespace

SelectPreload::SelectPreload(ZqGameApp& app) : _app(app) {
    // The world view goes at shutdown; a pre-load must not outlive it.
    _subscriptions += app.App.Life.Shutdown.Connect([this] { _tasks.CancelAll(); });
}

std::optional<CharacterSlot> SelectPreload::Highlighted() const {
    const ZqSession* session = _app.Session();
    const ZqLobby* lobby = _app.Lobby.Lobby();
    if (!session || !lobby) return std::nullopt;
    std::optional<CharacterSlot> chosen;
    // The slot is checked before it serves as an index; out of range, or on an empty slot, chosen
    // holds nothing.
    if (lobby->Slot >= 0 && lobby->Slot < ZqSession::SlotCount) chosen = session->Characters[size_t(lobby->Slot)];
    const ZqGameConfig& config = _app.App.Config;
    // With Auto set, a character of the configured name wins over the lobby's slot; when none has
    // that name, the lobby's choice stands.
    if (config.Auto && !config.CharName.empty()) {
        for (const std::optional<CharacterSlot>& slot : session->Characters) {
            if (slot && slot->Name == config.CharName) return slot;
        }
    }
    return chosen;
}

void SelectPreload::PreloadForSelect() {
    const ZqLobby* lobby = _app.Lobby.Lobby();
    if (_app.Gate.Legacy || !lobby || !lobby->SceneReady() || lobby->Current != ZqLobby::Page::Select) return;
    const std::optional<CharacterSlot> character = Highlighted();
    if (!character) return;
    const std::string value = _app.Positions.Recall(character->Serial);
    if (value.empty() || value == _preloadKey) return;
    // Taken before the value is read, so that a value that does not parse is not tried again every frame.
    _preloadKey = value;
    // The pieces are the map index, then x, y and z: "3 120.5 0 88" means map 3 at (120.5, 0, 88).
    // Pieces past the fourth are ignored. A short value or an unknown map ends quietly, whereas a
    // bad coordinate throws.
    const std::vector<std::string_view> parts = Split(value, " ");
    if (parts.size() < 4) return;
    int mapIndex = 0;
    const auto [end, error] = std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), mapIndex);
    if (error != std::errc() || end != parts[0].data() + parts[0].size()) return;
    const MapEntry* entry = ZqTables::Map(mapIndex);
    if (!entry) return;
    const glm::vec3 position{Coordinate(parts[1]), Coordinate(parts[2]), Coordinate(parts[3])};
    ++Started;
    _tasks.Spawn(Preload(*entry, position));
}

bool SelectPreload::StillWanted(SessionState state) {
    // From the select page through the choice of a character and its world load; the world or the world list ends it.
    switch (state) {
        case SessionState::CharSelect:
        case SessionState::CharBusy:
        case SessionState::Downloading:
        case SessionState::MapLoading: return true;
        default: return false;
    }
}

// The parameters are taken by value because the coroutine can outlive its caller's variables; a
// reference could dangle after the first suspension.
Task<> SelectPreload::Preload(MapEntry entry, glm::vec3 position) {
    ZqWorldView* world = _app.World();
    if (!world) co_return;
    const std::optional<MapInfo> info = MapView::ReadInfo(_app.App.Config.AssetsRoot, &entry);
    if (!info) co_return;
    const std::vector<std::string> files = MapView::ChunkFilesNear(&*info, position, world->Map.StreamDistance);
    if (ZqMapTextures::Active() && !entry.folder.empty()) {
        const std::string sep(1, char(Path::preferred_separator));
        ZqTexCache::KeepFolder = sep + "Map" + sep + entry.folder + sep;
        if (const std::optional<Path> hd = ZqMapTextures::HdRoot()) {
            std::error_code failure;
            const Path folder = *hd / "Map" / entry.folder;
            if (std::filesystem::is_directory(folder, failure)) {
                std::vector<Path> pictures;
                // With the error_code overloads a failure ends the walk instead of throwing, and
                // the pictures found until then are still prefetched.
                for (auto it = std::filesystem::recursive_directory_iterator(folder, failure);
                     !failure && it != std::filesystem::recursive_directory_iterator(); it.increment(failure)) {
                    if (it->is_regular_file(failure) && IsPicture(it->path())) pictures.push_back(it->path());
                }
                if (!pictures.empty()) ZqTexCache::Prefetch(pictures);
            }
        }
    }
    _app.App.Log.Info("load", "character select: pre-loading {0} ({1} cells around ({2:0} {3:0}))", entry.code,
                      files.size(), position.x, position.z);
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& file : files) {
        // The await below may let the session end or the world view be replaced, so both are
        // fetched anew, and the pointer is compared before world is used again.
        const ZqSession* session = _app.Session();
        if (!session || !StillWanted(session->State) || _app.World() != world) break;
        co_await world->Cache.Load(file);
        ++CellsLoaded;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    _app.App.Log.Info("load", "pre-load of {0}: {1} cells in {2:0.00} s", entry.code, files.size(), seconds);
}

}  // namespace zq
