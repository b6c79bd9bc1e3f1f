#pragma once

#include <optional>
#include <string>

#include "Base/Task.h"
#include "Engine/Scene/Node.h"
#include "Platform/Files.h"

namespace zq {

/// The looks of monsters that share a model, from the look fields of "monsters.json": how much each is scaled.
/// Read once. Main thread.
class ZqMonsterVariants {
public:
    struct Look {
        int index = -1;
        std::string code;
        std::string effect;
        int model = 0;
        int variant = 0;
        float scale = 1;
    };

    /// The folder of "monsters.json"; the game data folder when empty.
    static inline Path Dir;

    static std::optional<Look> Get(int recIndex);
    static float Scale(int recIndex);
    /// Scales a monster's model root by its look; a monster without one gets scale 1.
    static Task<> Apply(NodeHandle monsterRoot, uint16_t recIndex);
    /// Forgets the file, so that it is read again; for tests.
    static void Reset();
};

}  // namespace zq
