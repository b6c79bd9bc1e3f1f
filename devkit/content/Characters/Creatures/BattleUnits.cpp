/*
 * Builds two walking machines that differ in name and hull colour: for each, one file with the
 * bare skeleton and its clips, and six files with a painted part apiece. A Walker sets up its rig
 * once, and Part then runs a builder on a fresh copy of the bones. The builders share one
 * sculptor: they shape into it and pass the result on through Hang, which has to leave it empty
 * for the next. BattleUnitEvents writes no file; it builds the same rigs again and reads the event
 * frames off their clips.
 */
#include "content/Characters/Creatures/BattleUnits.h"

#include <fmt/format.h>

#include "content/Characters/Creatures/Creature.h"
#include "content/Characters/Paints.h"
#include "content/Toolkit/Glb.h"
#include "content/Toolkit/PaintedModel.h"
#include "content/Toolkit/Sculptor.h"

namespace zq::content {
namespace {

struct UnitFrame {
    std::string_view Name;
    Paint Hull;
};

constexpr std::array<UnitFrame, 2> UnitFrames{{{"GOLIATH", {0xD8573F}}, {"CATAPULT", {0x4B86C9}}}};

struct UnitClip {
    std::string_view Name;
    Action Shows;
};

// Several names may show one action: the four attack clips all play Shoot, and walking looks the
// same in peace and combat. The unit's name goes in front, as in
// "GOLIATH_COMBAT_RUN_ARMS_00_01_00".
constexpr UnitClip UnitClips[] = {
    {"PEACE_STAND_ARMS_00_01_00", Action::Stand},   {"PEACE_WALK_ARMS_00_01_00", Action::Walk},
    {"PEACE_RUN_ARMS_00_01_00", Action::Run},       {"PEACE_CRITICAL_ARMS_00_01_00", Action::Flinch},
    {"PEACE_RIDING_ARMS_00_01_00", Action::Wake},   {"PEACE_READY_ARMS_00_01_00", Action::Parked},
    {"PEACE_GETOFF_ARMS_00_01_00", Action::Park},   {"COMBAT_STAND_ARMS_00_01_00", Action::Alert},
    {"COMBAT_WALK_ARMS_00_01_00", Action::Walk},    {"COMBAT_RUN_ARMS_00_01_00", Action::Run},
    {"COMBAT_DEAD1_ARMS_00_01_00", Action::Die},    {"COMBAT_CORPSE_ARMS_00_01_00", Action::Corpse},
    {"COMBAT_ATTACK_ARMS_00_03_00", Action::Shoot}, {"COMBAT_ATTACK_ARMS_00_03_01", Action::Shoot},
    {"COMBAT_ATTACK_ARMS_00_03_02", Action::Shoot}, {"COMBAT_ATTACK_SHOULDER_00_01_00", Action::Shoot},
};

/// A walking boiler. Its parts are rigid, so that the client moves them, muzzles and all, onto the skeleton.
class Walker {
public:
    explicit Walker(const UnitFrame& frame) : _frame(frame), _head(_rig.AddLimb(Role::Head, Above(23))) {
        for (const float side : BothSides) {
            // With sides of 1 and -1 the phases are 0.25 and -0.25, so the two legs step half a
            // cycle apart.
            _legs.push_back(_rig.AddLimb(Role::Leg, {4.5f * side, 13, 0}, side / 4));
            _arms.push_back(_rig.AddLimb(Role::Arm, {8 * side, 20, 0}, side / 4));
        }
    }

    Model Bare() const {
        Model model{.Nodes = _rig.Bones()};
        for (const UnitClip& clip : UnitClips) {
            model.Clips.push_back(_rig.Perform(clip.Shows, fmt::format("{}_{}", _frame.Name, clip.Name)));
        }
        return model;
    }

    void Head(Model& part) {
        _s.With(Steel).Smooth(10).Ball(Above(24), {3.8f, 3.4f, 3.8f});
        _s.With(Aether).Ball({0, 25, 2.6f}, {2.2f, 1.1f, 1.2f});
        _s.With(Gold).Rod(Above(27), Above(30), 0.5f, 0.1f);
        Hang(part, _head);
    }

    void Upper(Model& part) {
        _s.With(_frame.Hull)
            .Faceted(8)
            .Lathe({}, {{0, 12.5f}, {4.6f, 13}, {7, 17}, {7, 21.5f}, {4, 23.6f}, {0, 23.6f}}, 0.85f);
        _s.With(Gold).Hoop(Above(17), 7, 0.5f, 0.85f).Rod({0, 19.4f, 5}, {0, 19.4f, 6}, 2, 1.9f);
        _s.With(Flame).Ball({0, 19.4f, 6}, {1.4f, 1.4f, 0.4f});
        Hang(part, Creature::TrunkBone);
    }

    void Lower(Model& part) {
        for (const int leg : _legs) {
            // The shapes below are relative to the hip while this placement lives. The foot's
            // centre at -11.8 comes to 13 - 11.8 = 1.2 above the ground, half its height of 2.4.
            const auto hip = _s.Place(_rig.Bones()[leg].Position);
            _s.With(Iron).Faceted(6).Tube({{{}, 2.2f}, {{0, -5, 1.6f}, 1.5f}, {{0, -11, 0}, 1.3f}});
            _s.With(_frame.Hull).Box({0, -7, 1.6f}, {4, 6, 3.6f}, 0.8f);
            _s.With(Steel).Box({0, -11.8f, 1.2f}, {5, 2.4f, 8}, 0.8f);
            Hang(part, leg);
        }
    }

