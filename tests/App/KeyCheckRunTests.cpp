/*
 * Feeds a table of command lines to KeyCheckRun::FolderOf and compares the folder that it returns,
 * or nullopt, with the expected one.
 */
#include <gtest/gtest.h>

#include "App/Play/KeyCheckRun.h"

namespace zq {
namespace {

TEST(KeyCheckRun, TheLastOptionWithAValueNamesTheFolder) {
    using Args = std::vector<std::string>;
    // An option at the end has no value, so the earlier "a" stands; an empty value still counts,
    // and the option's case matters.
    const struct {
        Args Arguments;
        std::optional<std::string> Folder;
    } cases[] = {
        {{"zqclient", "-zqKeyCheck", "a", "-zqAuto", "-zqKeyCheck", "b"}, "b"},
        {{"zqclient", "-zqKeyCheck", "a", "-zqKeyCheck"}, "a"},
        {{"zqclient", "-zqAuto", "-zqKeyCheck"}, std::nullopt},
        {{"zqclient", "-zqKeyCheck", ""}, ""},
        {{"zqclient", "-zqkeycheck", "a"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Arguments));
        EXPECT_EQ(KeyCheckRun::FolderOf(c.Arguments), c.Folder);
    }
}

}  // namespace
}  // namespace zq
