#include "content/Characters/People/Players.h"

#include <fmt/format.h>

#include "content/Characters/Items/SiegeKit.h"
#include "content/Characters/Items/Weapons.h"
#include "content/Characters/People/Clothes.h"
#include "content/Characters/People/Heads.h"
#include "content/Characters/People/PlayerClips.h"
#include "content/Toolkit/DetailLevels.h"
#include "content/Toolkit/Glb.h"
#include "content/Toolkit/PaintedModel.h"

namespace zq::content {
namespace {

/// The positions of the part tables in "items.json".
enum Part : int { Upper, Lower, Gloves, Shoes, Helmet, Shield, HeldWeapon, Cloak, Face, SiegeKit, PartCount };

constexpr std::array<std::string_view, PartCount> PartNames{"UPPER",  "LOWER",  "GLOVES", "SHOES", "HELMET",
                                                            "SHIELD", "WEAPON", "CLOAK",  "FACE",  "SIEGEKIT"};
constexpr std::array WornParts{Upper, Lower, Gloves, Shoes, Helmet};
constexpr std::array LookParts{Upper, Lower, Gloves, Shoes, Helmet, Face};
constexpr int ItemsPerBody = 16;
constexpr int ArmourItem = 80;
/// The armour items of the sample game: the warden's set and the three race sets after it, each worn as the
/// armour model of the wearer's body.
constexpr int ArmourItems = 4;
/// The item that the second body wears as its first look. Every other body wears it as its armour, so that a caller
/// can dress any body in armour with one item: the second body's look stays as it is, and no other body wears this
/// item as a look or as a sold piece.
constexpr int ArmourOutfitItem = ItemsPerBody;
constexpr std::array OutfitParts{Upper, Lower, Gloves, Shoes};
/// The shields and cloaks: the common one, then the race sets'.
constexpr int ShieldItems = 3;
constexpr int CloakItems = 4;

std::string_view NameOf(Part part) {
    return PartNames.at(static_cast<std::size_t>(part));
}

std::string LookPath(const Body& body, Part part, int look) {
    return fmt::format("Character/Player/{}_DEFAULT_{}_{:03}.glb", body.Prefix, NameOf(part), look);
}

std::string ArmourPath(const Body& body, Part part) {
    return fmt::format("Item/Armor/{}_ARMOR_{}_001.glb", body.Prefix, NameOf(part));
}

std::string ClipPath(const Body& body, const ClipGroup& group) {
    return fmt::format("Character/Player/Anim/{}/{}.glb", body.SkeletonName, group.Name);
}

std::string ClipName(const Body& body, const NamedMotion& motion) {
    return fmt::format("{}_{}", body.Prefix, motion.Name);
}

std::vector<ClipGroup> ReadClipGroups(const Workshop& shop) {
    return PlayerClipGroups(MotionBook(shop.ReadSource("characters/motions.json")));
}

int ModelNumber(Part part, int raceSex, int item) {
    return raceSex << 20 | part << 8 | item;
}

Model MakePart(const Body& body, Part part, const Outfit& outfit, int look) {
    constexpr std::array Tailors{SculptUpper, SculptLower, SculptGloves, SculptShoes};
    const auto sculpt = [&](Sculptor& sculptor) {
        if (part == Face) {
            SculptFace(sculptor, body, look);
        } else if (part != Helmet) {
            Tailors.at(static_cast<std::size_t>(part))(sculptor, body, outfit);
        } else if (outfit.Plated) {
            SculptHelmet(sculptor, body);
        } else {
            SculptHair(sculptor, body, look);
        }
    };
    Sculptor sculptor;
    sculpt(sculptor);
    Model model = SkinnedModel(MakeSkeleton(body), sculptor.Take());
    AddFigureLevels(model, sculpt, PersonHeight);
    return model;
}

void WriteBody(Workshop& shop, const Body& body) {
    for (const Part part : LookParts) {
        for (int look = 0; look < LookCount; ++look) {
            WritePaintedModel(shop, LookPath(body, part, look), MakePart(body, part, DefaultOutfit(body, look), look));
        }
    }
    for (const Part part : WornParts) {
        WritePaintedModel(shop, ArmourPath(body, part), MakePart(body, part, ArmourOutfit(body), 0), Variants::All);
    }
    WritePaintedModel(shop, ArmourPath(body, Cloak), MakeCloak(body));
}

/// One part's files by item index; an empty one leaves the index free.
std::vector<std::string> FilesOf(Part part) {
    switch (part) {
        case Shield: return std::vector<std::string>(ShieldItems, ShieldPath);
        case Cloak: return std::vector<std::string>(CloakItems, ArmourPath(Bodies[0], Cloak));
        case SiegeKit: return {SiegeKitPath()};
        default: break;
    }
    std::vector<std::string> files;
    if (part == HeldWeapon) {
        std::ranges::transform(Weapons(), std::back_inserter(files), WeaponPath);
        // Item 10, the apprentice's staff, is carved like the other staff.
        const auto staff = std::ranges::find(Weapons(), std::string_view("RSTAFF"), &Weapon::Kind);
        files.push_back(WeaponPath(*staff));
        // Item 11 is the pair of swords, a blade for each hand.
        files.push_back(DualSwordsPath());
        // Item 12, the upgrade bench's blade, has no model of its own; item 13, the duelling knife, is carved like
        // the hunting knife.
        files.emplace_back();
        files.push_back(WeaponPath(*std::ranges::find(Weapons(), std::string_view("RKNIFE"), &Weapon::Kind)));
        return files;
    }
    for (const Body& body : Bodies) {
        for (int look = 0; look < ItemsPerBody; ++look) {
            files.push_back(look < LookCount ? LookPath(body, part, look) : "");
        }
    }
    if (part != Face) {
        files.insert(files.end(), ArmourItems, ArmourPath(Bodies[0], part));
    }
    return files;
}

Json PartTable(Part part) {
    const std::vector<std::string> files = FilesOf(part);
    Json models = Json::Array();
    for (int item = 0; item < std::ssize(files); ++item) {
        models.Add(ModelNumber(part, 0, item));
    }
    return Json::Object({{"part", part},
                         {"name", NameOf(part)},
                         {"section", NameOf(part)},
                         {"model", models},
                         {"glb", Json::ArrayOf(files)},
                         {"exact", Json::ArrayOf(std::vector<int>(files.size(), 0))}});
}

Json ItemFile() {
    Json parts = Json::Array();
    for (int part = 0; part < PartCount; ++part) {
        parts.Add(PartTable(static_cast<Part>(part)));
    }
    // One armour item stands for five files, which the client finds by putting the body into its model number.
    Json ids = Json::Array();
    Json files = Json::Array();
    for (const Body& body : Bodies) {
        for (const Part part : WornParts) {
            for (int item = ArmourItem; item < ArmourItem + ArmourItems; ++item) {
                ids.Add(ModelNumber(part, body.RaceSex, item));
                files.Add(ArmourPath(body, part));
            }
        }
        if (body.RaceSex == ArmourOutfitItem / ItemsPerBody) continue;
        for (const Part part : OutfitParts) {
            ids.Add(ModelNumber(part, body.RaceSex, ArmourOutfitItem));
            files.Add(ArmourPath(body, part));
        }
    }
    return Json::Object({{"parts", parts}, {"meshes", Json::Object({{"id", ids}, {"glb", files}})}});
}

void WriteClips(Workshop& shop, const Body& body, const std::vector<ClipGroup>& groups) {
    const Skeleton skeleton = MakeSkeleton(body);
    Json entries = Json::Array();
    for (const ClipGroup& group : groups) {
        Model file{.Nodes = skeleton};
        for (const NamedMotion& motion : group.Motions) {
            const Clip& clip = file.Clips.emplace_back(Perform(motion.Moves, ClipName(body, motion), skeleton));
            entries.Add(
                Json::Object({{"name", clip.Name}, {"file", ClipPath(body, group)}, {"length", clip.Seconds()}}));
        }
        shop.Write(Root::Assets, ClipPath(body, group), EncodeGlb(file));
    }
    shop.WriteJson(Root::Assets, fmt::format("Character/Player/Anim/{}/index.json", body.SkeletonName),
                   Json::Object({{"race", body.SkeletonName}, {"clips", entries}}));

    // Only a model that brings a clip gets an animation component, to which the others are then added.
    const NamedMotion& standing = groups.front().Motions.front();
    const Model bare{.Nodes = skeleton, .Clips = {Perform(standing.Moves, ClipName(body, standing), skeleton)}};
    shop.Write(Root::Assets, fmt::format("Character/Player/{}_skeleton.glb", body.SkeletonName), EncodeGlb(bare));
}

}  // namespace

void GeneratePlayers(Workshop& shop) {
    ForEach(Bodies, [&](const Body& body) { WriteBody(shop, body); });
    for (const Weapon& weapon : Weapons()) {
        WritePaintedModel(shop, WeaponPath(weapon), MakeWeapon(weapon), Variants::All);
    }
    WritePaintedModel(shop, DualSwordsPath(), MakeDualSwords(), Variants::All);
    WritePaintedModel(shop, ShieldPath, MakeShield(), Variants::All);
    WritePaintedModel(shop, SiegeKitPath(), MakeSiegeKit());
    shop.WriteJson(Root::Data, "items.json", ItemFile());
}

void GeneratePlayerClips(Workshop& shop) {
    const std::vector<ClipGroup> groups = ReadClipGroups(shop);
    ForEach(Bodies, [&](const Body& body) { WriteClips(shop, body, groups); });
}

Json PlayerClipEntries(const Workshop& shop, std::string_view word) {
    const std::vector<ClipGroup> groups = ReadClipGroups(shop);
    Json bySkeleton = Json::Object();
    for (const Body& body : Bodies) {
        Json entries = Json::Array();
        for (const ClipGroup& group : groups) {
            for (const NamedMotion& motion : group.Motions) {
                if (motion.Moves.Events.empty() || motion.Name.find(word) == std::string::npos) {
                    continue;
                }
                entries.Add(Json::Object({{"clip", ClipName(body, motion)},
                                          {"file", ClipPath(body, group)},
                                          {"combat", true},
                                          {"length", Fraction(motion.Moves.Frames, FramesPerSecond)},
                                          {"event_frames", Json::ArrayOf(motion.Moves.Events)}}));
            }
        }
        bySkeleton.Set(body.SkeletonName, std::move(entries));
    }
    return bySkeleton;
}

}  // namespace zq::content
