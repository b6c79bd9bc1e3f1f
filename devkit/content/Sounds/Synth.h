#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Json.h"

namespace zq::content {

inline constexpr int SampleRate = 22050;

/// Mono samples in [-1, 1].
using Samples = std::vector<float>;

/// One note of an instrument: a MIDI pitch, when it starts and how long it sounds, in seconds.
struct Note {
    float Pitch = 60;
    float Start = 0;
    float Length = 0.1f;
    float Loudness = 1;
};

/// How an instrument sounds, from "sounds/sounds.json": a wave with an envelope and an optional pitch slide.
struct Voice {
    std::string Wave = "sine";  ///< sine, triangle, square, pluck, noise or bell.
    float Attack = 0.005f;
    float Release = 0.08f;
    float Slide = 0;  ///< Semitones over the length of each note.
    float Noise = 0;  ///< Share of noise mixed into the tone.

    static Voice Read(const Json& source);
};

/// Adds the notes, played by the voice, into `out`, which grows to hold them.
void Play(const Voice& voice, std::span<const Note> notes, Samples& out);

/// Scales the samples so that the loudest one is at `peak`, and fades the last few milliseconds out.
void Normalise(Samples& samples, float peak);

/// 16-bit mono PCM in a RIFF file.
Bytes EncodeWav(const Samples& samples);

/// An MPEG layer III stream of the samples.
Bytes EncodeMp3(const Samples& samples);

}  // namespace zq::content