    void Arms(Model& part) {
        int muzzles = 0;
        for (const int arm : _arms) {
            const vec3 shoulder = _rig.Bones()[arm].Position;
            // The sideways part scales with shoulder.x and so points outward on both sides: a
            // shoulder at x 8 puts the gun at 9.6, one at -8 puts it at -9.6.
            const vec3 gun = shoulder + vec3(0.2f * shoulder.x, -5.5f, 1.5f);
            _s.With(Steel).Faceted(6).Ball(shoulder, 3);
            _s.With(Iron).Rod(shoulder, gun, 1.2f, 1.2f);
            _s.With(_frame.Hull).Box(gun, {3.8f, 4.4f, 7}, 0.8f);
            const std::array tips{gun + vec3(0, 1, 8), gun + vec3(0, -1, 8)};
            for (const vec3& tip : tips) {
                _s.With(Copper).Smooth(8).Rod(tip - vec3(0, 0, 5), tip, 0.7f, 0.9f);
            }
            const int node = Hang(part, arm);
            // Muzzles fire in pairs, an odd one on the left with the next on the right.
            part.Nodes.Add(fmt::format("fire{}", ++muzzles), node, tips[0]);
            // The counter has already been raised, so the first arm gets fire1 and fire3 and the
            // second fire2 and fire4. The 2 is the number of arms.
            part.Nodes.Add(fmt::format("fire{}", muzzles + 2), node, tips[1]);
        }
    }

    // Both pods end up in one surface, as Hang comes after the loop. Lower and Arms hang inside
    // their loops because each limb moves with a bone of its own.
    void Shoulder(Model& part) {
        for (const float side : BothSides) {
            const auto pod = _s.Place({6.4f * side, 25.4f, -1}, {-14, 0, 0});
            _s.With(Iron).Box({}, {4, 3, 6}, 0.6f);
            _s.With(Crimson)
                .Smooth(6)
                .Rod({-0.9f, 0, 3}, {-0.9f, 0, 4.8f}, 0.8f, 0)
                .Rod({0.9f, 0, 3}, {0.9f, 0, 4.8f}, 0.8f, 0);
        }
        Hang(part, Creature::TrunkBone);
    }

    void Back(Model& part) {
        for (const float side : BothSides) {
            _s.With(Copper).Smooth(8).Tube({{{2.4f * side, 16, -6.6f}, 2.1f}, {{2.4f * side, 22, -6.6f}, 2.1f}});
            _s.With(Iron).Rod({2.4f * side, 23, -6.6f}, {2.8f * side, 28, -7.4f}, 0.7f, 1.1f);
        }
        Hang(part, Creature::TrunkBone);
    }

    // Starts from all the bones of the rig, not just those in use, so that the numbers kept in
    // _head, _legs and _arms also index part.Nodes.
    Model Part(void (Walker::*build)(Model&)) {
        Model part{.Nodes = _rig.Bones()};
        (this->*build)(part);
        return part;
    }

private:
    /// Hangs what has been sculpted on a bone, in a node of its own.
    int Hang(Model& part, int bone) {
        const int node = part.Nodes.Add(fmt::format("plate {}", part.Surfaces.size()), bone, part.Nodes[bone].Position);
        part.Surfaces.push_back({.Shape = _s.Take(), .Node = node});
        return node;
    }

    UnitFrame _frame;
    Creature _rig{Above(16), 7};
    // Members are initialised in the order of their declaration, and this one by a call on _rig,
    // so _rig has to stay above it.
    int _head;
    std::vector<int> _legs;
    std::vector<int> _arms;
    Sculptor _s;
};

constexpr std::pair<std::string_view, void (Walker::*)(Model&)> UnitParts[] = {
    {"HEAD", &Walker::Head}, {"UPPER", &Walker::Upper},       {"LOWER", &Walker::Lower},
    {"ARMS", &Walker::Arms}, {"SHOULDER", &Walker::Shoulder}, {"BACK", &Walker::Back},
};

}  // namespace

void GenerateBattleUnits(Workshop& shop) {
    for (const UnitFrame& frame : UnitFrames) {
        Walker walker(frame);
        shop.Write(Root::Assets, fmt::format("Character/Unit/_skeletons/{}.glb", frame.Name), EncodeGlb(walker.Bare()));
        for (const auto& [name, build] : UnitParts) {
            WritePaintedModel(shop, fmt::format("Character/Unit/{}_{}.glb", frame.Name, name), walker.Part(build));
        }
    }
}

Json BattleUnitEvents() {
    Json events = Json::Array();
    for (const UnitFrame& frame : UnitFrames) {
        // The model is named in the loop's head so that it outlives the walk over its clips. The
        // Shoot clips are the ones with an event, at frame 15, which makes four entries for each
        // unit.
        for (const Model model = Walker(frame).Bare(); const Clip& clip : model.Clips) {
            if (!clip.Events.empty()) {
                events.Add(Json::Object({{"c", clip.Name}, {"f", Json::ArrayOf(clip.Events)}}));
            }
        }
    }
    return events;
}

}  // namespace zq::content
