/*
 * Overrides the start and key colours of the five listed particle definitions, found by their
 * path, while the particle files are being read.
 */
#include "View/Effects/ZqFxOwnerColors.h"

#include <array>

#include "Base/Text.h"

namespace zq::ZqFxOwnerColors {

namespace {

struct OwnerColor {
    std::string_view File;
    Color Start;
    Color Key;
};

constexpr std::array Table{
    OwnerColor{"bela_p.json", C(255, 210, 90), C(255, 195, 70)},
    OwnerColor{"bela2_p.json", C(255, 130, 30), C(255, 110, 20)},
    OwnerColor{"bela3_p.json", C(255, 220, 245), C(255, 200, 245)},
    OwnerColor{"cy2b_p.json", C(255, 170, 225), C(255, 170, 225)},
    OwnerColor{"bbbb_p.json", C(250, 165, 255), C(250, 165, 255)},
};

// The whole rest of the path after Dir must match, ignoring case, so a file in a deeper folder is
// not found.
const OwnerColor* Find(std::string_view file) {
    if (!StartsWithIgnoreCase(file, Dir)) return nullptr;
    for (const OwnerColor& entry : Table)
        if (EqualsIgnoreCase(file.substr(Dir.size()), entry.File)) return &entry;
    return nullptr;
}

}  // namespace

bool Has(std::string_view file) {
    return Find(file) != nullptr;
}

void Apply(ParticleDef& def) {
    if (!Enabled || def.File.empty()) return;
    const OwnerColor* entry = Find(def.File);
    if (!entry) return;
    // Equal ends leave the random start colour no room to vary.
    def.StartColorMin = def.StartColorMax = entry->Start;
    for (ParticleKey& key : def.Keys)
        if (key.Color) key.Color = entry->Key;
}

}  // namespace zq::ZqFxOwnerColors
