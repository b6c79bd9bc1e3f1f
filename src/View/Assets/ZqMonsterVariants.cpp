/*
 * Reads the looks of "monsters.json" into a list at the first request and answers from it by
 * record index. Get checks the record, Scale turns its answer into a usable factor, and Apply sets
 * that factor on a model's root. Dir must be set before the first request, or be followed by
 * Reset, to have an effect.
 */
#include "View/Assets/ZqMonsterVariants.h"

#include <vector>

#include "Base/Console.h"
#include "Base/Json.h"
#include "Game/Services/ZqFs.h"
#include "Game/Tables/ZqTables.h"

namespace zq {
namespace {

// No value means not read yet; an empty list means read, with nothing found.
std::optional<std::vector<ZqMonsterVariants::Look>>& Looks() {
    static std::optional<std::vector<ZqMonsterVariants::Look>> looks;
    return looks;
}

const std::vector<ZqMonsterVariants::Look>& Loaded() {
    auto& looks = Looks();
    if (looks) return *looks;
    // Marks the file as read before trying it, so a missing or broken one is not opened again
    // until Reset.
    looks.emplace();
    try {
        const Path file =
            (ZqMonsterVariants::Dir.empty() ? ZqTables::DataDir() : ZqMonsterVariants::Dir) / "monsters.json";
        if (ZqFs::Exists(file)) {
            const Json root = MiniJson::Parse(ZqFs::ReadAllText(file));
            if (const Json* monsters = root.Arr("monsters")) {
                for (const Json& entry : monsters->Items()) {
                    ZqMonsterVariants::Look look;
                    entry.Read("index", look.index);
                    entry.Read("code", look.code);
                    entry.Read("effect", look.effect);
                    entry.Read("model", look.model);
                    entry.Read("variant", look.variant);
                    entry.Read("scale", look.scale);
                    // Added even when fields are absent, because Get relies on an entry's place in
                    // the list.
                    looks->push_back(std::move(look));
                }
            }
        }
    } catch (const std::exception& error) {
        Console::Warning("[zq] monsters.json looks: {0}", error.what());
        // A fault part-way drops every look, so no half-read list is used.
        looks->clear();
    }
    return *looks;
}

}  // namespace

std::optional<ZqMonsterVariants::Look> ZqMonsterVariants::Get(int recIndex) {
    const std::vector<Look>& looks = Loaded();
    if (recIndex < 0 || size_t(recIndex) >= looks.size()) return std::nullopt;
    const Look& look = looks[size_t(recIndex)];
    // The place and the written index must agree: an entry with index 7 in place 6 is found by
    // neither number.
    if (look.index != recIndex || look.code.empty()) return std::nullopt;
    return look;
}

float ZqMonsterVariants::Scale(int recIndex) {
    const std::optional<Look> look = Get(recIndex);
    // A scale of zero or less would make the model vanish or turn it inside out, so it counts as
    // 1.
    return look && look->scale > 0 ? look->scale : 1.0f;
}

Task<> ZqMonsterVariants::Apply(NodeHandle monsterRoot, uint16_t recIndex) {
    // Sets the scale rather than multiplying it, so applying twice does no harm.
    if (monsterRoot) monsterRoot->SetLocalScale(Vec3(Scale(recIndex)));
    co_return;
}

void ZqMonsterVariants::Reset() {
    Looks().reset();
}

}  // namespace zq
