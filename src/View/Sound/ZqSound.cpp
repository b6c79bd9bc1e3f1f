/*
 * Plays effects and chooses background music through one shared instance that the static functions
 * forward to. An effect goes from its id to a cached clip, then to the id's own audio source, and
 * is started there. Music requests become a key and a track list for the music player, which
 * ignores a key that is already current. Loading problems end in a null clip or an empty table
 * rather than an exception.
 */
#include "View/Sound/ZqSound.h"

#include <algorithm>
#include <utility>

#include "Base/Console.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Engine.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Services/ZqFs.h"
#include "Game/Tables/ZqTables.h"
#include "View/Sound/WavDecoder.h"

namespace zq {
namespace {

/// While this many effects play, an id that has never played gets no voice.
constexpr int MaxPlayingVoices = 16;
/// The table names this file for the ids that have no sound.
constexpr std::string_view SilentFile = "Black.wav";
constexpr std::string_view LobbyTrack = "Snd/Bgm/Title.mp3";

constexpr double Repeat3DSeconds = 0.2;
/// In server units.
constexpr float FullVolumeDistance = 5;
// With a `maxDist` of 100, the volume falls from 1 at 5 units to 0 at 5 + 0.8 * 100 = 85.
constexpr float AudibleShareOfRange = 0.8f;

// A missing or unreadable table gives an empty one, so the player is still created and its ids
// simply have no files.
SoundTable LoadTable() {
    try {
        const Path file = ZqTables::DataDir() / "sounds.json";
        if (ZqFs::Exists(file)) return SoundTable(MiniJson::Parse(ZqFs::ReadAllText(file)));
    } catch (const std::exception& error) {
        Console::Warning("[zq] sounds.json: {0}", error.what());
    }
    return {};
}

// All negative groups share the key "group:-1", so going from one to another is not a new
// selection.
std::string GroupKey(int group) {
    return Format("group:{0}", std::max(group, -1));
}

}  // namespace

Handle<ZqSound> ZqSound::Create(const Path& clientRoot) {
    if (Instance || !Engine::Exists()) return Instance;
    Engine& engine = Engine::Current();
    Scene& scene = engine.GetScene();
    if (!engine.IsHeadless()) AudioSystem::Of(scene).OpenSpeakers();

    const NodeHandle node = scene.Create("ZQ Sound");
    // A listener that the scene already has is kept; one is added here only when there is none.
    if (!AudioListener::Main(scene)) node->Add<AudioListener>();
    Instance = node->Add<ZqSound>(clientRoot, LoadTable(), node->Add<AudioSource>());
    return Instance;
}

// `_music` is declared after `_clientRoot`, so the member is already filled when it is passed on.
// The parameter has been moved from by then and must not be used in its place.
ZqSound::ZqSound(Path clientRoot, SoundTable table, Handle<AudioSource> musicSource)
    : _clientRoot(std::move(clientRoot)), _table(std::move(table)), _music(musicSource, _clientRoot, LastBgm) {}

void ZqSound::Update() {
    // Pushed every frame, so a change to the static settings is heard without a call to the
    // player.
    _music.SetVolume(BgmOn ? BgmVolume : 0);
}

void ZqSound::Play(int id, float volume) {
    if (Instance) Instance->PlayEffect(id, volume, false);
}

void ZqSound::PlayLoop(int id, float volume) {
    if (Instance) Instance->PlayEffect(id, volume, true);
}

void ZqSound::Stop(int id) {
    if (!Instance) return;
    const auto voice = Instance->_voices.find(id);
    // The stopped voice stays in the map, ready for the id's next play.
    if (voice == Instance->_voices.end() || !voice->second) return;
    voice->second->Loop = false;
    voice->second->Stop();
}

void ZqSound::Play3D(int id, Vec3 position, Vec3 listener, float maxDist) {
    if (!Instance || !SfxOn) return;
    const double now = Instance->GetScene().Time.Unscaled;
    // The first play inserts the current time, so `isFirst` has to let it through: its elapsed
    // time would be 0. A refused play leaves the stamp alone: after one at 1.00 s, 1.15 s is
    // refused and 1.25 s passes.
    const auto [last, isFirst] = Instance->_lastPlayed3D.try_emplace(id, now);
    if (!isFirst && now - last->second < Repeat3DSeconds) return;
    // Stamped before the distance is looked at, so a play too far away to be heard also starts the
    // repeat time.
    last->second = now;
    PlayAt(id, position, listener, maxDist);
}

void ZqSound::PlayAt(int id, Vec3 position, Vec3 listener, float maxDist) {
    if (!Instance || !SfxOn) return;
    const float distance = glm::distance(position, listener) / ZqCoords::Scale;
    // With a `maxDist` of 100, a distance of 45 gives 1 - 40 / 80 = 0.5.
    const float volume = 1 - std::max(distance - FullVolumeDistance, 0.0f) / (AudibleShareOfRange * maxDist);
    if (volume > 0) Play(id, volume);
}

void ZqSound::PlayEffect(int id, float volume, bool loop) {
    if (id < 1 || !SfxOn) return;
    // The clip comes first, so an id without a sound never takes up a voice.
    const ClipPtr clip = Clip(id);
    const Handle<AudioSource> voice = clip ? VoiceFor(id) : nullptr;
    if (!voice) return;
    voice->Clip = clip;
    voice->Loop = loop;
    voice->Volume = Clamp01(SfxVolume * volume);
    voice->Play();
    ++Played;
}

Handle<AudioSource> ZqSound::VoiceFor(int id) {
    // An id's own voice is reused even at the limit. One whose handle has gone stale counts as
    // absent and is replaced below.
    if (const auto own = _voices.find(id); own != _voices.end() && own->second) return own->second;
    const auto isPlaying = [](const auto& entry) { return entry.second && entry.second->IsPlaying(); };
    if (std::ranges::count_if(_voices, isPlaying) >= MaxPlayingVoices) return nullptr;
    return _voices[id] = GetNode().Add<AudioSource>();
}

ZqSound::ClipPtr ZqSound::Clip(int id) {
    // The empty entry goes in before loading, so a failure is remembered as null and counted in
    // `Missing` once per id.
    const auto [entry, isNew] = _clips.try_emplace(id);
    if (!isNew) return entry->second;
    const std::optional<std::string> file = FileOf(id);
    if (file && !EndsWithIgnoreCase(*file, SilentFile)) {
        entry->second = LoadWav(*file, std::to_string(id), Format("{0} {1}", id, *file));
    }
    if (!entry->second) ++Missing;
    return entry->second;
}

ZqSound::ClipPtr ZqSound::FileClip(std::string_view relativePath) {
    if (!Instance || relativePath.empty()) return nullptr;
    const auto [entry, isNew] = Instance->_fileClips.try_emplace(std::string(relativePath));
    // A failed load stays in the map as null and is not tried again.
    if (isNew) entry->second = Instance->LoadWav(relativePath, entry->first, relativePath);
    return entry->second;
}

ZqSound::ClipPtr ZqSound::Wav(ByteView bytes, std::string name) {
    return DecodeWav(bytes, std::move(name));
}

ZqSound::ClipPtr ZqSound::LoadWav(std::string_view relativePath, std::string name, std::string_view label) const {
    try {
        const std::optional<Path> file = Files::Confine(_clientRoot, relativePath);
        // Caught just below, so a path outside the root ends as a warning and a null clip. A file
        // that does not exist gives null without a warning.
        if (!file) throw DataError("the path leaves the client folder");
        return ZqFs::Exists(*file) ? Wav(ZqFs::ReadAllBytes(*file), std::move(name)) : nullptr;
    } catch (const std::exception& error) {
        Console::Warning("[zq] sound {0}: {1}", label, error.what());
        return nullptr;
    }
}

void ZqSound::PlayLobbyBgm() {
    if (Instance) Instance->SetBgm("lobby", {std::string(LobbyTrack)}, true);
}

void ZqSound::PlayMapBgm(std::string_view mapFolder) {
    if (!Instance) return;
    const int group = Instance->_table.GroupOfMap(mapFolder);
    // The key holds both folder and group, so two maps that share a group still count as different
    // selections. A map without music has group -1 and gets an empty list.
    Instance->SetBgm(Format("map:{0}:{1}", mapFolder, group), Instance->_table.TracksOf(group), false);
}

void ZqSound::PlayBgmGroup(int group) {
    if (Instance) Instance->SetBgm(GroupKey(group), Instance->_table.TracksOf(group), false);
}

bool ZqSound::PlaysGroup(int group) {
    // Music chosen for a map or the lobby has another form of key and does not match here, even if
    // the map uses the same group.
    return !Instance || Instance->_music.Key() == GroupKey(group);
}

void ZqSound::StopBgm() {
    if (Instance) Instance->SetBgm(std::nullopt, {}, false);
}

std::optional<std::string> ZqSound::BgmKey() {
    return Instance ? Instance->_music.Key() : std::nullopt;
}

void ZqSound::SetBgm(std::optional<std::string> key, std::vector<std::string> tracks, bool loopOne) {
    _music.Select({std::move(key), std::move(tracks), loopOne});
}

}  // namespace zq
