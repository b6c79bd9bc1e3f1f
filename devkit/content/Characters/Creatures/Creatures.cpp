/*
 * Turns the JSON descriptions of monsters, animus and structures into painted, skinned models with
 * clips, and writes the tables that go with the monsters. MakeFigure is the common path: it
 * sculpts the species named by a look, adds the coarser levels and performs a list of actions
 * under the given clip names. GenerateMonsters and MonsterClipRecords read the same source in the
 * same order, and that order is what makes their indices agree.
 */
#include "content/Characters/Creatures/Creatures.h"

#include <span>

#include <fmt/format.h>

#include "content/Characters/Creatures/Species.h"
#include "content/Characters/People/Body.h"
#include "content/Toolkit/DetailLevels.h"
#include "content/Toolkit/JsonValues.h"
#include "content/Toolkit/PaintedModel.h"

namespace zq::content {
namespace {

/// The client picks a creature's clips by these words in their names.
struct ClipWord {
    std::string_view Word;
    Action Shows;
};

// The words become the ends of the clip names. Walking in war is shown as a run, and the two
// attacks differ in that the second leaps.
constexpr ClipWord MonsterClips[] = {
    {"PEACESTAND", Action::Stand}, {"PEACEWALK", Action::Walk},      {"WARSTAND", Action::Alert},
    {"WARWALK", Action::Run},      {"WARATTACK_00", Action::Strike}, {"WARATTACK_01", Action::Pounce},
    {"WARDAMAGE", Action::Flinch}, {"WARDIE", Action::Die},          {"WARCORPSE", Action::Corpse},
};

constexpr ClipWord AnimusClips[] = {
    {"STAND_00", Action::Stand},     {"WALK_00", Action::Walk}, {"ATTACK_00", Action::Strike},
    {"CRITICAL_00", Action::Flinch}, {"DIE_00", Action::Die},   {"CORPSE_00", Action::Corpse},
};

// A structure's leaving clip, taken back by its owner, is named by its look ("leave"): towers and traps are taken
// up, a miner is recalled.
constexpr ClipWord StructureClips[] = {
    {"STAND", Action::Stand}, {"ATTACK", Action::Shoot},  {"CRITICAL", Action::Flinch},
    {"DIE_00", Action::Die},  {"CORPSE", Action::Corpse}, {"CREATE", Action::Appear},
};

constexpr const char* MonsterSource = "characters/monsters.json";

// What remains of a creature once it is built: the model, its full width (twice the half width)
// and whether it flies.
struct Figure {
    Model Shape;
    float Width;
    bool Flies;
};

Figure MakeFigure(const Json& look, std::string_view name, std::span<const ClipWord> words) {
    Sculptor sculptor;
    const Coat coat{ToPaint(Required(look, "main")), ToPaint(Required(look, "second"))};
    const std::string species = look.Str("species");
    // Fills the sculptor with the shape and returns the skeleton, so Take has to come after this
    // call.
    const Creature creature = SculptSpecies(species, sculptor, coat);
    Model model = SkinnedModel(creature.Bones(), sculptor.Take());
    // Sculpts the species again for the coarser levels. The creature returned here is dropped, so
    // a species has to add its limbs in the same order on every run for the surfaces to fit the
    // first skeleton.
    AddFigureLevels(model, [&](Sculptor& coarser) { SculptSpecies(species, coarser, coat); });
    for (const ClipWord& word : words) {
        model.Clips.push_back(creature.Perform(word.Shows, fmt::format("{}_{}", name, word.Word)));
    }
    // An empty word means that the figure has no leaving clip.
    if (const std::string leave = look.Str("leave"); !leave.empty())
        model.Clips.push_back(creature.Perform(Action::Vanish, fmt::format("{}_{}", name, leave)));
    return {std::move(model), 2 * creature.HalfWidth(), creature.Flies()};
}

Figure MakeMonster(const Json& monster) {
    return MakeFigure(monster["look"], "MONSTER_" + Required(monster, "code").ToStr(), MonsterClips);
}

// Shared by the writing of the model, the "glb" entry and the clip records, so that all three name
// the same file.
std::string MonsterPath(const Json& monster) {
    return fmt::format("Character/Monster/{}.glb", monster.Str("code"));
}

// The key of a look serves twice, as the file's name and as the prefix of its clips.
void WriteHelpers(Workshop& shop, const Json& looks, std::string_view folder, std::span<const ClipWord> words) {
    for (const JsonMember& look : looks.Members()) {
        WritePaintedModel(shop, fmt::format("Character/{}/{}.glb", folder, look.Key),
                          MakeFigure(look.Value, look.Key, words).Shape);
    }
}

}  // namespace

void GenerateMonsters(Workshop& shop) {
    constexpr float PersonWidth = 6;
    const Json source = shop.ReadSource(MonsterSource);
    Json table = Json::Array();
    Json widths = Json::Array();
    Json codes = Json::Array();
    // Taken by value, since entries are added to it below while the source stays as it was read.
    for (Json monster : source.Items()) {
        Figure figure = MakeMonster(monster);
        WritePaintedModel(shop, MonsterPath(monster), std::move(figure.Shape), Variants::All);
        // For example, a half width of 3.5 gives a figure 7 wide, and a scale of 1.5 makes that
        // 10.5. Moving the shape out above leaves Width and Flies intact.
        widths.Add(figure.Width * monster.Float("scale", 1));
        codes.Add(monster["code"]);
        // Read before the monster is added, so the first gets 0. The same number is its place in
        // `widths` and `codes`.
        monster.Set("index", table.Size());
        monster.Set("glb", MonsterPath(monster));
        // The client lays no footprints for what flies.
        if (figure.Flies) monster.Set("flies", 1);
        table.Add(std::move(monster));
    }
    shop.WriteJson(Root::Data, "monsters.json", Json::Object({{"monsters", table}}));
    // The round brackets matter: they ask for one PersonWidth per body, where braces would list
    // the two values as elements.
    const Json players = Json::ArrayOf(std::vector(Bodies.size(), PersonWidth));
    shop.WriteJson(Root::Data, "collision.json",
                   Json::Object({{"monster", widths}, {"monsterCode", codes}, {"player", players}}));
}

void GenerateHelpers(Workshop& shop) {
    const Json source = shop.ReadSource("characters/helpers.json");
    WriteHelpers(shop, source["animus"], "Animus", AnimusClips);
    WriteHelpers(shop, source["structures"], "Structure", StructureClips);
}

Json MonsterClipRecords(const Workshop& shop) {
    const Json source = shop.ReadSource(MonsterSource);
    Json records = Json::Array();
    for (const Json& monster : source.Items()) {
        Json clips = Json::Array();
        // Rebuilds the whole figure for the sake of its clips. Strike and Pounce are the actions
        // with an event here, so a monster gets two entries, each with frame 15.
        for (const Figure figure = MakeMonster(monster); const Clip& clip : figure.Shape.Clips) {
            if (!clip.Events.empty()) {
                clips.Add(Json::Object({{"clip", clip.Name},
                                        {"file", MonsterPath(monster)},
                                        {"length", clip.Seconds()},
                                        {"event_frames", Json::ArrayOf(clip.Events)}}));
            }
        }
        records.Add(Json::Object({{"index", records.Size()}, {"name", monster["name"]}, {"attack_clips", clips}}));
    }
    return records;
}

}  // namespace zq::content
