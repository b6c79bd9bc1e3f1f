// The sample game's sounds and music, read the way the sound player reads them.
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "Engine/Audio/AudioDecoder.h"
#include "Game/Tables/ZqAreas.h"
#include "Game/Tables/ZqTables.h"
#include "Platform/Files.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "View/Sound/AmbientEmitters.h"
#include "View/Sound/SoundTable.h"
#include "View/Sound/WavDecoder.h"

namespace zq {
namespace {

class SampleGameSounds : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(std::filesystem::exists(Data() / "sounds.json")) << "build sample_game"; }

    static Path Data() { return SampleGameFolder() / "ZqData"; }
    static Path Client() { return SampleGameFolder() / "Assets" / "client"; }

    // Declared first, so it is already listening while the game data and the sound table load. The
    // count of warnings at the end of the music test covers that loading too.
    ConsoleCapture _console;
    GameData _data{{"--data", SampleGameFolder().string()}};
    SoundTable _table{MiniJson::Parse(Files::ReadText(Data() / "sounds.json"))};
};

/// The root mean square of a clip's samples, so that silence fails.
float Loudness(std::span<const float> samples) {
    double sum = 0;
    for (const float sample : samples) {
        sum += double{sample} * sample;
    }
    // An empty clip counts as silent, which avoids a division by zero and fails the loudness
    // checks. The samples 0.3 and -0.4 give the root of 0.125, about 0.35.
    return samples.empty() ? 0 : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

TEST_F(SampleGameSounds, EveryEffectThatTheClientPlaysDecodesAndIsHeard) {
    // The interface's sounds, the level-up fanfares of the three races and the item fanfare.
    for (const int id :
         {273000, 273001, 273002, 273005, 273009, 273010, 273012, 273013, 277015, 277018, 277021, 2780105}) {
        SCOPED_TRACE(id);
        // The table turns an id into a path relative to the client folder. A missing entry stops
        // the test here, before the path is used.
        const std::optional<std::string> file = _table.FileOf(id);
        ASSERT_TRUE(file);
        const auto clip = DecodeWav(Files::ReadBytes(Client() / *file), *file);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->Frames(), 200u);
        EXPECT_GT(Loudness(clip->Samples()), 0.02f);
    }
}

TEST_F(SampleGameSounds, EveryRaceAndSexStepsOnGroundAndInWater) {
    for (const bool water : {false, true}) {
        for (int raceSex = 0; raceSex <= 4; ++raceSex) {
            // Ids go up by three for each race and sex: 277000, 277003 and so on to 277012 on
            // ground, and 277078 to 277090 in water.
            const int id = (water ? 277078 : 277000) + 3 * raceSex;
            SCOPED_TRACE(id);
            const std::optional<std::string> file = _table.FileOf(id);
            ASSERT_TRUE(file);
            const auto clip = DecodeWav(Files::ReadBytes(Client() / *file), *file);
            ASSERT_NE(clip, nullptr);
            // The limit works out at 7717 frames, about 0.35 seconds at 22050 frames a second.
            EXPECT_LT(clip->Frames(), 22050u * 35 / 100) << "a step ends before the next one of a run";
            EXPECT_GT(Loudness(clip->Samples()), 0.02f);
        }
    }
}

TEST_F(SampleGameSounds, EveryTownHasAnAudibleAmbienceAroundItsPlaza) {
    const Json sounds = MiniJson::Parse(Files::ReadText(Data() / "sounds.json"));
    for (const MapEntry& map : ZqTables::Maps()) {
        SCOPED_TRACE(map.code);
        std::vector<AmbientEmitter> emitters;
        ReadAmbientMap(sounds, map.code, emitters);
        if (map.code == "Transport01") continue;  // a ship's deck, with no plaza
        // One looping emitter is enough to be the town's bed. The others may be single sounds, but
        // every emitter of the map must still decode and be heard.
        const auto bed = std::ranges::find_if(emitters, [](const AmbientEmitter& e) { return e.IsLooping(); });
        ASSERT_NE(bed, emitters.end());
        EXPECT_GT(bed->Max, bed->Min);
        for (const AmbientEmitter& emitter : emitters) {
            const auto clip = DecodeWav(Files::ReadBytes(Client() / emitter.File), emitter.File);
            ASSERT_NE(clip, nullptr) << emitter.File;
            EXPECT_GT(Loudness(clip->Samples()), 0.02f) << emitter.File;
            // More than 66150 frames, three seconds at 22050 a second, so that the repeat is not
            // too short.
            if (emitter.IsLooping()) EXPECT_GT(clip->Frames(), 22050u * 3) << "a bed that loops";
        }
    }
}

TEST_F(SampleGameSounds, EveryMapHasMusicAndItsTownSoundsLikeOne) {
    for (const MapEntry& map : ZqTables::Maps()) {
        SCOPED_TRACE(map.code);
        // Music is looked up by the map's folder, while the ambience above goes by its code. A
        // negative group ends the test before any tracks are asked for.
        const int group = _table.GroupOfMap(map.folder);
        ASSERT_GE(group, 0);
        for (const std::string& track : _table.TracksOf(group)) {
            AudioDecoder decoder(Client() / track);
            EXPECT_EQ(decoder.Layout().Rate, 22050);
            EXPECT_GT(decoder.Layout().Frames, 22050u * 10) << track;
            std::vector<float> samples(22050 * 4);
            // Cuts the buffer to what was really read. Otherwise the zeros left after a short read
            // would pull the loudness down. Only the opening of each track is measured, so a long
            // silent start would fail.
            samples.resize(decoder.Read(samples));
            EXPECT_GT(Loudness(samples), 0.02f) << track;
        }
    }
    // The title music is opened by its path, since the loop reaches only tracks that belong to a
    // map's group.
    AudioDecoder title(Client() / "Snd/Bgm/Title.mp3");
    EXPECT_GT(title.Layout().Frames, 22050u * 10);

    // The squares of the headquarters' plaza play the town's music, the hunting field its own.
    const ZqAreas::Area* town = ZqAreas::At("NeutralB", -4030, 4990);
    // The two numbers are the x and z of a point on the map; height plays no part in the lookup.
    const ZqAreas::Area* field = ZqAreas::At("NeutralB", -4440, 5260);
    ASSERT_NE(town, nullptr);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(town->Name, "town");
    EXPECT_EQ(field->Name, "field");
    // Different names alone would not prove that the music changes between the two areas, so the
    // groups are compared as well.
    EXPECT_NE(town->BgmGroup, field->BgmGroup);
    EXPECT_EQ(_console.CountAt(NetLogLevel::Warning) + _console.CountAt(NetLogLevel::Error), 0) << _console.Text();
}

}  // namespace
}  // namespace zq
