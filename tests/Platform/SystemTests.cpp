#include <gtest/gtest.h>

#include "Platform/Device.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

TEST(Launch, ReadsItsOptionsAndRefusesMalformedOnes) {
    const Launch launch({"--phone", "-zqHost", "here", "--size", "640x360", "--home", "/h", "-zqAuto"});
    EXPECT_TRUE(launch.Options.Phone);
    EXPECT_FALSE(launch.Options.Headless);
    EXPECT_EQ(launch.Options.Height, 360);
    EXPECT_EQ(launch.CacheFolder(), "/h/cache");
    EXPECT_EQ(launch.ArgumentValue("-ZQHOST"), "here");
    EXPECT_EQ(launch.ArgumentValue("-zqAuto"), std::nullopt);

    using Arguments = std::vector<std::string>;
    for (const Arguments& bad : {Arguments{"--home"}, {"--data", "--phone"}, {"--size", "9"}, {"--size", "0x5"}}) {
        EXPECT_THROW(Launch{bad}, DataError) << bad.back();
    }
}

TEST(Launch, FollowsTheXdgVariablesOnlyWhenTheyAreAbsolute) {
    const Launch launch({}, {{"HOME", "/me"}, {"XDG_CACHE_HOME", "/fast"}, {"XDG_CONFIG_HOME", "relative"}});
    EXPECT_EQ(launch.CacheFolder(), "/fast/zqclient");
    EXPECT_EQ(launch.SettingsFolder(), "/me/.config/zqclient");
    EXPECT_EQ(launch.PersistentFolder(), "/me/.local/share/zqclient");
}

TEST(Device, ReadsTheMachine) {
    const ScopedPlatform platform({"--phone"}, {{"LANG", "uk_UA.UTF-8"}});
    const Device& device = Device::Current();
    EXPECT_TRUE(device.IsPhone);
    EXPECT_EQ(device.Language, "uk");
    EXPECT_GT(device.MemoryMb, 0);
    EXPECT_GT(device.ResidentBytes(), 0u);
    EXPECT_GT(device.FreeSpace(platform.Home / "not/there/yet"), 0u);
}

TEST(Device, StartsProgramsWithoutAShellAndOpensOnlyWebAddresses) {
    const ScopedPlatform platform;
    Device& device = Device::Current();
    EXPECT_FALSE(device.StartProgram(platform.Home / "absent", {}, {}));
    ASSERT_TRUE(device.StartProgram("touch", {"a; b $HOME"}, platform.Home.Root()));
    EXPECT_TRUE(Eventually([&] { return Files::IsFile(platform.Home / "a; b $HOME"); }));

    std::vector<std::string> opened;
    device.StartProgram = [&](const Path&, const std::vector<std::string>& arguments, const Path&) {
        opened.push_back(arguments.at(0));
        return true;
    };
    for (const char* url : {"file:///etc/passwd", "--help", "https://a\nb", "https://example.org/?a&b"}) {
        device.OpenUrl(url);
    }
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/?a&b"});
}

}  // namespace
}  // namespace zq
