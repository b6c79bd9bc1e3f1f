/*
 * Checks how the voice chat settings come through loading, saving and the limits on their lists.
 * Load reads a JSON text from the store, brings older versions up to date and forces values into
 * range; Save writes the record back and raises Changed. The store in use is static state, so a
 * test that loads or saves first puts its own in place through Stored. The last test reaches the
 * same settings by name alone, through a registered switch.
 */
#include <gmock/gmock.h>

#include "Base/NamedSwitches.h"
#include "Platform/Settings.h"
#include "Voice/Settings/VoiceSettings.h"

namespace zq {
namespace {

using testing::ElementsAre;

/// The record loaded from a store of the test's own.
struct Stored {
    Settings store;
    Stored() { VoiceSettings::UseStore(&store); }
    // The body runs before the store member is destroyed, so the static setting never points at a
    // dead store, and clearing the current record keeps it from the next test.
    ~Stored() {
        VoiceSettings::UseStore(nullptr);
        VoiceSettings::ClearCurrent();
    }
    VoiceSettings Load(std::string_view text) {
        store.SetString(VoiceSettings::Key, text);
        return VoiceSettings::Load();
    }
};

TEST(VoiceSettings, MigratesOldRecordsAndClampsEveryField) {
    Stored stored;
    // Version 1 loses its talk, agc and micVolume values and version 2 only its agc. At version 3
    // a micVolume of 0 stands.
    const VoiceSettings v1 = stored.Load(R"({"talk":2,"agc":false,"micVolume":0,"ver":1})");
    EXPECT_EQ(v1.talk, 1);
    EXPECT_TRUE(v1.agc);
    EXPECT_EQ(v1.micVolume, 100);
    EXPECT_EQ(v1.ver, 3);
    const VoiceSettings v2 = stored.Load(R"({"talk":2,"agc":false,"ver":2})");
    EXPECT_EQ(v2.talk, 2);
    EXPECT_TRUE(v2.agc);
    EXPECT_EQ(stored.Load(R"({"micVolume":0,"ver":3})").micVolume, 0);

    const VoiceSettings wild = stored.Load(
        R"({"volume":[0,150,-5,100,100,100],"hear":[true],"thresholdDb":-80,"master":250,"mode":7,"talk":6,)"
        R"("pttKey":"","consent":["","v1:5"],"muted":[{"serial":0},{"serial":8,"name":"Al"}],"ver":3})");
    EXPECT_THAT(wild.volume, ElementsAre(0, 100, 0, 100, 100, 100));
    // An array of the wrong length is replaced whole by the default, not filled up: the single
    // true given does not reach index 0.
    EXPECT_THAT(wild.hear, ElementsAre(false, true, true, true, true, true));
    EXPECT_EQ(wild.thresholdDb, -70);
    EXPECT_EQ(wild.master, 200);
    EXPECT_EQ(wild.mode, 1);
    EXPECT_EQ(wild.talk, 1);
    EXPECT_EQ(wild.pttKey, "mouse:middle");
    EXPECT_THAT(wild.consent, ElementsAre("v1:5"));
    ASSERT_EQ(wild.muted.size(), 1u);
    EXPECT_EQ(wild.muted[0].name, "Al");
    EXPECT_EQ(stored.Load(R"({"volume":[1,2,3,4,5]})").volume, VoiceSettings{}.volume);
    EXPECT_EQ(stored.Load("{broken").ver, 3);
    EXPECT_EQ(stored.Load(R"({"thresholdDb":0,"mode":-1})").thresholdDb, -10);
}

TEST(VoiceSettings, SavesWhatItLoadsAndAnnouncesEverySave) {
    Stored stored;
    VoiceSettings settings = VoiceSettings::Load();
    settings.enabled = true;
    settings.hear[2] = false;
    settings.Block(12, "Bo");
    settings.SetMuted(13, "Cy", true);
    settings.AddConsent(123456);
    int changes = 0;
    // Declared after the counter that its callback writes to, so it is destroyed before it.
    const Subscription counted = VoiceSettings::Changed.Connect([&] { ++changes; });
    settings.Save();
    EXPECT_EQ(changes, 1);
    const VoiceSettings again = VoiceSettings::Load();
    EXPECT_EQ(again.ToText(), settings.ToText());
    EXPECT_TRUE(again.HasConsent(123456));
    EXPECT_EQ(VoiceSettings::ConsentKey(123456), "v1:123456");
    // One bit for each channel index that is heard: 1, 3, 4 and 5 give 2 + 8 + 16 + 32 = 58 =
    // 0x3A. Index 2 was switched off above, and 0 is off by default.
    EXPECT_EQ(again.RecvMask(), 0x3A);
    EXPECT_EQ(again.Gain(VoiceChannel::Party), 0);
    EXPECT_EQ(again.Gain(VoiceChannel::None), 0);
    // The value 6 lies past the six entries 0 to 5 and must give 0 instead of reading beyond them.
    EXPECT_EQ(again.Gain(VoiceChannel(6)), 0);
    EXPECT_FLOAT_EQ(again.Gain(VoiceChannel::Nearby), 1.0f);
    EXPECT_EQ(again.Clone().ToText(), again.ToText());
}

TEST(VoiceSettings, KeepsTheNewestBlocksAndConsents) {
    VoiceSettings settings;
    for (uint32_t serial = 1; serial <= 130; ++serial)
        settings.Block(serial);
    settings.Block(0);
    settings.Block(5);
    // Block ignores 0 and a serial already listed, but does not trim the list; Sanitize does that
    // below.
    EXPECT_EQ(settings.blocked.size(), 130u);
    const std::vector<uint32_t> sent = settings.BlockedSerials();
    ASSERT_EQ(sent.size(), 120u);
    // The newest 120 of 130 begin at 11. Blocking 5 again did not move it to the end, or this
    // would be 12.
    EXPECT_EQ(sent.front(), 11u);
    settings.Sanitize();
    EXPECT_EQ(settings.blocked.front().serial, 11u);

    for (uint32_t account = 1; account <= 65; ++account)
        settings.AddConsent(account);
    EXPECT_EQ(settings.consent.size(), 64u);
    EXPECT_FALSE(settings.HasConsent(1));
    // Unlike a repeated block, a repeated consent moves to the end, so older ones are dropped
    // before it.
    settings.AddConsent(2);
    EXPECT_EQ(settings.consent.size(), 64u);
    EXPECT_EQ(settings.consent.back(), "v1:2");
    EXPECT_FALSE(settings.HasConsent(0));

    settings.SetMuted(9, "A", true);
    // Adds a second entry for the same serial past SetMuted; unmuting has to remove both.
    settings.muted.push_back({9, "B"});
    settings.SetMuted(9, "", false);
    EXPECT_FALSE(settings.IsMuted(9));
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST(VoiceSettings, OffersItsSwitchByNameToToolsThatDoNotLinkToIt) {
    // Comes first because the switch reads and saves through the store that this puts in place.
    Stored stored;
    EXPECT_FALSE(NamedSwitches::Find("ZqClient.Voice.Missing"));
    const std::optional<NamedSwitches::Switch> voice = NamedSwitches::Find("ZqClient.Voice.VoiceSettings");
    ASSERT_TRUE(voice);
    EXPECT_FALSE(voice->Get());
    int changes = 0;
    const Subscription counted = VoiceSettings::Changed.Connect([&] { ++changes; });
    voice->Set(true);
    EXPECT_TRUE(voice->Get());
    EXPECT_EQ(changes, 1) << "voice chat hears of the switch through its own changed settings";
    EXPECT_TRUE(VoiceSettings::Load().enabled) << "and it is saved";
    voice->Set(false);
    EXPECT_FALSE(VoiceSettings::Load().enabled);
}

}  // namespace
}  // namespace zq
