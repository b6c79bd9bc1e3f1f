#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "Base/Hook.h"

namespace zq {
namespace {

struct Owner {
    Hook<int(int)> Double{"Owner.Double"};
    Hook<void()> Ping{"Owner.Ping"};
};

TEST(Hook, TheRegistryNamesEachLivingUnboundHookAndForgetsTheDead) {
    const auto& registry = HookRegistry::Current();
    const size_t before = registry.Count();
    const auto unboundBefore = registry.Unbound().size();
    {
        auto owner = std::make_unique<Owner>();
        EXPECT_EQ(registry.Count(), before + 2);
        EXPECT_EQ(registry.Unbound().size(), unboundBefore + 2);
        owner->Double = [](int v) { return v * 2; };
        const auto left = registry.Unbound();
        ASSERT_EQ(left.size(), unboundBefore + 1);
        EXPECT_EQ(left.back(), "Owner.Ping");
        EXPECT_EQ(owner->Double(21), 42);

        // A copy and a move are hooks of their own, each signed in while it lives.
        Owner copy = *owner;
        EXPECT_EQ(registry.Count(), before + 4);
        EXPECT_EQ(copy.Double(2), 4);
        Owner moved = std::move(copy);
        EXPECT_EQ(registry.Count(), before + 6);

        // An owner that goes first takes its behaviour back, and the hook is named again.
        const size_t unboundNow = registry.Unbound().size();
        owner->Double = nullptr;
        EXPECT_FALSE(owner->Double);
        EXPECT_EQ(registry.Unbound().size(), unboundNow + 1);
        EXPECT_THROW(owner->Double(1), std::logic_error);
    }
    EXPECT_EQ(registry.Count(), before);
    EXPECT_EQ(registry.Unbound().size(), unboundBefore);
}

TEST(Hook, CallingAnUnboundHookThrowsWithItsName) {
    Owner owner;
    try {
        owner.Ping();
        FAIL() << "an unbound hook ran";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("Owner.Ping"), std::string::npos);
    }
    EXPECT_FALSE(owner.Ping);
    EXPECT_THROW(Hook<void()>(std::function<void()>()), std::logic_error);
}

// A struct built in one designated initializer: leaving a hook out does not compile, so only the whole one exists.
struct Requests {
    Hook<void()> Open;
    Hook<bool(int)> Allowed;
    OptionalHook<int()> Extra;  // may stay unset
};
static_assert(!std::is_default_constructible_v<Hook<void()>>);
static_assert(!std::is_default_constructible_v<Requests>);

TEST(Hook, ARequestsStructTakesEveryRequiredHookAndMayLeaveAnOptionalOne) {
    int opened = 0;
    const Requests requests{.Open = [&] { ++opened; }, .Allowed = [](int v) { return v > 0; }};
    requests.Open();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(requests.Allowed(3));
    EXPECT_FALSE(requests.Extra);
    EXPECT_EQ(requests.Extra(), 0);  // an unset optional hook gives a value-initialized result
}

TEST(Seam, KeepsItsDefaultUntilATestReplacesItAndIsNeverEmptied) {
    Seam<int()> now{[] { return 1; }};
    EXPECT_EQ(now(), 1);
    now = [] { return 7; };
    EXPECT_EQ(now(), 7);
    EXPECT_THROW(now = std::function<int()>(), std::logic_error);
    EXPECT_EQ(now(), 7);
}

}  // namespace
}  // namespace zq
