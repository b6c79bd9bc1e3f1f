/*
 * Checks that signals and handles survive their objects going away at awkward moments. Handlers
 * disconnect, reconnect, throw or destroy the signal in the middle of an emission, and handles
 * outlive the object they were made from. The order of calls is recorded and compared, as it shows
 * who was still reached.
 */
#include <gtest/gtest.h>

#include "Base/Handle.h"
#include "Base/Signal.h"

namespace zq {
namespace {

TEST(Signal, AHandlerMayDisconnectItselfAndOthersAndConnectNewOnes) {
    Signal<int> signal;
    std::string calls;
    Subscription first, second, late;
    first = signal.Connect([&, name = std::string(40, 'a')](int) {
        first.Disconnect();
        second.Disconnect();
        late = signal.Connect([&](int) { calls += 'l'; });
        calls += name.front();  // the closure must still be alive here
    });
    second = signal.Connect([&](int) { calls += 'b'; });
    const auto third = signal.Connect([&](int) { calls += 'c'; });

    // The first emission gives "ac": b is disconnected before its turn and the new handler has to
    // wait. The second gives "cl".
    signal.Emit(0);
    signal.Emit(0);
    EXPECT_EQ(calls, "accl");
}

TEST(Signal, AHandlerMayEmitThrowOrDestroyTheSignal) {
    auto signal = std::make_unique<Signal<int>>();
    std::vector<int> seen;
    Subscriptions subscriptions;
    subscriptions += signal->Connect([&](int value) {
        if (value == 1) signal->Emit(2);
        if (value == 3) throw std::runtime_error("no");
        if (value == 4) signal.reset();
    });
    subscriptions += signal->Connect([&](int value) { seen.push_back(value); });

    signal->Emit(1);
    EXPECT_THROW(signal->Emit(3), std::runtime_error);
    signal->Emit(4);
    // The nested emission of 2 finishes before 1 reaches the second handler; 3 and 4 never get
    // there.
    EXPECT_EQ(seen, (std::vector{2, 1}));
}

TEST(Signal, ASubscriptionEndsWithItsScopeUnlessDetached) {
    Signal<> signal;
    int calls = 0;
    {
        const auto scoped = signal.Connect([&] { calls += 1; });
    }
    EXPECT_FALSE(signal.HasHandlers());
    // Without Detach the temporary subscription would end with this statement.
    signal.Connect([&] { calls += 10; }).Detach();
    signal.Emit();
    EXPECT_EQ(calls, 10);
}

struct Thing : Tracked {
    using Tracked::Retire;
    int Value = 0;
};

TEST(Handle, StaysStaleWhenANewObjectTakesThePlaceOfTheOld) {
    std::optional<Thing> place(std::in_place);
    const Handle<Thing> old = *place;
    old->Value = 1;
    // The new Thing gets the same address, so an address alone could not tell the two handles
    // apart.
    place.emplace();
    const Handle<Thing> fresh = *place;

    EXPECT_FALSE(old);
    EXPECT_THROW(old->Value = 2, StaleHandleError);
    EXPECT_NE(old, fresh);
    EXPECT_EQ(fresh->Value, 0);

    place->Retire();
    EXPECT_FALSE(fresh);
    EXPECT_FALSE(Handle<Thing>(*place));
    EXPECT_THROW(*Handle<Thing>(), StaleHandleError);
}

}  // namespace
}  // namespace zq
