#include <gtest/gtest.h>

#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"
#include "Support/LogCapture.h"
#include "server/Core/OutboundCheck.h"

namespace zq {
namespace {

/// The stand-in's frames are held to the catalogue's messages from the server that it speaks, at their lengths.
TEST(OutboundCheck, NamesEachFrameThatTheCatalogueDoesNotGiveTheStandIn) {
    struct Case {
        ZqOp Op;
        Bytes Body;
        std::string Stray;  ///< Empty where the frame is the stand-in's to send.
    };
    const Case cases[] = {
        {Op::enter_world_result_zone, Bytes(2), ""},
        {Op::enter_world_result_zone, Bytes(3), "(1,2) _enter_world_result_zone of 3 B does not fit its entry"},
        {Op::quest_process_inform, Bytes(4), ""},
        // Only the client speaks it: the stand-in never tells a character that it left the world this way.
        {Op::moveout_user_result_zone, Bytes(1), "(1,7) _moveout_user_result_zone is not the stand-in's to send"},
        {{77, 77}, Bytes(1), "(77,77) is not in the catalogue"},
        // A counted list is held to the count that it names.
        {Op::reged_char_result_zone, Bytes{0, 1}, "(1,9) _reged_char_result_zone of 2 B does not fit its entry"},
    };
    for (const Case& c : cases) {
        MemoryLog log;
        OutboundCheck check(log);
        check.Note(ZqWire::Build(c.Op, c.Body));
        check.Note(ZqWire::Build(c.Op, c.Body));
        if (c.Stray.empty()) {
            EXPECT_TRUE(check.Strays().empty()) << c.Op.ToString();
            EXPECT_EQ(log.CountAt(NetLogLevel::Error), 0) << c.Op.ToString();
        } else {
            ASSERT_EQ(check.Strays().size(), 1u) << c.Op.ToString();
            EXPECT_EQ(check.Strays().at(c.Op), c.Stray);
            EXPECT_EQ(log.Count(c.Stray), 1) << "logged once per message";
        }
    }
}

TEST(OutboundCheck, LetsTheConsolesRawFramesThroughAndChecksAgainAfterThem) {
    MemoryLog log;
    OutboundCheck check(log);
    const Bytes garbled{0x02, 0x00, 0x11, 0x22, 0x33, 0x44};
    check.Unchecked([&] {
        check.Note(ZqWire::Build({77, 77}));
        check.Note(garbled);
    });
    EXPECT_TRUE(check.Strays().empty());
    EXPECT_THROW(check.Unchecked([] { throw std::runtime_error("no such player"); }), std::runtime_error);
    check.Note(ZqWire::Build({77, 77}));
    EXPECT_EQ(check.Strays().size(), 1u);
    // A frame whose length is not its own is no message at all; it is named too, and nothing throws.
    check.Note(garbled);
    check.Note(Bytes{0x09, 0x00, 0x01, 0x02});
    EXPECT_EQ(check.Strays().at({0x11, 0x22}), "a frame of 6 B that is not one whole frame");
    EXPECT_EQ(check.Strays().at({1, 2}), "a frame of 4 B that is not one whole frame");
}

}  // namespace
}  // namespace zq
