#include <gtest/gtest.h>

#include "Platform/Settings.h"
#include "Support/ScopedPlatform.h"
#include "UI/Input/ZqServerMenuKeys.h"

namespace zq {
namespace {

using Keys = ZqServerMenuKeys;

/// Saved settings of a test's own and key maps where End is bound in mode 0 and PageDown, with Ctrl only, in mode 1.
struct ServerMenuKeysFixture : testing::Test {
    ServerMenuKeysFixture() {
        Keys::Reset(Keys::KeyMaps{ZqKeyMap::Parse("INVENTORY=END\n", 0), ZqKeyMap::Parse("MINIMAP=CTRL+PGDN\n", 1)});
    }
    ~ServerMenuKeysFixture() override { Keys::Reset(); }

    /// Keys as a new run reads them from these saved texts.
    void Saved(std::string_view menu, std::string_view bug) {
        Settings::Current().SetString(Keys::Pref, menu);
        Settings::Current().SetString(Keys::BugPref, bug);
        Keys::Reset(Keys::Maps());
    }

    ScopedPlatform Platform;
};

TEST_F(ServerMenuKeysFixture, WithoutSavedKeysTheyAreHomeAndInsert) {
    EXPECT_EQ(Keys::Current(), Key::Home);
    EXPECT_EQ(Keys::BugCurrent(), Key::Insert);
    EXPECT_EQ(Keys::Name(Keys::BugCurrent()), "Insert");
    EXPECT_EQ(Keys::Name(Key::None), "None");
}

TEST_F(ServerMenuKeysFixture, SavedKeysThatCannotBeUsedFallBack) {
    struct Case {
        const char *Menu, *Bug;
        Key WantMenu, WantBug;
    };
    const Case cases[] = {
        {"F5", "", Key::Home, Key::Insert},              // reserved
        {"End", "PageDown", Key::Home, Key::Insert},     // bound in one key mode or the other
        {"Insert", "Insert", Key::Insert, Key::None},    // the bug key gives way, and Insert is taken
        {"End", "End", Key::Home, Key::Insert},          // End is bound
        {"PageUp", "PageUp", Key::PageUp, Key::Insert},  // the bug key gives way to Insert
        {"Banana", "Delete", Key::Home, Key::Delete},    // not a key name
    };
    for (const Case& c : cases) {
        Saved(c.Menu, c.Bug);
        EXPECT_EQ(Keys::Current(), c.WantMenu) << c.Menu;
        EXPECT_EQ(Keys::BugCurrent(), c.WantBug) << c.Menu << " " << c.Bug;
    }
    // A fallback leaves the saved text alone.
    EXPECT_EQ(Settings::Current().GetString(Keys::Pref), "Banana");
}

TEST_F(ServerMenuKeysFixture, ChoosingAKeyRefusesWhatTheGameUsesAndSavesAFreeOneAtOnce) {
    EXPECT_EQ(Keys::Taken(Key::Insert, Keys::Maps(), Key::Insert), "port key");
    EXPECT_EQ(Keys::Taken(Key::F12, Keys::Maps(), Key::None), "hard-coded");
    EXPECT_EQ(Keys::Taken(Key::End, Keys::Maps(), Key::None), "INVENTORY");
    EXPECT_EQ(Keys::Taken(Key::PageDown, Keys::Maps(), Key::None), "MINIMAP") << "with a modifier it counts too";
    EXPECT_EQ(Keys::Taken(Key::None, Keys::Maps(), Key::Home), "none");

    EXPECT_FALSE(Keys::Set(Key::Insert)) << "the bug-report key";
    for (const Key reserved : Keys::HardCoded)
        EXPECT_FALSE(Keys::SetBug(reserved)) << KeyName(reserved);
    EXPECT_FALSE(Keys::Set(Key::PageDown));
    EXPECT_EQ(Keys::Current(), Key::Home);

    EXPECT_TRUE(Keys::Set(Key::PageUp));
    EXPECT_EQ(Keys::Current(), Key::PageUp);
    EXPECT_EQ(Settings::Current().GetString(Keys::Pref), "PageUp");
    EXPECT_FALSE(Keys::SetBug(Key::PageUp)) << "the two keys never become one";
    EXPECT_TRUE(Keys::SetBug(Key::Delete));
    EXPECT_EQ(Settings::Current().GetString(Keys::BugPref), "Delete");
}

}  // namespace
}  // namespace zq
