/*
 * Checks that the server's routes and the message catalogue agree. A router is flattened into a
 * sorted list of numbers and length bounds, which is held against the catalogue and yields a line
 * of text for each route that does not match. That pair is applied to the live server's two
 * routers and to handmade messages, which show that it reports what it should; the other tests
 * call Router::Take directly for what it refuses and for the lengths and rule that it keeps.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Support/server/LocalServer.h"
#include "server/Core/Router.h"

namespace zq {
namespace {

/// A route of the stand-in as its router holds it: the message and the body lengths that it takes.
struct RouteSeen {
    ZqOp Op;
    size_t Min = 0;
    size_t Max = 0;
};

// Sorting by number makes the report independent of the order in which the router lists its
// routes. Find needs no null check, as the numbers come from the same router.
std::vector<RouteSeen> RoutesOf(const Router& router) {
    std::vector<RouteSeen> routes;
    for (const ZqOp op : router.Ops()) {
        const Router::Route* route = router.Find(op);
        routes.push_back({op, route->Min, route->Max});
    }
    std::ranges::sort(routes, {}, &RouteSeen::Op);
    return routes;
}

/// Every way in which the stand-in's routes and the catalogue's messages to the server disagree, one line each.
std::vector<std::string> Disagreements(const std::vector<RouteSeen>& routes, std::span<const ZqMessage> messages) {
    const auto find = [&](ZqOp op) -> const ZqMessage* {
        const auto found = std::ranges::find_if(messages, [&](const ZqMessage& m) { return m.ToServer && m.Op == op; });
        return found == messages.end() ? nullptr : &*found;
    };
    std::vector<std::string> found;
    for (const RouteSeen& route : routes) {
        const ZqMessage* message = find(route.Op);
        // At most one line comes out for a route, and the missing message must be ruled out first
        // because the later branches read through the pointer. The check runs from routes to
        // catalogue only: a message without a route adds no line, as the one-route cases below
        // rely on.
        if (message == nullptr) {
            found.push_back(Format("{0}: a route without a message to the server", route.Op));
        } else if (!message->StandIn()) {
            found.push_back(Format("{0} {1}: routed, but the catalogue says the stand-in does not take it", route.Op,
                                   message->Name));
        } else if (route.Min != message->Size.Shortest() || route.Max != message->Size.Max) {
            found.push_back(Format("{0} {1}: the route takes {2}..{3} B, the catalogue {4}..{5}", route.Op,
                                   message->Name, route.Min, route.Max, message->Size.Shortest(), message->Size.Max));
        }
    }
    return found;
}

TEST(StandInRoutes, AgreeWithTheCatalogue) {
    LocalServer server;
    // Only plain copies leave the callback, so the comparison does not touch the routers
    // afterwards.
    const auto [zone, login] = server.With([](ServerContext& context, ServerFeatures&) {
        return std::pair{RoutesOf(context.ZoneRouter), RoutesOf(context.LoginRouter)};
    });
    // Two empty lists would agree with any catalogue, so the routes are first shown to be there.
    ASSERT_GT(zone.size(), 100u);
    ASSERT_FALSE(login.empty());
    // Comparing with an empty list instead of asking empty() prints the offending lines on
    // failure.
    EXPECT_EQ(Disagreements(zone, ZqMessages::All()), std::vector<std::string>{});
    EXPECT_EQ(Disagreements(login, ZqMessages::All()), std::vector<std::string>{});
}

TEST(StandInRoutes, TakeOnlyWhatTheCatalogueGivesTheStandIn) {
    Router router;
    const Router::Handler ignore = [](Peer&, ByteView) {};
    EXPECT_THROW(router.Take({2, 1}, ignore), std::logic_error) << "a message that only the client speaks";
    EXPECT_THROW(router.Take({2, 4}, ignore), std::logic_error) << "a message from the server";
    EXPECT_THROW(router.Take({77, 77}, ignore), std::logic_error) << "a message that is not in the catalogue";
    router.Take({13, 17}, ignore);
    const Router::Route* route = router.Find({13, 17});
    ASSERT_NE(route, nullptr);
    ASSERT_NE(route->Rule, nullptr);
    // Byte 1 is the count of links, and these six bytes hold just one.
    EXPECT_TRUE(route->Rule->Fits(Bytes{0, 1, 0, 0, 0, 0}));
    EXPECT_FALSE(route->Rule->Fits(Bytes{0, 2, 0, 0, 0, 0})) << "two links counted, one sent";
}

TEST(StandInRoutes, NameEachKindOfDisagreement) {
    const ZqMessage plain{
        .Op = {9, 1}, .ToServer = true, .Name = "plain", .Size = Size::Exact(4), .Speakers = BothSides};
    const ZqMessage text{
        .Op = {9, 2}, .ToServer = true, .Name = "text", .Size = Size::AtLeast(3, 40), .Speakers = StandInSide};
    const ZqMessage clientOnly{
        .Op = {9, 3}, .ToServer = true, .Name = "client", .Size = Size::Exact(1), .Speakers = ClientSide};
    // A head of 2 and one to three goods of 4 bytes: 2 + 4 = 6 at the least and 2 + 12 = 14 at the
    // most, the bounds that the cases expect.
    const ZqMessage basket{
        .Op = {9, 5}, .ToServer = true, .Name = "basket", .Size = Size::Repeated(2, 4, 1, 3), .Speakers = BothSides};
    const ZqMessage answer{.Op = {9, 4}, .Name = "answer", .Size = Size::Exact(2), .Speakers = BothSides};
    const std::vector<ZqMessage> messages{plain, text, clientOnly, answer, basket};
    struct Case {
        std::vector<RouteSeen> Routes;
        std::vector<std::string> Found;
    };
    const Case cases[] = {
        {{{{9, 1}, 4, 4}, {{9, 2}, 3, 40}, {{9, 5}, 6, 14}}, {}},
        {{{{9, 5}, 2, 14}}, {"(9,5) basket: the route takes 2..14 B, the catalogue 6..14"}},
        {{{{9, 1}, 4, 5}}, {"(9,1) plain: the route takes 4..5 B, the catalogue 4..4"}},
        {{{{9, 2}, 2, 40}}, {"(9,2) text: the route takes 2..40 B, the catalogue 3..40"}},
        {{{{9, 3}, 1, 1}}, {"(9,3) client: routed, but the catalogue says the stand-in does not take it"}},
        // A message from the server with the same number does not stand for one to it.
        {{{{9, 4}, 2, 2}}, {"(9,4): a route without a message to the server"}},
        {{{{9, 9}, 0, 0}}, {"(9,9): a route without a message to the server"}},
    };
    for (const Case& c : cases) {
        // The label takes the first route, so a case needs at least one.
        EXPECT_EQ(Disagreements(c.Routes, messages), c.Found) << c.Routes.front().Op.ToString();
    }
}

TEST(StandInRoutes, TakeTheLengthsOfTheirEntry) {
    Router router;
    int handled = 0;
    // A basket of 1 to 10 goods of 44 bytes behind a head of 2.
    router.Take(Op::buy, [&](Peer&, ByteView) { ++handled; });
    const Router::Route* route = router.Find(Op::buy);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->Min, 46u);
    EXPECT_EQ(route->Max, 442u);

    struct NoPeer : Peer {
        NoPeer() : Peer(1, "zone") {}
        void Send(Bytes) override {}
        void Close(std::string_view) override {}
        bool IsOpen() const override { return true; }
        void DelayAnswers(int64_t) override {}
    } peer;
    // Handle is called directly, past the dispatch and the rule: these 90 zero bytes reach the
    // handler although their count byte is 0, which the rule refuses below.
    route->Handle(peer, Bytes(2 + 2 * 44));
    EXPECT_EQ(handled, 1);
    // Within the bounds, but half a good too long: the route keeps its entry's rule, by which the dispatch refuses it
    // before the handler sees it.
    ASSERT_NE(route->Rule, nullptr);
    // Byte 0 is the count. The shorter body has 66 bytes, between 46 and 442, but a count of 1
    // calls for exactly 46.
    Bytes two(2 + 2 * 44), shorter(2 + 44 + 20);
    two[0] = 2;
    shorter[0] = 1;
    EXPECT_TRUE(route->Rule->Fits(two));
    EXPECT_FALSE(route->Rule->Fits(shorter));
    EXPECT_FALSE(route->Rule->Fits(Bytes(2 + 2 * 44))) << "a count of none where two goods follow";

    // A message that only the client speaks, and one that nobody sends to the server.
    EXPECT_THROW(router.Take(Op::moveout_user_request_zone, [](Peer&, ByteView) {}), std::logic_error);
    EXPECT_THROW(router.Take(Op::enter_world_result_zone, [](Peer&, ByteView) {}), std::logic_error);
}

}  // namespace
}  // namespace zq
