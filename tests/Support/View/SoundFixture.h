/*
 * Builds a small client folder of generated WAV and MP3 sounds and plays it through a headless
 * engine, so tests can measure what the mixer puts out. The fixture writes the files and the sound
 * table first, resets the static state of the player, and only then creates the player on the
 * client folder. From there each mixed block adds its peak to a list, which the measuring method
 * clears before it runs frames.
 */
#pragma once

#include <vector>

#include "Base/Bytes.h"
#include "Base/Format.h"
#include "Base/Signal.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Audio/TestSounds.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/TempDir.h"
#include "View/Sound/ZqSound.h"

namespace zq {

/// A 16-bit WAV of `frames` samples of one value, with optional chunks before "fmt ".
inline Bytes Wav(int16_t value, int frames, uint16_t bits = 16, ByteView before = {}, bool dataFirst = false) {
    ByteWriter fmt;
    // PCM, one channel, 22050 Hz. At 16 bits this gives 44100 bytes a second and 2 bytes a sample.
    fmt.U16(1).U16(1).U32(22050).U32(22050 * bits / 8).U16(bits / 8).U16(bits);
    ByteWriter data;
    for (int i = 0; i < frames; ++i) {
        if (bits == 16) {
            data.I16(value);
        } else {
            data.Fill(bits / 8, 0);
        }
    }
    ByteWriter body;
    body.FixedText("WAVE", 4);
    if (!before.empty()) {
        body.FixedText("LIST", 4).U32(uint32_t(before.size())).Append(before);
        // RIFF chunks start on even offsets, and the pad byte is not counted in the chunk's size.
        if (before.size() % 2) body.U8(0);
    }
    const auto chunk = [&](std::string_view tag, const ByteWriter& content) {
        body.FixedText(tag, 4).U32(uint32_t(content.Size())).Append(content.View());
    };
    if (dataFirst) chunk("data", data);
    chunk("fmt ", fmt);
    if (!dataFirst) chunk("data", data);
    ByteWriter file;
    file.FixedText("RIFF", 4).U32(uint32_t(body.Size())).Append(body.View());
    return file.Take();
}

/// A headless engine with the player, over a client folder of tones.
struct SoundFixture {
    GameData Data;
    TempDir Client;
    HeadlessEngine Engine;
    std::vector<float> Peaks;
    Subscription Meter;

    SoundFixture() {
        std::string files;
        for (int id = 1; id <= 20; ++id) {
            // Four seconds of a constant half of full scale, since 16384 is half of 32768.
            Client.Write(Format("Snd/{0}.wav", id), Wav(16384, 22050 * 4));
            files += Format(R"("{0}": "Snd/{0}.wav",)", id);
        }
        // These come last because each entry above ends in a comma. Id 90 points out of the client
        // folder at a file that does exist, and 91 at one that is not written here.
        files += R"("90": "../outside.wav", "91": "Snd/Black.wav")";
        Client.Write("../outside.wav", Wav(16384, 100));
        WriteToneMp3(Client / "Snd/Bgm/one.mp3", 12);
        WriteToneMp3(Client / "Snd/Bgm/two.mp3", 12);
        Data.Write("sounds.json", Format(R"({{"files": {{{0}}}, "bgm": {{"groups": [
            {{"group": 1, "tracks": [{{"file": "Snd/Bgm/one.mp3"}}]}},
            {{"group": 2, "tracks": [{{"file": "Snd/Bgm/two.mp3"}}]}},
            {{"group": 3, "tracks": [{{"file": "Snd/Bgm/none.mp3"}}]}}]}}}})",
                                         files));
        // The counters and volumes are static, so values from an earlier fixture would carry over.
        ZqSound::Played = ZqSound::Missing = 0;
        ZqSound::LastBgm.reset();
        ZqSound::SfxVolume = 0.2f;
        ZqSound::BgmVolume = 0.4f;
        ZqSound::Create(Client.Root());
        Meter = AudioSystem::Of(Engine.GetScene()).MixedOffline.Connect([this](std::span<const float> block) {
            Peaks.push_back(Peak(block));
        });
    }
    ~SoundFixture() { ZqSound::Instance = nullptr; }

    // Gives the peak of the last block mixed in these frames, not the loudest, and 0 when no block
    // was mixed.
    float PeakAfter(int frames) {
        Peaks.clear();
        Engine.Frames(frames);
        return Peaks.empty() ? 0 : Peaks.back();
    }
};

}  // namespace zq
