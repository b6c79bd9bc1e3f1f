/*
 * Turns the description of voices, effects, tunes and beds into sound files, and writes the tables
 * through which they are found. `GenerateSounds` drives it all: effects and beds go from notes
 * through `Play` and `Normalise` to WAV, while tunes are first composed by `ComposeTune` and go
 * out as MP3. For the maps that the source lists, it then pairs the grid of `MusicAreas` with the
 * entities of `MapAmbience`. The tune's chance comes from `HashNoise` with the tune's own seed, so
 * a description gives the same notes each time.
 */
#include "content/Sounds/Sounds.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "Base/Format.h"
#include "content/Maps/MapPlan.h"
#include "content/Maps/Terrain.h"
#include "content/Sounds/Ambience.h"
#include "content/Toolkit/Noise.h"

namespace zq::content {
namespace {

constexpr std::string_view SourceFile = "sounds/sounds.json";
constexpr int GridSize = 32;
/// Music changes a little outside a plaza, so that the town tune plays in the streets around it too.
constexpr float TownReach = 1.6f;

// Semitones above the root for the seven steps of a scale; `ScalePitch` adds whole octaves for
// steps outside 0 to 6.
constexpr std::array<int, 7> Major = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> Minor = {0, 2, 3, 5, 7, 8, 10};

// A note is a list in the order pitch, start, length, loudness; the loudness falls back to 1.
std::vector<Note> ReadNotes(const Json& list) {
    std::vector<Note> notes;
    for (const Json& note : list.Items()) {
        notes.push_back({note[0].ToFloat(), note[1].ToFloat(), note[2].ToFloat(), note[3].ToFloat(1)});
    }
    return notes;
}

// Throws on an unknown name, since `Voice::Read` has a default for each field and could turn a
// misspelt voice into a plain sine.
Voice VoiceNamed(const Json& voices, std::string_view name) {
    if (!voices.Has(name)) {
        throw DataError(fmt::format("{}: no voice \"{}\"", SourceFile, name));
    }
    return Voice::Read(voices[name]);
}

/// The pitch of a step of the scale, counted from the key's root; steps beyond the scale go up an octave.
float ScalePitch(int key, bool minor, int step) {
    const std::array<int, 7>& scale = minor ? Minor : Major;
    // Integer division rounds towards zero, so steps below the root need their own formula to
    // round down. Step -1 gives octave -1 and scale index 6, which in major on key 60 is 60 - 12 +
    // 11 = 59; step -7 gives octave -1 and index 0.
    const int octave = step >= 0 ? step / 7 : -((6 - step) / 7);
    return static_cast<float>(key + 12 * octave + scale[static_cast<std::size_t>(step - 7 * octave)]);
}

Json MusicArea(std::string_view name, int group) {
    return Json::Object({{"name", name}, {"bgm_group", group}});
}

}  // namespace

Samples ComposeTune(const Json& tune, const Json& voices) {
    // Seconds per beat: at a tempo of 96 a beat lasts 0.625 s, a bar of four beats 2.5 s and eight
    // bars 20 s.
    const float beat = 60 / tune.Float("tempo", 96);
    const int key = tune.Int("key", 60);
    const bool minor = tune["minor"].ToBool();
    const auto seed = tune.Int<uint32_t>("seed");
    const std::span<const Json> chords = tune["chords"].Items();
    const int bars = tune.Int("bars", 8);
    std::vector<Note> pad, bass, lead;
    int step = 7;
    for (int bar = 0; bar < bars; ++bar) {
        // The chords repeat when there are more bars than chords: of four chords, bar 5 takes the
        // one at index 1. Without chords, each bar stays on the key's root.
        const int root = chords.empty() ? 0 : chords[static_cast<std::size_t>(bar) % chords.size()].ToInt();
        const float start = static_cast<float>(bar) * 4 * beat;
        // These are steps of the scale, not semitones, so the same offsets give 60, 64, 67 in
        // major on key 60 and 60, 63, 67 in minor.
        for (const int third : {0, 2, 4}) {
            pad.push_back({ScalePitch(key, minor, root + third), start, 4 * beat, 0.35f});
        }
        // Two octaves below the key, the bass plays the chord's root on the first beat and its
        // fifth step on the third.
        bass.push_back({ScalePitch(key - 24, minor, root), start, 1.8f * beat, 0.8f});
        bass.push_back({ScalePitch(key - 24, minor, root + 4), start + 2 * beat, 1.8f * beat, 0.6f});
        for (int eighth = 0; eighth < 8; ++eighth) {
            // The second argument (1, 2 or 3) keeps the draws for rests, bar starts and movement
            // apart from each other.
            const float chance = HashNoise(bar * 8 + eighth, 1, seed);
            // Every bar starts on a tone of its chord; between, the tune wanders by small steps.
            if (eighth == 0) {
                step = 7 + root + (HashNoise(bar, 2, seed) < 0.5f ? 0 : 2);
            } else {
                // A noise of 0.5 gives floor(2.5) - 2 = 0, so the tune stays; 0.9 gives a move of
                // +2.
                step += static_cast<int>(std::floor(HashNoise(bar * 8 + eighth, 3, seed) * 5)) - 2;
                // Only the wandering is held to this range; the start of a bar follows its chord
                // and may lie above it.
                step = std::clamp(step, 4, 14);
            }
            const bool last = bar == bars - 1 && eighth >= 4;
            // `step` has already moved, so a rest still changes where the tune goes on. The second
            // half of the last bar stays empty to let the tune end.
            if (chance < 0.28f || last) continue;
            const float length = (chance > 0.85f ? 2 : 1) * beat / 2;
            lead.push_back({ScalePitch(key, minor, step), start + static_cast<float>(eighth) * beat / 2, length, 0.7f});
        }
    }
    // The three parts are mixed into one buffer, whose sum may pass 1 until `Normalise` scales it.
    Samples out;
    Play(VoiceNamed(voices, tune.Str("pad", "pad")), pad, out);
    Play(VoiceNamed(voices, tune.Str("bass", "bass")), bass, out);
    Play(VoiceNamed(voices, tune.Str("lead", "lead")), lead, out);
    // Cuts off release tails that run past the last bar, so eight bars at tempo 96 are 441000
    // samples. This must come before `Normalise`, whose fade then softens the cut.
    out.resize(static_cast<std::size_t>(static_cast<float>(bars) * 4 * beat * SampleRate));
    Normalise(out, 0.7f);
    return out;
}

Json MusicAreas(const Json& map, int fieldGroup, int townGroup) {
    const float minX = map["min"][0].ToFloat(), minZ = map["min"][1].ToFloat();
    const float maxX = map["max"][0].ToFloat(), maxZ = map["max"][1].ToFloat();
    Json runs = Json::Array();
    // No square has area -1, so the first one opens a run, and the length of 0 keeps `flush` from
    // writing a run before it.
    int area = -1;
    int length = 0;
    const auto flush = [&] {
        if (length > 0) {
            runs.Add(length);
            runs.Add(area);
        }
    };
    // Runs go row by row along x and carry on over the end of a row: a map without plazas gives
    // the single pair 1024, 0.
    for (int row = 0; row < GridSize; ++row) {
        for (int column = 0; column < GridSize; ++column) {
            // Squares are judged by their centre: on a map from 0 to 320 they are 10 wide and the
            // first centre lies at 5.
            const float x = minX + (static_cast<float>(column) + 0.5f) * (maxX - minX) / GridSize;
            const float z = minZ + (static_cast<float>(row) + 0.5f) * (maxZ - minZ) / GridSize;
            int here = 0;
            for (const Json& plaza : map["plazas"].Items()) {
                // A plaza's place has three parts, with z at index 2, while the map's corners have
                // only x and z.
                const float dx = x - plaza["at"][0].ToFloat(), dz = z - plaza["at"][2].ToFloat();
                if (std::hypot(dx, dz) < TownReach * plaza.Float("radius")) here = 1;
            }
            if (here != area) {
                flush();
                area = here;
                length = 0;
            }
            ++length;
        }
    }
    // The last run has no change of area after it, so it is written here; without it the lengths
    // would not add up to 1024.
    flush();
    return Json::Object({{"w", GridSize},
                         {"h", GridSize},
                         {"bounds_xz", Json::ArrayOf(std::vector<float>{minX, minZ, maxX, maxZ})},
                         {"areas", Json::Array({MusicArea("field", fieldGroup), MusicArea("town", townGroup)})},
                         {"rle", runs}});
}

void GenerateSounds(Workshop& shop) {
    const Json source = shop.ReadSource(SourceFile);
    const Json& voices = source["voices"];
    Json files = Json::Object();
    const std::span<const Json> effects = source["effects"].Items();
    ForEach(effects, [&](const Json& effect) {
        Samples samples;
        Play(VoiceNamed(voices, effect.Str("voice")), ReadNotes(effect["notes"]), samples);
        Normalise(samples, effect.Float("peak", 0.8f));
        shop.Write(Root::Client, effect.Str("file"), EncodeWav(samples));
    });
    // Filled in a loop of its own, so the table follows the source's order and no callback above
    // touches it.
    for (const Json& effect : effects) {
        files.Set(ToText(effect.Int("id")), effect.Str("file"));
    }

    const Json& music = source["music"];
    // The title track is encoded along with the others but is not added to a group here.
    std::vector<Json> tracks = {music["title"]};
    Json groups = Json::Array();
    for (const Json& group : music["groups"].Items()) {
        Json listed = Json::Array();
        for (const Json& track : group["tracks"].Items()) {
            tracks.push_back(track);
            listed.Add(Json::Object({{"file", track.Str("file")}}));
        }
        groups.Add(Json::Object({{"group", group.Int("group")}, {"tracks", listed}}));
    }
    ForEach(tracks, [&](const Json& track) {
        shop.Write(Root::Client, track.Str("file"), EncodeMp3(ComposeTune(music["tunes"][track.Str("tune")], voices)));
    });

    // The beds of the ambience loop, so they are written as one piece of sound each.
    const Json& ambient = source["ambient"];
    // The same keys under which `MapAmbience` looks up the file names.
    const std::vector<std::string_view> beds = {"town", "stream", "birds"};
    ForEach(beds, [&](std::string_view key) {
        const Json& bed = ambient[key];
        Samples samples;
        for (const Json& part : bed["parts"].Items()) {
            // The parts are layered into one buffer and normalised together afterwards, which
            // keeps their loudness relative to each other.
            Play(VoiceNamed(voices, part.Str("voice")), ReadNotes(part["notes"]), samples);
        }
        Normalise(samples, bed.Float("peak", 0.6f));
        shop.Write(Root::Client, bed.Str("file"), EncodeWav(samples));
    });

    const Json themes = shop.ReadSource("themes.json");
    Json grids = Json::Object();
    Json perMap = Json::Object();
    Json ambientMaps = Json::Object();
    for (const std::string& path : shop.ListSources("maps")) {
        const Json map = shop.ReadSource(path);
        const Json& choice = source["maps"][map.Str("code")];
        // A map without an "index", or whose code has no entry under "maps" in the sound source,
        // gets neither music areas nor ambience.
        if (!map.Has("index") || choice.IsNull()) continue;
        const Json areas = MusicAreas(map, choice.Int("field", -1), choice.Int("town", -1));
        perMap.Set(map.Str("code"), areas["areas"]);
        grids.Set(map.Str("code"), areas);
        const MapPlan plan = ReadMapPlan(map, themes);
        ambientMaps.Set(map.Str("code"), MapAmbience(plan, Terrain(plan), ambient));
    }
    const Json bgm = Json::Object({{"per_map_areas", perMap}, {"groups", groups}});
    shop.WriteJson(Root::Data, "sounds.json",
                   Json::Object({{"files", files}, {"bgm", bgm}, {"ambient", Json::Object({{"maps", ambientMaps}})}}));
    shop.WriteJson(Root::Data, "bgm_areas.json", Json::Object({{"maps", grids}}));
}

}  // namespace zq::content
