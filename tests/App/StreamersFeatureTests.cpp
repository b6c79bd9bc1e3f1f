// The streamers list of a login: (90,41) fills it or is logged as malformed, both consumed; the HUD reads it; the
// character list and a new login start from an empty list.
#include <gtest/gtest.h>

#include "App/Features/StreamersFeature.h"
#include "Base/Bytes.h"
#include "Support/App/LoginFixture.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"

namespace zq {
namespace {

// `count` is what the header announces and `carried` is how many serials really follow, so the two
// can disagree: List(1, 5, 4, 2000) announces five and carries 2000 to 2003. The leading 1 is the
// version.
Bytes List(uint8_t switches, uint8_t count, int carried, uint32_t first = 1000) {
    ByteWriter out;
    out.U8(1).U8(switches).U8(count);
    for (int k = 0; k < carried; ++k)
        out.U32(first + uint32_t(k));
    return Bytes(out.View().begin(), out.View().end());
}

class StreamersFeatureTest : public testing::Test {
protected:
    // Asks for the feature of the current login on each call, so after NewLogin it is the new one.
    StreamersFeature& Feature() { return Logins.Feature<StreamersFeature>(); }
    bool Route(const Bytes& body) { return Logins.App.Router.Route({90, 41}, body); }

    ScopedPlatform _platform;
    MemoryLog _log;
    LoginFixture Logins{_log};
};

TEST_F(StreamersFeatureTest, AWellFormedListReplacesTheLastAndAMalformedOneLeavesIt) {
    // The rows run in this order on one login, each on top of what the one before left. The checks
    // after the loop therefore see the last accepted list.
    const struct {
        std::string Name;
        Bytes Body;
        bool Taken;
    } cases[] = {
        {"a hundred", List(3, 100, 100), true},
        {"a hundred and one", List(3, 101, 101), false},
        {"five announced, four carried", List(1, 5, 4, 2000), false},
        {"another version",
         [] {
             // A body that is good but for its first byte, so the version alone is the reason for
             // its refusal.
             Bytes b = List(1, 1, 1, 3000);
             b[0] = 2;
             return b;
         }(),
         false},
        {"two, title only, other bits dropped", List(0xFD, 2, 2, 4000), true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        // Version counts accepted lists: up by exactly one for a good body and unchanged for a
        // malformed one, which lets a reader notice a new list.
        const int version = Feature().Streamers.Version;
        EXPECT_TRUE(Route(test.Body)) << "(90,41) is consumed either way";
        EXPECT_EQ(Feature().Streamers.Version, version + (test.Taken ? 1 : 0));
    }
    // The last row carried 4000 and 4001. Its switches 0xFD have bit 0 set and bit 1 clear, hence
    // the title on and the chat tag off.
    EXPECT_EQ(Feature().Streamers.Count(), 2);
    EXPECT_TRUE(Feature().IsStreamer(4001));
    EXPECT_FALSE(Feature().IsStreamer(1000)) << "the hundred were replaced";
    EXPECT_TRUE(Feature().StreamerTitleOn());
    EXPECT_FALSE(Feature().StreamerChatTagOn());
    EXPECT_EQ(_log.Count("malformed"), 3) << _log.Text();
    EXPECT_TRUE(_log.Has("(90,41) 2 streamers online")) << _log.Text();

    // Unlike a malformed body, an empty one is not consumed.
    EXPECT_FALSE(Logins.App.Router.Route({90, 41}, {})) << "an empty body is left to the others";
    const int before = Feature().Streamers.Version;
    Logins.App.Router.Route({90, 42}, List(3, 1, 1));
    EXPECT_EQ(Feature().Streamers.Version, before) << "another message of the type is not a list of streamers";
}

TEST_F(StreamersFeatureTest, TheCharacterListAndANewLoginStartEmpty) {
    ASSERT_TRUE(Route(List(3, 1, 1)));
    // Entering the world keeps the list; going back to the character list is what clears it.
    Feature().StreamersOnState(SessionState::InWorld);
    EXPECT_TRUE(Feature().Streamers.Known);
    Feature().StreamersOnState(SessionState::CharSelect);
    EXPECT_FALSE(Feature().Streamers.Known);
    EXPECT_EQ(Feature().Streamers.Count(), 0);

    // Filled again, so that the emptiness below comes from the new login and not from the state
    // change above.
    ASSERT_TRUE(Route(List(3, 1, 1)));
    Logins.NewLogin();
    EXPECT_FALSE(Feature().Streamers.Known) << "a new session's list waits for its own (90,41)";
    EXPECT_FALSE(Feature().IsStreamer(1000));
}

}  // namespace
}  // namespace zq
