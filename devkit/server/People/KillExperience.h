#pragma once

namespace zq {

/// What a kill teaches its killer, by how the monster's level stands to hers, as her target frame shows it: a
/// monster of her own level teaches a whole level, each level that it stands above her doubles that and each level
/// below halves it, and one that stands more than three levels below her (the frame greys it out) teaches nothing.
/// A kill never takes her past the level from which the monster would teach her nothing, so that a stronger herd
/// is the way up and a weak one leaves a grown hunter where she is.
class KillExperience {
public:
    /// How far below the killer a monster may stand and still teach.
    static constexpr int TaughtBelow = 3;

    /// The levels that a kill of a monster of `monsterLevel` is worth to a killer of `killerLevel`, before the cap.
    static double Levels(int monsterLevel, int killerLevel);
    /// The first level of a killer to whom a monster of this level teaches nothing.
    static int GreyFrom(int monsterLevel) { return monsterLevel + TaughtBelow + 1; }
    /// The experience that a kill gives a killer of `level` who holds `exp` towards her next level, `times` the
    /// worth of `Levels`, stopped at the start of `GreyFrom`: each level's share is of what that level needs.
    static double Gain(int level, double exp, int monsterLevel, double times = 1);
};

}  // namespace zq
