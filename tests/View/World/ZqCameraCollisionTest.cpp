#include <optional>

#include <gtest/gtest.h>

#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Support/Engine/TestEngine.h"
#include "View/World/ZqCameraCollision.h"

namespace zq {
namespace {

/// The character stands at the origin: her knees and the point over her head that the camera looks at, and the boom
/// pitched 40 behind her.
const Vec3 Knees{0, 0.56f, 0};
const Vec3 Focus{0, 1.4f, 0};
const Vec3 Back = Euler(40, 0, 0) * Vec3(0, 0, -1);
constexpr float Want = 6;

/// Whether a camera on the boom `boom` long sees `point` past what the boom keeps out of.
bool SeenFrom(float boom, Vec3 point) {
    const Vec3 sight = Focus + Back * boom - point;
    return !Physics::Current().Raycast({point, glm::normalize(sight)}, glm::length(sight),
                                       {.Layers = ZqCameraCollision::BoomMask});
}

// The line from her knees to the camera: where something hides them from the wanted boom and a shorter boom, no
// shorter than a quarter of the wanted one, sees them, the boom may come in to the longest such; where no boom does,
// as with a counter right behind her, or nothing hides them, or what hides them is a surface that the boom passes
// through, it keeps the wanted length.
TEST(ZqCameraCollisionTest, TheKneesSightlineGivesTheLongestBoomThatSeesHerLowWhereOneDoes) {
    struct Case {
        const char* Name;
        Vec3 At, Size;  // the box behind her, none when its size is 0
        int Layer;
        bool Skipped;  // its surfaces are ones that the boom passes through
        bool Head;     // the wanted boom sees her head past it
        enum { Whole, Longest, AtTheWall } Boom;
    };
    const Case cases[] = {
        {"nothing behind her", {0, 0, 0}, {0, 0, 0}, 0, false, true, Case::Whole},
        {"a low wall hiding her knees but not her head",
         {0, 1.2f, -1.75f},
         {20, 2.4f, 0.5f},
         0,
         false,
         true,
         Case::Longest},
        {"a low crown hiding her knees but not her head",
         {0, 1.2f, -1.75f},
         {20, 2.4f, 0.5f},
         28,
         false,
         true,
         Case::Longest},
        {"a wall hiding her knees and her head", {0, 3, -3.25f}, {20, 6, 0.5f}, 0, false, false, Case::AtTheWall},
        {"a counter right behind her, hiding her knees from any boom",
         {0, 0.7f, -0.75f},
         {20, 1.4f, 0.5f},
         0,
         false,
         true,
         Case::Whole},
        {"a low veil that the boom passes through", {0, 1.2f, -1.75f}, {20, 2.4f, 0.5f}, 0, true, true, Case::Whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        HeadlessEngine engine;
        if (c.Size.x > 0) {
            const NodeHandle box = engine.GetScene().Create("box");
            box->SetPosition(c.At);
            box->Add<BoxCollider>(Vec3(0), c.Size);
            box->SetLayer(c.Layer);
            engine.Frames(1);
        }
        EXPECT_EQ(SeenFrom(Want, Knees), c.Size.x == 0) << "the box hides her knees from the wanted boom";
        EXPECT_EQ(SeenFrom(Want, Focus), c.Head) << "the box hides her head from the wanted boom";
        const ZqCameraCollision::Skip skip = [&c](const RaycastHit&) { return c.Skipped; };
        const float boom = ZqCameraCollision::Seen(Knees, Focus, Back, Want, skip);
        switch (c.Boom) {
            case Case::Whole: EXPECT_FLOAT_EQ(boom, Want); break;
            case Case::Longest:
                EXPECT_GE(boom, Want * ZqCameraCollision::SeenShare);
                EXPECT_TRUE(SeenFrom(boom, Knees)) << "from " << boom << " her knees are hidden";
                EXPECT_FALSE(SeenFrom(boom + 0.1f, Knees)) << "a longer boom than " << boom << " sees her knees too";
                break;
            case Case::AtTheWall: {
                // The wall pulls the boom in front of it, from where both are seen: the knees ask for no nearer boom.
                const float free = ZqCameraCollision::Free(Focus, Back, Want, skip);
                EXPECT_GE(boom, free - 0.1f) << "the wall leaves the boom " << free;
                EXPECT_TRUE(SeenFrom(free, Knees));
                break;
            }
        }
    }
}

}  // namespace
}  // namespace zq
