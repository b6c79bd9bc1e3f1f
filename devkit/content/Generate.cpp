#include "content/Generate.h"

#include <fmt/format.h>

#include "content/Characters/Creatures/BattleUnits.h"
#include "content/Characters/Creatures/Creatures.h"
#include "content/Characters/People/Players.h"
#include "content/Characters/People/Townsfolk.h"
#include "content/Data/DataTables.h"
#include "content/Effects/EffectFiles.h"
#include "content/Effects/EffectTable.h"
#include "content/Maps/LobbyTracks.h"
#include "content/Maps/Maps.h"
#include "content/Publish/Integrity.h"
#include "content/Publish/Publish.h"
#include "content/Sounds/Sounds.h"
#include "content/Ui/Interface.h"

namespace zq::content {
namespace {

struct Step {
    std::string_view Name;
    void (*Run)(Workshop&);
};

/// Steps run side by side, so none may read what another writes. The slowest come first.
constexpr Step Steps[] = {
    {"maps", GenerateMaps},
    {"player clips", GeneratePlayerClips},
    {"sounds", GenerateSounds},
    {"interface", GenerateInterface},
    {"players", GeneratePlayers},
    {"townsfolk", GenerateTownsfolk},
    {"monsters", GenerateMonsters},
    {"helpers", GenerateHelpers},
    {"battle units", GenerateBattleUnits},
    {"lobby tracks", GenerateLobbyTracks},
    {"effect table", GenerateEffectTable},
    {"effect files", GenerateEffectFiles},
    {"data tables", GenerateDataTables},
};

}  // namespace

void GenerateGame(Workshop& shop) {
    ForEach(Steps, [&](const Step& step) {
        try {
            step.Run(shop);
        } catch (const std::exception& error) {
            throw std::runtime_error(fmt::format("{}: {}", step.Name, error.what()));
        }
    });
    // The digest list covers what the steps wrote, so it comes after all of them.
    shop.Write(Root::Game, IntegrityFile, AsBytes(IntegrityList(shop.Output(), false)));
}

}  // namespace zq::content
