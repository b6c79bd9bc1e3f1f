/*
 * Holds the item, skill, gesture and menu icons as small drawing functions and finds them by name.
 * DrawIcon fills a framed tile, looks the name up in the Glyphs table and calls the function found
 * there, or Question when there is none; KnownIcon searches the same table without drawing. The
 * functions paint in a 64 x 64 square with y pointing down, and later fills cover earlier ones, so
 * the order of the lines within a function matters. Blade, Figure and Strokes are parts shared by
 * several icons.
 */
#include "content/Ui/Icons.h"

#include <array>
#include <cmath>
#include <utility>

#include <glm/trigonometric.hpp>

namespace zq::content {
namespace {

// Fixed material colours. The colour passed to a drawing function goes to the part that tells
// variants of an item apart.
constexpr vec3 Steel = Rgb(0xC9D3DE);
constexpr vec3 Wood = Rgb(0x8A5A3A);
constexpr vec3 Gold = Rgb(0xF2BE45);
constexpr vec3 Leather = Rgb(0x9C6B3F);
constexpr vec3 Glass = Rgb(0xE8F4F8);
constexpr vec3 Paper = Rgb(0xF3E6C4);

/// A blade from the hilt (bottom left) to the point (top right), with its guard.
void Blade(Sketch& s, float length, float width) {
    // y points down, so taking the length from y sends the blade up and to the right: a length of
    // 30 puts the tip at (46, 18), one of 18 at (34, 30).
    const vec2 hilt(16, 48), tip = hilt + vec2(length, -length);
    s.Fill(Capsule(hilt + vec2(3, -3), tip, width), Bevel(Steel));
    // The guard is centred on the hilt point and painted after the blade, so it covers the blade's
    // root.
    s.Fill(Capsule(vec2(10, 42), vec2(22, 54), 3), Bevel(Gold));
    s.Fill(Capsule(vec2(8, 56), vec2(15, 49), 3), Bevel(Leather));
}

// The colour is left unnamed because it is not used, but it must stay in the signature for the
// function to fit the Draw pointer.
void Sword(Sketch& s, vec3) {
    Blade(s, 30, 4);
}
void Knife(Sketch& s, vec3) {
    Blade(s, 18, 3.5f);
}

void Axe(Sketch& s, vec3) {
    s.Fill(Capsule(vec2(18, 54), vec2(42, 12), 3), Bevel(Wood));
    // The second disc bites into the lower right of the first and leaves a curved axe head.
    s.Fill(Cut(Circle(vec2(44, 20), 14), Circle(vec2(58, 30), 12)), Bevel(Steel));
}

void Mace(Sketch& s, vec3) {
    s.Fill(Capsule(vec2(18, 54), vec2(38, 24), 3), Bevel(Wood));
    // The spikes are turned copies about the head's centre, 60 degrees apart. Their tips lie 14
    // from it and the ball has a radius of 9, so 5 units stand out; the ball comes last to hide
    // their bases.
    for (const float angle : {0.0f, 60.0f, 120.0f, 180.0f, 240.0f, 300.0f}) {
        s.Fill(Turned(Triangle(vec2(42, 4), vec2(38, 14), vec2(46, 14)), vec2(42, 18), angle), Bevel(Steel));
    }
    s.Fill(Circle(vec2(42, 18), 9), Bevel(Steel));
}

void Spear(Sketch& s, vec3) {
    s.Fill(Capsule(vec2(10, 58), vec2(44, 20), 2.5f), Bevel(Wood));
    s.Fill(Turned(Triangle(vec2(52, 6), vec2(40, 18), vec2(48, 26)), vec2(46, 18), 0), Bevel(Steel));
}

void Staff(Sketch& s, vec3 colour) {
    s.Fill(Capsule(vec2(16, 58), vec2(40, 18), 3), Bevel(Wood));
    s.Fill(Circle(vec2(44, 14), 9), Bevel(colour));
    s.Fill(Circle(vec2(41, 11), 3), Solid(vec3(1), 0.8f));
}

void Bow(Sketch& s, vec3) {
    // A quarter of a ring from the top end to the bottom end, bulging away from the string.
    const Shape outside = Joined(Box(vec2(-6, 32), vec2(20, 40)), Box(vec2(32, 70), vec2(40, 20)));
    s.Fill(Cut(Ring(vec2(14, 50), 40, 5), outside), Bevel(Wood));
    // The string ends where the cut ring ends: the ring has its centre at (14, 50) and a radius of
    // 40, which gives (14, 10) and (54, 50).
    s.Fill(Capsule(vec2(14, 10), vec2(54, 50), 1), Solid(Paper));
}

void Rifle(Sketch& s, vec3) {
    s.Fill(Capsule(vec2(10, 44), vec2(56, 20), 3), Bevel(Steel));
    s.Fill(Turned(Box(vec2(18, 46), vec2(10, 6), 3), vec2(18, 46), -28), Bevel(Wood));
}

void Launcher(Sketch& s, vec3 colour) {
    s.Fill(Turned(Box(vec2(34, 30), vec2(22, 8), 4), vec2(34, 30), -28), Bevel(colour));
    s.Fill(Circle(vec2(52, 20), 6), Bevel(Steel));
}

void Pick(Sketch& s, vec3) {
    s.Fill(Capsule(vec2(18, 56), vec2(38, 16), 3), Bevel(Wood));
    // The box removes everything from y 32 down, which leaves the arched upper part of the ring as
    // the head.
    s.Fill(Cut(Ring(vec2(38, 30), 20, 6), Box(vec2(38, 46), vec2(24, 14))), Bevel(Steel));
}

/// A machine that bores by itself: its housing in the colour, the battery lamp, and the fluted bit pointing down.
void Drill(Sketch& s, vec3 colour) {
    s.Fill(Triangle(vec2(22, 36), vec2(42, 36), vec2(32, 60)), Bevel(Steel));
    for (const float y : {41.0f, 47.0f, 53.0f}) {
        // The bit narrows from a half width of 10 at y 36 to 0 at y 60, and the flutes follow it:
        // at y 41 this gives about 7.9, at y 53 about 2.9. Raising the right end by 3 makes them
        // slant like a thread.
        const float half = (60 - y) * 10 / 24;
        s.Fill(Capsule(vec2(32 - half, y), vec2(32 + half, y - 3), 1), Solid(Rgb(0x596074)));
    }
    s.Fill(Box(vec2(32, 24), vec2(16, 12), 3), Bevel(colour, 2));
    s.Fill(Capsule(vec2(20, 12), vec2(44, 12), 3), Bevel(Steel));
    s.Fill(Circle(vec2(40, 24), 3.5f), Solid(Rgb(0x62D8EE)));
}

/// A fletcher's knife: a short broad blade on a handle in the colour, under the bare shaft that it trims.
void Fletch(Sketch& s, vec3 colour) {
    s.Fill(Capsule(vec2(14, 20), vec2(50, 20), 1.5f), Bevel(Wood, 0.5f));
    s.Fill(Triangle(vec2(12, 14), vec2(20, 20), vec2(12, 26)), Solid(Rgb(0xD9534A)));
    s.Fill(Capsule(vec2(16, 56), vec2(28, 44), 4), Bevel(colour, 1.5f));
    // The two base corners lie on either side of the handle's end at (28, 44), so the blade
    // appears to grow out of it.
    s.Fill(Triangle(vec2(27, 41), vec2(31, 47), vec2(50, 30)), Bevel(Steel, 1));
}

/// An armourer's awl: a round handle in the colour and the steel spike that pierces leather, beside a rivet.
void Awl(Sketch& s, vec3 colour) {
    s.Fill(Capsule(vec2(16, 52), vec2(26, 42), 6), Bevel(colour, 1.5f));
    // The spike's base starts within the handle's rounded end, which leaves no gap between the
    // two.
    s.Fill(Triangle(vec2(27, 37), vec2(31, 41), vec2(52, 14)), Bevel(Steel, 1));
    s.Fill(Circle(vec2(46, 48), 5), Bevel(Steel, 1));
}

/// A smith's hammer: a square head across a short handle.
void Hammer(Sketch& s, vec3) {
    s.Fill(Capsule(vec2(20, 56), vec2(36, 22), 3), Bevel(Wood));
    // The box turns about its own centre, so the head tilts without moving off the handle.
    s.Fill(Turned(Box(vec2(38, 18), vec2(15, 7), 2), vec2(38, 18), -25), Bevel(Steel, 2));
}

void Shield(Sketch& s, vec3 colour) {
    s.Fill(Circle(vec2(32, 32), 24), Bevel(Wood, 2));
    s.Fill(Ring(vec2(32, 32), 22, 4), Bevel(Steel));
    s.Fill(Circle(vec2(32, 32), 7), Bevel(colour));
}

void Flask(Sketch& s, vec3 colour) {
    s.Fill(Circle(vec2(32, 40), 17), Bevel(Glass, 2));
    // The liquid is a smaller disc set 2 lower than the glass, which leaves a rim of 1 at the
    // bottom and 5 at the top.
    s.Fill(Circle(vec2(32, 42), 14), Bevel(colour));
    s.Fill(Box(vec2(32, 17), vec2(6, 8), 2), Bevel(Glass, 2));
    s.Fill(Box(vec2(32, 9), vec2(7, 4), 2), Bevel(Wood));
    s.Fill(Circle(vec2(25, 36), 4), Solid(vec3(1), 0.7f));
}

void Vial(Sketch& s, vec3 colour) {
    s.Fill(Box(vec2(32, 38), vec2(10, 18), 5), Bevel(Glass, 2));
    // The liquid reaches from y 29 to 55 in a glass from 20 to 56, so the vial looks not quite
    // full.
    s.Fill(Box(vec2(32, 42), vec2(8, 13), 4), Bevel(colour));
    s.Fill(Box(vec2(32, 14), vec2(7, 5), 2), Bevel(Wood));
    s.Fill(Box(vec2(28, 36), vec2(2, 8), 1), Solid(vec3(1), 0.7f));
}

void Scroll(Sketch& s, vec3 colour) {
    s.Fill(Box(vec2(32, 32), vec2(18, 20), 2), Bevel(Paper));
    // The rollers lie on the sheet's upper and lower edges, at y 12 and 52, and are painted after
    // it to hide them.
    s.Fill(Capsule(vec2(12, 12), vec2(52, 12), 5), Bevel(Wood));
    s.Fill(Capsule(vec2(12, 52), vec2(52, 52), 5), Bevel(Wood));
    s.Fill(Circle(vec2(32, 34), 6), Bevel(colour));
}

void Bag(Sketch& s, vec3 colour) {
    s.Fill(Box(vec2(32, 40), vec2(20, 16), 10), Bevel(colour, 2));
    s.Fill(Triangle(vec2(20, 26), vec2(44, 26), vec2(32, 14)), Bevel(colour, 2));
    // The cord goes on last, over the joint between the neck and the body.
    s.Fill(Capsule(vec2(22, 27), vec2(42, 27), 2.5f), Bevel(Gold));
}

void Ore(Sketch& s, vec3 colour) {
    // The rock keeps its own grey; only the crystals on it show which ore it is.
    s.Fill(Circle(vec2(30, 40), 18), Bevel(Rgb(0x7A7570), 2));
    s.Fill(Triangle(vec2(24, 30), vec2(30, 10), vec2(36, 30)), Bevel(colour));
    s.Fill(Triangle(vec2(36, 34), vec2(48, 18), vec2(46, 38)), Bevel(colour));
}

void Ingot(Sketch& s, vec3 colour) {
    // With a half height of 8 the two bars meet exactly at y 34.
    const std::array<vec2, 2> at = {vec2(32, 42), vec2(32, 26)};
    for (const vec2& centre : at) {
        s.Fill(Box(centre, vec2(20, 8), 3), Bevel(colour, 2));
    }
}

void Jewel(Sketch& s, vec3 colour) {
    s.Fill(Triangle(vec2(12, 26), vec2(52, 26), vec2(32, 56)), Bevel(colour, 2));
    // The crown is mixed with 30 per cent white to set it off from the lower part, and overlaps it
    // by one unit to close the joint.
    s.Fill(Box(vec2(32, 20), vec2(16, 7), 2), Bevel(glm::mix(colour, vec3(1), 0.3f), 2));
    s.Fill(Triangle(vec2(24, 22), vec2(30, 22), vec2(27, 34)), Solid(vec3(1), 0.6f));
}

void Orb(Sketch& s, vec3 colour) {
    s.Fill(Circle(vec2(32, 30), 18), Bevel(colour, 2));
    s.Fill(Circle(vec2(26, 24), 5), Solid(vec3(1), 0.7f));
    s.Fill(Box(vec2(32, 54), vec2(14, 4), 2), Bevel(Gold));
}

// Listed in the table as "ring"; Ring itself is the shape function called here.
void Band(Sketch& s, vec3 colour) {
    s.Fill(Ring(vec2(32, 38), 15, 6), Bevel(Gold));
    s.Fill(Circle(vec2(32, 20), 8), Bevel(colour, 2));
}

void Amulet(Sketch& s, vec3 colour) {
    // Cutting away the chain from y 22 down keeps it from showing behind the pendant.
    s.Fill(Cut(Ring(vec2(32, 18), 16, 2), Box(vec2(32, 34), vec2(20, 12))), Solid(Gold));
    s.Fill(Circle(vec2(32, 40), 13), Bevel(Gold, 2));
    s.Fill(Circle(vec2(32, 40), 8), Bevel(colour));
}

/// Three arrows; the heads take the colour, so that arrows of two kinds are told apart.
void Arrows(Sketch& s, vec3 colour) {
    // Each pass shifts a whole arrow by 8 units, so the arrows further right overlap those to
    // their left.
    for (const float shift : {-8.0f, 0.0f, 8.0f}) {
        s.Fill(Capsule(vec2(14 + shift, 54), vec2(46 + shift, 14), 1.5f), Bevel(Wood, 0.5f));
        s.Fill(Triangle(vec2(50 + shift, 8), vec2(42 + shift, 14), vec2(48 + shift, 19)), Bevel(colour, 1));
        s.Fill(Triangle(vec2(12 + shift, 50), vec2(18 + shift, 58), vec2(10 + shift, 58)), Solid(Rgb(0xD9534A)));
    }
}

void Rounds(Sketch& s, vec3 colour) {
    for (const float x : {20.0f, 32.0f, 44.0f}) {
        s.Fill(Box(vec2(x, 38), vec2(4.5f, 14), 2), Bevel(Gold));
        // The bullet's radius equals the case's half width of 4.5, so their sides run on without a
        // step.
        s.Fill(Capsule(vec2(x, 24), vec2(x, 20), 4.5f), Bevel(colour));
    }
}

void Kit(Sketch& s, vec3 colour) {
    s.Fill(Box(vec2(32, 40), vec2(22, 14), 3), Bevel(colour, 2));
    s.Fill(Ring(vec2(32, 24), 8, 3), Bevel(Steel));
    s.Fill(Box(vec2(32, 40), vec2(22, 2)), Solid(colour * 0.5f));
}

void Key(Sketch& s, vec3 colour) {
    s.Fill(Ring(vec2(20, 22), 10, 5), Bevel(colour));
    s.Fill(Capsule(vec2(27, 29), vec2(50, 52), 3), Bevel(colour));
    // The key's bit leaves the shaft at a right angle: the shaft runs down to the right, the bit
    // down to the left.
    s.Fill(Capsule(vec2(42, 44), vec2(36, 50), 2.5f), Bevel(colour));
}

void Parcel(Sketch& s, vec3 colour) {
    s.Fill(Box(vec2(32, 38), vec2(20, 16), 2), Bevel(Paper, 2));
    s.Fill(Box(vec2(32, 38), vec2(3, 16)), Solid(colour));
    s.Fill(Box(vec2(32, 38), vec2(20, 3)), Solid(colour));
    s.Fill(Circle(vec2(26, 18), 6), Bevel(colour));
    s.Fill(Circle(vec2(38, 18), 6), Bevel(colour));
}

void Stone(Sketch& s, vec3 colour) {
    s.Fill(Circle(vec2(32, 34), 20), Bevel(colour, 2));
    // Two translucent white discs, the smaller one denser, make a glow that gets brighter towards
    // the centre.
    s.Fill(Circle(vec2(32, 34), 9), Solid(vec3(1), 0.5f));
    s.Fill(Circle(vec2(32, 34), 4), Solid(vec3(1), 0.9f));
}

void Tower(Sketch& s, vec3 colour) {
    s.Fill(Box(vec2(32, 40), vec2(12, 18), 1), Bevel(Rgb(0xA7A9BA), 2));
    // The roof's base at y 24 lies 2 below the top of the wall, so no gap shows between them.
    s.Fill(Triangle(vec2(16, 24), vec2(48, 24), vec2(32, 6)), Bevel(colour, 2));
    s.Fill(Box(vec2(32, 46), vec2(4, 8), 2), Solid(Rgb(0x3B3F5C)));
}

/// A hand-held firing control: a grey case with its aerial, the red button and the hazard mark in the colour.
void Control(Sketch& s, vec3 colour) {
    s.Fill(Capsule(vec2(40, 22), vec2(46, 6), 2), Bevel(Steel));
    s.Fill(Box(vec2(32, 38), vec2(14, 20), 4), Bevel(Rgb(0x596074), 2));
    s.Fill(Circle(vec2(32, 28), 6), Bevel(Rgb(0xD9534A), 1));
    // Three blades at 0, 120 and 240 degrees share the tip (32, 47), which is also the pivot; the
    // dark dot painted afterwards covers the point where they meet.
    for (float angle = 0; angle < 360; angle += 120) {
        s.Fill(Turned(Triangle(vec2(32, 47), vec2(27, 39), vec2(37, 39)), vec2(32, 47), angle), Solid(colour));
    }
    s.Fill(Circle(vec2(32, 47), 2), Solid(Rgb(0x23263A)));
}

void Walker(Sketch& s, vec3 colour) {
    s.Fill(Box(vec2(32, 24), vec2(16, 12), 4), Bevel(colour, 2));
    s.Fill(Capsule(vec2(24, 36), vec2(20, 56), 4), Bevel(Steel));
    s.Fill(Capsule(vec2(40, 36), vec2(44, 56), 4), Bevel(Steel));
    s.Fill(Box(vec2(32, 22), vec2(8, 3), 1), Solid(Rgb(0x62D8EE)));
}

void Upper(Sketch& s, vec3 colour) {
    s.Fill(Box(vec2(32, 36), vec2(14, 18), 4), Bevel(colour, 2));
    s.Fill(Capsule(vec2(18, 22), vec2(10, 40), 5), Bevel(colour, 2));
    s.Fill(Capsule(vec2(46, 22), vec2(54, 40), 5), Bevel(colour, 2));
    s.Fill(Box(vec2(32, 20), vec2(7, 3), 2), Solid(colour * 0.5f));
}

void Lower(Sketch& s, vec3 colour) {
    s.Fill(Box(vec2(32, 16), vec2(16, 6), 2), Bevel(Leather, 2));
    // The legs span x 16 to 30 and 34 to 48, so their outer sides line up with the belt and a gap
    // of 4 stays between them.
    s.Fill(Box(vec2(23, 38), vec2(7, 18), 3), Bevel(colour, 2));
    s.Fill(Box(vec2(41, 38), vec2(7, 18), 3), Bevel(colour, 2));
}

void Gloves(Sketch& s, vec3 colour) {
    s.Fill(Box(vec2(30, 38), vec2(12, 14), 6), Bevel(colour, 2));
    for (const float x : {22.0f, 28.0f, 34.0f, 40.0f}) {
        // The fingers start at y 26, inside the palm, whose top is at 24.
        s.Fill(Capsule(vec2(x, 26), vec2(x, 14), 3), Bevel(colour, 1));
    }
    s.Fill(Box(vec2(30, 54), vec2(12, 4), 2), Bevel(Gold));
}

void Boots(Sketch& s, vec3 colour) {
    s.Fill(Box(vec2(26, 28), vec2(10, 18), 3), Bevel(colour, 2));
    // Shaft and foot share their left edge at x 16, which forms the heel; the foot runs on to x 52
    // as the toe.
    s.Fill(Box(vec2(34, 48), vec2(18, 7), 5), Bevel(colour, 2));
}

void Helmet(Sketch& s, vec3 colour) {
    // The box trims the disc flat at y 50 to form the helmet's lower edge.
    s.Fill(Cut(Circle(vec2(32, 38), 22), Box(vec2(32, 58), vec2(30, 8))), Bevel(colour, 2));
    s.Fill(Box(vec2(32, 44), vec2(16, 3), 1), Solid(Rgb(0x3B3F5C)));
    s.Fill(Capsule(vec2(32, 16), vec2(32, 8), 3), Bevel(Rgb(0xD9534A)));
}

void Cloak(Sketch& s, vec3 colour) {
    s.Fill(Triangle(vec2(32, 10), vec2(8, 58), vec2(56, 58)), Bevel(colour, 2));
    s.Fill(Circle(vec2(32, 14), 5), Bevel(Gold));
}

void Slash(Sketch& s, vec3 colour) {
    // Taking a slightly smaller disc, shifted up and to the right, out of the first leaves a
    // crescent at the lower left, the trail of the blade drawn over it.
    s.Fill(Cut(Circle(vec2(26, 38), 24), Circle(vec2(34, 30), 22)), Bevel(colour, 1));
    Blade(s, 20, 3);
}

void Burst(Sketch& s, vec3 colour) {
    // Eight rays, 45 degrees apart. The corners of their bases lie about 7.8 from the centre, so
    // the disc of radius 9 covers them.
    for (float angle = 0; angle < 360; angle += 45) {
        s.Fill(Turned(Triangle(vec2(32, 4), vec2(27, 26), vec2(37, 26)), vec2(32, 32), angle), Bevel(colour, 1));
    }
    s.Fill(Circle(vec2(32, 32), 9), Solid(vec3(1), 0.9f));
}

void Heart(Sketch& s, vec3 colour) {
    // The parts are joined before the fill so that the bevel follows the heart as a whole; three
    // separate fills would show their edges inside it.
    s.Fill(Joined(Joined(Circle(vec2(24, 26), 11), Circle(vec2(40, 26), 11)),
                  Triangle(vec2(14, 30), vec2(50, 30), vec2(32, 54))),
           Bevel(colour, 2));
}

void Question(Sketch& s, vec3) {
    s.Fill(Cut(Ring(vec2(32, 22), 10, 6), Box(vec2(22, 30), vec2(10, 6))), Solid(Rgb(0xFF3BD0)));
    s.Fill(Capsule(vec2(32, 32), vec2(32, 38), 3), Solid(Rgb(0xFF3BD0)));
    s.Fill(Circle(vec2(32, 50), 4), Solid(Rgb(0xFF3BD0)));
}

/// A person for the gesture icons: head, body and legs, with the hands at `left` and `right` (from the shoulders);
/// sitting folds the legs forward.
void Figure(Sketch& s, vec3 colour, vec2 left, vec2 right, bool sitting = false) {
    const Ink body = Bevel(colour, 1.2f);
    // Sitting lowers the head, trunk and arms by 10, while the feet stay near the same height, at
    // 58 instead of 57.
    const float drop = sitting ? 10 : 0;
    const vec2 neck(32, 22 + drop), hip(32, 38 + drop), shoulder(32, 25 + drop);
    s.Fill(Circle(vec2(32, 14 + drop), 6), Bevel(Rgb(0xEDC29E), 1.2f));
    s.Fill(Capsule(neck, hip, 4.5f), body);
    if (sitting) {
        s.Fill(Capsule(hip, vec2(46, hip.y), 3.5f), body);
        s.Fill(Capsule(vec2(46, hip.y), vec2(48, 58), 3), body);
    } else {
        s.Fill(Capsule(hip, vec2(25, 57), 3.5f), body);
        s.Fill(Capsule(hip, vec2(39, 57), 3.5f), body);
    }
    // Hands are given as for a standing figure and lowered here along with the body: Sit's (40,
    // 34) ends up at (40, 44). The arms are painted last, so that hands can cover the face or
    // chest.
    s.Fill(Capsule(shoulder, left + vec2(0, drop), 2.8f), body);
    s.Fill(Capsule(shoulder, right + vec2(0, drop), 2.8f), body);
}

/// Short strokes that radiate from a point: a shout, a clap, a cheer.
void Strokes(Sketch& s, vec2 at, float from, float to, int count, float length) {
    for (int i = 0; i < count; ++i) {
        // Both ends of the range get a stroke: three from 0 to 90 point to 0, 45 and 90 degrees. A
        // single stroke goes to the middle, which also avoids dividing by zero.
        const float t = count == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(count - 1);
        const float angle = glm::radians(from + (to - from) * t);
        // The sine is negated because y points down, so that 90 degrees means up.
        const vec2 d(std::cos(angle), -std::sin(angle));
        s.Fill(Capsule(at + d * 4.0f, at + d * (4.0f + length), 1.2f), Solid(Gold));
    }
}

void Stand(Sketch& s, vec3 c) {
    Figure(s, c, {25, 40}, {39, 40});
}
void Sit(Sketch& s, vec3 c) {
    Figure(s, c, {40, 34}, {44, 32}, true);
}
void Greet(Sketch& s, vec3 c) {
    Figure(s, c, {25, 40}, {44, 14});
}
void Salute(Sketch& s, vec3 c) {
    Figure(s, c, {25, 40}, {38, 11});
    // Figure can only draw a straight arm to the hand at (38, 11); this second stroke from an
    // elbow at (44, 20) gives the bent forearm.
    s.Fill(Capsule(vec2(44, 20), vec2(38, 11), 2.8f), Bevel(c, 1.2f));
}
void Wave(Sketch& s, vec3 c) {
    Figure(s, c, {25, 40}, {46, 8});
    Strokes(s, vec2(46, 8), 0, 90, 3, 5);
}
void Call(Sketch& s, vec3 c) {
    Figure(s, c, {18, 10}, {46, 10});
}
void Clap(Sketch& s, vec3 c) {
    // Both hands get the same point, so the arms meet in front of the chest and the strokes start
    // from there.
    Figure(s, c, {33, 27}, {33, 27});
    Strokes(s, vec2(33, 27), -30, 60, 3, 6);
}
void Cry(Sketch& s, vec3 c) {
    // The hands fall within the head, which has its centre at (32, 14) and a radius of 6, and so
    // hide part of the face.
    Figure(s, c, {28, 16}, {36, 16});
    s.Fill(Circle(vec2(24, 24), 2.2f), Solid(Rgb(0x62D8EE)));
    s.Fill(Circle(vec2(41, 28), 2.2f), Solid(Rgb(0x62D8EE)));
}
void Laugh(Sketch& s, vec3 c) {
    Figure(s, c, {24, 34}, {40, 34});
    Strokes(s, vec2(32, 12), 20, 160, 4, 5);
}
void Cheer(Sketch& s, vec3 c) {
    Figure(s, c, {16, 6}, {48, 6});
    // Angles between 180 and 360 point downwards, so these strokes fan out from above towards the
    // head.
    Strokes(s, vec2(32, 4), 200, 340, 3, 4);
}
void Provoke(Sketch& s, vec3 c) {
    Figure(s, c, {25, 40}, {50, 22});
    s.Fill(Capsule(vec2(50, 22), vec2(48, 16), 1.6f), Bevel(c, 1));
}
void Help(Sketch& s, vec3 c) {
    Figure(s, c, {18, 8}, {46, 8});
    s.Fill(Capsule(vec2(54, 8), vec2(54, 18), 2), Solid(Rgb(0xD9534A)));
    s.Fill(Circle(vec2(54, 24), 2), Solid(Rgb(0xD9534A)));
}
void Stop(Sketch& s, vec3 c) {
    Figure(s, c, {25, 40}, {50, 20});
    s.Fill(Box(vec2(52, 18), vec2(3, 5), 1.5f), Bevel(Rgb(0xEDC29E), 1));
}
void Point(Sketch& s, vec3 c) {
    Figure(s, c, {25, 40}, {54, 24});
    s.Fill(Triangle(vec2(60, 24), vec2(55, 20), vec2(55, 28)), Solid(Gold));
}
void Dash(Sketch& s, vec3 c) {
    // The leaning body does not come from Figure. The trunk turns about the hip at (32, 38), the
    // point where both legs begin, so they stay attached.
    s.Fill(Turned(Capsule(vec2(32, 22), vec2(32, 38), 4.5f), vec2(32, 38), 20), Bevel(c, 1.2f));
    s.Fill(Circle(vec2(38, 15), 6), Bevel(Rgb(0xEDC29E), 1.2f));
    s.Fill(Capsule(vec2(32, 38), vec2(44, 50), 3.5f), Bevel(c, 1.2f));
    s.Fill(Capsule(vec2(32, 38), vec2(22, 56), 3.5f), Bevel(c, 1.2f));
    for (const float y : {22.0f, 30.0f, 38.0f})
        s.Fill(Capsule(vec2(8, y), vec2(18, y), 1.2f), Solid(Gold));
}
void Boast(Sketch& s, vec3 c) {
    Figure(s, c, {22, 32}, {42, 32});
    // The arms of Figure end at the elbows here; these strokes lead back in to the hips, for hands
    // on the waist.
    s.Fill(Capsule(vec2(22, 32), vec2(28, 38), 2.8f), Bevel(c, 1.2f));
    s.Fill(Capsule(vec2(42, 32), vec2(36, 38), 2.8f), Bevel(c, 1.2f));
    s.Fill(Circle(vec2(50, 10), 3), Solid(Gold));
}
void BattleCry(Sketch& s, vec3 c) {
    Figure(s, c, {14, 16}, {50, 16});
    Strokes(s, vec2(32, 14), 50, 130, 3, 7);
}

/// A folded map with a dotted route to a mark.
void Map(Sketch& s, vec3 colour) {
    for (int fold = 0; fold < 3; ++fold) {
        const float x = 16 + 16 * float(fold);
        // The panels touch, being 16 wide and 16 apart. The middle one sits 4 lower and is 15 per
        // cent darker, which reads as folds.
        s.Fill(Box(vec2(x, fold == 1 ? 34 : 30), vec2(8, 18)), Bevel(fold == 1 ? Paper * 0.85f : Paper));
    }
    for (const vec2& dot : {vec2(14, 42), vec2(20, 36), vec2(27, 33), vec2(34, 30), vec2(40, 26)})
        s.Fill(Circle(dot, 1.6f), Solid(Wood));
    s.Fill(Circle(vec2(46, 20), 5), Bevel(colour));
    // Together with the disc this forms a pin whose tip is at (46, 30).
    s.Fill(Triangle(vec2(41, 22), vec2(51, 22), vec2(46, 30)), Bevel(colour));
}

/// A speech bubble with three dots.
void Chat(Sketch& s, vec3 colour) {
    s.Fill(Box(vec2(32, 28), vec2(22, 15), 8), Bevel(colour, 2));
    s.Fill(Triangle(vec2(18, 38), vec2(30, 40), vec2(14, 54)), Bevel(colour, 2));
    for (const float x : {22.0f, 32.0f, 42.0f})
        s.Fill(Circle(vec2(x, 28), 3), Solid(Rgb(0x23263A)));
}

/// A toothed wheel.
void Gear(Sketch& s, vec3 colour) {
    for (float angle = 0; angle < 360; angle += 45)
        s.Fill(Turned(Box(vec2(32, 12), vec2(5, 6), 1), vec2(32, 32), angle), Bevel(colour));
    // The hub comes after the teeth and covers their inner ends.
    s.Fill(Ring(vec2(32, 32), 14, 9), Bevel(colour, 2));
}

/// A stack of coins.
void Coins(Sketch& s, vec3 colour) {
    // The stack is built from the bottom up. The coins are 10 high but only 8 apart, so each
    // overlaps the one below, and each is a little brighter: 0.85, 0.9, 0.95.
    for (int k = 0; k < 3; ++k)
        s.Fill(Box(vec2(28, 48 - 8 * float(k)), vec2(16, 5), 5), Bevel(Gold * (0.85f + 0.05f * float(k)), 1.5f));
    s.Fill(Circle(vec2(42, 22), 12), Bevel(colour, 2));
    s.Fill(Ring(vec2(42, 22), 7, 2), Solid(Wood, 0.7f));
}

using Draw = void (*)(Sketch&, vec3);
// The only link between names and functions: a new icon needs an entry here, or DrawIcon shows the
// question mark. Names are compared exactly, so case counts, as in "battlecry". The search runs
// from the front, so the first of two equal names would win.
constexpr std::pair<std::string_view, Draw> Glyphs[] = {
    {"sword", Sword},   {"knife", Knife},   {"axe", Axe},         {"mace", Mace},         {"spear", Spear},
    {"staff", Staff},   {"bow", Bow},       {"rifle", Rifle},     {"launcher", Launcher}, {"pick", Pick},
    {"drill", Drill},   {"hammer", Hammer}, {"fletch", Fletch},   {"awl", Awl},           {"shield", Shield},
    {"flask", Flask},   {"vial", Vial},     {"scroll", Scroll},   {"bag", Bag},           {"ore", Ore},
    {"ingot", Ingot},   {"jewel", Jewel},   {"orb", Orb},         {"ring", Band},         {"amulet", Amulet},
    {"arrows", Arrows}, {"rounds", Rounds}, {"kit", Kit},         {"key", Key},           {"parcel", Parcel},
    {"stone", Stone},   {"tower", Tower},   {"walker", Walker},   {"upper", Upper},       {"lower", Lower},
    {"gloves", Gloves}, {"boots", Boots},   {"helmet", Helmet},   {"cloak", Cloak},       {"slash", Slash},
    {"burst", Burst},   {"heart", Heart},   {"control", Control}, {"stand", Stand},       {"sit", Sit},
    {"greet", Greet},   {"salute", Salute}, {"wave", Wave},       {"call", Call},         {"clap", Clap},
    {"cry", Cry},       {"laugh", Laugh},   {"cheer", Cheer},     {"provoke", Provoke},   {"help", Help},
    {"stop", Stop},     {"point", Point},   {"dash", Dash},       {"boast", Boast},       {"battlecry", BattleCry},
    {"map", Map},       {"chat", Chat},     {"gear", Gear},       {"coins", Coins},
};

}  // namespace

void DrawIcon(Sketch& sketch, std::string_view glyph, vec3 colour) {
    // Every icon sits on a framed tile, so that a row of them in a bag reads as slots.
    sketch.Fill(Box(vec2(32, 32), vec2(30, 30), 6), {.Top = vec4(Rgb(0x4A4F6A), 1),
                                                     .Bottom = vec4(Rgb(0x23263A), 1),
                                                     .Line = vec4(Rgb(0x9AA3C0), 1),
                                                     .LineWidth = 1.5f});
    for (const auto& [name, draw] : Glyphs) {
        // Returning at once keeps Question for names that match nothing, the empty name among
        // them.
        if (name == glyph) return draw(sketch, colour);
    }
    Question(sketch, colour);
}

// True exactly for the names that DrawIcon draws without falling back to the question mark, so a
// caller can check a name beforehand.
bool KnownIcon(std::string_view glyph) {
    for (const auto& entry : Glyphs) {
        if (entry.first == glyph) return true;
    }
    return false;
}

}  // namespace zq::content
