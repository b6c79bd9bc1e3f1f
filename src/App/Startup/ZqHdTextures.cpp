/*
 * Compares what is on disk with a stored marker and acts only when the two disagree. Textures
 * without a marker set it and switch the modern look on; a marker without textures is cleared.
 * When they agree, the options stay untouched, which preserves the player's own choice.
 */
#include "App/Startup/ZqHdTextures.h"

#include <filesystem>

#include "Base/Console.h"
#include "Base/Text.h"
#include "Platform/Settings.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Map/Environment/ZqEnvironment.h"

namespace zq::ZqHdTextures {

bool Present(const Path& assetsRoot) {
    try {
        const std::optional<Path> root = ZqCharacterPbr::RootFor(assetsRoot);
        std::error_code failure;
        if (!root || !std::filesystem::is_directory(*root, failure)) return false;
        for (auto it = std::filesystem::recursive_directory_iterator(*root, failure);
             !failure && it != std::filesystem::recursive_directory_iterator(); it.increment(failure)) {
            // One match anywhere below the root is enough, in either case of letters, so the walk
            // stops at the first.
            if (it->is_regular_file(failure) && EndsWithIgnoreCase(it->path().filename().string(), ".orm.dds"))
                return true;
        }
    } catch (const std::exception&) {
        // an unreadable folder counts as no textures
    }
    return false;
}

void EnableOnce(const Path& assetsRoot, bool fromLauncher) {
    if (!fromLauncher) return;
    try {
        const bool present = Present(assetsRoot);
        Settings& store = Settings::Current();
        const bool marked = store.GetInt(PrefKey, 0) != 0;
        if (present && !marked) {
            store.SetInt(PrefKey, 1);
            store.FlushNow();
            // The marker is already stored here, so a player who had the look on before the
            // installation and later turns it off also keeps it off.
            if (ZqEnvironment::Options().modernCharacters) return;
            EnvOptions options = ZqEnvironment::Options().Clone();
            options.modernCharacters = true;
            ZqEnvironment::Set(options, true);
            Console::Info("[ZQ] high quality textures installed: Modern chars turned on (once)");
        } else if (!present && marked) {
            // so that a later installation turns the look on again
            store.SetInt(PrefKey, 0);
            store.FlushNow();
        }
    } catch (const std::exception& failure) {
        // A failure in the settings or options is only logged, and start-up goes on.
        Console::Warning("[ZQ] high quality textures: {0}", failure.what());
    }
}

}  // namespace zq::ZqHdTextures
